/*
 * Checks the CommandSGD layer against a simulated instrument: return values, result codes,
 * messages, and the exact commands sent. A call to an operation first checks the instrument, then
 * either returns false or returns true with kSgdRunning. Ticks of a manual timer then carry a
 * started operation to its final code, so no test waits in real time. A message raised inside the
 * call itself is shown at once, while one raised on a tick stays queued until it is delivered.
 * Load tests depend on the order connect, generator on, pulses on, because connecting supplies the
 * electrode count they are checked against. The last tests exercise the simulator directly, since
 * the other results rest on it.
 */
#include "instruments/command_sgd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "sgd_fixture.h"

namespace tarv {
namespace {

using testing::SgdLayerTest;
using Commands = std::vector<int>;

// ---- opening ----

TEST(SgdOpen, FailureShowsItsMessageAndLeavesTheDeviceClosed) {
  ManualTickSource ticks;
  std::vector<int> shown;
  SgdMessageQueue messages([&](int c) { shown.push_back(c); });
  // The opener reports failure by returning an empty pointer, which the layer must turn into
  // kSgdErrOpen and not use as a device.
  CommandSGD layer([](std::string_view) { return std::shared_ptr<SgdTransport>(); }, ticks,
                   messages);
  EXPECT_FALSE(layer.OpenSgdDevice());
  EXPECT_FALSE(layer.IsOpen());
  EXPECT_EQ(shown, std::vector<int>{kSgdErrOpen});
  // Without a device every request fails with its message and nothing starts.
  EXPECT_FALSE(layer.SgdConnect());
  EXPECT_FALSE(layer.Busy());
  EXPECT_EQ(shown, (std::vector<int>{kSgdErrOpen, kSgdErrNoAnswer}));
}

// A second open is refused and does not call the opener again, so the device handed over first
// stays in use.
TEST_F(SgdLayerTest, DeviceIsOpenedOnceAtItsPath) {
  EXPECT_TRUE(layer->IsOpen());
  EXPECT_FALSE(layer->OpenSgdDevice());
  EXPECT_EQ(opens, 1);
  // With the escapes resolved the path is \\.\REV_IZE, the Windows form for naming a device
  // instead of a file.
  EXPECT_EQ(openedPath, "\\\\.\\REV_IZE");
}

// ---- connect ----

TEST_F(SgdLayerTest, ConnectWaitsForTheInstrumentAndReadsBothSections) {
  // The two sections have different sizes so that the total, 24 + 20 = 44, can only come out right
  // if both are read.
  sim->Configure([](SimulatedInstrumentConfig& c) {
    c.section1 = 24;
    c.section2 = 20;
    c.busyReplies = 2;
  });
  ASSERT_TRUE(layer->SgdConnect());
  EXPECT_TRUE(layer->Busy());
  EXPECT_EQ(layer->SgdResultCode(), kSgdRunning);
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_EQ(usedTicks, 3);  // two "not ready" replies, then ready
  EXPECT_FALSE(layer->Busy());
  EXPECT_EQ(layer->ElectrodeCount(), 44);
  // The last three 3s are the polls, one for each tick: two answered "not ready" and one ready.
  // Only then is 4 sent, so the sections are not read while the instrument is busy.
  EXPECT_EQ(sim->Commands(), (Commands{3, 5, 3, 3, 3, 4}));
  EXPECT_TRUE(Shown().empty());
}

// The code still says kSgdDone from the earlier connect, so a caller has to look at the return
// value to learn that this attempt was refused.
TEST_F(SgdLayerTest, ConnectRefusedWhenNotReadyLeavesTheResultCode) {
  Connect();
  sim->Configure([](SimulatedInstrumentConfig& c) { c.neverReady = true; });
  EXPECT_FALSE(layer->SgdConnect());
  EXPECT_EQ(layer->SgdResultCode(), kSgdDone);
  EXPECT_FALSE(layer->Busy());
}

TEST_F(SgdLayerTest, ConnectThatNeverFinishesRunsOutAfterFifteenSeconds) {
  // The reply count only has to exceed the 300 polls of the budget. Fifteen seconds over 300 polls
  // makes one tick 50 ms.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.busyReplies = 100000; });
  ASSERT_TRUE(layer->SgdConnect());
  EXPECT_EQ(Finish(), kSgdErrNoAnswer);
  EXPECT_EQ(usedTicks, 301);  // 300 polls, then the tick that finds the budget spent
  // Found on the timer thread: queued for the user-interface thread.
  EXPECT_TRUE(shown.empty());
  // Shown() delivers what the queue holds before returning it, while the plain vector read above
  // sees only what has already been delivered.
  EXPECT_EQ(Shown(), std::vector<int>{kSgdErrBusyForever});
}

// ---- generator ----

TEST_F(SgdLayerTest, GeneratorOperationsFollowTheInstrumentState) {
  Connect();
  // Off while off: refused, reported as done.
  EXPECT_FALSE(layer->SgdGeneratorOff());
  EXPECT_EQ(layer->SgdResultCode(), kSgdDone);
  // Pulses need the generator on.
  EXPECT_FALSE(layer->SgdStartGenerator(1, 7, false));
  EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen);

  GeneratorOn();
  EXPECT_EQ(sim->Generator().on, 1);
  // Stop while the pulses do not run: refused, reported as done.
  EXPECT_FALSE(layer->SgdStopGenerator());
  EXPECT_EQ(layer->SgdResultCode(), kSgdDone);

  // The block lists the arguments in another order: the first argument, 5, ends up last and the
  // second, 3, just before it. The two values differ so that a swap would be noticed.
  ASSERT_TRUE(layer->SgdStartGenerator(5, 3, true));
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_EQ(sim->Generator(), (SgdGeneratorBlock{1, 1, 1, 3, 5}));
  EXPECT_EQ(layer->CurrentScale(), 5.96e-5);
  EXPECT_TRUE(layer->LastState().Stabilised());

  ASSERT_TRUE(layer->SgdStopGenerator());
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_FALSE(layer->LastState().Running());
  // The stop keeps the pulse kind last sent and leaves frequency and level.
  const auto requests = sim->Requests();
  // State polls can follow the stop request, so the log is searched from its end for the newest
  // generator command. The search cannot come up empty, because the start above already sent one.
  // The reference points into the local copy of the log, which lives until the test ends.
  const SimulatedRequest& stop =
      requests.back().command == kSgdCmdGenerator
          ? requests.back()
          : *std::find_if(requests.rbegin(), requests.rend(),
                          [](const auto& r) { return r.command == kSgdCmdGenerator; });
  // The 0xFF in the last two fields stands for "leave as it is". The third field is 1 because the
  // start above passed true, and a stop must repeat that kind.
  EXPECT_EQ(ReadLe32(stop.bytes.data()), SgdGeneratorWord({1, 0, 1, 0xFF, 0xFF}));

  ASSERT_TRUE(layer->SgdGeneratorOff());
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_FALSE(layer->LastState().On());
}

TEST_F(SgdLayerTest, GeneratorOperationsRunOutOfBudgetWithoutAMessage) {
  Connect();
  sim->Configure([](SimulatedInstrumentConfig& c) { c.generatorReplies = 100000; });
  ASSERT_TRUE(layer->SgdGeneratorOn());
  EXPECT_EQ(Finish(), kSgdErrNoAnswer);
  // Again one tick more than the polls: 200 polls, then the tick that finds the budget used up. At
  // 50 ms a tick that is ten seconds, and unlike a connect it ends with the code alone.
  EXPECT_EQ(usedTicks, 201);
  EXPECT_TRUE(Shown().empty());
}

// Every operation that first reads the device state is refused with -3 when that
// read fails; the failed request or read shows its own message at once.
TEST_F(SgdLayerTest, FailedStateReadRefusesEveryOperationThatNeedsIt) {
  Ready();
  // The operations need different generator states to be allowed, yet all five must give the same
  // result here, because the state read fails before any of those conditions can be judged.
  const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
      {"on", [&] { return layer->SgdGeneratorOn(); }},
      {"off", [&] { return layer->SgdGeneratorOff(); }},
      {"start", [&] { return layer->SgdStartGenerator(1, 7, false); }},
      {"stop", [&] { return layer->SgdStopGenerator(); }},
      {"load", [&] { return layer->SgdLoadTest(1, 2); }},
  };
  struct Failure {
    const char* name;
    std::function<void(SimulatedInstrumentConfig&)> set;
    int message;
  };
  // A refused request fails on sending, while a silent one is accepted and then gets no reply. The
  // messages differ accordingly, but the result code is kSgdErrRead for both. The count 0 makes
  // the fault hold for all five operations in a row.
  const Failure failures[] = {
      {"refused",
       [](SimulatedInstrumentConfig& c) {
         c.refuseAfter = {{kSgdCmdState, 0}};
       },
       kSgdErrNoAnswer},
      {"silent",
       [](SimulatedInstrumentConfig& c) {
         c.silentAfter = {{kSgdCmdState, 0}};
       },
       kSgdErrRead},
  };
  for (const Failure& f : failures) {
    sim->Configure(f.set);
    for (const auto& [name, op] : operations) {
      // Cleared for each operation, so that the comparison below proves exactly one message per
      // refusal and not a leftover from the one before.
      shown.clear();
      EXPECT_FALSE(op()) << f.name << " " << name;
      EXPECT_EQ(layer->SgdResultCode(), kSgdErrRead) << f.name << " " << name;
      EXPECT_FALSE(layer->Busy());
      EXPECT_EQ(shown, std::vector<int>{f.message}) << f.name << " " << name;  // at once
    }
    // Both faults are removed so that the second round tests silence alone; a refusal left in
    // place would hide it.
    sim->Configure([](SimulatedInstrumentConfig& c) {
      c.refuseAfter.clear();
      c.silentAfter.clear();
    });
  }
}

TEST_F(SgdLayerTest, RequestRefusedAtTheStartEndsWithReadError) {
  Connect();
  // Only the generator command is refused, so the state read still passes and the failure comes
  // from the first request of the operation proper. The busy flag is already taken by then and has
  // to be released again.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.refuseAfter = {{kSgdCmdGenerator, 0}}; });
  EXPECT_FALSE(layer->SgdGeneratorOn());
  EXPECT_EQ(layer->SgdResultCode(), kSgdErrRead);
  EXPECT_FALSE(layer->Busy());
  EXPECT_EQ(shown, std::vector<int>{kSgdErrNoAnswer});
}

// Without a timer nothing would ever poll the operation to its end, so the layer must refuse it
// and give the busy flag back instead of staying at kSgdRunning.
TEST_F(SgdLayerTest, TimerThatCannotBeCreatedRefusesTheOperation) {
  ticks.RefuseTimers(true);
  EXPECT_FALSE(layer->SgdConnect());
  EXPECT_EQ(layer->SgdResultCode(), kSgdErrRead);
  EXPECT_FALSE(layer->Busy());
}

TEST_F(SgdLayerTest, SecondOperationIsRefusedWhileOneRunsAndNothingIsSent) {
  // No tick happens between the start and Finish(), so the connect is certain to be still running
  // while the other calls are tried.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.busyReplies = 5; });
  ASSERT_TRUE(layer->SgdConnect());
  const std::size_t sent = sim->Requests().size();
  EXPECT_FALSE(layer->SgdConnect());
  EXPECT_FALSE(layer->SgdGeneratorOn());
  EXPECT_FALSE(layer->SgdGeneratorOff());
  EXPECT_FALSE(layer->SgdStartGenerator(1, 7, false));
  EXPECT_FALSE(layer->SgdStopGenerator());
  EXPECT_FALSE(layer->SgdLoadTest(1, 2));
  EXPECT_FALSE(layer->SgdMeasure(1, 2, 3, 4, 2, 100));
  // The log must not grow even by a status or state read, since a stray request could take the
  // reply that the running operation is waiting for.
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(layer->SgdResultCode(), kSgdRunning);
  EXPECT_EQ(Finish(), kSgdDone);
}

// Input handled while an operation waits for a reply must not start a second one:
// the busy flag is taken before the first request.
class ReenteringTransport : public SgdTransport {
 public:
  ReenteringTransport(std::shared_ptr<SgdTransport> inner, std::function<void()> duringRead)
      : inner_(std::move(inner)), duringRead_(std::move(duringRead)) {}
  void CancelIo() override { inner_->CancelIo(); }
  bool DeviceControl(std::uint32_t code, std::span<const std::uint8_t> input) override {
    return inner_->DeviceControl(code, input);
  }
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    // The hook is emptied before it is called, so it runs on the first read only. A read made from
    // inside the hook therefore does not call it again, and a hook that throws is gone by the next
    // attempt.
    if (duringRead_) std::exchange(duringRead_, nullptr)();
    return inner_->Read(buffer, timeout);
  }

 private:
  std::shared_ptr<SgdTransport> inner_;
  std::function<void()> duringRead_;
};

TEST(SgdBusy, OperationStartedDuringAnotherOnesCheckIsRefused) {
  ManualTickSource ticks;
  SgdMessageQueue messages([](int) {});
  auto sim = std::make_shared<SimulatedInstrument>();
  // The transport's hook needs the layer, and the layer needs the transport, so the hook goes
  // through this pointer. It is captured by reference and read only when the hook runs, after it
  // has been set.
  CommandSGD* self = nullptr;
  // Starts as true so that the test also fails if the hook never runs.
  bool nestedStarted = true;
  auto transport =
      std::make_shared<ReenteringTransport>(sim, [&] { nestedStarted = self->SgdGeneratorOn(); });
  CommandSGD layer([&](std::string_view) { return transport; }, ticks, messages);
  self = &layer;
  ASSERT_TRUE(layer.OpenSgdDevice());
  ASSERT_TRUE(layer.SgdConnect());  // its status read runs the nested attempt
  EXPECT_FALSE(nestedStarted);
  while (layer.SgdResultCode() == kSgdRunning) ticks.Tick();
  EXPECT_EQ(layer.SgdResultCode(), kSgdDone);
  // The return value alone would not show a request that was sent before the refusal, so the log
  // is checked for generator commands too.
  for (int c : sim->Commands()) EXPECT_NE(c, kSgdCmdGenerator);
}

// A line that fails by throwing while an operation checks the instrument: that
// operation never started, and the next one starts (the busy flag is not left set).
TEST(SgdBusy, AnOperationWhoseLineThrowsLeavesTheLayerFreeForTheNext) {
  ManualTickSource ticks;
  SgdMessageQueue messages([](int) {});
  auto sim = std::make_shared<SimulatedInstrument>();
  auto transport = std::make_shared<ReenteringTransport>(sim, [] { throw std::runtime_error("line gone"); });
  CommandSGD layer([&](std::string_view) { return transport; }, ticks, messages);
  ASSERT_TRUE(layer.OpenSgdDevice());
  EXPECT_THROW(layer.SgdConnect(), std::runtime_error);
  // The hook was used up by the throwing read, so this attempt meets a working line. It can fail
  // only if the first one left something behind, above all the busy flag.
  ASSERT_TRUE(layer.SgdConnect());
  while (layer.SgdResultCode() == kSgdRunning) ticks.Tick();
  EXPECT_EQ(layer.SgdResultCode(), kSgdDone);
}

// ---- load test ----

TEST_F(SgdLayerTest, LoadTestGivesVoltageAndResistanceByCurrentLevel) {
  // The first two values add up to the 2000 ohm between electrodes 1 and 2 on which the table
  // below is based.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.groundingOhms = {700, 1300, 2500}; });
  // Level 5 gives 100 V at 50 mA, and 100 x 20 is 2000 ohm. Level 9 gives 800 V at 0.4 A, where
  // the coarse factor 2 yields 1600 ohm although 1/I = 2.5 would yield 2000. Level 12 gives 1400 V
  // at 0.7 A with factor 1, so 1400 ohm.
  struct Case {
    int level;
    double volts;
    double ohms;
  };
  // 2000 ohm on A-B: the load voltage is 2000 x I, the resistance that voltage
  // times the factor of the level (1/I, or the instrument's coarse value above 0.2 A).
  const Case cases[] = {{1, 4.0, 2000.0},
                        {5, 100.0, 2000.0},
                        {7, 400.0, 2000.0},
                        {9, 800.0, 1600.0},
                        {12, 1400.0, 1400.0}};
  Connect();
  GeneratorOn();
  for (const Case& c : cases) {
    PulsesOn(c.level);
    ASSERT_TRUE(layer->SgdLoadTest(1, 2));
    EXPECT_EQ(Finish(), kSgdDone) << c.level;
    const auto values = layer->LoadTestValues();
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->voltage, c.volts) << c.level;
    EXPECT_EQ(values->resistance, c.ohms) << c.level;
    EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{1, 2, 0, 0}));
    // Each pass ends with the pulses stopped, so the next level is set by a fresh start and not by
    // a change under running pulses.
    ASSERT_EQ(Run([&] { return layer->SgdStopGenerator(); }), kSgdDone);
  }
}

TEST_F(SgdLayerTest, LoadTestWithTheRemoteElectrode) {
  Ready();
  ASSERT_TRUE(layer->SgdLoadTest(255, 3));
  EXPECT_EQ(Finish(), kSgdDone);
  const auto requests = sim->Requests();
  const auto it = std::find_if(requests.begin(), requests.end(),
                               [](const auto& r) { return r.command == kSgdCmdElectrodes; });
  ASSERT_NE(it, requests.end());
  ASSERT_EQ(it->bytes.size(), kSgdElectrodeRequestSize);
  // The electrode block begins at byte 4 of the logged request. After its first 16 bytes come the
  // sections of A and B and then their indexes, so A uses offsets 16 and 18, and B uses 17 and 19.
  EXPECT_EQ(it->bytes[4 + 16], 255);  // A section
  EXPECT_EQ(it->bytes[4 + 18], 0);    // A index
  EXPECT_EQ(it->bytes[4 + 17], 1);    // B on section 1 ...
  // In a section of 24 electrodes, number 3 is the 22nd from the junction: 24 - 3 + 1.
  EXPECT_EQ(it->bytes[4 + 19], 22);   // ... counted from the junction
  for (int i = 0; i < 16; ++i) EXPECT_EQ(it->bytes[4 + static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{255, 3, 0, 0}));
  // 100 ohm remote + 1000 ohm at 2 mA: 2.2 V, reported in whole 0.125 V counts.
  EXPECT_EQ(layer->LoadTestValues()->voltage, 2.25);
  // The resistance is computed from the rounded voltage: 2.2 V is 17.6 counts, which become 18
  // counts or 2.25 V, and 2.25 / 0.002 A is 1125 ohm instead of 1100.
  EXPECT_EQ(layer->LoadTestValues()->resistance, 1125.0);
}

TEST_F(SgdLayerTest, LoadTestThatNeverStabilisesEndsAfterEightSeconds) {
  Ready();
  sim->Configure([](SimulatedInstrumentConfig& c) { c.neverStabilise = true; });
  ASSERT_TRUE(layer->SgdLoadTest(1, 2));
  EXPECT_EQ(Finish(), kSgdDone);
  // Eight seconds at 50 ms a tick. Running out of time here is a normal end with values, not an
  // error as it is for a connect.
  EXPECT_EQ(usedTicks, 160);
  ASSERT_TRUE(layer->LoadTestValues().has_value());
  // A fixed value that marks the missing stabilisation. The 4.0 V below would otherwise give 2000
  // ohm at 2 mA.
  EXPECT_EQ(layer->LoadTestValues()->resistance, 1000000.0);
  EXPECT_EQ(layer->LoadTestValues()->voltage, 4.0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SgdLayerTest, LoadTestEndsWithoutValuesWhenThePulsesStop) {
  Ready();
  sim->Configure([](SimulatedInstrumentConfig& c) {
    // Keeps the load test waiting, so that it is still running when the pulses are stopped five
    // ticks later.
    c.neverStabilise = true;
    c.generatorReplies = 0;
  });
  ASSERT_TRUE(layer->SgdLoadTest(1, 2));
  ticks.Ticks(5);
  // Someone else stops the pulses at the instrument.
  sim->DeviceControl(kSgdControlCode, SgdGeneratorRequest({1, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(Finish(), kSgdDone);
  // The code is kSgdDone even so, which means a caller must check that values are present before
  // using them.
  EXPECT_FALSE(layer->LoadTestValues().has_value());
}

TEST_F(SgdLayerTest, LoadTestRefusals) {
  struct Case {
    const char* what;
    int a, b;
  };
  // The cable has 48 electrodes, so 49 is the first number beyond it. The remote number 255 is
  // accepted for A, as the test above shows, but not for B.
  const Case cases[] = {
      {"A beyond the cable", 49, 2}, {"B beyond the cable", 1, 49}, {"B remote", 1, 255},
      {"A equals B", 3, 3},          {"negative A", -1, 2},
  };
  Ready();
  for (const Case& c : cases) {
    sim->ClearLog();
    EXPECT_FALSE(layer->SgdLoadTest(c.a, c.b)) << c.what;
    EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen) << c.what;
    EXPECT_FALSE(layer->Busy());
    // The state and the status are both read before the electrode numbers are judged, and no
    // electrode command follows, so a refused pair never reaches the switching.
    EXPECT_EQ(sim->Commands(), (Commands{kSgdCmdState, kSgdCmdStatus})) << c.what;
  }
  // Pulses not running.
  ASSERT_EQ(Run([&] { return layer->SgdStopGenerator(); }), kSgdDone);
  EXPECT_FALSE(layer->SgdLoadTest(1, 2));
  EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen);
}

// Generator and pulses are ready, so only the missing connect is left to cause the refusal: with
// no electrode count, even 1 and 2 lie beyond the cable.
TEST_F(SgdLayerTest, LoadTestBeforeConnectKnowsNoElectrodes) {
  GeneratorOn();
  PulsesOn();
  EXPECT_FALSE(layer->SgdLoadTest(1, 2));
  EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen);
}

TEST_F(SgdLayerTest, ElectrodeSetUpErrorEndsWithItsMessage) {
  Ready();
  sim->Configure([](SimulatedInstrumentConfig& c) { c.electrodeError = true; });
  // The set-up is common to both kinds of operation. The error appears after the start, so the
  // call returns true and the failure arrives through the result code and the queue. The second
  // pass also shows that the first one released the layer.
  for (bool recording : {false, true}) {
    shown.clear();
    ASSERT_TRUE(recording ? layer->SgdMeasure(1, 2, 3, 4, 2, 100) : layer->SgdLoadTest(1, 2));
    EXPECT_EQ(Finish(), kSgdErrOpen) << recording;
    EXPECT_EQ(Shown(), std::vector<int>{kSgdErrElectrodes}) << recording;
  }
}

// ---- recording ----

TEST_F(SgdLayerTest, RecordingReadsBlocksOfAtMost128Pairs) {
  // Samples 0 to 99 are positive and sample 100 is the first negative one. The sign checks at the
  // end use this to catch blocks joined with a shift.
  sim->Configure([](SimulatedInstrumentConfig& c) { c.firstReversal = 100; });
  Ready();
  sim->ClearLog();
  ASSERT_TRUE(layer->SgdMeasure(1, 2, 3, 4, 2, 300));
  EXPECT_EQ(Finish(), kSgdDone);
  // 300 pairs are 128 + 128 + 44, so the last block asks only for what is left.
  EXPECT_EQ(sim->SampleReads(), (std::vector<int>{128, 128, 44}));
  EXPECT_EQ(sim->Electrodes(), (SimulatedElectrodes{1, 2, 3, 4}));
  EXPECT_EQ(sim->GainCode(), 1);
  EXPECT_EQ(layer->VoltageScale(), 0.000596);

  const Commands c = sim->Commands();
  ASSERT_GE(c.size(), 5u);
  EXPECT_EQ(c.front(), kSgdCmdStatus);
  EXPECT_EQ(c[1], kSgdCmdElectrodes);
  const auto gain = std::find(c.begin(), c.end(), kSgdCmdGain);
  const auto acquisition = std::find(c.begin(), c.end(), kSgdCmdAcquisition);
  ASSERT_NE(gain, c.end());
  ASSERT_NE(acquisition, c.end());
  // The gain has to be set before sampling starts, or the samples would not match the voltage
  // scale used to convert them.
  EXPECT_LT(gain, acquisition);
  EXPECT_EQ(c.back(), kSgdCmdState);
  const auto requests = sim->Requests();
  const SgdBytes acq = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
                         return r.command == kSgdCmdAcquisition;
                       })->bytes;
  EXPECT_EQ(acq, SgdAcquisitionRequest(300, 0x0101));

  const CommandSGD::Samples s = layer->TakeSamples();
  ASSERT_EQ(s.current.size(), 300u);
  ASSERT_EQ(s.voltage.size(), 300u);
  // Each expected value is rounded to whole counts and multiplied by the same scale the layer
  // uses, which is why exact equality of doubles can be asked for. All 300 are compared, so the
  // joins at 128 and 256 are covered.
  for (std::size_t i = 0; i < 300; ++i) {
    const auto k = static_cast<std::int64_t>(i);
    EXPECT_EQ(s.current[i], std::nearbyint(sim->CurrentMa(k) / 5.96e-6) * 5.96e-6) << i;
    EXPECT_EQ(s.voltage[i], std::nearbyint(sim->VoltageMv(k) / 0.000596) * 0.000596) << i;
  }
  EXPECT_GT(s.current[99], 0.0);
  EXPECT_LT(s.current[100], 0.0);
  EXPECT_TRUE(layer->TakeSamples().current.empty());  // handed over once
}

TEST_F(SgdLayerTest, RecordingRequestsThatCanNeverBeMadeSendNothing) {
  Ready();
  struct Case {
    const char* what;
    int a, b, m, n;
    std::int64_t count;
  };
  // These faults show in the arguments alone, without knowing the cable, so not even a status
  // request may be sent. The count must be at least 1 and below 2^24.
  const Case cases[] = {
      {"no samples", 1, 2, 3, 4, 0},
      {"negative count", 1, 2, 3, 4, -5},
      {"2^24 samples", 1, 2, 3, 4, std::int64_t{1} << 24},
      {"M equals N", 1, 2, 5, 5, 100},
      {"A equals M", 1, 2, 1, 4, 100},
      {"A equals B", 3, 3, 5, 6, 100},
  };
  for (const Case& c : cases) {
    sim->ClearLog();
    EXPECT_FALSE(layer->SgdMeasure(c.a, c.b, c.m, c.n, 2, c.count)) << c.what;
    EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen) << c.what;
    EXPECT_FALSE(layer->Busy());
    EXPECT_TRUE(sim->Commands().empty()) << c.what;
  }
  // Beyond the cable: found after the status read, still refused before any set-up.
  for (auto [m, n] : {std::pair{49, 4}, std::pair{3, 300}}) {
    sim->ClearLog();
    // The number 300 has to be compared at full width: cut down to one byte it would be 44, which
    // does lie on this cable.
    EXPECT_FALSE(layer->SgdMeasure(1, 2, m, n, 2, 100));
    EXPECT_EQ(layer->SgdResultCode(), kSgdErrOpen);
    EXPECT_EQ(sim->Commands(), Commands{kSgdCmdStatus});
  }
}

TEST_F(SgdLayerTest, RecordingWhosePulsesNeverStabiliseIsRecordedAndReportsMinusFour) {
  Ready();
  sim->Configure([](SimulatedInstrumentConfig& c) {
    c.neverStabilise = true;
    c.generatorReplies = 0;
  });
  // The pulses restart and never settle.
  sim->DeviceControl(kSgdControlCode, SgdGeneratorRequest({1, 1, 0, 7, 1}));
  ASSERT_TRUE(layer->SgdMeasure(1, 2, 3, 4, 2, 256));
  EXPECT_EQ(Finish(), kSgdErrNotStabilised);
  // The wait for stable pulses is used up first and the recording is made after it, so a caller
  // gets all 256 samples together with the warning code.
  EXPECT_GT(usedTicks, 200);
  EXPECT_EQ(sim->Recordings(), 1);
  EXPECT_EQ(layer->TakeSamples().voltage.size(), 256u);
  EXPECT_TRUE(Shown().empty());  // a result code only
}

struct RecordingFailure {
  const char* name;
  std::function<void(SimulatedInstrumentConfig&)> set;
  int result;
  std::vector<int> messages;
};

// Joins the fixture with the parameter interface, so every case starts with its own layer and
// simulator, and no fault carries over to the next case.
class SgdRecordingFailure : public SgdLayerTest,
                            public ::testing::WithParamInterface<RecordingFailure> {};

TEST_P(SgdRecordingFailure, EndsWithItsCodeAndMessage) {
  const RecordingFailure& c = GetParam();
  Ready();
  sim->Configure(c.set);
  shown.clear();
  // Each fault strikes only after the start, so the call succeeds in all cases and the failure has
  // to come out of the ticks.
  ASSERT_TRUE(layer->SgdMeasure(1, 2, 3, 4, 2, 300));
  EXPECT_EQ(Finish(), c.result);
  EXPECT_FALSE(layer->Busy());
  EXPECT_EQ(Shown(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SgdRecordingFailure,
    ::testing::Values(RecordingFailure{"AcquisitionRefused",
                                       [](auto& c) {
                                         c.refuseAfter = {{kSgdCmdAcquisition, 0}};
                                       },
                                       kSgdErrRead,
                                       {kSgdErrNoAnswer}},
                      RecordingFailure{"ShortBlock",
                                       [](auto& c) { c.shortSampleBlock = 1; },
                                       kSgdErrRead,
                                       {kSgdErrRead}},
                      RecordingFailure{"StateUnread",
                                       [](auto& c) {
                                         // The recording begins with a status request, not a state
                                         // request, so this fault does not stop it from starting.
                                         c.silentAfter = {{kSgdCmdState, 0}};
                                       },
                                       kSgdErrRead,
                                       {kSgdErrRead}},
                      RecordingFailure{"GainRefused",
                                       [](auto& c) {
                                         c.refuseAfter = {{kSgdCmdGain, 0}};
                                       },
                                       kSgdErrRead,
                                       {kSgdErrNoAnswer}},
                      RecordingFailure{"NeverReadyAfterTheGain",
                                       [](auto& c) {
                                         // Busy replies begin only after the gain command, so the
                                         // earlier waits pass and it is the wait before sampling
                                         // that runs out.
                                         c.busyRepliesAfter = {{kSgdCmdGain, 100000}};
                                       },
                                       kSgdErrNoAnswer,
                                       {kSgdErrBusyForever}},
                      RecordingFailure{"NeverReadyAfterTheSetUp",
                                       [](auto& c) {
                                         // The same fault one step earlier: the wait after the
                                         // electrode set-up runs out, before the gain is sent.
                                         c.busyRepliesAfter = {{kSgdCmdElectrodes, 100000}};
                                       },
                                       kSgdErrNoAnswer,
                                       {kSgdErrBusyForever}}),
    [](const auto& info) { return std::string(info.param.name); });

// A recording, unlike a load test, does not need the generator to be on. With no level to choose a
// scale by, it takes 5.96e-4, a hundred times the one used in the 300-sample recording above.
TEST_F(SgdLayerTest, RecordingWithTheGeneratorOffUsesTheWidestCurrentScale) {
  Connect();
  ASSERT_TRUE(layer->SgdMeasure(1, 2, 3, 4, 2, 200));
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_EQ(layer->CurrentScale(), 5.96e-4);
  for (double c : layer->TakeSamples().current) EXPECT_EQ(c, 0.0);
  // A gain type over 13 sends code 0 and keeps the voltage scale.
  ASSERT_TRUE(layer->SgdMeasure(1, 2, 3, 4, 20, 200));
  EXPECT_EQ(Finish(), kSgdDone);
  EXPECT_EQ(sim->GainCode(), 0);
  EXPECT_EQ(layer->VoltageScale(), 0.000596);
}

// ---- simulated instrument ----

TEST(SimulatedInstrumentWire, RefusesUnknownCodesAndMalformedRequests) {
  SimulatedInstrument sim;
  const SgdBytes status = SgdPlainRequest(kSgdCmdStatus);
  EXPECT_FALSE(sim.DeviceControl(0x222000, status));
  // One byte too many must be refused as well, so the simulator catches a layer that sends a
  // request of the wrong length.
  SgdBytes tooLong = SgdGainRequest(1);
  tooLong.push_back(0);
  EXPECT_FALSE(sim.DeviceControl(kSgdControlCode, tooLong));
  EXPECT_FALSE(sim.DeviceControl(kSgdControlCode, SgdPlainRequest(99)));
  // Two bytes are too few even for a plain request, so the simulator must check the length before
  // it looks at the command.
  EXPECT_FALSE(sim.DeviceControl(kSgdControlCode, SgdBytes{3, 0}));
  ASSERT_TRUE(sim.DeviceControl(kSgdControlCode, status));
  std::array<std::uint8_t, 6> reply{};
  EXPECT_EQ(sim.Read(reply, std::chrono::milliseconds(4000)), 6u);
  EXPECT_EQ(reply[2], 1);
  // A reply is read once.
  EXPECT_EQ(sim.Read(reply, std::chrono::milliseconds(4000)), 0u);
}

TEST(SimulatedInstrumentWire, DecodesEveryElectrodeTheLayerCanPlace) {
  // The layouts include one with each section empty and one with unequal sections, where an index
  // counted from the wrong end or with the wrong section's size would decode to another electrode.
  for (auto [s1, s2] : {std::pair{24, 24}, std::pair{24, 0}, std::pair{0, 24}, std::pair{10, 30}}) {
    SimulatedInstrumentConfig config;
    config.section1 = s1;
    config.section2 = s2;
    SimulatedInstrument sim(config);
    const int total = s1 + s2;
    for (int k = 1; k <= total; ++k) {
      // The neighbour, wrapping from the last electrode to 1. With k at A and N and the neighbour
      // at B and M, the loop puts each electrode in all four places.
      const int other = k == total ? 1 : k + 1;
      ASSERT_TRUE(sim.DeviceControl(
          kSgdControlCode, SgdElectrodeRequest(MakeSgdElectrodeBlock(k, other, other, k, s1, s2))));
      EXPECT_EQ(sim.Electrodes(), (SimulatedElectrodes{k, other, other, k}))
          << s1 << "+" << s2 << " k " << k;
    }
  }
}

}  // namespace
}  // namespace tarv

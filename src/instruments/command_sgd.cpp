/*
 * Runs one instrument operation at a time as a small state machine. A public operation takes
 * busy_, checks and sends under mu_, and Launch arms the timer; OnTick then polls the device
 * according to op_ until End records a result or the tick budget runs out. A recording passes
 * through two timed phases, settling and acquisition, and then hands over to a reader thread that
 * publishes the result itself. Messages gather in a local list while mu_ is held and are raised
 * after it is released. Busy stays set from the start of an operation until its refusal or
 * Publish.
 */
#include "instruments/command_sgd.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tarv {

namespace {

constexpr int kConnectBudget = 300;      // 15 s
constexpr int kLongBudget = 200;         // 10 s
constexpr int kShortBudget = 100;        // 5 s
// 40 ticks of 50 ms are the last 2 s of the load test's 10 s.
constexpr int kLoadTestFinalTicks = 40;  // below this many ticks left, stop waiting
constexpr double kNotStabilisedResistance = 1000000.0;
// Sent in the frequency and level fields by the requests that set neither.
constexpr std::uint8_t kNoChange = 0xFF;

// Samples are signed: FF FF FF FF reads as -1.
std::int32_t ReadLeInt32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadLe32(p)); }

}  // namespace

CommandSGD::CommandSGD(SgdDeviceOpener opener, TickSource& ticks, SgdMessageSink& messages)
    : opener_(std::move(opener)),
      ticks_(ticks),
      messages_(messages),
      timer_(ticks, [this] { OnTick(); }) {}

CommandSGD::~CommandSGD() {
  // The timer goes first because a tick can create reader_.
  timer_.Shutdown();
  std::thread reader;
  {
    std::lock_guard lock(mu_);
    // Moved out under the lock but joined outside it: the reader takes mu_ itself, so joining with
    // the lock held would deadlock.
    reader = std::move(reader_);
  }
  if (reader.joinable()) reader.join();
}

bool CommandSGD::OpenSgdDevice() {
  Messages msgs;
  bool opened = false;
  {
    std::lock_guard lock(mu_);
    if (device_) return false;
    // An empty opener counts as a failed open.
    device_ = opener_ ? opener_(kSgdDevicePath) : nullptr;
    if (device_) {
      busy_.store(false);
      opened = true;
    } else {
      msgs.push_back(kSgdErrOpen);
    }
  }
  Raise(msgs);
  return opened;
}

bool CommandSGD::IsOpen() const {
  std::lock_guard lock(mu_);
  return device_ != nullptr;
}

// ---- wire level ----

bool CommandSGD::SgdSendCommand(std::span<const std::uint8_t> block, Messages& msgs) {
  // A failure here adds only a message. The result code is the caller's choice, and LaunchIfSent
  // reports kSgdErrRead for it.
  if (!device_) {
    msgs.push_back(kSgdErrNoAnswer);
    return false;
  }
  device_->CancelIo();
  if (!device_->DeviceControl(kSgdControlCode, block)) {
    msgs.push_back(kSgdErrNoAnswer);
    return false;
  }
  return true;
}

// A short read counts as a failure, whatever part of the buffer was filled. The wait can last the
// whole timeout with mu_ held, which holds up anything else that needs the lock.
bool CommandSGD::SgdRead(std::span<std::uint8_t> buffer, Messages& msgs) {
  // Nothing else is handled while a read waits: input that arrives meanwhile stays
  // queued for the user-interface thread's own loop.
  if (!device_) {
    msgs.push_back(kSgdErrRead);
    return false;
  }
  device_->CancelIo();
  const std::size_t got = device_->Read(buffer, std::chrono::milliseconds(kSgdReadTimeoutMs));
  if (got != buffer.size()) {
    msgs.push_back(kSgdErrRead);
    return false;
  }
  return true;
}

// A reply block keeps the values of its last complete reply.
template <std::size_t N>
bool CommandSGD::SgdRequestReply(std::uint8_t command, std::array<std::uint8_t, N>& block,
                                 Messages& msgs) {
  std::array<std::uint8_t, N> reply{};
  if (!SgdSendCommand(SgdPlainRequest(command), msgs) || !SgdRead(reply, msgs)) return false;
  block = reply;
  return true;
}

bool CommandSGD::SgdReadStatus(Messages& msgs) {
  return SgdRequestReply(kSgdCmdStatus, status_.bytes, msgs);
}

bool CommandSGD::SgdReadResult(Messages& msgs) {
  return SgdRequestReply(kSgdCmdResult, resultBlock_.bytes, msgs);
}

bool CommandSGD::SgdStartCommand(Messages& msgs) {
  return SgdSendCommand(SgdPlainRequest(kSgdCmdStart), msgs);
}

bool CommandSGD::SgdSetGain(std::uint8_t code, Messages& msgs) {
  return SgdSendCommand(SgdGainRequest(code), msgs);
}

// Sends the stored block, so electrodes_ must be filled first. The same goes for sampleCount_ and
// control_ in the acquisition and generator requests below.
bool CommandSGD::SgdSetElectrodes(Messages& msgs) {
  return SgdSendCommand(SgdElectrodeRequest(electrodes_), msgs);
}

bool CommandSGD::SgdSetupAcquisition(Messages& msgs) {
  return SgdSendCommand(SgdAcquisitionRequest(sampleCount_, kSgdChannelMask), msgs);
}

bool CommandSGD::SgdReadState(Messages& msgs) {
  return SgdRequestReply(kSgdCmdState, state_.bytes, msgs);
}

bool CommandSGD::SgdGeneratorControl(Messages& msgs) {
  return SgdSendCommand(SgdGeneratorRequest(control_), msgs);
}

// ---- operation frame ----

bool CommandSGD::TakeBusy() {
  // Test and set are one atomic step, so of two threads arriving together just one gets true.
  bool expected = false;
  return busy_.compare_exchange_strong(expected, true);
}

// An empty code leaves the previous operation's result readable.
void CommandSGD::Refuse(std::optional<int> code) {
  busy_.store(false);
  if (code) result_.store(*code);
}

// Runs with mu_ held. A tick that fires straight after Start waits for the lock and so finds op_,
// the budget and timerActive_ all set. If the timer does not start, Refuse replaces the running
// code with an error.
bool CommandSGD::Launch(Op op, int budget) {
  result_.store(kSgdRunning);
  if (!timer_.Start()) {
    Refuse(kSgdErrRead);
    return false;
  }
  op_ = op;
  budget_.store(budget);
  timerActive_ = true;
  return true;
}

// The flag is cleared as well because a tick may already be waiting for mu_; it then sees false
// and does nothing.
void CommandSGD::StopTimer() {
  timerActive_ = false;
  timer_.Stop();
}

// Only notes the code, since mu_ is held here. OnTick picks it up and publishes it after
// unlocking.
void CommandSGD::End(int code) {
  StopTimer();
  op_ = Op::None;
  ending_ = code;
}

void CommandSGD::Publish(int code) {
  // Busy is released first, so whoever sees the result can start the next operation.
  busy_.store(false);
  result_.store(code);
}

// Call it without mu_: a sink that called back into an accessor would otherwise lock the mutex
// twice.
void CommandSGD::Raise(const Messages& msgs) {
  for (int code : msgs) messages_.Raise(code);
}

// Comes from the result block, which only the connect step reads. The load test and the recording
// refuse a total of 0.
int CommandSGD::SectionTotal() const { return resultBlock_.Section1() + resultBlock_.Section2(); }

// ---- operations ----

template <typename Checks>
bool CommandSGD::StartOperation(Checks checks) {
  // Busy before anything is read: nothing can start a second operation meanwhile.
  if (!TakeBusy()) return false;
  Messages msgs;
  bool started;
  try {
    std::lock_guard lock(mu_);
    started = checks(msgs);
  } catch (...) {
    // A line that failed by throwing started nothing: busy left set would refuse
    // every later operation.
    Refuse(std::nullopt);
    throw;
  }
  Raise(msgs);
  return started;
}

// Returns false so that a check can refuse and leave in one statement.
bool CommandSGD::Refused(std::optional<int> code) {
  Refuse(code);
  return false;
}

bool CommandSGD::LaunchIfSent(bool sent, Op op, int budget) {
  if (!sent) return Refused(kSgdErrRead);
  return Launch(op, budget);
}

bool CommandSGD::SendControl(const SgdGeneratorBlock& control, Op op, int budget, Messages& msgs) {
  // Kept after sending: SgdStopGenerator repeats its pulse mode and PollLoadTest takes the level
  // from it.
  control_ = control;
  return LaunchIfSent(SgdGeneratorControl(msgs), op, budget);
}

bool CommandSGD::SgdConnect() {
  return StartOperation([&](Messages& msgs) {
    // Refused here, the result code stays as it was.
    if (!SgdReadStatus(msgs) || !status_.Ready()) return Refused(std::nullopt);
    // This only starts the work. Poll waits for the ready status and then reads the section sizes.
    return LaunchIfSent(SgdStartCommand(msgs), Op::Connect, kConnectBudget);
  });
}

bool CommandSGD::SgdGeneratorOn() {
  return StartOperation([&](Messages& msgs) {
    // The state's contents are not examined here; a device that does not answer is refused before
    // any control request is sent.
    if (!SgdReadState(msgs)) return Refused(kSgdErrRead);
    return SendControl({1, 0, 0, kNoChange, kNoChange}, Op::GeneratorOn, kLongBudget, msgs);
  });
}

bool CommandSGD::SgdGeneratorOff() {
  return StartOperation([&](Messages& msgs) {
    if (!SgdReadState(msgs)) return Refused(kSgdErrRead);
    // Already off: the call returns false, yet the result code is done, because there is nothing
    // to wait for.
    if (!state_.On()) return Refused(kSgdDone);
    return SendControl({0, 0, 0, kNoChange, kNoChange}, Op::GeneratorOff, kShortBudget, msgs);
  });
}

bool CommandSGD::SgdStartGenerator(int level, int frequencyIndex, bool pulseWithPause) {
  return StartOperation([&](Messages& msgs) {
    if (!SgdReadState(msgs)) return Refused(kSgdErrRead);
    if (!(state_.On() && state_.Ready())) return Refused(kSgdErrOpen);
    // Stored now for later recordings, whose raw current counts the reader multiplies by it.
    currentScale_ = SgdCurrentScale(level);
    return SendControl(
        {1, 1, static_cast<std::uint8_t>(pulseWithPause ? 1 : 0),
         static_cast<std::uint8_t>(frequencyIndex), static_cast<std::uint8_t>(level)},
        Op::StartGenerator, kLongBudget, msgs);
  });
}

bool CommandSGD::SgdStopGenerator() {
  return StartOperation([&](Messages& msgs) {
    if (!SgdReadState(msgs)) return Refused(kSgdErrRead);
    if (!(state_.On() && state_.Ready())) return Refused(kSgdErrOpen);
    // As with switching off, pulses that are already stopped give false with the code done.
    if (!state_.Running()) return Refused(kSgdDone);
    return SendControl({1, 0, control_.pulseWithPause, kNoChange, kNoChange}, Op::StopGenerator,
                       kShortBudget, msgs);
  });
}

bool CommandSGD::SgdLoadTest(int a, int b) {
  return StartOperation([&](Messages& msgs) {
    if (!SgdReadState(msgs) || !SgdReadStatus(msgs)) return Refused(kSgdErrRead);
    // With sections of 24 and 24 the total is 48: a may be 0 to 48 or the remote electrode, b 0 to
    // 48, and the two may be equal only when both are 0.
    const int total = SectionTotal();
    if (!(state_.On() && state_.Ready() && state_.Running()) || !status_.Ready() || total == 0 ||
        a < 0 || (a > total && a != kSgdRemoteElectrode) || b < 0 || b > total ||
        (a == b && a != 0)) {
      return Refused(kSgdErrOpen);
    }
    electrodes_ =
        MakeSgdElectrodeBlock(a, b, 0, 0, resultBlock_.Section1(), resultBlock_.Section2());
    // A test that ends without measuring must leave no values from an earlier one.
    load_.reset();
    return LaunchIfSent(SgdSetElectrodes(msgs), Op::LoadTest, kLongBudget);
  });
}

bool CommandSGD::SgdMeasure(int a, int b, int m, int n, int gainType, std::int64_t sampleCount) {
  return StartOperation([&](Messages& msgs) {
    // Requests that can never be made are refused before anything is sent.
    const int e[4] = {a, b, m, n};
    bool clash = false;
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) clash = clash || (e[i] == e[j] && e[i] != 0);
    }
    // The count is checked at 64 bits, before it is narrowed to 32 bits below.
    if (sampleCount <= 0 || sampleCount > kSgdMaxSampleCount || clash) {
      return Refused(kSgdErrOpen);
    }
    if (!SgdReadStatus(msgs)) return Refused(kSgdErrRead);
    const int total = SectionTotal();
    // The remote electrode lies above the section total, so it is let through separately, and for
    // a only.
    auto outside = [&](int k) { return k < 0 || k > total; };
    if (!status_.Ready() || total == 0 || (outside(a) && a != kSgdRemoteElectrode) || outside(b) ||
        outside(m) || outside(n)) {
      return Refused(kSgdErrOpen);
    }
    electrodes_ =
        MakeSgdElectrodeBlock(a, b, m, n, resultBlock_.Section1(), resultBlock_.Section2());
    gainType_ = gainType;
    sampleCount_ = static_cast<std::uint32_t>(sampleCount);
    // Exhausted tests this flag, so one left from an earlier recording would start acquisition
    // where a timeout is due.
    notStabilised_ = false;
    samples_ = {};
    // Only the status was read: the state is the last one known.
    if (!state_.On() || !state_.Running()) currentScale_ = SgdCurrentScale(0);
    return LaunchIfSent(SgdSetElectrodes(msgs), Op::MeasureSettle, kLongBudget);
  });
}

// ---- timer ----

void CommandSGD::OnTick() {
  Messages msgs;
  std::optional<int> ending;
  {
    std::lock_guard lock(mu_);
    // A tick that was already under way when the timer was stopped ends here.
    if (!timerActive_) return;
    // A budget of 100 gives 100 polls; the tick after them gives up.
    if (budget_.load() <= 0) {
      Exhausted(msgs);
    } else {
      budget_.fetch_sub(1);
      Poll(msgs);
    }
    // Taking the value empties ending_, so a result is published once. It stays empty while the
    // operation goes on and when the reader takes over.
    ending = std::exchange(ending_, std::nullopt);
  }
  Raise(msgs);
  if (ending) Publish(*ending);
}

void CommandSGD::Exhausted(Messages& msgs) {
  switch (op_) {
    case Op::MeasureSettle:
      // A current that never settles is still recorded; the reader then reports -4.
      if (notStabilised_) {
        // Moves on to acquisition with a fresh budget instead of ending the operation.
        StartAcquisition(msgs);
        return;
      }
      [[fallthrough]];
    case Op::Connect:
    case Op::LoadTest:
    case Op::MeasureAcquire:
      msgs.push_back(kSgdErrBusyForever);
      break;
    // The generator operations time out with the result code alone, without a message.
    default:
      break;
  }
  End(kSgdErrNoAnswer);
}

// One call makes one round of requests. Returning without End means not finished yet, and the next
// tick asks again.
void CommandSGD::Poll(Messages& msgs) {
  switch (op_) {
    case Op::Connect:
      if (!SgdReadStatus(msgs)) return End(kSgdErrRead);
      if (status_.Ready()) {
        // Ready means the start command has finished; only now is the result block with the
        // section sizes read.
        StopTimer();
        if (!SgdReadResult(msgs)) return End(kSgdErrRead);
        electrodeCount_ = SectionTotal();
        End(kSgdDone);
      }
      return;
    case Op::GeneratorOn:
      return PollState(msgs, [](const SgdStateBlock& s) { return s.On() && s.Ready(); });
    case Op::GeneratorOff:
      return PollState(msgs, [](const SgdStateBlock& s) { return !s.On(); });
    case Op::StartGenerator:
      return PollState(
          msgs, [](const SgdStateBlock& s) { return s.Ready() && s.Running() && s.Stabilised(); });
    case Op::StopGenerator:
      return PollState(msgs, [](const SgdStateBlock& s) { return s.Ready() && !s.Running(); });
    case Op::LoadTest:
      return PollLoadTest(msgs);
    case Op::MeasureSettle:
      return PollMeasureSettle(msgs);
    case Op::MeasureAcquire:
      if (!SgdReadStatus(msgs)) return End(kSgdErrRead);
      if (status_.Ready()) {
        StopTimer();
        op_ = Op::None;
        // The previous reader has published its result, so it is past its last
        // use of the state and ends at once.
        if (reader_.joinable()) reader_.join();
        // The new thread first waits for mu_, which this tick still holds. Busy stays set and
        // nothing is published here: the reader does both when it ends.
        reader_ = std::thread([this] { ReadThreadExecute(); });
      }
      return;
    case Op::None:
      return;
  }
}

void CommandSGD::PollState(Messages& msgs, bool (*done)(const SgdStateBlock&)) {
  if (!SgdReadState(msgs)) return End(kSgdErrRead);
  if (done(state_)) End(kSgdDone);
}

void CommandSGD::PollLoadTest(Messages& msgs) {
  if (!SgdReadStatus(msgs)) return End(kSgdErrRead);
  ticks_.Pause(std::chrono::milliseconds(20));
  if (!status_.Ready()) return;
  // The error flag is looked at only once the status is ready.
  if (status_.ElectrodeError()) {
    msgs.push_back(kSgdErrElectrodes);
    return End(kSgdErrOpen);
  }
  if (!SgdReadState(msgs)) return End(kSgdErrRead);
  if (!state_.Running()) return End(kSgdDone);  // nothing measured
  const double voltage = state_.LoadCount() * kSgdLoadVoltPerCount;
  if (state_.Stabilised()) {
    // Resistance is the voltage times a factor chosen by the level of the last control request.
    load_ = LoadValues{voltage * SgdLoadFactor(control_.level), voltage};
    return End(kSgdDone);
  }
  // The budget starts at 200 and drops by one before each poll, so an unsettled current is waited
  // for until poll 160, about 8 s; the values are then written as not stabilised.
  if (budget_.load() > kLoadTestFinalTicks) return;
  load_ = LoadValues{kNotStabilisedResistance, voltage, false};
  End(kSgdDone);
}

void CommandSGD::PollMeasureSettle(Messages& msgs) {
  if (!SgdReadStatus(msgs)) return End(kSgdErrRead);
  if (!status_.Ready()) return;
  if (status_.ElectrodeError()) {
    msgs.push_back(kSgdErrElectrodes);
    return End(kSgdErrOpen);
  }
  if (!SgdReadState(msgs)) return End(kSgdErrRead);
  // Only a running generator has a current to wait for. With it stopped, the recording starts as
  // soon as the electrodes are set.
  if (state_.Running() && !state_.Stabilised()) {
    notStabilised_ = true;
    return;
  }
  // With the generator stopped, the flag keeps what earlier polls found.
  if (state_.Running()) notStabilised_ = false;
  StartAcquisition(msgs);
}

// Reached from a settled poll or from a spent settling budget. The timer is stopped and started
// again because acquisition is a new phase with its own budget of 100 ticks.
void CommandSGD::StartAcquisition(Messages& msgs) {
  StopTimer();
  std::uint8_t code = 0;
  // Outside this range code 0 is sent and the voltage scale stays as it was.
  if (gainType_ >= 0 && gainType_ < kSgdGainTypes) {
    code = SgdGainCode(gainType_);
    voltageScale_ = SgdVoltageScale(gainType_);
  }
  if (!SgdSetGain(code, msgs)) return End(kSgdErrRead);
  if (!timer_.Start()) return End(kSgdErrRead);
  op_ = Op::MeasureAcquire;
  budget_.store(kShortBudget);
  timerActive_ = true;
}

// ---- reader thread ----

void CommandSGD::ReadThreadExecute() {
  Messages msgs;
  std::optional<int> error;
  std::uint32_t count;
  double currentScale;
  double voltageScale;
  {
    std::lock_guard lock(mu_);
    // Copied so that samples can be converted without holding mu_.
    count = sampleCount_;
    currentScale = currentScale_;
    voltageScale = voltageScale_;
    if (!SgdSetupAcquisition(msgs)) error = kSgdErrRead;
  }
  // Stands if the setup request failed: no block is read then, and samples_ is left alone.
  int code = kSgdErrRead;
  if (!error) {
    Samples samples;
    samples.current.resize(count);
    samples.voltage.resize(count);
    std::vector<std::uint8_t> block;
    for (std::uint32_t pos = 0; pos < count;) {
      // The last block may be shorter. If the limit were 1000 pairs, 2500 samples would come as
      // 1000, 1000 and 500.
      const std::uint32_t n = std::min<std::uint32_t>(kSgdMaxBlockPairs, count - pos);
      block.assign(n * kSgdSamplePairSize, 0);
      bool ok;
      {
        // Locked for one block at a time, so accessors on other threads get a turn between blocks.
        std::lock_guard lock(mu_);
        ok = SgdRead(block, msgs);
      }
      if (!ok) {
        error = kSgdErrRead;
        break;
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        // A pair is two four-byte values, current first and voltage second.
        const std::uint8_t* pair = block.data() + i * kSgdSamplePairSize;
        samples.current[pos + i] = ReadLeInt32(pair) * currentScale;
        samples.voltage[pos + i] = ReadLeInt32(pair + 4) * voltageScale;
      }
      pos += n;
    }
    std::lock_guard lock(mu_);
    // Asked even after a failed block. A generator no longer running leaves the flag as the
    // settling phase set it.
    if (!SgdReadState(msgs)) {
      error = kSgdErrRead;
    } else if (state_.Running()) {
      notStabilised_ = !state_.Stabilised();
    }
    // A read error outranks an unsettled current.
    code = error ? *error : (notStabilised_ ? kSgdErrNotStabilised : kSgdDone);
    // Handed over after a failed block too, with the arrays at their full length, so the result
    // code has to be checked first.
    samples_ = std::move(samples);
  }
  Raise(msgs);
  // Comes after samples_ is in place, so whoever sees the code can take them.
  Publish(code);
}

// ---- outputs ----

int CommandSGD::ElectrodeCount() const {
  // The accessors lock and return by value, so a later tick cannot change what the caller holds.
  // They may wait while a device read has the mutex.
  std::lock_guard lock(mu_);
  return electrodeCount_;
}

std::optional<CommandSGD::LoadValues> CommandSGD::LoadTestValues() const {
  std::lock_guard lock(mu_);
  return load_;
}

CommandSGD::Samples CommandSGD::TakeSamples() {
  std::lock_guard lock(mu_);
  return std::exchange(samples_, {});
}

SgdStateBlock CommandSGD::LastState() const {
  std::lock_guard lock(mu_);
  return state_;
}

// Set by SgdStartGenerator, and reset to the scale of level 0 by a recording started when the last
// known state was off or not running.
double CommandSGD::CurrentScale() const {
  std::lock_guard lock(mu_);
  return currentScale_;
}

// Changes when acquisition starts, not when SgdMeasure is called; during settling it is still the
// earlier value.
double CommandSGD::VoltageScale() const {
  std::lock_guard lock(mu_);
  return voltageScale_;
}

}  // namespace tarv

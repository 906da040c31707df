#pragma once
// The command layer over a simulated instrument with ticks given by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "instruments/command_sgd.h"
#include "instruments/simulated_instrument.h"

namespace tarv::testing {

class SgdLayerTest : public ::testing::Test {
 protected:
  // The instrument's configuration is changed through sim->Configure.
  void SetUp() override {
    sim = std::make_shared<SimulatedInstrument>();
    layer = std::make_unique<CommandSGD>(
        [this](std::string_view path) -> std::shared_ptr<SgdTransport> {
          ++opens;
          openedPath = std::string(path);
          return sim;
        },
        ticks, messages);
    ASSERT_TRUE(layer->OpenSgdDevice());
  }

  // Ticks until the running operation has a result; the ticks given are kept. No
  // cap: a recording's reader thread runs on its own, however slowly it is scheduled.
  int Finish() {
    usedTicks = 0;
    while (layer->SgdResultCode() == kSgdRunning) {
      ticks.Tick();
      ++usedTicks;
    }
    return layer->SgdResultCode();
  }

  // Starts an operation and runs it to its end; the result, or 99 when refused.
  template <typename Start>
  int Run(Start start) {
    if (!start()) return 99;
    return Finish();
  }

  void Connect() {
    ASSERT_EQ(Run([&] { return layer->SgdConnect(); }), kSgdDone);
  }
  void GeneratorOn() {
    ASSERT_EQ(Run([&] { return layer->SgdGeneratorOn(); }), kSgdDone);
  }
  void PulsesOn(int level = 1, int frequency = 7) {
    ASSERT_EQ(Run([&] { return layer->SgdStartGenerator(level, frequency, false); }), kSgdDone);
  }
  void Ready(int level = 1, int frequency = 7) {
    Connect();
    GeneratorOn();
    PulsesOn(level, frequency);
  }

  // Messages shown so far on this thread, those of other threads delivered first.
  std::vector<int> Shown() {
    messages.DeliverPending();
    return shown;
  }

  ManualTickSource ticks;
  std::vector<int> shown;
  SgdMessageQueue messages{[this](int code) { shown.push_back(code); }};
  std::shared_ptr<SimulatedInstrument> sim;
  std::unique_ptr<CommandSGD> layer;  // destroyed before the ticks and the queue
  int opens = 0;
  std::string openedPath;
  int usedTicks = 0;
};

}  // namespace tarv::testing

#pragma once
// The VIV-IRO command layer: the only code that talks to the instrument. Each
// operation (connect, generator on/off, pulses start/stop, load test, recording)
// sends its requests on the caller's thread, then a 50 ms periodic timer follows it
// to its end on the timer thread, and a recording's samples are fetched on a reader
// thread. One program-wide result code reports it: 0 running, 1 done, negative an
// error.
//
// Threads: the user-interface thread starts operations, polls SgdResultCode and
// reads the outputs once the code is set; the timer and reader threads finish the
// operation. Busy flag, result code and tick budget are atomics; every other piece
// of state is behind one mutex, and a recording's samples are handed over whole
// when the reader is done. The busy flag is taken before an operation's checks, so
// nothing can start a second operation while the first is still checking.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "instruments/sgd_messages.h"
#include "instruments/sgd_protocol.h"
#include "instruments/sgd_transport.h"
#include "instruments/tick_source.h"
#include "model/supermath.h"

namespace tarv {

class CommandSGD {
 public:
  // `ticks` and `messages` must outlive the layer; its timer thread runs from here on.
  CommandSGD(SgdDeviceOpener opener, TickSource& ticks, SgdMessageSink& messages);
  ~CommandSGD();
  CommandSGD(const CommandSGD&) = delete;
  CommandSGD& operator=(const CommandSGD&) = delete;

  // Opens the device once. False when it is already open, or when it cannot be
  // opened (message -1).
  bool OpenSgdDevice();
  bool IsOpen() const;

  // Operations: true when started (busy, result code 0); false when refused, with
  // the result code each one states.
  bool SgdConnect();
  bool SgdGeneratorOn();
  bool SgdGeneratorOff();
  // level 1..17 = universal current index + 1; frequency index into the universal
  // frequency list.
  bool SgdStartGenerator(int level, int frequencyIndex, bool pulseWithPause);
  bool SgdStopGenerator();
  // Electrode numbers 1..s1+s2, 0 absent; a = 255 is the remote current electrode.
  bool SgdLoadTest(int a, int b);
  bool SgdMeasure(int a, int b, int m, int n, int gainType, std::int64_t sampleCount);

  int SgdResultCode() const { return result_.load(); }
  bool Busy() const { return busy_.load(); }

  // Outputs; read them once the result code is not 0.
  int ElectrodeCount() const;  // s1 + s2 as the last connect read them
  struct LoadValues {
    double resistance = 0.0;  // ohm
    double voltage = 0.0;     // V
    // False when the current never settled: the test then ends "done" with the
    // instrument's 1 000 000 ohm.
    bool stabilised = true;
  };
  // Empty when the last load test wrote no values.
  std::optional<LoadValues> LoadTestValues() const;
  struct Samples {
    arofdoubleM current;  // first channel x current scale
    arofdoubleM voltage;  // second channel x voltage scale
  };
  // The last recording's samples, handed over (the layer keeps none afterwards).
  Samples TakeSamples();
  SgdStateBlock LastState() const;
  double CurrentScale() const;
  double VoltageScale() const;

 private:
  enum class Op {
    None,
    Connect,
    GeneratorOn,
    GeneratorOff,
    StartGenerator,
    StopGenerator,
    LoadTest,
    MeasureSettle,   // electrodes set, waiting for the current to settle
    MeasureAcquire,  // gain set, waiting to start the reader
  };
  // Message codes found while the mutex is held; raised once it is released.
  using Messages = std::vector<int>;

  // Wire level; mu_ held.
  bool SgdSendCommand(std::span<const std::uint8_t> block, Messages& msgs);
  bool SgdRead(std::span<std::uint8_t> buffer, Messages& msgs);
  template <std::size_t N>
  bool SgdRequestReply(std::uint8_t command, std::array<std::uint8_t, N>& block, Messages& msgs);
  bool SgdReadStatus(Messages& msgs);
  bool SgdReadResult(Messages& msgs);
  bool SgdStartCommand(Messages& msgs);
  bool SgdSetGain(std::uint8_t code, Messages& msgs);
  bool SgdSetElectrodes(Messages& msgs);
  bool SgdSetupAcquisition(Messages& msgs);
  bool SgdReadState(Messages& msgs);
  bool SgdGeneratorControl(Messages& msgs);

  // The frame of every operation: busy taken first, `checks(msgs)` (which refuses or
  // sends and launches) under the lock, the messages raised after it.
  template <typename Checks>
  bool StartOperation(Checks checks);
  bool Refused(std::optional<int> code);
  bool LaunchIfSent(bool sent, Op op, int budget);
  bool SendControl(const SgdGeneratorBlock& control, Op op, int budget, Messages& msgs);

  bool TakeBusy();
  // A refused start: busy released; the result code set unless empty.
  void Refuse(std::optional<int> code);
  // Starts the timer for `op`; false (result -3, not busy) when it cannot.
  bool Launch(Op op, int budget);
  // The running operation ends with `code`; published after the tick.
  void End(int code);
  void StopTimer();
  void Publish(int code);
  void Raise(const Messages& msgs);

  void OnTick();
  void Exhausted(Messages& msgs);
  void Poll(Messages& msgs);
  void PollState(Messages& msgs, bool (*done)(const SgdStateBlock&));
  void PollLoadTest(Messages& msgs);
  void PollMeasureSettle(Messages& msgs);
  void StartAcquisition(Messages& msgs);
  void ReadThreadExecute();
  int SectionTotal() const;

  SgdDeviceOpener opener_;
  TickSource& ticks_;
  SgdMessageSink& messages_;

  std::atomic<bool> busy_{false};
  std::atomic<int> result_{0};
  std::atomic<int> budget_{0};

  mutable std::mutex mu_;
  std::shared_ptr<SgdTransport> device_;
  Op op_ = Op::None;
  bool timerActive_ = false;
  std::optional<int> ending_;  // result of an operation that ended during this tick
  SgdStatusBlock status_;
  SgdResultBlock resultBlock_;
  SgdStateBlock state_;
  SgdGeneratorBlock control_;
  SgdElectrodeBlock electrodes_{};
  double currentScale_ = 5.96e-4;
  double voltageScale_ = 0.002384;
  int gainType_ = 0;
  std::uint32_t sampleCount_ = 0;
  bool notStabilised_ = false;
  int electrodeCount_ = 0;
  std::optional<LoadValues> load_;
  Samples samples_;
  std::thread reader_;

  PeriodicTimer timer_;  // last: its thread may tick as soon as it exists
};

}  // namespace tarv

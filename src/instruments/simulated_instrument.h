#pragma once
// A simulated VIV-IRO instrument behind the transport: it answers every request of
// the command protocol, keeps generator and electrode state, and records
// deterministic signals: a square-wave current at the chosen frequency and a
// voltage of R x current, with optional offset, drift, mains hum, an IP decay after
// each reversal and noise from a fixed seed. It can also fail on demand. The
// program's VIV-IRO variant drives it, since the instrument has no Linux driver.
//
// Time inside the simulation is counted in replies: a change the instrument makes
// (a connect, an electrode set-up, a generator switch, the current settling) takes
// effect after a set number of status or state replies.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "instruments/sgd_protocol.h"
#include "instruments/sgd_transport.h"

namespace tarv {

struct SimulatedInstrumentConfig {
  // Cable sections.
  int section1 = 24;
  int section2 = 24;

  // Status replies that report "not ready" after a start, gain or electrode request,
  // and for single commands when they are listed here.
  int busyReplies = 2;
  std::map<int, int> busyRepliesAfter;
  // State replies until a generator command has taken effect.
  int generatorReplies = 2;
  // State replies after the pulses start until the current is stable.
  int stabiliseReplies = 3;

  // Failures on demand.
  std::map<int, int> refuseAfter;  // command -> requests accepted before it is refused
  std::map<int, int> silentAfter;  // command -> replies given before its reply never comes
  int shortSampleBlock = -1;       // the sample block (0-based) that arrives short
  bool neverReady = false;         // the status never shows ready
  bool neverStabilise = false;     // the current never settles
  bool electrodeError = false;     // every electrode set-up fails
  bool loadTestError = false;      // set-ups without receivers (load tests) fail

  // Signals. Electrode numbers are 1..section1+section2; 255 is the remote one.
  double transferOhms = 10.0;                                  // U/I between M and N
  std::function<double(int a, int b, int m, int n)> transfer;  // overrides transferOhms
  std::vector<double> groundingOhms;  // electrode k at k - 1; 1000 ohm when missing
  double remoteGroundingOhms = 100.0;
  double offsetMv = 0.0;
  double driftMvPerSecond = 0.0;
  double mainsMv = 0.0;  // 50 Hz
  double ipMv = 0.0;     // decay after each reversal
  double ipDecaySeconds = 0.01;
  double noiseMv = 0.0;     // standard deviation
  int firstReversal = 300;  // sample of the first current reversal
  std::uint64_t seed = 1;
};

// What the instrument was asked, for tests.
struct SimulatedRequest {
  int command = 0;
  SgdBytes bytes;
};

// The electrodes of the last set-up, as electrode numbers (0 absent, 255 remote).
struct SimulatedElectrodes {
  int a = 0, b = 0, m = 0, n = 0;
  friend bool operator==(const SimulatedElectrodes&, const SimulatedElectrodes&) = default;
};

class SimulatedInstrument : public SgdTransport {
 public:
  explicit SimulatedInstrument(SimulatedInstrumentConfig config = {});

  void CancelIo() override;
  bool DeviceControl(std::uint32_t controlCode, std::span<const std::uint8_t> input) override;
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

  // Changes the configuration between operations.
  void Configure(const std::function<void(SimulatedInstrumentConfig&)>& change);

  std::vector<SimulatedRequest> Requests() const;
  std::vector<int> Commands() const;
  // Sample pairs asked for by each read of a recording.
  std::vector<int> SampleReads() const;
  SimulatedElectrodes Electrodes() const;
  SgdGeneratorBlock Generator() const;
  int GainCode() const;
  int Recordings() const;
  void ClearLog();

  // The signals the instrument records (mV and mA) at sample s of a recording with
  // the present set-up; the recorded counts are these divided by the scales.
  double CurrentMa(std::int64_t s) const;
  double VoltageMv(std::int64_t s) const;  // without noise

 private:
  struct GeneratorState {
    bool on = false;
    bool running = false;
    bool stabilised = false;
  };

  bool Counted(const std::map<int, int>& limits, int command, std::map<int, int>& used);
  SgdBytes StatusReply();
  SgdBytes StateReply();
  void FillSamples(std::span<std::uint8_t> out, std::size_t pairs);
  double CurrentMaLocked(std::int64_t s) const;
  double VoltageMvLocked(std::int64_t s) const;
  double LoadVoltsLocked() const;
  int BusyRepliesAfter(int command) const;
  double AmplitudeMa() const;
  double FrequencyHz() const;
  double Grounding(int electrode) const;
  int DecodeElectrode(std::uint8_t section, std::uint8_t index) const;

  mutable std::mutex mu_;
  SimulatedInstrumentConfig config_;
  std::vector<SimulatedRequest> log_;
  std::vector<int> sampleReads_;
  std::map<int, int> accepted_;
  std::map<int, int> answered_;

  SgdBytes reply_;
  int replyCommand_ = 0;
  bool streaming_ = false;
  std::int64_t streamPos_ = 0;
  std::int64_t streamLeft_ = 0;
  int streamBlock_ = 0;
  std::mt19937_64 noise_;

  int busyLeft_ = 0;
  bool electrodeFailed_ = false;
  GeneratorState now_;
  GeneratorState target_;
  int generatorLeft_ = 0;
  int stabiliseLeft_ = 0;
  SgdGeneratorBlock control_;
  SimulatedElectrodes electrodes_;
  std::uint8_t gainCode_ = 0;
  int recordings_ = 0;
};

// Opens a simulated instrument with the default configuration; the opener of the
// program's VIV-IRO variant.
SgdDeviceOpener SimulatedInstrumentOpener();

}  // namespace tarv

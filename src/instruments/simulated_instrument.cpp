/*
 * Plays the device side of the command protocol. DeviceControl decodes a request, updates the
 * state and prepares either a reply block or a sample stream, and Read then hands that out, so a
 * request has to come before its reads. Status and state replies are what move the simulated
 * clock: building one counts down the pending work. Generator, electrode and gain requests set the
 * state from which current, voltage and load are computed as functions of the sample number. One
 * mutex guards this shared state; the public methods that touch it lock it, and the private
 * helpers expect it to be held already.
 */
#include "instruments/simulated_instrument.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "instruments/switch_modes.h"

namespace tarv {

namespace {

// Exact length a request must have; 0 marks an unknown command, which DeviceControl turns into a
// refusal.
std::size_t RequestSize(int command) {
  switch (command) {
    case kSgdCmdStatus:
    case kSgdCmdResult:
    case kSgdCmdStart:
    case kSgdCmdState:
    case kSgdCmdGenerator:
      return kSgdPlainRequestSize;
    case kSgdCmdGain:
      return kSgdGainRequestSize;
    case kSgdCmdElectrodes:
      return kSgdElectrodeRequestSize;
    case kSgdCmdAcquisition:
      return kSgdAcquisitionRequestSize;
    default:
      return 0;
  }
}

// Rounds to a 32-bit count and saturates, since converting an out-of-range double to an integer is
// undefined: 3e9 becomes 2147483647. Infinities and NaN become 0.
std::int32_t ToCount(double value) {
  if (!std::isfinite(value)) return 0;
  const double r = std::nearbyint(value);
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// Lowest byte first, whatever the host's byte order: 0x0102 is stored as 02 01 00 00.
void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Built on first use and kept for the life of the program, so the references handed out stay
// valid.
const SwitchModeTables& UniversalTables() {
  static const SwitchModeTables tables = SwitchModeTablesFor(kSwitchUniversal);
  return tables;
}

}  // namespace

// The seed is read from config_, not from the moved-from parameter; this relies on config_ being
// declared before noise_.
SimulatedInstrument::SimulatedInstrument(SimulatedInstrumentConfig config)
    : config_(std::move(config)), noise_(config_.seed) {}

// The callback runs with the mutex held, so it must not call the instrument's other locking
// methods. Countdowns already loaded by earlier requests keep their old values.
void SimulatedInstrument::Configure(const std::function<void(SimulatedInstrumentConfig&)>& change) {
  std::lock_guard lock(mu_);
  change(config_);
}

void SimulatedInstrument::CancelIo() {
  // Replies wait in the device until read or replaced by the next request; there is
  // never an outstanding read to cancel here.
}

// Tells whether the command has used up its limit, and otherwise counts this use. With a limit of
// 2 the first two calls return false and the third true; a limit of 0 trips at once, and a command
// not listed has no limit.
bool SimulatedInstrument::Counted(const std::map<int, int>& limits, int command,
                                  std::map<int, int>& used) {
  auto it = limits.find(command);
  if (it == limits.end()) return false;
  int& n = used[command];
  if (n >= it->second) return true;
  ++n;
  return false;
}

bool SimulatedInstrument::DeviceControl(std::uint32_t controlCode,
                                        std::span<const std::uint8_t> input) {
  std::lock_guard lock(mu_);
  if (controlCode != kSgdControlCode || input.size() < 4) return false;
  const std::uint32_t word = ReadLe32(input.data());
  const int command = static_cast<int>(word & 0xFF);
  // Logged ahead of the checks below, so requests that are refused there still show up in
  // Requests().
  log_.push_back({command, SgdBytes(input.begin(), input.end())});
  if (Counted(config_.refuseAfter, command, accepted_)) return false;
  if (RequestSize(command) == 0 || input.size() != RequestSize(command)) return false;

  // Reached after the checks, so a refused request leaves the earlier reply or recording
  // untouched, while an accepted one drops it.
  reply_.clear();
  replyCommand_ = command;
  streaming_ = false;
  switch (command) {
    // The reply is built now, not in Read, so the busy countdown advances even when nobody fetches
    // the reply.
    case kSgdCmdStatus:
      reply_ = StatusReply();
      break;
    case kSgdCmdResult:
      reply_.assign(kSgdResultSize, 0);
      reply_[0] = static_cast<std::uint8_t>(config_.section1);
      reply_[1] = static_cast<std::uint8_t>(config_.section2);
      break;
    case kSgdCmdStart:
      busyLeft_ = BusyRepliesAfter(command);
      break;
    case kSgdCmdGain:
      gainCode_ = input[4];
      busyLeft_ = BusyRepliesAfter(command);
      break;
    case kSgdCmdElectrodes: {
      // The 22-byte electrode block follows the command word. A and B carry an explicit section
      // byte; for M and N the section follows from which of their two slots is nonzero, and two
      // zero slots mean absent.
      const std::uint8_t* b = input.data() + 4;
      electrodes_.a = DecodeElectrode(b[16], b[18]);
      electrodes_.b = DecodeElectrode(b[17], b[19]);
      electrodes_.m =
          b[0] != 0 ? DecodeElectrode(1, b[0]) : DecodeElectrode(b[2] != 0 ? 2 : 0, b[2]);
      electrodes_.n =
          b[1] != 0 ? DecodeElectrode(1, b[1]) : DecodeElectrode(b[3] != 0 ? 2 : 0, b[3]);
      busyLeft_ = BusyRepliesAfter(command);
      electrodeFailed_ = config_.electrodeError ||
                         (config_.loadTestError && electrodes_.m == 0 && electrodes_.n == 0);
      break;
    }
    case kSgdCmdAcquisition:
      streaming_ = true;
      streamPos_ = 0;
      streamLeft_ = ReadLe32(input.data() + 4);
      streamBlock_ = 0;
      // Reseeding per recording makes the noise depend on the seed and the recording's number
      // alone: with seed 1 the first recording uses 1 and the second 2.
      noise_.seed(config_.seed + static_cast<std::uint64_t>(recordings_));
      ++recordings_;
      break;
    case kSgdCmdState:
      reply_ = StateReply();
      break;
    case kSgdCmdGenerator: {
      SgdGeneratorBlock g;
      g.on = (word >> 8) & 1;
      g.run = (word >> 9) & 1;
      g.pulseWithPause = (word >> 10) & 1;
      g.frequencyIndex = static_cast<std::uint8_t>(word >> 16);
      g.level = static_cast<std::uint8_t>(word >> 24);
      control_.on = g.on;
      control_.run = g.run;
      control_.pulseWithPause = g.pulseWithPause;
      // FFh leaves frequency and level as they were.
      if (g.run != 0) {
        control_.frequencyIndex = g.frequencyIndex;
        control_.level = g.level;
      }
      // The switch states wait in target_ until the countdown ends, whereas control_ has already
      // taken the new settings.
      target_ = {g.on != 0, g.on != 0 && g.run != 0, false};
      generatorLeft_ = config_.generatorReplies;
      // StateReply makes the switch when its countdown reaches zero, so a countdown that starts at
      // zero has to be completed here.
      if (generatorLeft_ == 0) {
        now_ = target_;
        stabiliseLeft_ = config_.stabiliseReplies;
        now_.stabilised = now_.running && stabiliseLeft_ == 0 && !config_.neverStabilise;
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// The time-out is ignored: whatever is available is returned at once. While streaming, each block
// read counts as one reply towards silentAfter.
std::size_t SimulatedInstrument::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds) {
  std::lock_guard lock(mu_);
  if (Counted(config_.silentAfter, replyCommand_, answered_)) return 0;
  if (streaming_) {
    const std::size_t pairs = buffer.size() / kSgdSamplePairSize;
    sampleReads_.push_back(static_cast<int>(pairs));
    // Never more than the recording still holds, so reads past its end return 0 bytes.
    std::size_t n = std::min<std::size_t>(pairs, static_cast<std::size_t>(streamLeft_));
    if (streamBlock_ == config_.shortSampleBlock) n /= 2;
    ++streamBlock_;
    FillSamples(buffer, n);
    return n * kSgdSamplePairSize;
  }
  const std::size_t n = std::min(buffer.size(), reply_.size());
  std::copy_n(reply_.begin(), n, buffer.begin());
  // One read consumes the whole reply, even if the buffer took only part of it; a second read gets
  // 0 bytes.
  reply_.clear();
  return n;
}

int SimulatedInstrument::BusyRepliesAfter(int command) const {
  auto it = config_.busyRepliesAfter.find(command);
  return it != config_.busyRepliesAfter.end() ? it->second : config_.busyReplies;
}

// With two busy replies the first two report not ready and the third ready. An electrode error is
// held back until the ready reply, and it persists until the next electrode request.
SgdBytes SimulatedInstrument::StatusReply() {
  SgdBytes r(kSgdStatusSize, 0);
  const bool ready = !config_.neverReady && busyLeft_ == 0;
  if (busyLeft_ > 0) --busyLeft_;
  r[2] = ready ? 1 : 0;
  r[3] = ready && electrodeFailed_ ? 1 : 0;
  return r;
}

// With the defaults of 2 and 3, the second reply after a start command already shows the generator
// running, and the fifth is the first to show the current stable.
SgdBytes SimulatedInstrument::StateReply() {
  if (generatorLeft_ > 0) {
    if (--generatorLeft_ == 0) {
      now_ = target_;
      stabiliseLeft_ = config_.stabiliseReplies;
    }
  } else if (stabiliseLeft_ > 0) {
    --stabiliseLeft_;
  }
  now_.stabilised = now_.running && stabiliseLeft_ == 0 && !config_.neverStabilise;
  SgdBytes r(kSgdStateSize, 0);
  r[0] = now_.on ? 1 : 0;
  // Drops while a generator command is pending, even if the generator was on before it.
  r[1] = now_.on && generatorLeft_ == 0 ? 1 : 0;
  r[2] = now_.running ? 1 : 0;
  r[3] = now_.stabilised ? 1 : 0;
  const auto count =
      static_cast<std::uint16_t>(std::lround(LoadVoltsLocked() / kSgdLoadVoltPerCount));
  r[6] = static_cast<std::uint8_t>(count & 0xFF);
  r[7] = static_cast<std::uint8_t>(count >> 8);
  return r;
}

// With two sections, section 1 counts backwards from the joint and section 2 onwards from it: for
// 24 + 24, index 1 is electrode 24 on section 1 and 25 on section 2. If the other section is
// empty, the index is the electrode number.
int SimulatedInstrument::DecodeElectrode(std::uint8_t section, std::uint8_t index) const {
  if (section == 0) return 0;
  if (section == kSgdRemoteElectrode) return kSgdRemoteElectrode;
  const int s1 = config_.section1;
  const int s2 = config_.section2;
  if (section == 1) return s2 == 0 ? index : s1 - index + 1;
  return s1 == 0 ? index : s1 + index;
}

// Levels count from 1, so level 1 is the first table entry, 2 mA; a level outside the table gives
// no current.
double SimulatedInstrument::AmplitudeMa() const {
  const auto& currents = UniversalTables().CurrentList;
  const int level = control_.level;
  if (level < 1 || level > static_cast<int>(currents.size())) return 0.0;
  return currents[static_cast<std::size_t>(level - 1)] * 1000.0;
}

// The index counts from 0, unlike the level. Outside the table the result is 0, which the signal
// code treats as no current.
double SimulatedInstrument::FrequencyHz() const {
  const auto& f = UniversalTables().FrequencyList;
  const std::size_t i = control_.frequencyIndex;
  return i < f.size() ? f[i] : 0.0;
}

double SimulatedInstrument::Grounding(int electrode) const {
  if (electrode == 0) return 0.0;
  if (electrode == kSgdRemoteElectrode) return config_.remoteGroundingOhms;
  const auto k = static_cast<std::size_t>(electrode - 1);
  return k < config_.groundingOhms.size() ? config_.groundingOhms[k] : 1000.0;
}

// Rounded to whole counts and capped at 65535 so that it fits the reply's 16 bits. Two groundings
// of 1000 ohm at 2 mA give 4 V, or 32 counts.
double SimulatedInstrument::LoadVoltsLocked() const {
  if (!now_.running) return 0.0;
  const double ohms = Grounding(electrodes_.a) + Grounding(electrodes_.b);
  const double counts =
      std::min(65535.0, std::round(ohms * AmplitudeMa() / 1000.0 / kSgdLoadVoltPerCount));
  return counts * kSgdLoadVoltPerCount;
}

double SimulatedInstrument::CurrentMaLocked(std::int64_t s) const {
  const double f = FrequencyHz();
  if (!now_.running || f <= 0.0) return 0.0;
  // Half period in samples: at 625/128 Hz it is 2048.
  const double hp = 0.5 / (f * kSgdSampleInterval);
  const double u = static_cast<double>(s - config_.firstReversal);
  const double k = std::floor(u / hp);
  const double pos = u - k * hp;
  if (control_.pulseWithPause != 0 && pos >= hp / 2) return 0.0;
  // Even half periods are negative, so the current is positive just before firstReversal (k = -1)
  // and negative from that sample on. With pauses, the second half of each half period is zero.
  const double sign = std::fmod(k, 2.0) == 0.0 ? -1.0 : 1.0;
  return sign * AmplitudeMa();
}

double SimulatedInstrument::VoltageMvLocked(std::int64_t s) const {
  const double t = static_cast<double>(s) * kSgdSampleInterval;
  // Called with the mutex held, so a transfer function must not call back into the instrument.
  // Ohms times mA gives mV directly.
  const double ohms = config_.transfer ? config_.transfer(electrodes_.a, electrodes_.b,
                                                          electrodes_.m, electrodes_.n)
                                       : config_.transferOhms;
  const double current = CurrentMaLocked(s);
  double v = ohms * current + config_.offsetMv + config_.driftMvPerSecond * t +
             config_.mainsMv * std::sin(2.0 * std::numbers::pi * 50.0 * t);
  const double f = FrequencyHz();
  if (config_.ipMv != 0.0 && now_.running && f > 0.0 && s >= config_.firstReversal) {
    // The polarisation of the previous half period dies away after each reversal.
    const double hp = 0.5 / (f * kSgdSampleInterval);
    const double u = static_cast<double>(s - config_.firstReversal);
    const double since = u - std::floor(u / hp) * hp;
    const double sign = current < 0.0 ? -1.0 : 1.0;
    // Opposes the present current. With a decay of 0.01 s it falls to 1/e after 200 samples.
    v -= sign * config_.ipMv * std::exp(-since * kSgdSampleInterval / config_.ipDecaySeconds);
  }
  return v;
}

void SimulatedInstrument::FillSamples(std::span<std::uint8_t> out, std::size_t pairs) {
  // An unknown gain code falls back to type 0, because the lookup's -1 is no valid gain type.
  const int gainType = std::max(0, SgdGainTypeOfCode(gainCode_));
  const double voltageScale = SgdVoltageScale(gainType);
  const double currentScale = SgdCurrentScale(control_.level);
  for (std::size_t i = 0; i < pairs; ++i) {
    double noise = 0.0;
    if (config_.noiseMv != 0.0) {
      // Box-Muller from two uniform numbers of 53 bits.
      const double u1 = (static_cast<double>(noise_() >> 11) + 1.0) * 0x1p-53;
      // The added 1 puts u1 in (0, 1], which keeps the logarithm finite.
      const double u2 = static_cast<double>(noise_() >> 11) * 0x1p-53;
      noise =
          config_.noiseMv * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }
    const std::int32_t c = ToCount(CurrentMaLocked(streamPos_) / currentScale);
    const std::int32_t v = ToCount((VoltageMvLocked(streamPos_) + noise) / voltageScale);
    PutLe32(out.data() + i * kSgdSamplePairSize, static_cast<std::uint32_t>(c));
    PutLe32(out.data() + i * kSgdSamplePairSize + 4, static_cast<std::uint32_t>(v));
    // The position carries over between reads, so the signal runs on without a break from block to
    // block.
    ++streamPos_;
    --streamLeft_;
  }
}

std::vector<SimulatedRequest> SimulatedInstrument::Requests() const {
  std::lock_guard lock(mu_);
  return log_;
}

std::vector<int> SimulatedInstrument::Commands() const {
  std::lock_guard lock(mu_);
  std::vector<int> c;
  for (const auto& r : log_) c.push_back(r.command);
  return c;
}

std::vector<int> SimulatedInstrument::SampleReads() const {
  std::lock_guard lock(mu_);
  return sampleReads_;
}

SimulatedElectrodes SimulatedInstrument::Electrodes() const {
  std::lock_guard lock(mu_);
  return electrodes_;
}

SgdGeneratorBlock SimulatedInstrument::Generator() const {
  std::lock_guard lock(mu_);
  return control_;
}

int SimulatedInstrument::GainCode() const {
  std::lock_guard lock(mu_);
  return gainCode_;
}

int SimulatedInstrument::Recordings() const {
  std::lock_guard lock(mu_);
  return recordings_;
}

// Clears the records alone; the limit counters and the recording number go on.
void SimulatedInstrument::ClearLog() {
  std::lock_guard lock(mu_);
  log_.clear();
  sampleReads_.clear();
}

// Uses the same function as the recorded samples, so expected and recorded values agree up to
// rounding and saturation.
double SimulatedInstrument::CurrentMa(std::int64_t s) const {
  std::lock_guard lock(mu_);
  return CurrentMaLocked(s);
}

double SimulatedInstrument::VoltageMv(std::int64_t s) const {
  std::lock_guard lock(mu_);
  return VoltageMvLocked(s);
}

// The path is ignored, and each call creates a separate instrument with its own state.
SgdDeviceOpener SimulatedInstrumentOpener() {
  return [](std::string_view) -> std::shared_ptr<SgdTransport> {
    return std::make_shared<SimulatedInstrument>();
  };
}

}  // namespace tarv

#pragma once
// The VIV-IRO USB command protocol as bytes: request layouts, reply blocks, the
// electrode numbering over the two cable sections, the scales of the two channels
// and the layer's message texts. Shared by the command layer and the simulated
// instrument, so that both sides read the same layouts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarv {

inline constexpr const char* kSgdDevicePath = "\\\\.\\REV_IZE";
// Device type 22h, function 806h, buffered, any access.
inline constexpr std::uint32_t kSgdControlCode = 0x222018;
inline constexpr int kSgdReadTimeoutMs = 4000;

// Commands (the low byte of the request's first 32-bit word).
inline constexpr std::uint8_t kSgdCmdStatus = 3;
inline constexpr std::uint8_t kSgdCmdResult = 4;
inline constexpr std::uint8_t kSgdCmdStart = 5;
inline constexpr std::uint8_t kSgdCmdGain = 7;
inline constexpr std::uint8_t kSgdCmdElectrodes = 8;
inline constexpr std::uint8_t kSgdCmdAcquisition = 10;
inline constexpr std::uint8_t kSgdCmdState = 32;
inline constexpr std::uint8_t kSgdCmdGenerator = 33;

// Request sizes in bytes, command word included.
inline constexpr std::size_t kSgdPlainRequestSize = 4;
inline constexpr std::size_t kSgdGainRequestSize = 12;
inline constexpr std::size_t kSgdElectrodeRequestSize = 26;
inline constexpr std::size_t kSgdAcquisitionRequestSize = 10;

// Reply sizes.
inline constexpr std::size_t kSgdStatusSize = 6;
inline constexpr std::size_t kSgdResultSize = 8;
inline constexpr std::size_t kSgdStateSize = 8;
inline constexpr std::size_t kSgdSamplePairSize = 8;
inline constexpr int kSgdMaxBlockPairs = 128;

inline constexpr std::uint16_t kSgdChannelMask = 0x0101;  // channel flags 0 and 8
inline constexpr std::int64_t kSgdMaxSampleCount = (std::int64_t{1} << 24) - 1;
inline constexpr int kSgdRemoteElectrode = 255;
inline constexpr double kSgdLoadVoltPerCount = 0.125;
inline constexpr double kSgdSampleInterval = 5e-5;  // 20 kHz

using SgdBytes = std::vector<std::uint8_t>;

struct SgdStatusBlock {
  std::array<std::uint8_t, kSgdStatusSize> bytes{};
  bool Ready() const { return bytes[2] != 0; }
  bool ElectrodeError() const { return bytes[3] != 0; }
};

struct SgdResultBlock {
  std::array<std::uint8_t, kSgdResultSize> bytes{};
  int Section1() const { return bytes[0]; }
  int Section2() const { return bytes[1]; }
};

struct SgdStateBlock {
  std::array<std::uint8_t, kSgdStateSize> bytes{};
  bool On() const { return bytes[0] != 0; }
  bool Ready() const { return bytes[1] != 0; }
  bool Running() const { return bytes[2] != 0; }
  bool Stabilised() const { return bytes[3] != 0; }
  std::uint16_t LoadCount() const { return static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8)); }
};

// The values last sent to the generator.
struct SgdGeneratorBlock {
  std::uint8_t on = 0;
  std::uint8_t run = 0;
  std::uint8_t pulseWithPause = 0;
  std::uint8_t frequencyIndex = 0;
  std::uint8_t level = 0;
  friend bool operator==(const SgdGeneratorBlock&, const SgdGeneratorBlock&) = default;
};

// Byte 0/1: M and N index on section 1; 2/3: on section 2; 16/17: A and B section;
// 18/19: A and B index; 20: M and N on different sections; the rest zero.
using SgdElectrodeBlock = std::array<std::uint8_t, 22>;

// Where electrode k (1..s1+s2) sits: section 1 or 2 and its index there; section 0
// for an absent electrode (k = 0), 255 with index 0 for the remote one (k = 255).
struct SgdElectrodePlace {
  std::uint8_t section = 0;
  std::uint8_t index = 0;
  friend bool operator==(const SgdElectrodePlace&, const SgdElectrodePlace&) = default;
};
SgdElectrodePlace PlaceSgdElectrode(int k, int s1, int s2);

// The electrode block of current electrodes a, b and receivers m, n (0 absent).
SgdElectrodeBlock MakeSgdElectrodeBlock(int a, int b, int m, int n, int s1, int s2);

// Request encodings.
SgdBytes SgdPlainRequest(std::uint8_t command);
SgdBytes SgdGainRequest(std::uint8_t code);
SgdBytes SgdElectrodeRequest(const SgdElectrodeBlock& block);
SgdBytes SgdAcquisitionRequest(std::uint32_t sampleCount, std::uint16_t channelMask);
// bits 0-7 command 33, bit 8 on, bit 9 run, bit 10 pulse with pause, bits 16-23
// frequency index, bits 24-31 current level.
std::uint32_t SgdGeneratorWord(const SgdGeneratorBlock& g);
SgdBytes SgdGeneratorRequest(const SgdGeneratorBlock& g);

std::uint32_t ReadLe32(const std::uint8_t* p);
void AppendLe32(SgdBytes& out, std::uint32_t v);

// Current channel scale per count by current level: 1-3, 4-6, any other.
double SgdCurrentScale(int level);
// Gain code and voltage scale of gain type t (0..13).
inline constexpr int kSgdGainTypes = 14;
std::uint8_t SgdGainCode(int gainType);
double SgdVoltageScale(int gainType);
// The gain type a gain code stands for; -1 for an unknown code.
int SgdGainTypeOfCode(std::uint8_t code);

// Load-test resistance factor by the current level of the last control block.
double SgdLoadFactor(int level);

// Result codes.
inline constexpr int kSgdRunning = 0;
inline constexpr int kSgdDone = 1;
inline constexpr int kSgdErrOpen = -1;      // also: refused, electrode set-up error
inline constexpr int kSgdErrNoAnswer = -2;  // request failed, budget used up
inline constexpr int kSgdErrRead = -3;
inline constexpr int kSgdErrNotStabilised = -4;
inline constexpr int kSgdErrSettings = -6;
inline constexpr int kSgdErrBusyForever = -11;
inline constexpr int kSgdErrElectrodes = -12;
// Our own: a recording too short for the evaluation, and a generator frequency too
// high for it (a half period shorter than the mains difference it takes).
inline constexpr int kSgdErrTooShort = -15;
inline constexpr int kSgdErrFrequencyTooHigh = -16;

// The message box of a code: caption and text.
struct SgdMessageText {
  std::string caption;
  std::string text;
};
SgdMessageText SgdErrorText(int code);

}  // namespace tarv

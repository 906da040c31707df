#pragma once
// An RUD switch on a pseudo-terminal, for the tests of the serial link. It speaks
// the switch's side of the exchanges: the 07h / 05h 6Ch / $OK handshake with its
// identification and record count, $DP protocol upload (the rows are kept, and
// measured when told), $UD download of its stored records, $A5EB and $GB. It can be
// told to misbehave.
// The terminal starts in the system's cooked mode, so the link must make it raw.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "instruments/serial_port.h"

namespace tarv::testing {

enum class RudFault {
  None,
  Silent,          // answers nothing once `faultAfter` bytes of the transfer went by
  WrongHandshake,  // answers 07h with 05h 6Dh
  Cut,             // hangs up the line once `faultAfter` bytes of the transfer went by
  Garble,          // sends its records with scrambled bytes
  ExtraByte,       // a byte too many on the line after `faultAfter` bytes of its records
  DroppedByte,     // the byte after `faultAfter` bytes of its records lost on the line
  Stall,           // stops reading the line for good once `faultAfter` protocol bytes
                   // after $DP and its length word came in (first exchange), and answers
                   // nothing: what is sent after them stays in the port's buffer
};

struct RudEmulatorConfig {
  std::string id = "ERA-VER-2.10 rud";  // 16 bytes
  std::vector<std::vector<std::uint8_t>> records;
  // The count reported in the handshake; records.size() when negative.
  int reportedCount = -1;
  RudFault fault = RudFault::None;
  // Bytes of the transfer (records sent, or protocol bytes after $DP received)
  // before Silent, Cut, ExtraByte or DroppedByte take effect.
  std::size_t faultAfter = 0;
  // Records go out at this rate (a real line's pace); 0 sends them at once.
  std::size_t bytesPerSecond = 0;
  // When set, the switch measures every protocol uploaded: the record of its row k
  // (A, B, M, N as the row's words give them) is measure(k, abmn), and those records,
  // in the rows' order, are what it holds from then on.
  std::function<std::vector<std::uint8_t>(std::size_t k, const std::array<int, 4>& abmn)> measure;
};

// A, B, M, N of an uploaded row: the words (M, A) and (N, B), each M or N in bits
// 15..9, the sign of A or B in bit 8 and its size below.
std::array<int, 4> RowElectrodes(const std::array<std::uint8_t, 4>& row);

struct RudUpload {
  std::vector<std::uint8_t> command;  // the 5 bytes of $DP
  unsigned lengthWord = 0;
  std::string name;  // the 8 name bytes
  std::vector<std::array<std::uint8_t, 4>> rowBytes;
  bool acknowledged = false;  // $A5EB followed
};

class RudEmulator {
 public:
  explicit RudEmulator(RudEmulatorConfig config);
  ~RudEmulator();
  RudEmulator(const RudEmulator&) = delete;
  RudEmulator& operator=(const RudEmulator&) = delete;

  const std::filesystem::path& SlavePath() const { return slavePath_; }
  // Port 1 is this switch's terminal, opened by the program's serial port code.
  SerialOpener Opener() const;

  // Waits until `n` exchanges have ended with $GB (false after a generous bound).
  bool WaitForEnds(int n);
  // Waits until the switch has taken in at least `n` bytes.
  bool WaitForReceived(std::size_t n);

  std::vector<RudUpload> Uploads() const;
  std::vector<std::uint8_t> Received() const;
  // Download requests: the two count bytes after $UD.
  std::vector<std::array<std::uint8_t, 2>> CountRequests() const;
  int Ends() const;
  int Handshakes() const;

 private:
  void Loop();
  void Process();
  void Reply(const std::vector<std::uint8_t>& bytes);
  void SendRecords(std::size_t count);
  void HangUp();
  void Note(const std::function<void()>& change);

  RudEmulatorConfig config_;
  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up between the program's exchanges
  std::filesystem::path slavePath_;
  std::atomic<bool> stop_{false};
  std::thread thread_;

  // Thread-only state.
  std::vector<std::uint8_t> input_;
  std::size_t taken_ = 0;  // bytes read off the line
  int state_ = 0;
  bool dead_ = false;

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::uint8_t> received_;
  std::vector<RudUpload> uploads_;
  std::vector<std::array<std::uint8_t, 2>> countRequests_;
  int ends_ = 0;
  int handshakes_ = 0;
};

// Record images as the switch stores them; fields are placed by the bit layout of
// the records (values are cut to their field widths, negatives in two's complement).
struct StandardRecord {
  int line = 0, file = 0, station = 0;
  int exponent = 0, methodCode = 10, frequencyCode = 0;
  unsigned mantissa = 0;
  int M = 0, A = 0, N = 0, B = 0;
  int currentCode = 0;
};
std::vector<std::uint8_t> Encode(const StandardRecord& r);

struct HarmonicRecord {
  int line = 0, file = 0, station = 0;
  int methodCode = 10, frequencyCode = 0, currentCode = 0;
  int M = 0, A = 0, N = 0, B = 0;
  std::array<int, 4> exponents{};
  std::array<int, 4> mantissas{};
};
std::vector<std::uint8_t> Encode(const HarmonicRecord& r);

}  // namespace tarv::testing

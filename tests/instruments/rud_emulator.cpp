/*
 * Plays the switch on the master side of a pseudo-terminal, so that link code can open the slave
 * side like a real port. A single thread reads bytes in Loop, appends them to input_ and lets
 * Process take complete messages off its front according to state_; answers go back through Reply
 * and SendRecords. The parser state belongs to that thread alone, while the logs the tests query
 * are changed through Note under mu_, which also wakes the Wait functions. The Encode functions
 * and RowElectrodes stand apart from the emulator object and convert record and row layouts.
 */
#include "rud_emulator.h"

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace tarv::testing {
namespace {

// Caps the Wait functions, so that a broken exchange makes a test fail instead of hang.
constexpr auto kBound = std::chrono::seconds(20);

// state_ starts as 0, so kIdle has to stay the first enumerator.
enum State { kIdle, kAwaitEcho, kCommand };

const std::vector<std::uint8_t> kEchoAndOk = {0x05, 0x6C, 0x24, 0x4F, 0x4B};
// Only the size of this is used, in the stall arithmetic; Process recognises the command by its
// first three bytes.
const std::vector<std::uint8_t> kDp = {0x24, 0x44, 0x50, 0x18, 0x00};

bool StartsWith(const std::vector<std::uint8_t>& v, std::string_view s) {
  if (v.size() < s.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (v[i] != static_cast<std::uint8_t>(s[i])) return false;
  }
  return true;
}

// Sets bits first..first+width-1 (1-based, from the most significant bit of byte 0).
void PutBits(std::vector<std::uint8_t>& bytes, int first, int width, long long value) {
  // The unsigned conversion gives negatives in two's complement, and the loop takes just the low
  // `width` bits. For first 72, width 9 and value -5 (1FBh), the top bit lands in the last bit of
  // byte 8 and FBh fills byte 9.
  const auto u = static_cast<unsigned long long>(value);
  for (int k = 0; k < width; ++k) {
    const int bit = first - 1 + k;
    const bool set = (u >> (width - 1 - k)) & 1u;
    // Bits are set but not cleared, so the target bytes must start at zero.
    if (set)
      bytes[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
  }
}

}  // namespace

RudEmulator::RudEmulator(RudEmulatorConfig config) : config_(std::move(config)) {
  // Padded or cut to 16 bytes, because the count in the handshake answer must follow at a fixed
  // offset.
  config_.id.resize(16, ' ');
  char name[256] = {};
  // Default terminal settings: cooked, echoing, translating CR and LF.
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = name;
  // Started last, in the body: the thread uses the descriptors and also members declared after
  // thread_, which are all constructed by now.
  thread_ = std::thread([this] { Loop(); });
}

RudEmulator::~RudEmulator() {
  stop_ = true;
  // Joined before the descriptors are closed, since the thread polls and writes master_ until it
  // sees stop_.
  thread_.join();
  if (master_ >= 0) ::close(master_);
  ::close(slave_);
}

SerialOpener RudEmulator::Opener() const {
  // The opener keeps its own copy of the path and does not refer back to the emulator.
  std::vector<std::filesystem::path> ports = {slavePath_};
  return [ports](int port) { return OpenListedPort(ports, port); };
}

// `change` runs with mu_ held, so it must not call the public getters, which lock the same
// non-recursive mutex.
void RudEmulator::Note(const std::function<void()>& change) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    change();
  }
  cv_.notify_all();
}

bool RudEmulator::WaitForEnds(int n) {
  std::unique_lock<std::mutex> lock(mu_);
  // ends_ counts from construction, so a test waiting for its second exchange passes 2, not 1. A
  // count already reached returns at once.
  return cv_.wait_for(lock, kBound, [&] { return ends_ >= n; });
}

bool RudEmulator::WaitForReceived(std::size_t n) {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, kBound, [&] { return received_.size() >= n; });
}

std::vector<RudUpload> RudEmulator::Uploads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return uploads_;
}

std::vector<std::uint8_t> RudEmulator::Received() const {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

std::vector<std::array<std::uint8_t, 2>> RudEmulator::CountRequests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return countRequests_;
}

int RudEmulator::Ends() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ends_;
}

int RudEmulator::Handshakes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return handshakes_;
}

void RudEmulator::Loop() {
  std::uint8_t buf[4096];
  // A stalled switch reads the handshake (07h, then the echo and $OK), $DP with its
  // length word and `faultAfter` bytes more, and then nothing.
  const std::size_t stallAt = 1 + kEchoAndOk.size() + kDp.size() + 2 + config_.faultAfter;
  while (!stop_ && master_ >= 0) {
    std::size_t ask = sizeof buf;
    // With faultAfter 8 the limit is 1 + 5 + 5 + 2 + 8 = 21 bytes. Capping `ask` stops the read
    // exactly there, and the idle loop keeps the terminal open while still watching stop_.
    if (config_.fault == RudFault::Stall) {
      if (taken_ >= stallAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      ask = std::min(ask, stallAt - taken_);
    }
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
    ssize_t n = ::read(master_, buf, ask);
    if (n <= 0) continue;
    taken_ += static_cast<std::size_t>(n);
    input_.insert(input_.end(), buf, buf + n);
    // Logged before Process runs, so WaitForReceived can return before these bytes have been
    // answered. Logging also goes on after dead_ is set by a silent fault.
    Note([&] { received_.insert(received_.end(), buf, buf + n); });
    Process();
  }
}

void RudEmulator::Reply(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !stop_ && master_ >= 0) {
    // The master is non-blocking, so a write may take only part of the bytes or none. The rest is
    // retried after a short poll, and stop_ ends the wait if nobody reads.
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }
}

void RudEmulator::HangUp() {
  ::close(master_);
  // The -1 ends Loop and keeps the destructor from closing the descriptor a second time.
  master_ = -1;
  dead_ = true;
}

// Joins at most `count` records, fewer if fewer are held, then applies the configured fault to the
// joined bytes, so faultAfter may fall inside any record.
void RudEmulator::SendRecords(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < count && i < config_.records.size(); ++i) {
    bytes.insert(bytes.end(), config_.records[i].begin(), config_.records[i].end());
  }
  if (config_.fault == RudFault::Garble) {
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
      // A fixed seed makes the scrambling repeatable, and the forced low bit makes the mask
      // non-zero, so every byte really changes.
      x = x * 1103515245u + 12345u;
      b ^= static_cast<std::uint8_t>((x >> 16) | 1u);
    }
  }
  // An offset equal to the size is allowed here and appends the byte; dropping a byte below needs
  // one to exist at that offset.
  if (config_.fault == RudFault::ExtraByte && config_.faultAfter <= bytes.size()) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(config_.faultAfter), std::uint8_t{0x5A});
  }
  if (config_.fault == RudFault::DroppedByte && config_.faultAfter < bytes.size()) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(config_.faultAfter));
  }
  if (config_.fault == RudFault::Silent || config_.fault == RudFault::Cut) {
    // A transfer shorter than faultAfter goes out whole, but the switch still falls silent or
    // hangs up after it.
    if (bytes.size() > config_.faultAfter) bytes.resize(config_.faultAfter);
    Reply(bytes);
    if (config_.fault == RudFault::Cut) {
      HangUp();
    } else {
      dead_ = true;
    }
    return;
  }
  if (config_.bytesPerSecond == 0) {
    Reply(bytes);
    return;
  }
  // One chunk goes out per 10 ms: 960 bytes per second gives 9. The minimum of 1 keeps the loop
  // advancing for rates below 100.
  const std::size_t chunk = std::max<std::size_t>(1, config_.bytesPerSecond / 100);
  for (std::size_t at = 0; at < bytes.size() && !stop_; at += chunk) {
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + chunk));
    Reply(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at), end));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Each pass either consumes bytes or returns, leaving an incomplete message in input_ until Loop
// adds more.
void RudEmulator::Process() {
  while (!dead_ && !input_.empty()) {
    auto consume = [&](std::size_t n) {
      input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
    };
    if (state_ == kIdle) {
      const bool hello = input_[0] == 0x07;
      consume(1);
      if (!hello) continue;
      if (config_.fault == RudFault::Silent && config_.faultAfter == 0) {
        dead_ = true;
        return;
      }
      Reply(config_.fault == RudFault::WrongHandshake ? std::vector<std::uint8_t>{0x05, 0x6D}
                                                      : std::vector<std::uint8_t>{0x05, 0x6C});
      state_ = kAwaitEcho;
    } else if (state_ == kAwaitEcho) {
      if (input_.size() < kEchoAndOk.size()) return;
      // On a mismatch one byte is dropped and the remaining ones are searched for a new 07h.
      if (!std::equal(kEchoAndOk.begin(), kEchoAndOk.end(), input_.begin())) {
        consume(1);
        state_ = kIdle;
        continue;
      }
      consume(kEchoAndOk.size());
      std::vector<std::uint8_t> answer(config_.id.begin(), config_.id.end());
      const auto count = static_cast<unsigned>(config_.reportedCount >= 0
                                                   ? config_.reportedCount
                                                   : static_cast<int>(config_.records.size()));
      // The count goes high byte first: 300 records are sent as 01h 2Ch.
      answer.push_back(static_cast<std::uint8_t>(count >> 8));
      answer.push_back(static_cast<std::uint8_t>(count & 0xFF));
      answer.push_back(0x00);
      answer.push_back(0x10);
      Reply(answer);
      Note([&] { ++handshakes_; });
      state_ = kCommand;
    } else {
      if (input_.size() < 3) return;
      if (StartsWith(input_, "$DP")) {
        const std::size_t have = input_.size() > 7 ? input_.size() - 7 : 0;
        // Checked before the upload is complete, so the fault strikes in the middle of it; with
        // Cut and faultAfter 0 the bare $DP is enough.
        if ((config_.fault == RudFault::Cut || config_.fault == RudFault::Silent) &&
            have >= config_.faultAfter) {
          if (config_.fault == RudFault::Cut) {
            HangUp();
          } else {
            dead_ = true;
          }
          return;
        }
        if (input_.size() < 7) return;
        // The length counts 16-bit words after the 7 header bytes. A name and two rows take 8 + 2
        // * 4 = 16 bytes, so the word is 8 and the message 23 bytes long.
        const unsigned words = static_cast<unsigned>(input_[5]) << 8 | input_[6];
        if (input_.size() < 7 + 2 * words) return;
        RudUpload up;
        up.command.assign(input_.begin(), input_.begin() + 5);
        up.lengthWord = words;
        const std::size_t nameBytes = std::min<std::size_t>(8, 2 * words);
        up.name.assign(input_.begin() + 7,
                       input_.begin() + 7 + static_cast<std::ptrdiff_t>(nameBytes));
        // Rows start after the 8 name bytes; a trailing piece shorter than 4 bytes is ignored.
        for (std::size_t p = 7 + 8; p + 4 <= 7 + 2 * words; p += 4) {
          up.rowBytes.push_back({input_[p], input_[p + 1], input_[p + 2], input_[p + 3]});
        }
        consume(7 + 2 * words);
        if (config_.measure) {
          config_.records.clear();
          for (std::size_t k = 0; k < up.rowBytes.size(); ++k) {
            config_.records.push_back(config_.measure(k, RowElectrodes(up.rowBytes[k])));
          }
        }
        // Recorded before OK is sent, so a test whose link has seen the OK finds the upload in
        // Uploads().
        Note([&] { uploads_.push_back(up); });
        Reply({0x4F, 0x4B});
      } else if (StartsWith(input_, "$A5")) {
        if (input_.size() < 5) return;
        consume(5);
        Note([&] {
          if (!uploads_.empty()) uploads_.back().acknowledged = true;
        });
      } else if (StartsWith(input_, "$GB")) {
        consume(3);
        state_ = kIdle;
        Note([&] { ++ends_; });
      } else if (StartsWith(input_, "$UD")) {
        if (input_.size() < 7) return;
        const std::array<std::uint8_t, 2> count = {input_[5], input_[6]};
        consume(7);
        Note([&] { countRequests_.push_back(count); });
        // The top bit of the high byte is masked off: 81h 2Ch asks for 300 records. CountRequests
        // keeps the bytes as they came.
        SendRecords(static_cast<std::size_t>((count[0] & 0x7F) << 8 | count[1]));
      } else {
        consume(1);
      }
    }
  }
}

std::array<int, 4> RowElectrodes(const std::array<std::uint8_t, 4>& row) {
  const auto word = [](std::uint8_t hi, std::uint8_t lo, int& m, int& a) {
    const unsigned w = static_cast<unsigned>(hi) << 8 | lo;
    m = static_cast<int>(w >> 9);
    // Sign and magnitude, unlike the two's complement in Encode: the word 0503h gives M = 2 and A
    // = -3.
    a = (w & 0x100u) != 0 ? -static_cast<int>(w & 0xFFu) : static_cast<int>(w & 0xFFu);
  };
  std::array<int, 4> abmn{};
  word(row[0], row[1], abmn[2], abmn[0]);
  word(row[2], row[3], abmn[3], abmn[1]);
  return abmn;
}

// Bits 40 to 43 and everything from bit 108 on belong to no field and stay zero.
std::vector<std::uint8_t> Encode(const StandardRecord& r) {
  std::vector<std::uint8_t> b(16, 0);
  PutBits(b, 1, 8, r.line);
  PutBits(b, 9, 8, r.file);
  PutBits(b, 17, 16, r.station);
  PutBits(b, 33, 3, r.exponent);
  PutBits(b, 36, 4, r.methodCode);
  PutBits(b, 44, 5, r.frequencyCode);
  PutBits(b, 49, 16, r.mantissa);
  PutBits(b, 65, 7, r.M);
  PutBits(b, 72, 9, r.A);
  PutBits(b, 81, 7, r.N);
  PutBits(b, 88, 9, r.B);
  PutBits(b, 97, 11, r.currentCode);
  return b;
}

std::vector<std::uint8_t> Encode(const HarmonicRecord& r) {
  std::vector<std::uint8_t> b(32, 0);
  PutBits(b, 1, 8, r.line);
  PutBits(b, 9, 8, r.file);
  PutBits(b, 17, 16, r.station);
  PutBits(b, 33, 4, r.methodCode);
  PutBits(b, 41, 8, r.frequencyCode);
  PutBits(b, 49, 16, r.currentCode);
  PutBits(b, 65, 7, r.M);
  PutBits(b, 72, 9, r.A);
  PutBits(b, 81, 7, r.N);
  PutBits(b, 88, 9, r.B);
  for (int k = 0; k < 4; ++k) {
    // The four exponents share bits 97 to 112 and the mantissas follow in bits 113 to 176, which
    // leaves bytes 22 to 31 zero.
    PutBits(b, 97 + 4 * k, 4, r.exponents[static_cast<std::size_t>(k)]);
    PutBits(b, 113 + 16 * k, 16, r.mantissas[static_cast<std::size_t>(k)]);
  }
  return b;
}

}  // namespace tarv::testing

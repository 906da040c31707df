#pragma once
// The serial link to the RUD switch: a byte link with a time-out on every read and
// write, its termios implementation (raw 9600 baud 8N1, no byte translated), and the
// list of this system's serial devices that the port list offers in place of
// COM1..COM15. Port numbers are 1-based positions in that list.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarv {

// What one read brought: the bytes that arrived, and whether the line is gone (a
// hang-up or an error of the device), in which case waiting longer brings nothing.
struct LinkRead {
  std::size_t count = 0;
  bool broken = false;
};

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // Writes every byte in order; false when the device refused one or took none
  // within `timeout`.
  virtual bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
  // Reads what has arrived, up to buffer.size() bytes, waiting at most `timeout`
  // for the first byte.
  virtual LinkRead Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
};

// A serial device opened for reading and writing, not shared with other programs.
class SerialPort final : public SerialLink {
 public:
  // Opens and configures the device: raw mode (no byte is translated, CR and LF
  // pass unchanged, no echo, no software flow control, which would swallow 11h and
  // 13h), 9600 baud, 8 data bits, no parity, 1 stop bit; hardware flow control as
  // the port had it. Bytes left over from an earlier user of the port are dropped.
  // Null when the device cannot be opened or is no terminal; `error` says why.
  static std::unique_ptr<SerialPort> Open(const std::filesystem::path& device,
                                          std::string* error = nullptr);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
  LinkRead Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

 private:
  explicit SerialPort(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The serial devices of this system, sorted by name (/dev/ttyS0, /dev/ttyUSB0, ...):
// every tty of `sysClassTty` that belongs to a device, where a built-in UART
// (ttyS*) counts only when the kernel found a chip behind it. `devDir` is the
// folder of the device files.
std::vector<std::filesystem::path> ListSerialPorts(
    const std::filesystem::path& sysClassTty = "/sys/class/tty",
    const std::filesystem::path& devDir = "/dev");

// Opens port `port` (1-based) of a list; null when there is no such port or it
// cannot be opened.
using SerialOpener = std::function<std::unique_ptr<SerialLink>(int port)>;

// The opener of the program: port n is the n-th device of ListSerialPorts().
SerialOpener SystemSerialOpener();

// Port n of `ports`, opened with SerialPort::Open; null outside 1..ports.size().
std::unique_ptr<SerialLink> OpenListedPort(const std::vector<std::filesystem::path>& ports,
                                           int port);

}  // namespace tarv

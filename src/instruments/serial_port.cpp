#include "instruments/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <tuple>

#include "platform/system_errors.h"

namespace tarv {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(std::min<long long>(left.count(), 1 << 30)) : 0;
}

// Waits for `events`; the revents seen, 0 on a time-out.
short WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, RemainingMs(deadline));
    if (r > 0) return p.revents;
    if (r == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::filesystem::path& device,
                                             std::string* error) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, device.string() + ": " + SystemErrorText(errno));
    return nullptr;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    SetError(error, device.string() + ": " + SystemErrorText(errno));
    ::close(fd);
    return nullptr;
  }
  // Not shared: no other program opens the port while it is ours.
  ::ioctl(fd, TIOCEXCL);
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  t.c_cc[VMIN] = 0;  // reads wait in poll, never in the driver
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, B9600);
  ::cfsetospeed(&t, B9600);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    SetError(error, device.string() + ": " + SystemErrorText(errno));
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return nullptr;
  }
  // Only what arrived for an earlier user is dropped: on a pseudo-terminal an
  // output flush would also drop the other side's unread input.
  ::tcflush(fd, TCIFLUSH);
  return std::unique_ptr<SerialPort>(new SerialPort(fd));
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) {
    // The last command of an exchange must leave the port before it closes; a
    // stalled line is not waited for longer than this.
    const auto until = Clock::now() + std::chrono::seconds(2);
    int pending = 0;
    while (::ioctl(fd_, TIOCOUTQ, &pending) == 0 && pending > 0 && Clock::now() < until) {
      ::usleep(1000);
    }
    // The exclusive mark belongs to the terminal, not to this handle: lift it so
    // that the next exchange can open the port again.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
  }
}

bool SerialPort::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // The output buffer is full: wait until the device takes more.
    short r = WaitFor(fd_, POLLOUT, Clock::now() + timeout);
    if (!(r & POLLOUT) || (r & (POLLERR | POLLHUP | POLLNVAL))) return false;
  }
  return true;
}

LinkRead SerialPort::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (buffer.empty()) return {};
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    short r = WaitFor(fd_, POLLIN, deadline);
    if (r == 0) return {};
    if (r & POLLNVAL) return {0, true};
    if (r & POLLIN) {
      ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n > 0) return {static_cast<std::size_t>(n), false};
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (RemainingMs(deadline) == 0) return {};
        continue;
      }
      return {0, true};  // end of file or an I/O error: the line is gone
    }
    return {0, true};  // hang-up or error without data
  }
}

namespace {

std::string ReadFirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// "ttyS10" sorts after "ttyS2": names compare by their letters, then by number.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    std::size_t p = s.size();
    while (p > 0 && s[p - 1] >= '0' && s[p - 1] <= '9') --p;
    std::string digits = s.substr(p);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return std::make_tuple(s.substr(0, p), digits.size(), digits);
  };
  auto ka = split(a), kb = split(b);
  if (ka != kb) return ka < kb;
  return a < b;
}

}  // namespace

std::vector<std::filesystem::path> ListSerialPorts(const std::filesystem::path& sysClassTty,
                                                   const std::filesystem::path& devDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(sysClassTty, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto& dir = it->path();
    std::error_code e2;
    if (!std::filesystem::exists(dir / "device", e2)) continue;  // virtual terminals, ptmx
    std::string name = dir.filename().string();
    if (name.rfind("ttyS", 0) == 0) {
      // The kernel lists built-in UART slots that have no chip; their type is 0.
      std::string type = ReadFirstLine(dir / "type");
      if (type.empty() || type == "0") continue;
    }
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  std::vector<std::filesystem::path> ports;
  ports.reserve(names.size());
  for (const auto& n : names) ports.push_back(devDir / n);
  return ports;
}

std::unique_ptr<SerialLink> OpenListedPort(const std::vector<std::filesystem::path>& ports,
                                           int port) {
  if (port < 1 || static_cast<std::size_t>(port) > ports.size()) return nullptr;
  return SerialPort::Open(ports[static_cast<std::size_t>(port - 1)]);
}

SerialOpener SystemSerialOpener() {
  return [](int port) { return OpenListedPort(ListSerialPorts(), port); };
}

}  // namespace tarv

/*
 * Tests the serial port code against real pseudo-terminals and the port listing against a made-up
 * device directory. In the terminal tests Pty holds both ends: the code under test opens the slave
 * by path, while the test sends, receives or hangs up on the master. Reads and polls carry time
 * limits, so a lost byte shows up as a failed comparison rather than a hang.
 */
#include "instruments/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tarv {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A pseudo-terminal in the system's default (cooked) mode; the test plays the
// device on the master side.
class Pty {
 public:
  Pty() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    path = name;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  void Send(const Bytes& b) const {
    // A fatal assertion only leaves this function, so the calling test carries on after a failed
    // write.
    ASSERT_EQ(::write(master, b.data(), b.size()), static_cast<ssize_t>(b.size()));
  }
  Bytes Receive(std::size_t n) const {
    Bytes out;
    while (out.size() < n) {
      pollfd p{master, POLLIN, 0};
      // On a timeout the bytes gathered so far are returned, and the caller's comparison fails on
      // the shorter length.
      if (::poll(&p, 1, 5000) <= 0) break;
      std::uint8_t buf[64];
      ssize_t k = ::read(master, buf, std::min(sizeof buf, n - out.size()));
      if (k <= 0) break;
      out.insert(out.end(), buf, buf + k);
    }
    return out;
  }
  void HangUp() {
    ::close(master);
    // Keeps the destructor from closing the descriptor again.
    master = -1;
  }

  int master = -1;
  int slave = -1;
  std::filesystem::path path;
};

// One Read may deliver only part of what was asked, so this repeats until n bytes are in or a Read
// brings none, then cuts the result to what came.
Bytes ReadExactly(SerialLink& link, std::size_t n) {
  Bytes out(n);
  std::size_t have = 0;
  while (have < n) {
    LinkRead r = link.Read(std::span<std::uint8_t>(out).subspan(have), 5000ms);
    if (r.count == 0) break;
    have += r.count;
  }
  out.resize(have);
  return out;
}

TEST(SerialPort, RawModePassesEveryByteUnchangedBothWays) {
  Pty pty;
  // Opened before anything is sent, because a line still in cooked mode would translate or act on
  // several of these bytes.
  auto port = SerialPort::Open(pty.path);
  ASSERT_TRUE(port);
  // CR, LF, XON, XOFF, the interrupt and end-of-file characters, DEL, 0 and FFh.
  const Bytes special = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x7F, 0x00, 0xFF, 0x0D, 0x0D};
  pty.Send(special);
  EXPECT_EQ(ReadExactly(*port, special.size()), special);
  ASSERT_TRUE(port->Write(special, 1000ms));
  EXPECT_EQ(pty.Receive(special.size()), special);

  termios t{};
  // Settings belong to the terminal, not to a descriptor, so the test's own slave shows what Open
  // has set.
  ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

TEST(SerialPort, BytesLeftFromAnEarlierUserAreDropped) {
  Pty pty;
  {
    auto raw = SerialPort::Open(pty.path);  // makes the line raw
    ASSERT_TRUE(raw);
  }
  // The line is still raw, since pty.slave keeps the terminal alive; in cooked mode these bytes
  // would wait for a line end and the poll below would not see them.
  pty.Send({0x05, 0x6C});  // arrives while nobody has the port open
  pollfd arrived{pty.slave, POLLIN, 0};
  // Makes sure the bytes are queued before the second Open, or there would be nothing for it to
  // drop.
  ASSERT_EQ(::poll(&arrived, 1, 5000), 1);
  auto port = SerialPort::Open(pty.path);
  ASSERT_TRUE(port);
  std::uint8_t b[4];
  EXPECT_EQ(port->Read(b, 50ms).count, 0u);
}

TEST(SerialPort, ReadTimesOutAndSeesAHangUp) {
  Pty pty;
  auto port = SerialPort::Open(pty.path);
  ASSERT_TRUE(port);
  std::uint8_t b[4];
  LinkRead quiet = port->Read(b, 30ms);
  EXPECT_EQ(quiet.count, 0u);
  // Silence and a lost line both give a count of 0; only `broken` tells them apart.
  EXPECT_FALSE(quiet.broken);

  pty.Send({0x42});
  pty.HangUp();
  // What arrived before the hang-up may still be read; then the line is gone.
  LinkRead r = port->Read(b, 1000ms);
  if (r.count == 1) {
    EXPECT_EQ(b[0], 0x42);
    r = port->Read(b, 1000ms);
  }
  EXPECT_TRUE(r.broken);
  EXPECT_FALSE(port->Write(Bytes{0x07}, 100ms));
}

TEST(SerialPort, OpenFailsForMissingDevicesAndPlainFiles) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(SerialPort::Open(dir.path() / "ttyNone", &error));
  EXPECT_NE(error.find("ttyNone"), std::string::npos);
  auto plain = dir.Write("plain", "x");
  // Cleared so that the check below proves the second failure wrote its own message.
  error.clear();
  EXPECT_FALSE(SerialPort::Open(plain, &error));
  EXPECT_FALSE(error.empty());

  std::vector<std::filesystem::path> ports = {dir.path() / "ttyNone"};
  EXPECT_FALSE(OpenListedPort(ports, 0));  // no port chosen
  // Ports are numbered from 1, so 2 is past the end of this list, and 1 names a device that does
  // not exist.
  EXPECT_FALSE(OpenListedPort(ports, 2));
  EXPECT_FALSE(OpenListedPort(ports, 1));
}

TEST(SerialPort, PortListHoldsTheSerialDevicesInNaturalOrder) {
  testing::TempDir sys;
  // Builds one entry of the directory; a null `type` leaves out the type file altogether.
  auto add = [&](const std::string& name, bool device, const char* type) {
    auto d = sys.path() / name;
    std::filesystem::create_directories(d);
    if (device) std::filesystem::create_directories(d / "device");
    if (type) std::ofstream(d / "type") << type << "\n";
  };
  add("ttyS0", true, "4");
  add("ttyS1", true, "0");  // a UART slot without a chip
  add("ttyS10", true, "4");
  add("ttyS2", true, "4");
  // Has no type file and is not expected in the list, whereas the USB and ACM entries are listed
  // without one.
  add("ttyS3", true, nullptr);
  add("ttyUSB0", true, nullptr);
  add("ttyACM1", true, nullptr);
  add("tty1", false, nullptr);  // a virtual console
  add("ptmx", false, nullptr);
  const auto ports = ListSerialPorts(sys.path(), "/dev");
  // ttyS2 comes before ttyS10 because the number counts, not the characters; plain string order
  // would swap them.
  const std::vector<std::filesystem::path> expected = {"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2",
                                                       "/dev/ttyS10", "/dev/ttyUSB0"};
  EXPECT_EQ(ports, expected);
  EXPECT_TRUE(ListSerialPorts(sys.path() / "missing").empty());
}

}  // namespace
}  // namespace tarv

/*
 * Checks that the main window's port combo box shows just what the port lister returns, in its
 * order. The lister is static state shared by every window, so a test sets it before building a
 * form and puts the fake one back at the end.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/main_window.h"
#include "instruments/serial_port.h"

namespace tarv {
namespace {

// The windows of this program's tests list fifteen fake ports, so the stored
// port indices 0..14 they use exist whatever devices the machine has.
std::vector<std::string> FakePorts() {
  std::vector<std::string> out;
  for (int i = 0; i < 15; ++i) out.push_back("/dev/ttyFAKE" + std::to_string(i));
  return out;
}
// The comma expression is there for its side effect: initialising this constant installs the fake
// lister before the tests run.
const bool kFakePortsListed = (TForm1::SetSerialPortLister(FakePorts), true);

QStringList Entries(const TForm1& form) {
  auto* combo = form.findChild<QComboBox*>("ComboBox20");
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

TEST(SerialPortList, NamesTheListedDevicesInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> devices;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"two devices", {"/dev/ttyUSB0", "/dev/ttyS1"}, {"/dev/ttyUSB0", "/dev/ttyS1"}},
      {"no device", {}, {}},
  };
  for (const Case& c : cases) {
    TForm1::SetSerialPortLister([&] { return c.devices; });
    TForm1 form(false, std::make_unique<ScriptedPrompt>());
    EXPECT_EQ(Entries(form), c.expected) << c.name;
    EXPECT_FALSE(Entries(form).contains("COM1")) << c.name;
  }
  // The last lambda refers to a case in this function's vector, so it must not stay installed
  // after the return.
  TForm1::SetSerialPortLister(FakePorts);
}

TEST(SerialPortList, WithoutAListerTheSystemsDevicesAreListed) {
  TForm1::SetSerialPortLister(nullptr);
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  QStringList expected;
  // Enumerated afresh, so the test holds on a machine with no ports too.
  for (const auto& p : ListSerialPorts()) expected << QString::fromStdString(p.string());
  EXPECT_EQ(Entries(form), expected);
  TForm1::SetSerialPortLister(FakePorts);
}

}  // namespace
}  // namespace tarv

// The apparent chargeability a survey opens with is the one its windows' edits give
// wherever the file gives the windows' times, and the file's own where it does not,
// through every reader that brings IP windows; the files written carry it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "display/decay.h"
#include "display/decay_view.h"
#include "files_fixture.h"

namespace tarv {
// Its own namespace: the test programs are built in unity.
namespace ip_chargeability {
namespace {

using IpChargeability = testing::FilesTest;

constexpr int kLines = 4;
constexpr int kWindows = 3;

// Line r: a dipole-dipole quadrupole with A at 5 r m; the chargeability the file
// states (%) and its windows (%), a decay unlike a flat one so that the two differ.
double Stated(int r) { return 0.5 + r; }
double Window(int r, int k) { return (6.0 + r) / std::sqrt(static_cast<double>(k)); }

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

std::string Positions(int r, const char* sep) {
  const double x = 5.0 * r;
  return Num(x) + sep + Num(x + 5) + sep + Num(x + 10) + sep + Num(x + 15);
}

// The instrument's text export, tab-separated; with `times` the delay and widths.
std::string Syscal(bool times) {
  std::string s = "Spa.1\tSpa.2\tSpa.3\tSpa.4\tVp\tIn\tM";
  if (times) s += "\tMdly\tTM1\tTM2\tTM3";
  s += "\tM1\tM2\tM3\r\n";
  for (int r = 0; r < kLines; ++r) {
    s += Positions(r, "\t") + "\t250\t100\t" + Num(Stated(r) * 10);
    if (times) s += "\t120\t40\t80\t160";
    for (int k = 1; k <= kWindows; ++k) s += "\t" + Num(Window(r, k) * 10);
    s += "\r\n";
  }
  return s;
}

// The IP time-window text: its times line gives the first window's start and the
// widths (ms); one number gives none.
std::string TimeWindowText(bool times) {
  std::string s = std::string("Data TQIP export\n") + (times ? "T=20,40,80,160" : "T=20") +
                  "\nc1 c2 p1 p2 res vp i sd sp mx ip1 ip2 ip3\n";
  for (int r = 0; r < kLines; ++r) {
    s += Positions(r, " ") + " 120 100 0.25 2 -3 " + Num(Stated(r));
    for (int k = 1; k <= kWindows; ++k) s += " " + Num(Window(r, k) * 10);
    s += "\n";
  }
  return s;
}

// The ABEM export: IP(1) is both the chargeability and window 1.
std::string Abem(bool times) {
  std::string s = times ? "IP_WindowSecList 0.01 0.02 0.04 0.08\n" : "";
  s += "A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tIP(2)\tIP(3)\tVar(%)\tX\tY\n";
  for (int r = 0; r < kLines; ++r) {
    s += Positions(r, "\t") + "\t2.5\t100";
    for (int k = 1; k <= kWindows; ++k) s += "\t" + Num(Window(r, k) * 10);
    s += "\t1\t0\t0\n";
  }
  return s;
}

// A Res2dInv general array with IP windows in mV/V: the first window is the IP value.
std::string Res2dInv() {
  std::string s = "A line\n5.0\n11\n0\nType of measurement (0=app.resistivity,1=resistance)\n1\n" +
                  std::to_string(kLines) + "\n0\n11\nChargeability\nmV/V\n0.12,0.26 0.02 0.04 0.08 0.8 1.6\n";
  for (int r = 0; r < kLines; ++r) {
    const double x = 5.0 * r;
    s += "4 " + Num(x) + " 0 " + Num(x + 5) + " 0 " + Num(x + 10) + " 0 " + Num(x + 15) + " 0 2.5";
    for (int k = 1; k <= kWindows; ++k) s += " " + Num(Window(r, k) * 10);
    s += "\n";
  }
  return s + "0\n0\n0\n0\n0\n";
}

// The 2-D IP file: window centres only, window values as secondary U/I.
std::string Ip2() {
  std::string s = "times 0.04 0.1 0.22\r\nC1 C2 P1 P2 res weight eta_a wm1 wm2 wm3\r\n";
  for (int r = 0; r < kLines; ++r) {
    s += Positions(r, " ") + " -2 1 " + Num(Stated(r));
    for (int k = 1; k <= kWindows; ++k) s += " " + Num(-Window(r, k) * 2 / 100);
    s += "\r\n";
  }
  return s;
}

std::string ColumnText() {
  std::string s = "c1 c2 p1 p2 res eta_a ipi1 ipi2 ipi3\n";
  for (int r = 0; r < kLines; ++r) {
    s += Positions(r, " ") + " 2 " + Num(Stated(r));
    for (int k = 1; k <= kWindows; ++k) s += " " + Num(Window(r, k));
    s += "\n";
  }
  return s;
}

struct Reader {
  const char* name;
  const char* file;
  std::function<std::string()> bytes;
  bool timesGiven;
  // The chargeability line r is read with where it stands (%).
  std::function<double(int)> stated;
};

const Reader kReaders[] = {
    {"Syscal with its window times", "ip.txt", [] { return Syscal(true); }, true, Stated},
    {"Syscal without window times", "ip.txt", [] { return Syscal(false); }, false, Stated},
    {"IP time-window text with times", "ip.dat", [] { return TimeWindowText(true); }, true, Stated},
    {"IP time-window text without times", "ip.dat", [] { return TimeWindowText(false); }, false, Stated},
    {"ABEM with its window list", "ip.txt", [] { return Abem(true); }, true, [](int r) { return Window(r, 1); }},
    {"ABEM without a window list", "ip.txt", [] { return Abem(false); }, false,
     [](int r) { return Window(r, 1); }},
    {"Res2dInv with IP windows", "ip.dat", Res2dInv, true, [](int r) { return Window(r, 1); }},
    // Centres without widths: the chargeability written stands.
    {"2-D IP file", "ip.ip2", Ip2, false, Stated},
    {"column text on the default windows", "ip.q2d", ColumnText, false, Stated},
};

// The chargeability of each line's row, by the row's A.
std::map<int, double> ByLine(const SurveyModel& m) {
  std::map<int, double> eta;
  for (const MeasurementRow& row : m.Measurements) {
    const int line = static_cast<int>(std::lround(m.Electrodes.at(static_cast<std::size_t>(row[col::A])).x / 5));
    eta[line] = row[col::Eta];
  }
  return eta;
}

TEST_F(IpChargeability, OneMeaningFromTheOpenThroughEveryEditToEveryFileWritten) {
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    FileContext ctx = Context();
    const FileCommandResult opened = OpenCommand(ctx, WriteFile(reader.file, reader.bytes()), 2);
    ASSERT_TRUE(opened.done) << opened.message;
    ASSERT_EQ(model.Measurements.size(), static_cast<std::size_t>(kLines));
    ASSERT_EQ(model.IPWindows.size(), static_cast<std::size_t>(kWindows));
    const SurveyModel original = model;
    const std::map<int, double> eta = ByLine(model);
    for (const MeasurementRow& row : model.Measurements) {
      const int line = static_cast<int>(std::lround(model.Electrodes.at(static_cast<std::size_t>(row[col::A])).x / 5));
      SCOPED_TRACE(line);
      ASSERT_TRUE(HasWindowValues(row, model.IPWindows));
      const double windows = DecayChargeability(row, model.IPWindows);
      if (reader.timesGiven) {
        // What a deletion's refresh gives on the windows as they stand.
        EXPECT_EQ(row[col::Eta], windows);
        EXPECT_GT(std::fabs(windows - reader.stated(line)), 0.01) << "the file's differs";
      } else {
        EXPECT_NEAR(row[col::Eta], reader.stated(line), 1e-12);
      }
      // An edit that leaves the windows as they are leaves the number: "N" where
      // the decay has nothing to subtract, a rectangle around no point.
      MeasurementRow edited = row;
      CorrectIPDecay(edited, model.IPWindows);
      bool same = true;
      for (int k = 1; k <= kWindows; ++k) same = same && edited[col::IPWindow(k)] == row[col::IPWindow(k)];
      if (same) {
        EXPECT_EQ(edited[col::Eta], row[col::Eta]);
      } else {
        EXPECT_EQ(edited[col::Eta], DecayChargeability(edited, model.IPWindows));
      }
      edited = row;
      EXPECT_EQ(DeleteWindowsInside(edited, model.IPWindows, DecayUnit::Percent, 1e3, 1e3, 2e3, 2e3), 0);
      EXPECT_EQ(edited, row);
    }

    // Every file written carries that number, read back as its reader reads it.
    struct Written {
      const char* file;
      int filter;  // 0: by its extension
      double relative, absolute;  // the digits the file keeps
    } const files[] = {{"back.qkp", 1, 0, 5e-5}, {"back.dat", 5, 1e-6, 0}, {"back.ip2", 0, 1e-12, 0}};
    for (const Written& w : files) {
      SCOPED_TRACE(w.file);
      model = original;
      FileContext again = Context();
      const FileCommandResult saved =
          w.filter > 0 ? SaveCommand(again, dir / w.file, w.filter) : SaveByExtension(again, dir / w.file);
      ASSERT_TRUE(saved.done) << saved.message;
      ASSERT_TRUE(OpenCommand(again, dir / w.file, w.filter == 1 ? 1 : 2).done);
      const std::map<int, double> back = ByLine(model);
      ASSERT_EQ(back.size(), eta.size());
      for (const auto& [line, value] : eta) {
        EXPECT_NEAR(back.at(line), value, std::max(w.relative * std::fabs(value), w.absolute)) << line;
      }
    }
  }
}

}  // namespace
}  // namespace ip_chargeability
}  // namespace tarv

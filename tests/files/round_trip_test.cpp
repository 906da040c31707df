// Files the program writes, opened again through its own open: every writer on
// every survey shape gives back the survey written (U/I, apparent resistivity and
// K of every row, the U/I section's range and scale), and a file of signed
// resistances from another program reads as that program means it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_view.h"
#include "display/displayed_values.h"
#include "display/section.h"
#include "files/inversion_export.h"
#include "files/open_save.h"
#include "files_fixture.h"
#include "model/geometry.h"
#include "model/protocol_table.h"

namespace tarv {
namespace round_trip {
namespace {

struct Place {
  double x, y, z;  // z: depth below the surface
};

// One reading as a file gives it: the electrodes by their places' numbers in the
// file's order (C1 C2 P1 P2, -1 none), the apparent resistivity, the chargeability
// and three IP windows (MissingValue: none).
struct Reading {
  std::array<int, 4> e;
  double rho;
  double eta = MissingValue;
  std::array<double, 3> windows{MissingValue, MissingValue, MissingValue};
};

struct Survey {
  std::string name;
  int surveyType = 0;  // 0 a line, 1 3-D, 2 cross-hole
  std::vector<Place> places;
  std::vector<Reading> readings;
  bool ip = false;
};

using Quad = std::array<int, 4>;  // electrode numbers, -1 none

// The electrodes of a reading by roles, whatever the order written: the current
// pair and the potential pair, each sorted.
std::array<std::array<int, 2>, 2> Roles(const Quad& q) {
  std::array<int, 2> ab{q[0], q[1]}, mn{q[2], q[3]};
  std::sort(ab.begin(), ab.end());
  std::sort(mn.begin(), mn.end());
  return {ab, mn};
}

// Appends `q` unless a reading of the same electrodes in the same roles is there.
void AddShape(std::vector<Quad>& out, const Quad& q) {
  for (const Quad& o : out) {
    if (Roles(o) == Roles(q)) return;
  }
  out.push_back(q);
}

// Every array shape on a line of `n` electrodes, each with its source on either
// side, some written in the order another program gives them (the pole first, a
// pair reversed).
std::vector<Quad> LineShapes(int n) {
  std::vector<Quad> q;
  for (int a = 1; a <= 2; ++a) {
    for (int s = 1; s <= 4; ++s) {
      for (int k = 0; k + 2 * a + s * a < n; k += 3) {
        const int m = k + a + s * a;
        AddShape(q, {k, k + a, m, m + a});  // dipole-dipole, the source on the left
        AddShape(q, {m, m + a, k, k + a});  // on the right
        if (k % 2 == 0) AddShape(q, {k + a, k, m + a, m});  // both pairs reversed
      }
    }
  }
  for (int s = 0; s <= 3; ++s) {
    for (int k = 0; k + s + 2 < n; k += 4) {
      AddShape(q, {-1, k, k + 1 + s, k + 2 + s});  // pole-dipole, the pole on the left
      AddShape(q, {-1, k + 2 + s, k, k + 1});      // on the right
      if (k + 3 + s < n) AddShape(q, {k + 1, -1, k + 2 + s, k + 3 + s});  // the pole first
    }
  }
  for (int a = 1; a <= 3; ++a) {
    for (int k = 0; k + 3 * a < n; k += 2) AddShape(q, {k, k + 3 * a, k + a, k + 2 * a});  // Wenner
  }
  const int c = n / 2;
  for (int s = 1; c + s < n && c - 1 - s >= 0; ++s) AddShape(q, {c - 1 - s, c + s, c - 1, c});  // sounding
  for (int k = 2; k + 3 < n; k += 2) AddShape(q, {0, n - 1, k, k + 1});  // gradient
  for (int s = 1; s <= 3; ++s) {
    for (int k = 0; k + s < n; k += 5) {
      AddShape(q, {-1, k, -1, k + s});  // pole-pole, either side
      AddShape(q, {-1, k + s, -1, k});
    }
  }
  return q;
}

// An apparent resistivity for reading i: varied, never zero.
double Resistivity(std::size_t i) {
  return 40 + 25 * static_cast<double>((i * 7) % 11) + 0.125 * static_cast<double>(i) + 1.0 / 3;
}

std::vector<Reading> Readings(const std::vector<Quad>& shapes) {
  std::vector<Reading> r;
  for (std::size_t i = 0; i < shapes.size(); ++i) r.push_back({shapes[i], Resistivity(i)});
  return r;
}

// 24 electrodes 2.5 m apart from x = -40.
std::vector<Place> LinePlaces() {
  std::vector<Place> p;
  for (int k = 0; k < 24; ++k) p.push_back({-40 + 2.5 * k, 0, 0});
  return p;
}

Survey LineWithIP() {
  Survey s{"line with IP", 0, LinePlaces(), Readings(LineShapes(24)), true};
  for (std::size_t i = 0; i < s.readings.size(); ++i) {
    Reading& r = s.readings[i];
    r.eta = 1.5 + 0.25 * static_cast<double>(i % 9);
    r.windows = {r.eta * 1.4, r.eta * 0.9, r.eta * 0.6};
  }
  return s;
}

// One reading of each pair order gives a negative apparent resistivity: measured
// with the wrong sign.
Survey LineWithFaults() {
  Survey s{"line with faulty readings", 0, LinePlaces(), Readings(LineShapes(24))};
  s.readings[0].rho = -s.readings[0].rho;  // dipole-dipole
  for (Reading& r : s.readings) {
    if (r.e[0] == -1 && r.e[2] != -1) {  // a pole-dipole
      r.rho = -r.rho;
      break;
    }
  }
  return s;
}

// A 6 x 4 grid: lines along x and along y, across the grid and corner to corner.
Survey Grid3d() {
  Survey s{"3-D grid", 1, {}, {}};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 6; ++i) s.places.push_back({-10 + 2.5 * i, -5 + 2.5 * j, 0});
  }
  const auto at = [](int i, int j) { return i + 6 * j; };
  std::vector<Quad> q;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i + 3 < 6; ++i) {
      AddShape(q, {at(i, j), at(i + 1, j), at(i + 2, j), at(i + 3, j)});
      AddShape(q, {at(i + 2, j), at(i + 3, j), at(i, j), at(i + 1, j)});
      AddShape(q, {-1, at(i, j), at(i + 2, j), at(i + 3, j)});
      AddShape(q, {-1, at(i, j), -1, at(i + 3, j)});
    }
  }
  for (int i = 0; i < 6; ++i) {
    AddShape(q, {at(i, 0), at(i, 1), at(i, 2), at(i, 3)});
    AddShape(q, {at(i, 3), at(i, 2), at(i, 1), at(i, 0)});
    AddShape(q, {-1, at(i, 3), at(i, 0), at(i, 1)});
  }
  AddShape(q, {at(0, 0), at(5, 3), at(1, 1), at(4, 2)});
  AddShape(q, {at(5, 0), at(0, 3), at(3, 1), at(2, 2)});
  s.readings = Readings(q);
  return s;
}

// Two boreholes 10 m apart, 8 electrodes each from 1 m deep.
Survey CrossHole() {
  Survey s{"cross-hole", 2, {}, {}};
  for (int h = 0; h < 2; ++h) {
    for (int k = 0; k < 8; ++k) s.places.push_back({h == 0 ? -5.0 : 5.0, 0, 1.0 + 1.5 * k});
  }
  std::vector<Quad> q;
  for (int j = 0; j < 8; j += 2) {
    for (int k = 0; k + 1 < 8; ++k) {
      AddShape(q, {j, j + 1, 8 + k, 9 + k});  // the source in hole 1
      AddShape(q, {8 + j, 9 + j, k, k + 1});  // in hole 2
      AddShape(q, {j, 8 + k, j + 1, 9 + k});  // across
    }
    AddShape(q, {-1, j, 8 + j, 9 + j});
    AddShape(q, {-1, 9 + j, j, j + 1});
  }
  s.readings = Readings(q);
  s.readings[3].rho = -s.readings[3].rho;
  return s;
}

std::string Num(double v) {
  if (v == MissingValue) return "*";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The survey's places as the program's electrodes.
elecarray ElectrodesOf(const Survey& s) {
  elecarray e;
  for (const Place& p : s.places) {
    elecrec r;
    r.x = p.x;
    r.y = p.y;
    r.SetDepth(p.z);
    e.push_back(r);
  }
  return e;
}

// K of a reading's electrodes in the order written, by the program's own geometry.
double FileFactor(const Survey& s, const Quad& q) {
  return GeometricFactor(ElectrodesOf(s), q[0], q[1], q[2], q[3], false);
}

// What a column text gives of each reading.
enum class Value { Resistivity, SignedResistance, ResistanceSize };

// The survey as a column text, in the file's order: apparent resistivities, or
// resistances R with K (of the electrodes as written) times R the apparent
// resistivity, or the sizes of those.
std::string ColumnText(const Survey& s, Value value = Value::Resistivity) {
  std::ostringstream out;
  const bool y = s.surveyType == 1;
  out << (s.surveyType == 0 ? "c1 c2 p1 p2" : "c1x c2x p1x p2x");
  if (y) out << " c1y c2y p1y p2y";
  if (s.surveyType != 0) out << " c1z c2z p1z p2z";
  out << (value == Value::Resistivity ? " ro_a" : " res");
  if (s.ip) out << " eta_a ipi1 ipi2 ipi3";
  out << "\n";
  for (const Reading& r : s.readings) {
    const auto coordinate = [&](double Place::*c) {
      for (int e : r.e) {
        out << (e < 0 ? std::string("*") : Num(s.places[static_cast<std::size_t>(e)].*c)) << " ";
      }
    };
    coordinate(&Place::x);
    if (y) coordinate(&Place::y);
    if (s.surveyType != 0) coordinate(&Place::z);
    const double resistance = r.rho / FileFactor(s, r.e);
    out << Num(value == Value::Resistivity      ? r.rho
               : value == Value::SignedResistance ? resistance
                                                  : std::fabs(resistance));
    if (s.ip) {
      out << " " << Num(r.eta);
      for (double w : r.windows) out << " " << Num(w);
    }
    out << "\n";
  }
  return out.str();
}

// The line as another program writes it in the Res2dInv general array: apparent
// resistivities, or resistances R with K (of the electrodes as listed) times R the
// apparent resistivity.
std::string PeerRes2dInv(const Survey& s, bool resistances) {
  std::ostringstream out;
  out << "A line\n2.5\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n"
      << (resistances ? 1 : 0) << "\n" << s.readings.size() << "\n1\n0\n";
  for (const Reading& r : s.readings) {
    Quad listed{-1, -1, -1, -1};  // C1 [C2] P1 [P2] as the format's reader takes them
    std::vector<int> present;
    for (int e : r.e) {
      if (e >= 0) present.push_back(e);
    }
    if (present.size() == 4) listed = {present[0], present[1], present[2], present[3]};
    if (present.size() == 3) listed = {present[0], -1, present[1], present[2]};
    if (present.size() == 2) listed = {present[0], -1, present[1], -1};
    out << present.size();
    char buf[40];
    for (int e : present) {
      std::snprintf(buf, sizeof buf, "  %.2f 0.00", s.places[static_cast<std::size_t>(e)].x);
      out << buf;
    }
    const double value = resistances ? r.rho / FileFactor(s, listed) : r.rho;
    std::snprintf(buf, sizeof buf, "  %.12g\n", value);
    out << buf;
  }
  out << "0\n0\n0\n0\n0\n";
  return out.str();
}

// The U/I section as it is first drawn: its colour scale's limits and whether the
// scale is logarithmic.
struct SectionScale {
  double min = 0, max = 0;
  bool log = false;
};

SectionScale UISection(SurveyModel model) {
  DisplayControls c;
  c.viewMode = view::PseudoSection;
  c.parameter = param::UI;
  PseudoSectionData section(nullptr, "no-such-colours.ini");
  AddPseudoSectionNodes(model, c, section);
  section.Rebuild(true);
  return {section.FScaleMin, section.FScaleMax, DefaultLogScale(param::UI) && section.FScaleMin > 0};
}

// A row by its electrodes' places in their roles.
using Key = std::array<std::array<double, 3>, 4>;

Key KeyOf(const SurveyModel& m, const MeasurementRow& r) {
  const auto place = [&](int c) {
    const std::int32_t e = r.Int(c);
    if (e < 0) return std::array<double, 3>{MissingValue, 0, 0};
    const elecrec& p = m.Electrodes.at(static_cast<std::size_t>(e));
    return std::array<double, 3>{p.x, p.y, p.z};
  };
  std::array<std::array<double, 3>, 2> ab{place(col::A), place(col::B)}, mn{place(col::M), place(col::N)};
  std::sort(ab.begin(), ab.end());
  std::sort(mn.begin(), mn.end());
  return {ab[0], ab[1], mn[0], mn[1]};
}

bool Near(double a, double b, double tolerance) {
  if (a == MissingValue || b == MissingValue) return a == b;
  return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(a));
}

struct Compared {
  std::size_t differing = 0;
  std::string first;  // the first rows that differ
};

// The rows of `back` against those of `original`, matched by their electrodes:
// U/I, apparent resistivity and K, and the chargeability and windows where the
// file carries them.
Compared CompareRows(const SurveyModel& original, const SurveyModel& back, double tolerance, bool eta,
                     bool windows) {
  Compared out;
  std::map<Key, const MeasurementRow*> byKey;
  for (const MeasurementRow& r : back.Measurements) byKey[KeyOf(back, r)] = &r;
  for (std::size_t i = 0; i < original.Measurements.size(); ++i) {
    const MeasurementRow& a = original.Measurements[i];
    const auto it = byKey.find(KeyOf(original, a));
    std::string why;
    if (it == byKey.end()) {
      why = "missing";
    } else {
      const MeasurementRow& b = *it->second;
      std::vector<int> columns{col::UI, col::Rho, col::K};
      if (eta) columns.push_back(col::Eta);
      if (windows) columns.insert(columns.end(), {col::IPFirst, col::IPFirst + 1, col::IPFirst + 2});
      for (int c : columns) {
        if (!Near(a[c], b[c], tolerance)) {
          why += " column " + std::to_string(c) + ": " + Num(a[c]) + " -> " + Num(b[c]);
        }
      }
      // The status line's "R= " of the row.
      const auto resistance = [](const MeasurementRow& r) {
        const std::string s = FormatRowStatus(r, {}, kLanguageEnglish);
        return s.substr(0, s.find("I= "));
      };
      if (resistance(a) != resistance(b)) {
        why += " status \"" + resistance(a) + "\" -> \"" + resistance(b) + "\"";
      }
    }
    if (why.empty()) continue;
    if (out.differing++ < 3) out.first += "\n  row " + std::to_string(i + 1) + why;
  }
  if (back.Measurements.size() != original.Measurements.size()) {
    ++out.differing;
    out.first += "\n  " + std::to_string(back.Measurements.size()) + " rows read back of " +
                 std::to_string(original.Measurements.size());
  }
  return out;
}

class RoundTrip : public testing::FilesTest {
 public:
  // Opens `file` with the generic filter into a survey of its own, as a fresh window
  // does.
  bool OpenInto(const std::filesystem::path& file, SurveyModel& m, FileControls& c) {
    c.switchMode.Apply(kSwitchUniversal, settings.vivIroVariant);
    m.DefaultCurrentIndex = c.switchMode.Tables().DefaultCurrentIndex;
    m.TopoExtraLine = "n";
    FileContext ctx{m, c, prompt, settings};
    return OpenCommand(ctx, file, 2).done;
  }

  bool Open(const std::filesystem::path& file) {
    model = SurveyModel();
    controls = FileControls();
    return OpenInto(file, model, controls);
  }

  std::string Messages() const { return ::testing::PrintToString(prompt.Messages()); }
};

const char* const kExtensionOfType[] = {".q2d", ".q3d", ".cht"};

// A writer of the program: the save dialog's filter (0: the 2-D IP export, which
// the program runs by its extension), the survey types it writes, what its file
// keeps and the tolerance of its numbers.
struct Writer {
  const char* name;
  int filter;
  const char* file;
  bool lineOnly;
  bool eta;
  bool windows;
  double tolerance;
};

const Writer kWriters[] = {
    {"Tarv inversion text", 2, "out.q2d", false, true, false, 1e-12},
    {"Res2dInv", 5, "out.dat", true, true, false, 1e-6},
    {"2-D IP", 0, "out.ip2", true, true, true, 1e-12},
};

TEST_F(RoundTrip, EveryWriterOnEverySurveyShapeGivesTheSurveyBack) {
  const std::vector<Survey> surveys = {LineWithIP(), LineWithFaults(), Grid3d(), CrossHole()};
  for (std::size_t n = 0; n < surveys.size(); ++n) {
    const Survey& s = surveys[n];
    const std::string name = "original" + std::to_string(n) + kExtensionOfType[s.surveyType];
    ASSERT_TRUE(Open(WriteFile(name, ColumnText(s))))
        << s.name << " " << Messages();
    ASSERT_EQ(model.Measurements.size(), s.readings.size()) << s.name;
    ASSERT_EQ(controls.surveyType, s.surveyType);
    const SurveyModel original = model;
    const FileControls originalControls = controls;
    const SectionScale scale = UISection(original);
    int negativeK = 0;
    for (const MeasurementRow& r : original.Measurements) negativeK += r[col::K] < 0 ? 1 : 0;
    EXPECT_GT(negativeK, 3) << s.name << ": the shapes hold rows whose K is negative";

    for (const Writer& w : kWriters) {
      if (w.lineOnly && s.surveyType != 0) continue;
      SCOPED_TRACE(s.name + " written by " + w.name);
      model = original;
      controls = originalControls;
      FileContext ctx = Context();
      const std::filesystem::path target = dir / (std::to_string(n) + w.file);
      std::filesystem::path written = target;
      if (w.filter == 2) {
        prompt.AnswerInput("0");
        written = InversionFileName(target, s.surveyType);
      }
      const FileCommandResult saved =
          w.filter > 0 ? SaveCommand(ctx, target, w.filter) : SaveByExtension(ctx, target);
      ASSERT_TRUE(saved.done) << saved.message;

      SurveyModel back;
      FileControls backControls;
      if (!OpenInto(written, back, backControls)) {
        ADD_FAILURE() << "not read back: " << Messages();
        continue;
      }
      EXPECT_EQ(backControls.surveyType, s.surveyType);
      const Compared c = CompareRows(original, back, w.tolerance, w.eta && s.ip, w.windows && s.ip);
      EXPECT_EQ(c.differing, 0u)
          << "rows that differ (of " << original.Measurements.size() << "):" << c.first;
      const SectionScale again = UISection(back);
      EXPECT_TRUE(Near(again.min, scale.min, w.tolerance) && Near(again.max, scale.max, w.tolerance))
          << "U/I section " << scale.min << " .. " << scale.max << " read back as " << again.min << " .. "
          << again.max;
      EXPECT_EQ(again.log, scale.log) << "logarithmic scale";
    }
  }
  EXPECT_TRUE(prompt.unexpected().empty()) << ::testing::PrintToString(prompt.unexpected());
}

// What the shapes give: sound readings on a logarithmic U/I scale, and the faulty
// readings as negative U/I with the apparent resistivity of their size.
TEST_F(RoundTrip, FaultyReadingsStayNegativeAndSoundOnesPositive) {
  for (const Survey& s : {LineWithIP(), LineWithFaults(), CrossHole()}) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(Open(WriteFile("shapes" + std::string(kExtensionOfType[s.surveyType]), ColumnText(s))));
    std::map<Key, double> rho;
    SurveyModel places;
    places.Electrodes = ElectrodesOf(s);
    for (const Reading& r : s.readings) {
      MeasurementRow q = tarv::testing::Quad(r.e[0], r.e[1], r.e[2], r.e[3]);
      rho[KeyOf(places, q)] = r.rho;
    }
    for (const MeasurementRow& r : model.Measurements) {
      const double given = rho.at(KeyOf(model, r));
      EXPECT_EQ(r[col::UI] < 0, given < 0) << "U/I " << r[col::UI] << " of a reading of " << given;
      EXPECT_NEAR(r[col::Rho], std::fabs(given), 1e-9 * std::fabs(given));
    }
    if (s.name == "line with IP") {
      EXPECT_TRUE(UISection(model).log) << "sound readings only";
    }
  }
}

// Another program's Res2dInv file of resistances reads as that program means it:
// its K times R is the apparent resistivity, so that it gives the survey its file
// of apparent resistivities gives, faulty readings included; the program's own
// Res2dInv file of it gives the same survey again.
TEST_F(RoundTrip, AnotherProgramsResistancesReadAsItMeansThem) {
  const Survey s = LineWithFaults();
  ASSERT_TRUE(Open(WriteFile("line.q2d", ColumnText(s))));
  const SurveyModel columns = model;
  ASSERT_TRUE(Open(WriteFile("rho.dat", PeerRes2dInv(s, false)))) << Messages();
  const SurveyModel apparent = model;
  ASSERT_TRUE(Open(WriteFile("r.dat", PeerRes2dInv(s, true)))) << Messages();
  const SurveyModel resistances = model;
  struct Case {
    const char* what;
    const SurveyModel& read;
  } cases[] = {{"apparent resistivities", apparent}, {"resistances", resistances}};
  for (const Case& c : cases) {
    const Compared d = CompareRows(columns, c.read, 1e-9, false, false);
    EXPECT_EQ(d.differing, 0u) << c.what << ": rows that differ:" << d.first;
  }

  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "again.dat", 5).done);
  SurveyModel back;
  FileControls backControls;
  ASSERT_TRUE(OpenInto(dir / "again.dat", back, backControls));
  const Compared d = CompareRows(resistances, back, 1e-6, false, false);
  EXPECT_EQ(d.differing, 0u) << "rows that differ:" << d.first;
}

// A column text of resistances in the program's own form and in another's, signed,
// reads as the apparent resistivities it was made from; one of sizes of U/I alone,
// as the program wrote them before it wrote them signed, reads as its sizes.
TEST_F(RoundTrip, ColumnTextsOfResistancesReadAsMeant) {
  struct Case {
    Survey survey;
    Value value;
  } cases[] = {
      {LineWithFaults(), Value::SignedResistance},
      {CrossHole(), Value::SignedResistance},
      {LineWithIP(), Value::ResistanceSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.survey.name);
    const char* ext = kExtensionOfType[c.survey.surveyType];
    ASSERT_TRUE(Open(WriteFile(std::string("rho") + ext, ColumnText(c.survey))));
    const SurveyModel apparent = model;
    ASSERT_TRUE(Open(WriteFile(std::string("r") + ext, ColumnText(c.survey, c.value)))) << Messages();
    const Compared d = CompareRows(apparent, model, 1e-12, c.survey.ip, false);
    EXPECT_EQ(d.differing, 0u) << "rows that differ:" << d.first;
  }
}

// A line of 24 electrodes over a hill: the relief a file carries beside x.
Survey LineOverAHill() {
  Survey s{"line with relief", 0, LinePlaces(), Readings(LineShapes(24))};
  return s;
}
double HillElevation(double x) { return 100 + 0.05 * (x + 40) * (20 - x); }

// What a writer does with a survey, by a letter: W writes a file that reads back as
// the survey; A asks, and writes only on Yes; any other letter refuses with the
// reason its text names.
enum class Outcome { Written, Refused, Asked };

struct Refusal {
  char letter;
  const char* reason;
};
const Refusal kRefusals[] = {
    {'M', "measured"},                                   // no measured value
    {'T', "no row is selected for measuring"},           // no row ticked
    {'P', "the switch protocol has no value for an absent one"},  // a pole the switch cannot take
    {'O', "would read back from the file on other electrodes"},   // the switch's numbering
    {'H', "no inversion could use them"},  // every row's K infinite or undefined in the file
};
const char* RefusalReason(char letter) {
  for (const Refusal& r : kRefusals) {
    if (r.letter == letter) return r.reason;
  }
  return nullptr;
}

// The survey's rows as a writer may meet them: measured and ticked for measuring,
// a plan (nothing measured, every row ticked), measured and none ticked.
enum class RowState { Measured, NoneMeasured, NoneTicked };
const char* const kRowStateNames[] = {"rows measured", "none measured", "none ticked"};

void PutInState(SurveyModel& m, RowState state) {
  for (MeasurementRow& r : m.Measurements) {
    r[col::Selected] = state == RowState::NoneTicked ? 0 : 1;
    if (state != RowState::NoneMeasured) continue;
    for (int c : {col::U, col::UI, col::Rho, col::Eta}) r[c] = MissingValue;
    for (int c = col::IPFirst; c <= col::IPLast; ++c) r[c] = MissingValue;
  }
}

// A writer for another program and what it does on each survey: one letter per
// geometry (line, line with relief, 3-D grid, the 3-D grid as a surface 2-D survey,
// cross-hole) for rows measured, none measured and none ticked.
struct WriterCase {
  const char* name;
  int filter;        // save dialog's filter; 0: by the file's extension
  const char* file;  // the name the writer writes (its own extension)
  int mode;          // switch mode it is written in
  const char* outcomes[3];
  bool readsBack;    // the program opens the file again under the generic filter
};

// The line and the grid hold pole-pole rows (no M), which no switch protocol
// carries; the ZUDe64 file holds no pole as B either. The switch protocols carry
// electrode numbers, not places: the geometry asks nothing of them. Every row of the
// cross-hole survey has two electrodes in one hole: at one place along x.
const WriterCase kWriterCases[] = {
    {"Tarv inversion text", 2, "out", kSwitchUniversal, {"WWWAW", "WWWAW", "WWWAW"}, true},
    {"Res2dInv", 5, "out.dat", kSwitchUniversal, {"WWAAH", "MMMMM", "WWAAH"}, true},
    {"2-D IP", 0, "out.ip2", kSwitchUniversal, {"WWAAH", "MMMMM", "WWAAH"}, true},
    {"1-D IP", 0, "out.qlf", kSwitchUniversal, {"WWAAH", "MMMMM", "WWAAH"}, false},
    {"Brelvane protocol", 4, "out.txt", kSwitchRudMn, {"PPPPW", "PPPPW", "TTTTT"}, false},
    {"COM64 protocol", 3, "out.swi", kSwitchZude64, {"PPPPW", "PPPPW", "PPPPW"}, false},
};

struct Geometry {
  Survey survey;
  int surveyType;  // the survey type the window shows when it is written
  bool relief;
};

TEST_F(RoundTrip, EveryWriterWritesTheSurveyOrSaysWhatItCannotCarry) {
  const std::vector<Geometry> geometries = {
      {LineWithIP(), 0, false},
      {LineOverAHill(), 0, true},
      {Grid3d(), 1, false},
      {Grid3d(), 0, false},
      {CrossHole(), 2, false},
  };
  const std::string kOld = "the file that was there\r\n";
  int n = 0;
  for (std::size_t g = 0; g < geometries.size(); ++g) {
    const Geometry& geometry = geometries[g];
    const Survey& s = geometry.survey;
    ASSERT_TRUE(Open(WriteFile("geometry" + std::to_string(g) + kExtensionOfType[s.surveyType], ColumnText(s))))
        << Messages();
    if (geometry.relief) {
      for (elecrec& e : model.Electrodes) e.elevation = HillElevation(e.x);
    }
    controls.surveyType = geometry.surveyType;
    const SurveyModel opened = model;
    const FileControls openedControls = controls;
    for (const WriterCase& w : kWriterCases) {
      for (int st = 0; st < 3; ++st) {
        const RowState state = static_cast<RowState>(st);
        const char letter = w.outcomes[st][g];
        const Outcome expected = letter == 'W' ? Outcome::Written : letter == 'A' ? Outcome::Asked : Outcome::Refused;
        // An asked question is answered No, then Yes.
        for (const bool yes : {false, true}) {
          if (expected != Outcome::Asked && yes) continue;
          SCOPED_TRACE(std::string(w.name) + " of the " + s.name + " (survey type " +
                       std::to_string(geometry.surveyType) + "), " + kRowStateNames[st] +
                       (expected == Outcome::Asked ? (yes ? ", answered Yes" : ", answered No") : ""));
          model = opened;
          controls = openedControls;
          controls.switchMode.Apply(w.mode, settings.vivIroVariant);
          PutInState(model, state);
          const SurveyModel before = model;
          prompt = ScriptedPrompt();
          std::filesystem::path target = dir / (std::to_string(++n) + w.file);
          if (w.filter == 2) target = InversionFileName(target, geometry.surveyType);
          std::filesystem::path old = target;
          WriteFile(old.filename().string(), kOld);
          if (expected == Outcome::Asked) yes ? prompt.AnswerYes() : prompt.AnswerNo();
          std::size_t held = 0;  // the rows the question says the file holds
          if (w.filter == 2 && (expected != Outcome::Asked || yes)) {
            prompt.AnswerInput("0");
            prompt.AnswerYes();  // the file there is no inversion text: replace it
          }
          FileContext ctx = Context();
          const FileCommandResult r =
              w.filter > 0 ? SaveCommand(ctx, target, w.filter) : SaveByExtension(ctx, target);
          EXPECT_TRUE(prompt.unexpected().empty()) << ::testing::PrintToString(prompt.unexpected());
          const std::string after = ReadFile(target);
          if (expected == Outcome::Refused || (expected == Outcome::Asked && !yes)) {
            EXPECT_FALSE(r.done);
            EXPECT_EQ(after, kOld) << "the file there stays as it was";
          }
          if (expected == Outcome::Refused) {
            const std::vector<std::string> messages = prompt.Messages();
            EXPECT_EQ(messages.size(), 1u) << ::testing::PrintToString(prompt.asked());
            const char* reason = RefusalReason(letter);
            EXPECT_TRUE(reason != nullptr && messages.size() == 1 &&
                        messages.front().find(reason) != std::string::npos &&
                        messages.front() == r.message)
                << "refused for \"" << (reason ? reason : "?") << "\": " << ::testing::PrintToString(messages);
            continue;
          }
          if (expected == Outcome::Asked) {
            if (prompt.asked().empty()) {
              ADD_FAILURE() << "nothing asked";
              continue;
            }
            const ScriptedPrompt::Asked& q = prompt.asked().front();
            EXPECT_EQ(q.kind, ScriptedPrompt::Kind::YesNo);
            EXPECT_TRUE(q.noByDefault) << "a stray Enter writes nothing";
            EXPECT_NE(q.text.find(s.surveyType == 2 ? "below the surface" : "off one line"), std::string::npos)
                << q.text;
            // Each row the file would hold otherwise is said, and how many it holds.
            EXPECT_TRUE(q.text.find("another geometric factor K") != std::string::npos ||
                        q.text.find("left out") != std::string::npos)
                << q.text;
            std::smatch holds;
            if (!std::regex_search(q.text, holds, std::regex("The file would hold ([0-9]+) of the ([0-9]+) rows"))) {
              ADD_FAILURE() << "no count of the rows held: " << q.text;
              continue;
            }
            held = std::stoul(holds[1]);
            if (!yes) {
              EXPECT_TRUE(r.message.empty()) << r.message;
              continue;
            }
          } else {
            EXPECT_TRUE(prompt.Messages().empty()) << ::testing::PrintToString(prompt.Messages());
          }
          if (!r.done || after == kOld) {
            ADD_FAILURE() << "not written: " << r.message;
            continue;
          }
          EXPECT_EQ(model.Measurements, before.Measurements) << "the survey is left as it was";
          if (!w.readsBack) continue;
          if (expected == Outcome::Asked) {
            // A Yes writes the rows the question counted, each of a K that an
            // inversion can use.
            SurveyModel back;
            FileControls backControls;
            if (!OpenInto(target, back, backControls)) {
              ADD_FAILURE() << "not read back: " << Messages();
              continue;
            }
            EXPECT_EQ(back.Measurements.size(), held);
            for (const MeasurementRow& row : back.Measurements) {
              EXPECT_TRUE(IsUsableFactor(row[col::K])) << "K " << Num(row[col::K]);
            }
            continue;
          }

          // A file written without a word reads back as the survey: its rows, and
          // the electrodes' relief.
          SurveyModel back;
          FileControls backControls;
          if (!OpenInto(target, back, backControls)) {
            ADD_FAILURE() << "not read back: " << Messages();
            continue;
          }
          SurveyModel measured = before;
          MeasurementTable kept;
          for (MeasurementRow row : before.Measurements) {
            if (w.filter == 5 && row[col::UI] == MissingValue) continue;
            // A plan's text carries the synthetic U/I of a ground of 1 ohm m, which
            // the column text reads as U/I.
            if (w.filter == 2 && state == RowState::NoneMeasured) {
              row[col::UI] = row[col::InvK];
              row[col::Rho] = 1;
            }
            kept.push_back(row);
          }
          measured.Measurements = kept;
          const Compared c = CompareRows(measured, back, 1e-6, false, false);
          EXPECT_EQ(c.differing, 0u) << "rows that differ (of " << kept.size() << "):" << c.first;
          if (geometry.relief) {
            for (const elecrec& e : back.Electrodes) {
              EXPECT_NEAR(e.elevation, HillElevation(e.x), 1e-6) << "x " << e.x;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace round_trip
}  // namespace tarv

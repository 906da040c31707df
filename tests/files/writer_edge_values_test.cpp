// Numbers at the edge of the double range in every file the program writes: each
// file written gives its numbers back through its own reader, or the write is
// refused with the reason and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "files/inversion_export.h"
#include "files/open_save.h"
#include "files_fixture.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "platform/rounding.h"
#include "support/language_guard.h"

namespace tarv {
namespace writer_edges {
namespace {

std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Two dipole-dipole rows with IP windows on six electrodes; electrode 4 (x = 115)
// is N of the first row only, and only the first row has an A at x = 100.
constexpr const char* kSurvey =
    "c1 c2 p1 p2 ro_a eta_a weight ipi1 ipi2\n"
    "100 105 110 115 50 2.5 0.9 3 2\n"
    "105 110 120 125 60 3.5 0.8 4 3\n";
constexpr std::size_t kElectrode = 3;
constexpr double kOtherX[] = {100, 105, 110, 120, 125};

// The numbers a writer is given: the edges of the range, products that pass it
// times 10 or 1000, subnormals, negatives, zero (a U/I of 0 carries no window in
// the 2-D IP file), and the number next to the absent value, whose short forms
// read as that value.
std::vector<double> EdgeValues() {
  return {0,
          DBL_MAX,
          -DBL_MAX,
          1e308,
          DBL_MAX / 10 * 1.5,
          DBL_MAX / 1000 * 1.5,
          DBL_MIN,
          std::numeric_limits<double>::denorm_min(),
          -4.9e-320,
          -12.5,
          std::nextafter(MissingValue, 1e300)};
}

enum class Quantity { X, Y, Depth, Elevation, Label, UI, Eta, Weight, Window, WindowTime };
const char* const kQuantityNames[] = {"x",   "y",   "depth",  "elevation", "label",
                                      "U/I", "eta", "weight", "window 1",  "window time"};

// The first row, found by its A at x = 100 however a reader orders the rows.
const MeasurementRow* FirstRow(const SurveyModel& m) {
  for (const MeasurementRow& r : m.Measurements) {
    for (int c : {col::A, col::B}) {
      const std::int32_t e = r.Int(c);
      if (e >= 0 && static_cast<std::size_t>(e) < m.Electrodes.size() &&
          m.Electrodes[static_cast<std::size_t>(e)].x == 100) {
        return &r;
      }
    }
  }
  return nullptr;
}

// The electrode given the value: by its x, which no other electrode has, or by
// its number, which none of the others (1, 2, 3, 5, 6) has: a protocol gives its
// electrodes places from their numbers.
const elecrec* Poked(const SurveyModel& m, Quantity q) {
  for (const elecrec& e : m.Electrodes) {
    bool other = false;
    if (q == Quantity::Label) {
      for (double k : {1, 2, 3, 5, 6}) other = other || e.label == k;
      if (!other) return &e;
      continue;
    }
    for (double x : kOtherX) other = other || e.x == x;
    if (q == Quantity::X ? !other : e.x == 115) return &e;
  }
  return nullptr;
}

void Set(SurveyModel& m, Quantity q, double v) {
  elecrec& e = m.Electrodes[kElectrode];
  MeasurementRow& r = m.Measurements[static_cast<std::size_t>(FirstRow(m) - m.Measurements.data())];
  switch (q) {
    case Quantity::X: e.x = v; break;
    case Quantity::Y: e.y = v; break;
    case Quantity::Depth: e.SetDepth(v); break;
    case Quantity::Elevation: e.elevation = v; break;
    case Quantity::Label: e.label = v; break;
    case Quantity::UI: r[col::UI] = v; break;
    case Quantity::Eta: r[col::Eta] = v; break;
    case Quantity::Weight: r[col::Weight] = v; break;
    case Quantity::Window: r[col::IPWindow(1)] = v; break;
    case Quantity::WindowTime: m.IPWindows[0].im = v; break;
  }
}

double Get(const SurveyModel& m, Quantity q) {
  const elecrec* e = Poked(m, q);
  const MeasurementRow* r = FirstRow(m);
  switch (q) {
    case Quantity::X: return e ? e->x : MissingValue;
    case Quantity::Y: return e ? e->y : MissingValue;
    case Quantity::Depth: return e ? e->z : MissingValue;
    case Quantity::Elevation: return e ? e->elevation : MissingValue;
    case Quantity::Label: return e ? e->label : MissingValue;
    case Quantity::UI: return r ? (*r)[col::UI] : MissingValue;
    case Quantity::Eta: return r ? (*r)[col::Eta] : MissingValue;
    case Quantity::Weight: return r ? (*r)[col::Weight] : MissingValue;
    case Quantity::Window: return r ? (*r)[col::IPWindow(1)] : MissingValue;
    case Quantity::WindowTime: return m.IPWindows.empty() ? MissingValue : m.IPWindows[0].im;
  }
  return MissingValue;
}

// How closely a file gives a number back: relative to it, and absolute (the
// fixed decimals of a form; subnormals, which no form keeps to every digit).
struct Precision {
  double relative;
  double absolute;
};
constexpr Precision kLongReal{1e-14, DBL_MIN};     // fifteen digits
constexpr Precision kRes2dInv{1e-7, DBL_MIN};      // a part in ten million
constexpr Precision kHundredths{1e-7, 0.005};      // Res2dInv places
constexpr Precision kProjectRow{1e-3, DBL_MIN};    // four digits at least
constexpr Precision kSwitchPlace{1e-15, 1e-10};    // ten decimals at most
constexpr Precision kExact{0, 0};

bool Near(double v, double back, Precision p) {
  if (v == MissingValue || back == MissingValue) return v == back;
  return back == v || std::fabs(back - v) <= p.relative * std::fabs(v) + p.absolute;
}

struct Held {
  Quantity quantity;
  Precision precision;
};

// A writer, the survey type and switch mode it writes in, how its file is opened
// again (filter -1: no reader of the program takes it) and the numbers it holds.
struct Writer {
  const char* name;
  const char* file;
  int surveyType;
  int mode;
  int backFilter;
  std::vector<Held> held;
};

const std::vector<Writer>& Writers() {
  using Q = Quantity;
  static const std::vector<Writer> writers = {
      {"Res2dInv", "o.dat", 0, kSwitchUniversal, 2,
       {{Q::X, kHundredths}, {Q::Elevation, kRes2dInv}, {Q::UI, kRes2dInv}, {Q::Eta, kRes2dInv}}},
      {"Tarv 2-D text", "o.q2d", 0, kSwitchUniversal, 2,
       {{Q::X, kLongReal}, {Q::Depth, kLongReal}, {Q::Elevation, kLongReal}, {Q::UI, kLongReal},
        {Q::Eta, kLongReal}, {Q::Weight, kLongReal}}},
      {"Tarv 3-D text", "o.q3d", 1, kSwitchUniversal, 2,
       {{Q::X, kLongReal}, {Q::Y, kLongReal}, {Q::Depth, kLongReal}, {Q::UI, kLongReal}}},
      {"Tarv cross-hole text", "o.cht", 2, kSwitchUniversal, 2,
       {{Q::X, kLongReal}, {Q::Depth, kLongReal}, {Q::UI, kLongReal}}},
      {"2-D IP", "o.ip2", 0, kSwitchUniversal, 2,
       {{Q::X, kLongReal}, {Q::Elevation, kLongReal}, {Q::UI, kLongReal}, {Q::Eta, kLongReal},
        {Q::Weight, kLongReal}, {Q::Window, {1e-14, 1e-300}}}},
      {"1-D IP", "o.qlf", 0, kSwitchUniversal, -1,
       {{Q::X, kExact}, {Q::Elevation, kExact}, {Q::UI, kExact}, {Q::Eta, kExact}}},
      {"Brelvane protocol", "o.txt", 0, kSwitchRudMn, 3, {{Q::Label, kLongReal}}},
      {"COM64 protocol", "o.swi", 0, kSwitchZude64, 2, {{Q::X, kSwitchPlace}}},
      {"project", "o.qkp", 0, kSwitchUniversal, 1,
       {{Q::X, kLongReal}, {Q::Y, kLongReal}, {Q::Depth, kLongReal}, {Q::Elevation, kLongReal},
        {Q::Label, kLongReal}, {Q::UI, kProjectRow}, {Q::Eta, kProjectRow}, {Q::Weight, kProjectRow},
        {Q::Window, kProjectRow}, {Q::WindowTime, kLongReal}}},
  };
  return writers;
}

// A 1-D file without a reader: its numbers are finite, and a point has its
// chargeability where it has its apparent resistivity ("*" only where neither was
// measured). Empty when so, else what is wrong.
std::string IP1dFileFault(const std::string& text) {
  std::istringstream in(text);
  std::string line, roa;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("inf") != std::string::npos || line.find("nan") != std::string::npos) return "a line " + line;
    if (line.rfind("ro_a ", 0) == 0) {
      roa = line.substr(5);
    } else if (line.rfind("eta_a ", 0) == 0) {
      std::istringstream a(roa), b(line.substr(6));
      std::string x, y;
      while (a >> x && b >> y) {
        if ((x == "*") != (y == "*")) return "ro_a " + roa + " with " + line;
      }
    } else if (line.find('*') != std::string::npos) {
      return "a line of places " + line;
    }
  }
  return {};
}

class WriterEdgeValues : public testing::FilesTest {
 public:
  bool OpenInto(const std::filesystem::path& file, int mode, int filter, SurveyModel& m, FileControls& c) {
    c.switchMode.Apply(mode, settings.vivIroVariant);
    m.DefaultCurrentIndex = c.switchMode.Tables().DefaultCurrentIndex;
    m.TopoExtraLine = "n";
    FileContext ctx{m, c, prompt, settings};
    return OpenCommand(ctx, file, filter).done;
  }

  // The survey with `v` as quantity `q`, in the writer's mode and survey type, every
  // row ticked for measuring, numbered 1..n as the switches number their cable.
  void Prepare(const Writer& w, Quantity q, double v) {
    model = original_;
    controls = originalControls_;
    controls.switchMode.Apply(w.mode, settings.vivIroVariant);
    controls.surveyType = w.surveyType;
    for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = static_cast<double>(k + 1);
    for (MeasurementRow& r : model.Measurements) r[col::Selected] = 1;
    Set(model, q, v);
    for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
      ComputeRowGeometry(i, model, controls.switchMode.Tables().CurrentList);
    }
    // A quantity set is what the file is to give back, not what the geometry makes
    // of the others.
    Set(model, q, v);
    prompt = ScriptedPrompt();
    prompt.AnswerInput("0");  // the start coordinate of the Tarv texts
    prompt.AnswerNo();        // a question, if any: nothing is written
  }

  void SetUp() override {
    testing::FilesTest::SetUp();
    ASSERT_TRUE(OpenInto(WriteFile("survey.q2d", kSurvey), kSwitchUniversal, 2, model, controls));
    ASSERT_EQ(model.Electrodes.size(), 6u);
    ASSERT_EQ(model.IPWindows.size(), 2u);
    original_ = model;
    originalControls_ = controls;
  }

  SurveyModel original_;
  FileControls originalControls_;
};

TEST_F(WriterEdgeValues, EveryFileGivesItsNumbersBackOrIsRefusedWithTheReason) {
  int n = 0;
  for (const Writer& w : Writers()) {
    for (const Held& h : w.held) {
      const double ordinary = Get(original_, h.quantity) + 0.25;
      std::vector<double> values = EdgeValues();
      values.push_back(ordinary);
      for (double v : values) {
        // Electrode numbers are whole: the readers round them.
        if (h.quantity == Quantity::Label) v = RoundHalfEven(v);
        SCOPED_TRACE(std::string(w.name) + ", " + kQuantityNames[static_cast<int>(h.quantity)] + " " + Num(v));
        Prepare(w, h.quantity, v);
        const std::filesystem::path target = dir / (std::to_string(++n) + w.file);
        FileContext ctx = Context();
        const FileCommandResult r = SaveByExtension(ctx, target);
        if (!r.done) {
          EXPECT_NE(v, ordinary) << "an ordinary number is written: " << r.message;
          EXPECT_FALSE(std::filesystem::exists(target)) << "nothing is written";
          const std::vector<std::string> messages = prompt.Messages();
          if (w.mode == kSwitchRudMn && messages.empty()) {
            // The RUD protocol asks before a file that reads back as other rows.
            EXPECT_FALSE(prompt.asked().empty()) << "refused without a word";
            continue;
          }
          ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(prompt.asked());
          EXPECT_EQ(messages[0], r.message);
          EXPECT_NE(r.message.find(target.filename().string()), std::string::npos) << r.message;
          continue;
        }
        EXPECT_TRUE(prompt.Messages().empty()) << ::testing::PrintToString(prompt.Messages());
        if (w.backFilter < 0) {
          EXPECT_EQ(IP1dFileFault(ReadFile(r.written)), "");
          continue;
        }
        SurveyModel back;
        FileControls backControls;
        backControls.spacingText = controls.spacingText;  // a protocol's places
        prompt = ScriptedPrompt();
        if (!OpenInto(r.written, w.mode, w.backFilter, back, backControls)) {
          ADD_FAILURE() << "written, but its reader refuses it: " << ::testing::PrintToString(prompt.Messages());
          continue;
        }
        const double got = Get(back, h.quantity);
        EXPECT_TRUE(Near(v, got, h.precision)) << "read back as " << Num(got);
      }
    }
  }
}

// A number the survey does not hold (a row without U/I, chargeability or window)
// is written as absent, or its row is left out of the file on the user's Yes (a
// Res2dInv file with chargeabilities holds one on every line); on No nothing is
// written. No file gives back a number where the survey has none.
TEST_F(WriterEdgeValues, NoFileGivesANumberTheSurveyLacks) {
  int n = 0;
  for (const Writer& w : Writers()) {
    for (const Held& h : w.held) {
      if (h.quantity != Quantity::UI && h.quantity != Quantity::Eta && h.quantity != Quantity::Window) continue;
      for (const bool yes : {false, true}) {
        SCOPED_TRACE(std::string(w.name) + ", no " + kQuantityNames[static_cast<int>(h.quantity)] +
                     (yes ? ", Yes" : ", No"));
        Prepare(w, h.quantity, MissingValue);
        MeasurementRow& row = model.Measurements[static_cast<std::size_t>(FirstRow(model) - model.Measurements.data())];
        // A row not measured holds no value from which U/I comes back.
        if (h.quantity == Quantity::UI) row[col::U] = row[col::Rho] = MissingValue;
        prompt = ScriptedPrompt();
        const std::string ext = std::filesystem::path(w.file).extension().string();
        if (ext == ".q2d" || ext == ".q3d" || ext == ".cht") prompt.AnswerInput("0");
        yes ? prompt.AnswerYes() : prompt.AnswerNo();
        const std::filesystem::path target = dir / (std::to_string(++n) + w.file);
        FileContext ctx = Context();
        const FileCommandResult r = SaveByExtension(ctx, target);
        EXPECT_TRUE(prompt.Messages().empty()) << ::testing::PrintToString(prompt.Messages());
        const bool asked = std::any_of(prompt.asked().begin(), prompt.asked().end(),
                                       [](const ScriptedPrompt::Asked& a) { return a.kind == ScriptedPrompt::Kind::YesNo; });
        if (!r.done) {
          EXPECT_TRUE(asked && !yes) << "refused: " << r.message;
          EXPECT_FALSE(std::filesystem::exists(target));
          continue;
        }
        EXPECT_TRUE(!asked || yes);
        if (w.backFilter < 0) {
          // Each sounding of the 1-D file is one row: its values are the row's, or "*".
          std::istringstream in(ReadFile(r.written));
          std::string line;
          std::vector<std::string> values;
          while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            const int c = word == "ro_a" ? col::Rho : word == "eta_a" ? col::Eta : -1;
            if (c < 0) continue;
            std::vector<std::string> survey{"*"};
            for (const MeasurementRow& m : model.Measurements) {
              if (m[c] != MissingValue) survey.push_back(FloatToStrDigits(m[c], 2, 1));
            }
            while (words >> word) {
              EXPECT_NE(std::find(survey.begin(), survey.end(), word), survey.end()) << word << " in " << line;
            }
          }
          continue;
        }
        SurveyModel back;
        FileControls backControls;
        prompt = ScriptedPrompt();
        ASSERT_TRUE(OpenInto(r.written, w.mode, w.backFilter, back, backControls))
            << ::testing::PrintToString(prompt.Messages());
        // The row is in the file without the number, or not in the file at all.
        EXPECT_EQ(Get(back, h.quantity), MissingValue);
        EXPECT_EQ(back.Measurements.size(), original_.Measurements.size() - (FirstRow(back) ? 0 : 1));
        if (asked) {
          EXPECT_EQ(FirstRow(back), nullptr) << "the user chose to leave the row out";
        }
      }
    }
  }
}

// The refusals say which number of which row or electrode the file cannot hold,
// and why, in the language of the window; nothing is written and the file there
// stays.
TEST_F(WriterEdgeValues, TheRefusalNamesTheNumberAndWhy) {
  struct Case {
    const char* file;
    Quantity quantity;
    double value;
    int language;
    const char* message;
  } cases[] = {
      {"e.dat", Quantity::Eta, 1e308, kLanguageEnglish,
       "Cannot write file e.dat: the chargeability of protocol row 1 = 1e+308, a value the file cannot hold: "
       "the file holds it times 10, beyond the largest number"},
      {"e.dat", Quantity::Eta, 1e308, kLanguageRussian,
       "Не удалось записать файл e.dat: поляризуемость (строка протокола 1) = 1e+308 — такое значение файл не "
       "может хранить: файл хранит его умноженным на 10, а это больше наибольшего числа"},
      {"x.dat", Quantity::X, 1e307, kLanguageEnglish,
       "Cannot write file x.dat: the x of electrode 4 = 1e+307, a value the file cannot hold: the file's "
       "reader would make a number beyond the largest of it"},
      {"m.q2d", Quantity::UI, std::nextafter(MissingValue, 1e300), kLanguageEnglish,
       "Cannot write file m.q2d: the resistance U/I of protocol row 1 = 1.234568e+08, a value the file cannot "
       "hold: the file's reader would take it for an absent value"},
      {"w.ip2", Quantity::Window, DBL_MAX, kLanguageEnglish,
       "Cannot write file w.ip2: the value of IP window 1 of protocol row 1 = 1.797693e+308, a value the file "
       "cannot hold: the file's reader would make a number beyond the largest of it"},
      {"w.ip2", Quantity::UI, 0, kLanguageEnglish,
       "Cannot write file w.ip2: the value of IP window 1 of protocol row 1 = 3, a value the file cannot hold: "
       "the file holds it times U/I / 100, and the row's U/I is 0"},
      {"w.ip2", Quantity::UI, 0, kLanguageRussian,
       "Не удалось записать файл w.ip2: значение окна ВП 1 (строка протокола 1) = 3 — такое значение файл не "
       "может хранить: файл хранит его умноженным на U/I / 100, а U/I этой строки равно 0"},
      {"w.ip2", Quantity::UI, std::numeric_limits<double>::denorm_min(), kLanguageEnglish,
       "Cannot write file w.ip2: the value of IP window 1 of protocol row 1 = 3, a value the file cannot hold: "
       "the file's reader would read it back as 0"},
      // Over a U/I so small that the product loses digits: the window and what its
      // reader would give, in as many digits as tell them apart.
      {"w.ip2", Quantity::UI, 1e-312, kLanguageEnglish,
       "Cannot write file w.ip2: the value of IP window 1 of protocol row 1 = 3, a value the file cannot hold: "
       "the file's reader would read it back as 2.9999999999"},
      {"r.qlf", Quantity::UI, DBL_MAX, kLanguageEnglish,
       "Cannot write file r.qlf: the apparent resistivity of sounding 1 = inf, a value the file cannot hold: "
       "it is infinite or not a number"},
  };
  const Writer plain{"", "", 0, kSwitchUniversal, 0, {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing::MessageLanguageScope language(c.language);
    Prepare(plain, c.quantity, c.value);
    const std::string before = "the file that was there\r\n";
    const std::filesystem::path target = WriteFile(c.file, before);
    FileContext ctx = Context();
    const FileCommandResult r = SaveByExtension(ctx, target);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ReadFile(target), before);
  }
}

}  // namespace
}  // namespace writer_edges
}  // namespace tarv

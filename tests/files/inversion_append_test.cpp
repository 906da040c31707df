// Rows added to an inversion text that is there already: written in the file's own
// columns and read back whole, both surveys' rows and each survey's relief, or, where
// its columns cannot take them, a question that says why and a file left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "files/inversion_export.h"
#include "files_fixture.h"

namespace tarv {
namespace inversion_appends {
namespace {

// What a survey's rows need of a file's columns.
struct Layout {
  int surveyType;  // 0 x and depth (2-D), 1 x, y and depth (3-D), 2 cross-hole
  bool eta;        // chargeabilities
  bool remotes;    // pole-pole rows with remote electrodes placed off the line
  bool relief;
};

std::string Name(const Layout& l) {
  static const char* types[] = {"2-D", "3-D", "cross-hole"};
  return std::string(types[l.surveyType]) + (l.eta ? " eta" : "") + (l.remotes ? " remotes" : "") +
         (l.relief ? " relief" : "");
}

std::vector<Layout> EveryLayout() {
  std::vector<Layout> all;
  for (int type = 0; type < 3; ++type) {
    for (const bool eta : {false, true}) {
      for (const bool remotes : {false, true}) {
        for (const bool relief : {false, true}) all.push_back({type, eta, remotes, relief});
      }
    }
  }
  return all;
}

// A column text of a survey of layout `l`: the electrodes g = first .. first + 7 of
// one line of places (x = g; y and depth where the type keeps them), the second
// survey half on the first one's electrodes, with its own remote electrode P2 and
// its own relief.
std::string SurveyText(const Layout& l, bool second) {
  const int first = second ? 4 : 0;
  const double c2 = -25, p2 = second ? 70 : 60;
  const auto place = [&](int g) {
    const double y = l.surveyType == 1 ? 0.5 * (g % 2) : 0;
    const double z = l.surveyType == 2 ? 1.0 * (g % 3) : 0;
    return std::array<double, 3>{static_cast<double>(g), y, z};
  };
  std::string text = "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z res weight";
  if (l.eta) text += " eta_a";
  if (l.remotes) text += " c1remote c2remote p1remote p2remote";
  text += "\n";
  int n = 0;
  const auto row = [&](std::array<std::array<double, 3>, 4> e, std::array<bool, 4> present, std::array<bool, 4> far) {
    ++n;
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 4; ++k) text += present[k] ? std::to_string(e[k][c]) + " " : "* ";
    }
    text += std::to_string((second ? 10 : 1) + 0.125 * n) + " " + (n % 2 ? "1 " : "0.5 ");
    if (l.eta) text += std::to_string((second ? 20 : 2) + 0.25 * n) + " ";
    if (l.remotes) {
      for (const bool f : far) text += f ? "1 " : "0 ";
    }
    text += "\n";
  };
  const std::array<double, 3> none{};
  for (int g = first; g + 3 <= first + 7; ++g) {
    row({place(g), place(g + 1), place(g + 2), place(g + 3)}, {true, true, true, true}, {});
  }
  row({place(first), none, place(first + 1), place(first + 2)}, {true, false, true, true}, {});
  if (l.remotes) {
    for (int g = first; g < first + 4; ++g) {
      row({place(g), {c2, 0, 0}, place(g + 1), {p2, 0, 0}}, {true, true, true, true}, {false, true, false, true});
    }
  }
  // Relief along x, a straight line through the electrodes: each gets it exactly.
  if (l.relief) text += second ? "topo\n-40 60\n100 25\n" : "topo\n-40 80\n100 150\n";
  return text;
}

// An electrode as a row of the survey has it: its place, whether it is a remote one
// placed off the line, and its elevation.
using Place = std::tuple<double, double, double, double, double>;
// A row: its current pair and its receiver pair (each sorted: the reader may order
// a pair's electrodes by their numbers), U/I, chargeability and weight.
using RowKey = std::tuple<std::array<Place, 2>, std::array<Place, 2>, double, double, double>;

Place PlaceOf(const SurveyModel& m, const MeasurementRow& r, int c) {
  const std::int32_t e = r.Int(c);
  if (e < 0) return {MissingValue, 0, 0, 0, 0};
  const elecrec& p = m.Electrodes[static_cast<std::size_t>(e)];
  return {p.x, p.y, p.z, p.remote, p.elevation};
}

// The survey's rows, each electrode's elevation taken from `elevation` by its place
// where that names it.
using Elevations = std::map<std::tuple<double, double, double, double>, double>;
std::vector<RowKey> Rows(const SurveyModel& m, const Elevations& elevation = {}) {
  std::vector<RowKey> rows;
  for (const MeasurementRow& r : m.Measurements) {
    const auto at = [&](int c) {
      Place p = PlaceOf(m, r, c);
      const auto it = elevation.find({std::get<0>(p), std::get<1>(p), std::get<2>(p), std::get<3>(p)});
      if (it != elevation.end()) std::get<4>(p) = it->second;
      // Elevations read back through the file's relief lines: to a part in 1e9.
      std::get<4>(p) = std::round(std::get<4>(p) * 1e6) / 1e6;
      return p;
    };
    std::array<Place, 2> ab{at(col::A), at(col::B)}, mn{at(col::M), at(col::N)};
    std::sort(ab.begin(), ab.end());
    std::sort(mn.begin(), mn.end());
    rows.emplace_back(ab, mn, r[col::UI], r[col::Eta], r[col::Weight]);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

class InversionAppends : public testing::FilesTest {
 public:
  // The file read as the open command reads it, into `m`.
  bool Read(const std::filesystem::path& file, int surveyType, SurveyModel& m) {
    m = SurveyModel();
    FileControls c;
    c.switchMode.Apply(kSwitchUniversal, settings.vivIroVariant);
    c.surveyType = surveyType;
    SurveyDraft d = StartDraft(m, c, false);
    ScriptedPrompt quiet;
    ReaderCall call{file, d, m, quiet, settings};
    if (!ReadColumnTextFile(call).loaded()) {
      ADD_FAILURE() << file << ": " << ::testing::PrintToString(quiet.Messages());
      return false;
    }
    CommitDraft(std::move(d), m, c);
    return true;
  }

  FileCommandResult Export(const std::filesystem::path& file, const SurveyModel& m, int surveyType) {
    return ExportInversionFile(file, m, surveyType, {}, prompt);
  }
};

// Every layout written, then a survey of every layout added to it: both surveys'
// rows read back whole (places, U/I, chargeabilities, remote electrodes), the first
// survey's electrodes with its own relief; or, where the file's columns cannot take
// the rows, the question that says why (No by default), and No leaves the file.
TEST_F(InversionAppends, EveryLayoutAddedToEveryLayout) {
  const std::vector<Layout> layouts = EveryLayout();
  std::map<std::pair<std::size_t, bool>, SurveyModel> surveys;
  std::vector<std::string> files;  // each first survey written
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    for (const bool second : {false, true}) {
      const std::filesystem::path text = WriteFile("survey.txt", SurveyText(layouts[i], second));
      SurveyModel& survey = surveys[{i, second}];
      ASSERT_TRUE(Read(text, layouts[i].surveyType, survey)) << Name(layouts[i]);
      const std::size_t rows = layouts[i].remotes ? 10 : 6;
      ASSERT_EQ(survey.Measurements.size(), rows) << Name(layouts[i]);
    }
    const std::filesystem::path written = InversionFileName(dir / "first", layouts[i].surveyType);
    prompt.AnswerInput("0");
    ASSERT_TRUE(Export(written, surveys[{i, false}], layouts[i].surveyType).done) << Name(layouts[i]);
    files.push_back(ReadFile(written));
    std::filesystem::remove(written);
  }
  int n = 0;
  for (std::size_t a = 0; a < layouts.size(); ++a) {
    for (std::size_t b = 0; b < layouts.size(); ++b) {
      const Layout& la = layouts[a];
      const Layout& lb = layouts[b];
      SCOPED_TRACE(Name(la) + " + " + Name(lb));
      const SurveyModel& first = surveys[{a, false}];
      const SurveyModel& second = surveys[{b, true}];
      // A survey of another type writes to a name of another extension: the file
      // is there under it.
      const std::filesystem::path target = InversionFileName(dir / ("f" + std::to_string(++n)), lb.surveyType);
      const std::string& before = files[a];
      WriteFile(target.filename().string(), before);
      prompt = ScriptedPrompt();

      const bool fits = la.surveyType == lb.surveyType && la.eta == lb.eta && (la.remotes || !lb.remotes);
      prompt.AnswerInput("0");
      fits ? prompt.AnswerYes() : prompt.AnswerNo();
      const FileCommandResult r = Export(target, second, lb.surveyType);
      EXPECT_TRUE(prompt.unexpected().empty()) << ::testing::PrintToString(prompt.unexpected());
      ASSERT_EQ(prompt.asked().size(), 2u);
      const ScriptedPrompt::Asked& q = prompt.asked().back();
      if (!fits) {
        EXPECT_FALSE(r.done);
        EXPECT_TRUE(r.message.empty()) << r.message;
        EXPECT_EQ(ReadFile(target), before) << "the file stays as it was";
        EXPECT_TRUE(q.noByDefault);
        const std::string asked = "The file " + target.filename().string() +
                                  " is there already, but the rows to be written cannot be added to it in its own "
                                  "columns: ";
        EXPECT_EQ(q.text.rfind(asked, 0), 0u) << q.text;
        const std::pair<bool, const char*> reasons[] = {
            {la.surveyType != lb.surveyType, "are of another survey type than the rows'"},
            {la.eta && !lb.eta, "it has a column of chargeabilities (eta_a), and the rows to be written have none"},
            {!la.eta && lb.eta, "the rows to be written have chargeabilities (eta), and it has no column for them"},
            {lb.remotes && !la.remotes, "4 of the 10 rows to be written have remote electrodes off the line (x = "
                                        "-25, 70), and it has no columns to mark them"},
        };
        for (const auto& [said, text] : reasons) {
          EXPECT_EQ(q.text.find(text) != std::string::npos, said) << text << "\n" << q.text;
        }
        continue;
      }
      EXPECT_EQ(q.text, Message(msg::FileExists));
      ASSERT_TRUE(r.done) << r.message;
      SurveyModel back;
      ASSERT_TRUE(Read(target, lb.surveyType, back));
      // Each electrode keeps the elevation of the survey whose rows brought it
      // first: the second survey's relief never moves the first one's electrodes.
      Elevations elevation;
      for (const SurveyModel* m : {&second, &first}) {
        for (const elecrec& e : m->Electrodes) elevation[{e.x, e.y, e.z, e.remote}] = e.elevation;
      }
      std::vector<RowKey> want = Rows(first, elevation);
      const std::vector<RowKey> added = Rows(second, elevation);
      want.insert(want.end(), added.begin(), added.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(back.Measurements.size(), first.Measurements.size() + second.Measurements.size());
      EXPECT_TRUE(Rows(back) == want) << ReadFile(target);
    }
  }
}

// A plan's file (the column tres) and measured rows, files of another program or
// that do not read: the question names why, No leaves the file, Yes replaces it.
// Where the columns take the rows (a plan's rows under U/I, which they lack), they
// are added and read back.
TEST_F(InversionAppends, PlansAndFilesOfOtherKinds) {
  SurveyModel measured, plan;
  ASSERT_TRUE(Read(WriteFile("m.txt", "c1 c2 p1 p2 res\n0 1 2 3 1.5\n1 2 3 4 2.5\n"), 0, measured));
  ASSERT_TRUE(Read(WriteFile("p.txt", "c1 c2 p1 p2\n0 1 2 3\n1 2 3 4\n2 3 4 5\n"), 0, plan));
  ASSERT_TRUE(HasMeasuredValues(measured.Measurements));
  ASSERT_FALSE(HasMeasuredValues(plan.Measurements));
  const auto written = [&](const SurveyModel& m) {
    prompt = ScriptedPrompt();
    prompt.AnswerInput("0");
    EXPECT_TRUE(Export(dir / "w.q2d", m, 0).done);
    const std::string text = ReadFile(dir / "w.q2d");
    std::filesystem::remove(dir / "w.q2d");
    return text;
  };
  const std::string ofPlan = written(plan), ofMeasured = written(measured);
  ASSERT_EQ(ofPlan.substr(0, ofPlan.find('\r')), "c1 c2 p1 p2 c1z c2z p1z p2z  tres  weight");
  const std::string shortRow = ofMeasured + " 4 5 6 7 0 0 0 0 1.5\r\n";
  const struct Case {
    const char* name;
    std::string file;
    const SurveyModel& rows;
    const char* reason;   // none: the rows are added
    std::size_t readBack;  // the rows then, each of U/I or none as its survey
  } cases[] = {
      {"a plan's file, measured rows", ofPlan, measured,
       "its column tres holds the computed U/I of a plan, and the rows to be written have measured U/I", 0},
      {"a measured file, a plan's rows", ofMeasured, plan, nullptr, 5},
      {"a plan's file, a plan's rows", ofPlan, plan, nullptr, 6},
      {"another program's file", "x y z\r\n1 2 3\r\n", measured,
       "its first line is no header of a Tarv file (\"x y z\")", 0},
      {"an empty file", "", measured, "its first line is no header of a Tarv file (\"\")", 0},
      {"a file with a short row", shortRow, measured,
       "it does not read as it stands (Cannot read file f.q2d: line 4: the line holds 9 fields, fewer than the 10 "
       "columns of the header line: its values cannot be matched to the columns)",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool yes : {false, true}) {
      if (c.reason == nullptr && !yes) continue;
      const std::filesystem::path file = WriteFile("f.q2d", c.file);
      prompt = ScriptedPrompt();
      prompt.AnswerInput("0");
      yes ? prompt.AnswerYes() : prompt.AnswerNo();
      const FileCommandResult r = Export(file, c.rows, 0);
      ASSERT_EQ(prompt.asked().size(), 2u);
      const std::string& question = prompt.asked().back().text;
      if (c.reason == nullptr) {
        EXPECT_EQ(question, Message(msg::FileExists));
        ASSERT_TRUE(r.done) << r.message;
        SurveyModel back;
        ASSERT_TRUE(Read(file, 0, back));
        ASSERT_EQ(back.Measurements.size(), c.readBack);
        std::size_t measuredRows = 0;
        for (const MeasurementRow& row : back.Measurements) measuredRows += row[col::UI] != MissingValue ? 1 : 0;
        // A plan's file gives its rows their computed U/I, the measured file the
        // plan's rows none.
        EXPECT_EQ(measuredRows, c.file == ofPlan ? 6u : 2u);
        continue;
      }
      EXPECT_EQ(question,
                "The file f.q2d is there already, but the rows to be written cannot be added to it in its own "
                "columns: " + std::string(c.reason) + ". Replace the file? (No: nothing is written)");
      EXPECT_TRUE(prompt.asked().back().noByDefault);
      EXPECT_EQ(r.done, yes);
      EXPECT_EQ(ReadFile(file), yes ? ofMeasured : c.file);
    }
  }
}

}  // namespace
}  // namespace inversion_appends
}  // namespace tarv

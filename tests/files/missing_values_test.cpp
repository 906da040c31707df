// Values a row lacks stay lacking: a current its file gave as none gives no U/I, a
// K that is undefined gives no U/I from an apparent resistivity and no apparent
// resistivity, through every recomputation, save, open, merge and export; and a
// place that is no finite number is refused by every reader of places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/inversion_export.h"
#include "files/open_save.h"
#include "files/project_file.h"
#include "files/relief_file.h"
#include "files/rud_data_import.h"
#include "files/writer_checks.h"
#include "files_fixture.h"
#include "model/current_values.h"
#include "model/geometry.h"
#include "model/protocol_table.h"

namespace tarv {
namespace missing_values {
namespace {

using MissingValues = testing::FilesTest;
constexpr double M = MissingValue;

// ---------------------------------------------------------------- currents

// An RUD data file of one set: a record of 20 mA (in the list), then records whose
// current is none, each in a way the switch or a hand writes it; U 30, 31, ... tells
// them apart.
const std::vector<std::string> kNoCurrent = {"0.0", "*", "0", "-5.0", "0mA", "x"};

std::string RudData() {
  std::string s = "ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\nFile Line Station U I\r\n \r\n";
  s += "1 1 1 123.40 20.0 Method 3 4.88 1 2 3 4\r\n";
  for (std::size_t k = 0; k < kNoCurrent.size(); ++k) {
    const int e = static_cast<int>(k) + 2;
    s += "1 1 " + std::to_string(k + 2) + " " + std::to_string(30 + k) + ".00 " + kNoCurrent[k] + " Method 3 4.88 " +
         std::to_string(e) + " " + std::to_string(e + 1) + " " + std::to_string(e + 2) + " " + std::to_string(e + 3) +
         "\r\n";
  }
  return s;
}

// The rows of the records without a current: those whose U is 30 or more and below
// 30 + their count.
std::vector<std::size_t> RowsWithoutCurrent(const SurveyModel& m) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    const double u = m.Measurements[i][col::U];
    if (u >= 30 && u < 30 + static_cast<double>(kNoCurrent.size())) out.push_back(i);
  }
  return out;
}

// Every row without a current has no U/I and no apparent resistivity, keeps its
// voltage, and the status line shows that voltage with the current absent.
void ExpectNoTransferResistance(const SurveyModel& m, std::span<const double> currents, const char* where) {
  SCOPED_TRACE(where);
  const std::vector<std::size_t> rows = RowsWithoutCurrent(m);
  EXPECT_EQ(rows.size() % kNoCurrent.size(), 0u);
  EXPECT_FALSE(rows.empty());
  for (const std::size_t i : rows) {
    const MeasurementRow& r = m.Measurements[i];
    EXPECT_EQ(r[col::UI], M) << "row " << i;
    EXPECT_EQ(r[col::Rho], M) << "row " << i;
    EXPECT_FALSE(RowCurrentAmperes(r, currents)) << "row " << i;
    const std::string u = std::to_string(static_cast<int>(r[col::U]));
    EXPECT_EQ(FormatRowStatus(r, currents, kLanguageEnglish), "U= " + u + " mV I= * mA W= 1") << "row " << i;
    EXPECT_EQ(FormatRowStatus(r, currents, kLanguageRussian), "U= " + u + " мВ I= * мА W= 1") << "row " << i;
  }
  // The record of 20 mA keeps its U/I: 123.4 mV over 20 mA.
  std::size_t measured = 0;
  for (const MeasurementRow& r : m.Measurements) {
    if (r[col::U] == 123.4) {
      EXPECT_NEAR(r[col::UI], 6.17, 1e-12);
      ++measured;
    }
  }
  EXPECT_EQ(measured * kNoCurrent.size(), rows.size());
}

// The resistances an inversion text holds, as read from its "res" column.
std::vector<double> Resistances(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::istringstream header(line);
  std::vector<std::string> names;
  for (std::string w; header >> w;) names.push_back(w);
  const auto at = std::find(names.begin(), names.end(), "res") - names.begin();
  std::vector<double> out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> v;
    for (std::string w; words >> w;) v.push_back(w);
    if (static_cast<std::size_t>(at) < v.size()) out.push_back(StrToFloatChecked(v[static_cast<std::size_t>(at)]));
  }
  return out;
}

TEST_F(MissingValues, ARowWithoutACurrentKeepsNoUIThroughEverySaveOpenMergeAndExport) {
  SetMode(kSwitchRudMn);
  const std::span<const double> currents = controls.switchMode.Tables().CurrentList;
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("data.txt", RudData()), 2).done) << ::testing::PrintToString(prompt.Messages());
  ExpectNoTransferResistance(model, currents, "opened");
  // The import says which rows got no U/I, in the language of the window.
  const std::vector<std::size_t> none = RowsWithoutCurrent(model);
  RecordCurrents told;
  told.none = kNoCurrent.size();
  told.firstNoneRow = none.front();
  ASSERT_FALSE(prompt.Messages().empty());
  EXPECT_EQ(prompt.Messages().back(), RecordCurrentsText(told, kLanguageEnglish));

  // The protocol page recomputes every row when it is shown.
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) ComputeRowGeometry(i, model, currents);
  ExpectNoTransferResistance(model, currents, "recomputed");

  // Saved and opened again.
  ASSERT_TRUE(SaveByExtension(ctx, dir / "line.qkp").done);
  model = SurveyModel();
  ASSERT_TRUE(OpenCommand(ctx, dir / "line.qkp", 1).done);
  ExpectNoTransferResistance(model, currents, "opened again");

  // Added to itself, in the mode of another current list.
  SetMode(kSwitchUniversal);
  const std::span<const double> universal = controls.switchMode.Tables().CurrentList;
  ASSERT_TRUE(OpenCommand(ctx, dir / "line.qkp", 1).done);
  prompt.AnswerInput("0");
  ASSERT_TRUE(AddProjectFile(dir / "line.qkp", model, controls, prompt, settings).done);
  ExpectNoTransferResistance(model, universal, "added to a project");
  EXPECT_EQ(RowsWithoutCurrent(model).size(), 2 * kNoCurrent.size());

  // The inversion text holds no resistance made of a current of the list.
  prompt.AnswerInput("0");
  ASSERT_TRUE(SaveByExtension(ctx, dir / "line.q2d").done);
  for (const double r : Resistances(ReadFile(dir / "line.q2d"))) {
    EXPECT_TRUE(r == M || std::fabs(std::fabs(r) - 6.17) < 1e-9) << r;
  }
  // The Res2dInv file leaves them out as the user chooses, counted.
  prompt.AnswerYes();
  ASSERT_TRUE(SaveByExtension(ctx, dir / "line.dat").done);
  EXPECT_NE(prompt.asked().back().text.find(std::to_string(2 * kNoCurrent.size()) + " of the " +
                                            std::to_string(model.Measurements.size()) + " rows have none"),
            std::string::npos)
      << prompt.asked().back().text;
  EXPECT_TRUE(prompt.unexpected().empty()) << ::testing::PrintToString(prompt.unexpected());
}

// The message of the currents says which rows got U/I of the file's current and
// which none, in both languages, one or several of each.
TEST(RecordCurrentsText, SaysWhichRowsGotUIAndWhichNone) {
  struct Case {
    RecordCurrents c;
    const char* english;
    const char* russian;
  } cases[] = {
      {{1, 0.003, 0, 0},
       "For 1 measurement the current of the file (3 mA) is not in the current list: the nearest current of the list "
       "is chosen, U/I is computed with the current of the file.",
       "Для 1 измерения ток из файла (3 мА) не найден в списке токов: выбран ближайший ток списка, U/I вычислено по "
       "току из файла."},
      {{0, M, 1, 2},
       "For 1 measurement (protocol row 3) the file gives no current (\"*\" or 0 mA, the switch's mark of a current "
       "it does not know): it has no U/I and no apparent resistivity; the voltage is kept.",
       "Для 1 измерения (строка протокола 3) файл не даёт тока («*» или 0 мА — так коммутатор отмечает неизвестный "
       "ток): U/I и кажущееся сопротивление не вычислены, напряжение сохранено."},
      {{2, 0.0015, 5, 0},
       "For 2 measurements the current of the file (1.500 mA and others) is not in the current list: the nearest "
       "current of the list is chosen, U/I is computed with the current of the file. For 5 measurements (protocol "
       "row 1 and others) the file gives no current (\"*\" or 0 mA, the switch's mark of a current it does not "
       "know): they have no U/I and no apparent resistivity; the voltage is kept.",
       "Для 2 измерений ток из файла (1.500 мА и др.) не найден в списке токов: выбран ближайший ток списка, U/I "
       "вычислено по току из файла. Для 5 измерений (строка протокола 1 и др.) файл не даёт тока («*» или 0 мА — "
       "так коммутатор отмечает неизвестный ток): U/I и кажущееся сопротивление не вычислены, напряжение "
       "сохранено."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordCurrentsText(c.c, kLanguageEnglish), c.english);
    EXPECT_EQ(RecordCurrentsText(c.c, kLanguageRussian), c.russian);
    // No text says "* mA" of a current.
    EXPECT_EQ(RecordCurrentsText(c.c, kLanguageEnglish).find("* mA"), std::string::npos);
  }
  EXPECT_TRUE(RecordCurrentsText({}, kLanguageEnglish).empty());
}

// ---------------------------------------------------------------- undefined K

// A pole file whose remote electrodes stand where electrodes of the line stand.
struct PoleSurvey {
  int type;          // 2 pole-pole, 6 pole-dipole
  bool approximate;  // "Approximate Geometric factor used"
  double c2, p2;     // x of the remote electrodes (p2 of the pole-pole only)
};

std::string PoleFileText(const PoleSurvey& s, std::size_t& count) {
  std::string data;
  count = 0;
  for (int a = 1; a <= 4; ++a) {
    for (int k = 0; k + a <= 24; ++k, ++count) {
      const double x = k + a / 2.0;  // midpoints
      if (s.type == 2) {
        data += std::to_string(x) + " " + std::to_string(a) + " " + std::to_string(10 + (k % 7) * 0.25) + "\n";
      } else {
        data += std::to_string(k + (a + 1) / 2.0) + " 1 " + std::to_string(a) + " " +
                std::to_string(10 + (k % 5) * 0.5) + "\n";
      }
    }
  }
  std::string block = "Remote electrodes included\nC2 remote electrode X, Y and Z location\n" +
                      std::to_string(s.c2) + ",0,0\n";
  if (s.type == 2) block += "P2 remote electrode X, Y and Z location\n" + std::to_string(s.p2) + ",0,0\n";
  block += s.approximate ? "Approximate Geometric factor used\n" : "Exact Geometric factor used\n";
  return "Remote electrodes on the line\n1.0\n" + std::to_string(s.type) + "\n" + block + std::to_string(count) +
         "\n1\n0\n" + data + "0\n0\n0\n0\n";
}

// The rows two of whose electrodes stand at one place (a remote electrode where one
// of the line stands): K is undefined.
bool Coinciding(const SurveyModel& m, const MeasurementRow& r) {
  auto place = [&](int c) -> const elecrec* {
    const int e = r.Int(c);
    return e < 0 ? nullptr : &m.Electrodes[static_cast<std::size_t>(e)];
  };
  auto same = [](const elecrec* a, const elecrec* b) {
    return a != nullptr && b != nullptr && a->x == b->x && a->y == b->y && a->z == b->z;
  };
  for (int a = col::A; a <= col::N; ++a) {
    for (int b = a + 1; b <= col::N; ++b) {
      if (same(place(a), place(b))) return true;
    }
  }
  return false;
}

struct RowValues {
  double k, ui, rho;
};

std::vector<RowValues> ValuesOf(const SurveyModel& m) {
  std::vector<RowValues> v;
  for (const MeasurementRow& r : m.Measurements) v.push_back({r[col::K], r[col::UI], r[col::Rho]});
  return v;
}

TEST_F(MissingValues, AnUndefinedKIsSaidUndefinedAtTheOpenAfterEditsAndRoundTrips) {
  const PoleSurvey surveys[] = {
      {2, false, 10, 20}, {2, true, 10, 20}, {2, false, 3.5, 13}, {2, true, 0, 24},
      {6, false, 10, 0},  {6, true, 7, 0},   {6, false, 20, 0},
  };
  for (const PoleSurvey& s : surveys) {
    SCOPED_TRACE(::testing::Message() << "type " << s.type << (s.approximate ? " approximate" : " exact") << " C2 "
                                      << s.c2 << " P2 " << s.p2);
    model = SurveyModel();
    prompt = ScriptedPrompt();
    std::size_t count = 0;
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, WriteFile("pole.dat", PoleFileText(s, count)), 2).done);
    ASSERT_EQ(model.Measurements.size(), count);
    std::size_t undefined = 0;
    for (const MeasurementRow& r : model.Measurements) {
      const bool coinciding = Coinciding(model, r);
      undefined += coinciding ? 1 : 0;
      if (coinciding) {
        EXPECT_EQ(r[col::K], M);
        EXPECT_EQ(r[col::UI], M) << "no U/I from the file's apparent resistivity";
        EXPECT_EQ(r[col::Rho], M);
      } else {
        EXPECT_TRUE(IsUsableFactor(r[col::K])) << r[col::K];
        EXPECT_LT(std::fabs(r[col::K]), 1e6) << "a real array's factor";
        EXPECT_NE(r[col::UI], M);
        EXPECT_NEAR(r[col::Rho], std::fabs(r[col::UI] * r[col::K]), 1e-9 * r[col::Rho]);
      }
    }
    EXPECT_GT(undefined, 0u);
    const std::vector<RowValues> opened = ValuesOf(model);

    // Recomputed (an edit, the protocol page shown), saved and opened again: the same
    // factors, of the same sign, and the same rows without one.
    for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
      ComputeRowGeometry(i, model, controls.switchMode.Tables().CurrentList);
    }
    ASSERT_TRUE(SaveByExtension(ctx, dir / "pole.qkp").done);
    model = SurveyModel();
    ASSERT_TRUE(OpenCommand(ctx, dir / "pole.qkp", 1).done);
    const std::vector<RowValues> again = ValuesOf(model);
    ASSERT_EQ(again.size(), opened.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].k == M, opened[i].k == M) << "row " << i;
      EXPECT_EQ(again[i].ui == M, opened[i].ui == M) << "row " << i;
      EXPECT_EQ(again[i].rho == M, opened[i].rho == M) << "row " << i;
      if (again[i].k != M) EXPECT_NEAR(again[i].k, opened[i].k, 1e-9 * std::fabs(opened[i].k)) << "row " << i;
    }

    // Every writer asks before it leaves them out, counting them alike; No writes
    // nothing.
    const std::string counted = " " + std::to_string(undefined) + " row";
    const std::string held = "The file would hold " + std::to_string(count - undefined) + " of the " +
                             std::to_string(count) + " rows.";
    for (const char* name : {"pole.dat", "pole.q2d", "pole.ip2"}) {
      SCOPED_TRACE(name);
      prompt = ScriptedPrompt();
      prompt.AnswerNo();
      std::filesystem::remove(dir / name);
      EXPECT_FALSE(SaveByExtension(ctx, dir / name).done);
      EXPECT_FALSE(std::filesystem::exists(dir / name));
      ASSERT_FALSE(prompt.asked().empty());
      const std::string& q = prompt.asked().back().text;
      EXPECT_NE(q.find(counted), std::string::npos) << q;
      EXPECT_NE(q.find("K is infinite or undefined"), std::string::npos) << q;
      EXPECT_NE(q.find(held), std::string::npos) << q;
      EXPECT_TRUE(prompt.asked().back().noByDefault);
    }
  }
}

// ---------------------------------------------------------------- places

TEST_F(MissingValues, APlaceThatIsNoFiniteNumberIsRefusedWithItsLine) {
  struct Reader {
    const char* name;
    int mode;
    int filter;
    std::string text;  // "@" stands for the word
    std::size_t line;
  };
  const std::string pole = "Pole-pole\n1.0\n2\nRemote electrodes included\nC2 remote electrode X, Y and Z location\n";
  const Reader readers[] = {
      {"remote.dat", kSwitchUniversal, 2,
       pole + "@,0,0\nP2 remote electrode X, Y and Z location\n60,0,0\nExact Geometric factor used\n2\n1\n0\n"
              "0.5 1 10.1\n1.5 1 10.2\n0\n0\n0\n0\n",
       6},
      {"remote y.dat", kSwitchUniversal, 2,
       pole + "-25,@,0\nP2 remote electrode X, Y and Z location\n60,0,0\nExact Geometric factor used\n2\n1\n0\n"
              "0.5 1 10.1\n1.5 1 10.2\n0\n0\n0\n0\n",
       6},
      {"data.dat", kSwitchUniversal, 2, "Wenner\n1.0\n1\n2\n1\n0\n1.5 1 10.1\n@ 1 10.2\n0\n0\n0\n0\n", 8},
      {"general.dat", kSwitchUniversal, 2,
       "General\n1.0\n11\n0\nType of measurement\n0\n2\n1\n0\n4 0 0 1 0 2 0 3 0 10.1\n4 1 0 @ 0 3 0 4 0 10.2\n0\n0\n0\n0\n",
       11},
      {"line.q2d", kSwitchUniversal, 2, "c1 c2 p1 p2 res\n0 1 2 3 1.5\n1 2 @ 4 1.5\n", 3},
      {"off.q2d", kSwitchUniversal, 2, "c1x c2x p1x p2x c1y c2y p1y p2y res\n0 1 2 3 0 0 0 0 1.5\n1 2 3 4 0 @ 0 0 1.5\n", 3},
      {"line.csv", kSwitchUniversal, 2, "A,B,M,N,I,U,Q,Remark\n0,5,10,15,0.05,132,0.1,x\n5,@,15,20,0.05,51,0.1,x\n", 3},
      {"syscal.txt", kSwitchUniversal, 2,
       "Spa.1 Spa.2 Spa.3 Spa.4 Rho Dev. M Sp Vp In\n0 7.5 2.5 5 120.5 0.3 12.1 -4.2 250.2 100.1\n"
       "2.5 10 @ 7.5 118.2 0.5 11.9 -3.2 240.7 100.0\n",
       3},
      {"abem.txt", kSwitchUniversal, 2,
       "Project\tline 1\nA(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tVar(%)\n0\t15\t5\t10\t2.51\t100\t12.3\t1.5\n"
       "5\t20\t10\t@\t2.44\t100\t11.2\t0.8\n",
       4},
      {"tqip.dat", kSwitchUniversal, 2,
       "TQIP data set\nWindows t=20, 40\nc1 c2 p1 p2 res vp i sd sp mx ip1\n0 15 5 10 120.2 250.1 0.25 2 -3.1 12.1 36\n"
       "@ 20 10 15 118.7 240.3 0.25 1.5 -2.9 11.8 35\n",
       5},
      {"line.ip2", kSwitchUniversal, 2,
       "times 0.15\nC1  C2  P1  P2  res weight eta_a wm1\n0 2.5 5 7.5 -3.0 0.85 1.8 -0.04\n0 @ 7.5 10 -1.3 0.69 1.5 -0.01\n",
       4},
      {"line.swi", kSwitchZude64, 2, "# X Y Z\n1 0.00 0.00 0.00\n2 5.00 @ 0.00\n3 10.00 0.00 0.00\n# A B M N\n1 1 2 3 2\n",
       3},
  };
  for (const char* word : {"nan", "-inf", "Infinity", "1e400", "1.#INF"}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(::testing::Message() << r.name << " " << word);
      SetMode(r.mode);
      model = SurveyModel();
      prompt = ScriptedPrompt();
      std::string text = r.text;
      text.replace(text.find('@'), 1, word);
      FileContext ctx = Context();
      const FileCommandResult got = OpenCommand(ctx, WriteFile(r.name, text), r.filter);
      EXPECT_FALSE(got.done);
      EXPECT_EQ(got.message, PlaceNotFiniteProblem(dir / r.name, r.line, word));
      EXPECT_TRUE(model.Measurements.empty());
    }
  }
  // The project's electrodes and a relief file are read the same way.
  SetMode(kSwitchUniversal);
  model = SurveyModel();
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("ok.q2d", "c1 c2 p1 p2 res\n0 1 2 3 1.5\n1 2 3 4 1.5\n"), 2).done);
  ASSERT_TRUE(SaveByExtension(ctx, dir / "ok.qkp").done);
  std::string project = ReadFile(dir / "ok.qkp");
  const std::size_t second = project.find('\n', project.find('\n', project.find('\n') + 1) + 1) + 1;
  const std::size_t x = project.find_first_not_of(' ', second);
  project.replace(x, project.find(' ', x) - x, "nan");
  const FileCommandResult opened = OpenCommand(ctx, WriteFile("bad.qkp", project), 1);
  EXPECT_FALSE(opened.done);
  EXPECT_EQ(opened.message, PlaceNotFiniteProblem(dir / "bad.qkp", 4, "nan"));
  std::vector<ReliefPoint> points;
  const Status relief = ReadReliefFile(WriteFile("relief.txt", "0 100\n5 inf\n10 102\n"), 3, points);
  EXPECT_FALSE(relief);
  EXPECT_EQ(relief.message(), PlaceNotFiniteProblem(dir / "relief.txt", 2, "inf"));
}

}  // namespace
}  // namespace missing_values
}  // namespace tarv

#include "files/rud_data_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

#include <cmath>
#include <string>
#include <vector>

#include "instruments/switch_modes.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::SameRows;

constexpr double M_ = MissingValue;

// Electrodes labelled 1..count at x = 5 (k - 1) on one profile; rows given by the
// labels of A, B, M, N (0: absent).
SurveyModel Survey(int count, std::initializer_list<std::array<int, 4>> rows) {
  SurveyModel m;
  m.Electrodes = testing::Line(count, 5);
  if (count == 0) return m;
  apr p = testing::ProfileFrom(m.Electrodes, 0);
  for (int k = 0; k < count; ++k) {
    m.Electrodes[static_cast<std::size_t>(k)].label = k + 1;
    p.electrodes.push_back(k);
  }
  m.Profiles = {p};
  for (const auto& q : rows) {
    MeasurementRow r = testing::Quad(q[0] - 1, q[1] - 1, q[2] - 1, q[3] - 1, 0);
    r[col::Selected] = 1;
    r[col::Current] = 1;
    m.Measurements.push_back(r);
  }
  return m;
}

// The five opening lines of an RUD data file, then the record lines.
std::string EraFile(const std::vector<std::string>& lines, std::string first = "ERA-VER-2.10 rud") {
  std::string s = first + "\r\n\r\n10.12.2026 14:05:33\r\nFile Line Station\r\n \r\n";
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A record line: file 1, line 1, station `station`, U, current in mA, method 3.
std::string Rec(int station, const std::string& u, const std::string& mA, int a, int b, int m, int n,
                const std::string& tail = "") {
  return "1 1 " + std::to_string(station) + " " + u + " " + mA + " Method 3 4.88 " + std::to_string(a) +
         " " + std::to_string(b) + " " + std::to_string(m) + " " + std::to_string(n) + tail;
}

// A chooser that records that it was shown and picks a set.
class PickSet final : public MeasurementSetChooser {
 public:
  explicit PickSet(int index = 0) : index_(index) {}
  bool ShowModal(MeasurementSetWindow& w) override {
    ++shown;
    checkBox2Shown = w.CheckBox2;
    if (index_ >= 0) w.ListBox1Index = index_;
    if (setCheckBox1) w.CheckBox1 = *setCheckBox1;
    if (setCheckBox2) w.CheckBox2 = *setCheckBox2;
    return ok;
  }
  int shown = 0;
  std::optional<bool> setCheckBox1, setCheckBox2;
  bool checkBox2Shown = false;
  bool ok = true;  // false: the window closed by its close box

 private:
  int index_;
};

struct Harness {
  SurveyModel model;
  DataImportSettings settings;
  MeasurementSetWindow window;
  PickSet chooser;
  ScriptedPrompt prompt;
  std::string bytes;
  bool newDataSet = false;
  ColumnTextLoader loader;

  explicit Harness(SurveyModel m, int mode = kSwitchRudMn, int pick = 0) : model(std::move(m)), chooser(pick) {
    settings.tables = SwitchModeTablesFor(mode);
    window.FormCreate(MakeSwitchModeSetup(mode, false));
    window.CheckBox2 = false;
  }
  DataImportResult Era() {
    DataImportCall call{bytes, "data.txt", model, settings, window, chooser, prompt, newDataSet, loader};
    return ImportEraData(call);
  }
  DataImportResult Meri() {
    DataImportCall call{bytes, "meri.txt", model, settings, window, chooser, prompt, false, {}};
    return ImportMeri24Data(call);
  }
};

TEST(RudDataLine, FieldsOfTheRecordLine) {
  struct Case {
    const char* line;
    bool record;
    bool malformed;
    double U, amps, A, B, M, N;
  };
  const Case cases[] = {
      {"1 2 15 123.40 20.0 Method 3 4.88 3 4 5 6", true, false, 123.4, 0.02, 3, 4, 5, 6},
      {"1 2 15 123.40 20.0 Method 4 4.88 3 255 5 6", true, false, 123.4, 0.02, 3, 255, 5, 6},
      // Only methods 3 and 4 are imported: the download writes any method.
      {"1 2 15 123.40 20.0 Method 1 4.88 3 4 5 6", false, false, 0, 0, 0, 0, 0, 0},
      {"1 2 15 Out of range 20.0 Method 3 4.88 3 4 5 6", true, false, M_, 0.02, 3, 4, 5, 6},
      {"1 2 15 OUT OF RANGE 0.5 Method 3 4.88 3 4 5 6", true, false, M_, 0.0005, 3, 4, 5, 6},
      {"1 2 15 10 100mA Method 3 4.88 3 4 5 6", true, false, 10, 0.1, 3, 4, 5, 6},
      {"1 2 15 10 20.0Am Method 3 4.88 3 4 5 6", true, false, 10, 0.02, 3, 4, 5, 6},
      {"1\t2\t15\t10\t5\tMethod\t3\t4.88\t3\t4\t5\t6", true, false, 10, 0.005, 3, 4, 5, 6},
      // Too short to read: passed over instead of ending the import.
      {"1 2 15 123.4 20.0 Method 3 4.88 3 4", false, true, 0, 0, 0, 0, 0, 0},
      {"1 2 15", false, true, 0, 0, 0, 0, 0, 0},
      {"1 2 15 1 2 Method 3 4.88 3 4 5 OUT", true, false, 1, 0.002, 3, 4, 5, M_},
      {"File Line Station U[mV]", false, false, 0, 0, 0, 0, 0, 0},
      {"", false, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool malformed = false;
    const std::optional<EraDataRecord> r = ReadEraDataLine(c.line, &malformed);
    EXPECT_EQ(r.has_value(), c.record);
    EXPECT_EQ(malformed, c.malformed);
    if (!r) continue;
    EXPECT_EQ(r->file, 1);
    EXPECT_EQ(r->line, 2);
    EXPECT_EQ(r->station, 15);
    EXPECT_EQ(r->U, c.U);
    EXPECT_DOUBLE_EQ(r->currentA, c.amps);
    EXPECT_EQ(r->A, c.A);
    EXPECT_EQ(r->B, c.B);
    EXPECT_EQ(r->M, c.M);
    EXPECT_EQ(r->N, c.N);
    EXPECT_EQ(r->quality, M_);
    EXPECT_EQ(r->ip, M_);
  }
}

TEST(RudDataLine, QualityAndIpFromHarmonics) {
  struct Case {
    const char* harmonics;
    double quality, ip;
  };
  const Case cases[] = {
      {" 30 9 5.5 1", 0.9, (27.5 - 30) / 27.5 * 100},
      // No IP value without a non-zero U3.
      {" 30 9 0 1", 0.9, M_},
      {" 30 9", 0.9, M_},
      {" 30 9 * 1", 0.9, M_},
      // 0/0 is no quality.
      {" 0 0 5 1", M_, 100},
      {" 30", M_, M_},
      {" * 9 5.5 1", M_, M_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.harmonics);
    const auto r = ReadEraDataLine(Rec(1, "10", "20.0", 1, 2, 3, 4, c.harmonics));
    ASSERT_TRUE(r);
    if (c.quality == M_) {
      EXPECT_EQ(r->quality, M_);
    } else {
      EXPECT_NEAR(r->quality, c.quality, 1e-15);
    }
    if (c.ip == M_) {
      EXPECT_EQ(r->ip, M_);
    } else {
      EXPECT_NEAR(r->ip, c.ip, 1e-12);
    }
  }
}

TEST(RudDataFile, FirstLineKeywordOpeningLinesAndSwitchNumbers) {
  for (const char* first : {"ERA-VER-2.10 rud", "brelvane data", "xx Era", "BRELVANE"}) {
    const auto f = ReadEraDataFile(EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)}, first));
    ASSERT_TRUE(f) << first;
    EXPECT_EQ(f->records.size(), 1u);
  }
  EXPECT_FALSE(ReadEraDataFile(EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)}, "RUD data")));
  EXPECT_FALSE(ReadEraDataFile(""));

  // Lines 2 to 5 are not read, whatever they hold; LF line ends are read too.
  std::string s = "era\n" + Rec(1, "1", "1", 9, 9, 9, 9) + "\n" + Rec(2, "1", "1", 9, 9, 9, 9) + "\n\n\n" +
                  Rec(3, "1", "1", 1, 255, 2, 3) + "\n" + "1 1 4 1 1 Method 3\n" + Rec(4, "1", "1", 2, 3, 4, 5) + "\n";
  const auto f = ReadEraDataFile(s);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->records.size(), 2u);
  EXPECT_EQ(f->records[0].station, 3);
  EXPECT_EQ(f->records[1].station, 4);
  EXPECT_EQ(f->switchNumbers, 5u);  // 1 2 3 4 5; 255 is no switch number
  EXPECT_TRUE(f->absentElectrode);
  EXPECT_EQ(f->skippedLines, 1u);
}

TEST(RudDataFile, MeasurementSets) {
  auto sets = [](std::initializer_list<std::array<double, 3>> fls) {
    std::vector<EraDataRecord> r;
    for (const auto& v : fls) {
      EraDataRecord x;
      x.file = v[0];
      x.line = v[1];
      x.station = v[2];
      r.push_back(x);
    }
    std::vector<std::string> lines;
    for (const RecordSet& s : SplitEraSets(r)) lines.push_back(RecordSetLine(s));
    return lines;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sets({{2, 1, 10}, {2, 1, 11}, {2, 1, 12}}), V({"Профиль 2 измерения 1-3 3"}));
  // A station jump of 2 starts a new set, so do a new line or file number.
  EXPECT_EQ(sets({{2, 1, 10}, {2, 1, 12}}), V({"Профиль 2 измерения 1-1 1", "Профиль 2 измерения 2-2 1"}));
  EXPECT_EQ(sets({{2, 1, 10}, {2, 1, 10}, {2, 1, 9}}), V({"Профиль 2 измерения 1-3 3"}));
  EXPECT_EQ(sets({{2, 1, 1}, {2, 2, 2}, {3, 2, 3}}),
            V({"Профиль 2 измерения 1-1 1", "Профиль 2 измерения 2-2 1", "Профиль 3 измерения 3-3 1"}));
  EXPECT_EQ(sets({}), V());

  std::vector<EraDataRecord> r(70);
  for (std::size_t k = 0; k < r.size(); ++k) {
    r[k].file = 2;
    r[k].line = k < 60 ? 1 : 2;
    r[k].station = k < 60 ? static_cast<double>(k + 1) : static_cast<double>(k - 59);
  }
  const auto s = SplitEraSets(r);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(RecordSetLine(s[0]), "Профиль 2 измерения 1-60 60");
  EXPECT_EQ(RecordSetLine(s[1]), "Профиль 2 измерения 61-70 10");
  SetMessageLanguage(kLanguageEnglish);
  EXPECT_EQ(RecordSetLine(s[1]), "Line 2 measurements 61-70 10");
  SetMessageLanguage(kLanguageRussian);
}

TEST(RudDataImport, AddModeFillsTheRowsOfTheRecordsElectrodes) {
  Harness h(Survey(10, {{5, 7, 8, 9}, {1, 2, 3, 4}, {7, 5, 8, 9}, {0, 2, 3, 4}}));
  h.bytes = EraFile({Rec(1, "50", "0.5", 7, 5, 8, 9), Rec(2, "20", "20.0", 255, 2, 3, 4),
                     Rec(3, "Out of range", "20.0", 1, 2, 3, 4), Rec(4, "99", "20.0", 1, 2, 4, 3)});
  // The records hold their currents: "Задать ток" is offered unticked.
  // An earlier resistivity must not come back as U/I for a row without U.
  h.model.Measurements[1][col::Rho] = 500;
  const MeasurementTable before = h.model.Measurements;
  const DataImportResult r = h.Era();
  EXPECT_FALSE(h.chooser.checkBox2Shown);
  ASSERT_EQ(r.status, DataImportStatus::Imported);
  EXPECT_TRUE(r.changes.Has(Change::RowValues));
  EXPECT_EQ(r.rowsFilled, 3u);
  // Counts agree and the currents are in the list: the one word is on the record
  // that no row takes and the row left without a voltage.
  EXPECT_EQ(h.prompt.Messages(),
            std::vector<std::string>{"Файл data.txt: значения строкам протокола дали 3 из 4 записей. Пропущено: 1:\n"
                                     "1 — с электродами (A B M N), которых нет ни в одной строке протокола, первая: "
                                     "1 2 4 3\n"
                                     "1 строка не получила напряжения: в записи его нет (OUT OF RANGE)."});
  EXPECT_EQ(h.prompt.asked().size(), 1u);
  const MeasurementTable& rows = h.model.Measurements;

  // A = 7, B = 5 is the first row with the pair 5, 7; the later one is untouched.
  EXPECT_EQ(rows[0][col::U], 50);
  EXPECT_EQ(rows[0][col::Current], 0);  // 0.5 mA
  EXPECT_EQ(rows[0][col::CurrentRead], 0.5);
  EXPECT_DOUBLE_EQ(rows[0][col::UI], 100);
  EXPECT_DOUBLE_EQ(rows[0][col::Rho], std::fabs(100 * rows[0][col::K]));
  EXPECT_EQ(rows[0][col::Weight], 1);
  EXPECT_EQ(rows[0][col::Selected], 0);
  EXPECT_NE(rows[0][col::Remeasure], M_);
  EXPECT_TRUE(SameRows({rows[2]}, {before[2]}));

  // U read as Out of range: no U, no U/I.
  EXPECT_EQ(rows[1][col::U], M_);
  EXPECT_EQ(rows[1][col::UI], M_);
  EXPECT_EQ(rows[1][col::Rho], M_);
  EXPECT_EQ(rows[1][col::Current], 6);
  EXPECT_EQ(rows[1][col::Selected], 0);

  // 255 stands for the absent A of a pole-dipole row.
  EXPECT_EQ(rows[3][col::U], 20);
  EXPECT_DOUBLE_EQ(rows[3][col::UI], 1);
  // M and N keep their order: 1 2 4 3 is no row.
}

TEST(RudDataImport, RecordsForTheSameRowKeepTheLastAndUnmatchedRecordsArePassedOver) {
  Harness h(Survey(6, {{1, 2, 3, 4}, {2, 3, 4, 5}}));
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4), Rec(2, "30", "20.0", 2, 1, 3, 4),
                     Rec(3, "40", "20.0", 5, 6, 1, 2)});
  h.prompt.AnswerYes();  // 3 records, 2 rows
  const DataImportResult r = h.Era();
  ASSERT_EQ(r.status, DataImportStatus::Imported);
  EXPECT_EQ(h.model.Measurements[0][col::U], 30);
  EXPECT_EQ(h.model.Measurements[1][col::U], M_);
  EXPECT_EQ(h.prompt.asked().at(0).text, Message(26));
  // Each record is taken or passed over once, and the user is told.
  EXPECT_EQ(r.tally.lines, 3u);
  EXPECT_EQ(r.tally.taken, 1u);
  EXPECT_EQ(r.tally.replaced, 1u);
  EXPECT_EQ(r.tally.noRow, 1u);
  EXPECT_EQ(r.tally.firstNoRow, "5 6 1 2");
  ASSERT_EQ(h.prompt.Messages().size(), 1u);
  EXPECT_EQ(h.prompt.Messages()[0], ImportTallyText(r.tally, "data.txt", ""));
}

std::vector<double> Voltages(const SurveyModel& m) {
  std::vector<double> u;
  for (const MeasurementRow& r : m.Measurements) u.push_back(r[col::U]);
  return u;
}

// A protocol that holds an electrode combination more than once had each row
// measured: the records of a combination fill its rows in table order, whatever the
// order of the rows and of the records (A and B either way round), and nothing is
// passed over. A record beyond its combination's rows replaces the last one's values
// and is told of.
TEST(RudDataImport, RepeatedRowsTakeTheRecordsOfTheirCombinationInTableOrder) {
  // Labels of A, B, M, N (0: absent, 255 in a record).
  const std::array<std::array<int, 4>, 3> kinds = {{{1, 2, 3, 4}, {0, 2, 5, 6}, {3, 4, 5, 6}}};
  std::vector<int> order = {0, 0, 0, 1, 1, 2};
  const auto label = [](int v) { return v == 0 ? 255 : v; };
  int orders = 0;
  do {
    ++orders;
    for (const char* records : {"in protocol order", "reversed", "A and B swapped"}) {
      SCOPED_TRACE(::testing::PrintToString(order) + ", records " + records);
      Harness h(Survey(8, {}));
      for (const int k : order) {
        const auto& q = kinds[static_cast<std::size_t>(k)];
        MeasurementRow r = testing::Quad(q[0] - 1, q[1] - 1, q[2] - 1, q[3] - 1, 0);
        r[col::Selected] = 1;
        r[col::Current] = 1;
        h.model.Measurements.push_back(r);
      }
      // Record k measures row `rowOf[k]`, U = 10 (k + 1).
      std::vector<std::size_t> rowOf(order.size());
      std::vector<std::string> lines;
      for (std::size_t k = 0; k < order.size(); ++k) {
        rowOf[k] = std::string(records) == "reversed" ? order.size() - 1 - k : k;
        const auto& q = kinds[static_cast<std::size_t>(order[rowOf[k]])];
        const bool swap = std::string(records) == "A and B swapped";
        lines.push_back(Rec(static_cast<int>(k + 1), std::to_string(10 * (k + 1)), "20.0", label(q[swap ? 1 : 0]),
                            label(q[swap ? 0 : 1]), q[2], q[3]));
      }
      h.bytes = EraFile(lines);
      // The j-th record of a combination gives the j-th row of it in table order.
      std::vector<double> expected(order.size(), M_);
      for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::size_t> rows, recs;
        for (std::size_t i = 0; i < order.size(); ++i) {
          if (order[i] == kind) rows.push_back(i);
        }
        for (std::size_t k = 0; k < order.size(); ++k) {
          if (order[rowOf[k]] == kind) recs.push_back(k);
        }
        ASSERT_EQ(rows.size(), recs.size());
        for (std::size_t j = 0; j < rows.size(); ++j) expected[rows[j]] = 10.0 * static_cast<double>(recs[j] + 1);
      }
      const DataImportResult r = h.Era();
      ASSERT_EQ(r.status, DataImportStatus::Imported);
      EXPECT_EQ(Voltages(h.model), expected);
      EXPECT_EQ(r.tally.taken, order.size());
      EXPECT_EQ(r.tally.passedOver(), 0u);
      EXPECT_TRUE(h.prompt.Messages().empty()) << h.prompt.Messages().front();
      EXPECT_TRUE(h.prompt.asked().empty());
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 60);

  // One record more for the first combination: it replaces the last row's values.
  Harness h(Survey(8, {{1, 2, 3, 4}, {3, 4, 5, 6}, {1, 2, 3, 4}}));
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4), Rec(2, "20", "20.0", 3, 4, 5, 6),
                     Rec(3, "30", "20.0", 2, 1, 3, 4), Rec(4, "40", "20.0", 1, 2, 3, 4)});
  h.prompt.AnswerYes();  // 4 records, 3 rows
  const DataImportResult r = h.Era();
  ASSERT_EQ(r.status, DataImportStatus::Imported);
  EXPECT_EQ(Voltages(h.model), (std::vector<double>{10, 20, 40}));
  EXPECT_EQ(r.tally.taken, 3u);
  EXPECT_EQ(r.tally.replaced, 1u);
  EXPECT_EQ(h.prompt.Messages(), std::vector<std::string>{ImportTallyText(r.tally, "data.txt", "")});
}

TEST(RudDataImport, RefusingADifferentCountChangesNothing) {
  Harness h(Survey(6, {{1, 2, 3, 4}, {2, 3, 4, 5}}));
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)});
  h.prompt.AnswerNo();
  const MeasurementTable before = h.model.Measurements;
  EXPECT_EQ(h.Era().status, DataImportStatus::Declined);
  EXPECT_TRUE(SameRows(h.model.Measurements, before));
}

TEST(RudDataImport, CurrentsOutsideTheListAreKeptAndGiveUI) {
  Harness h(Survey(6, {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}}));
  h.bytes = EraFile({Rec(1, "30", "3.0", 1, 2, 3, 4), Rec(2, "30", "1.5", 2, 3, 4, 5),
                     Rec(3, "30", "x", 3, 4, 5, 6)});
  ASSERT_EQ(h.Era().status, DataImportStatus::Imported);
  const MeasurementTable& rows = h.model.Measurements;
  // 3 mA: the nearest entry is 2 mA, but U/I uses the 3 mA that flowed.
  EXPECT_EQ(rows[0][col::Current], 3);
  EXPECT_EQ(rows[0][col::CurrentRead], 3);
  EXPECT_DOUBLE_EQ(rows[0][col::UI], 10);
  // 1.5 mA is in the list.
  EXPECT_EQ(rows[1][col::Current], 2);
  EXPECT_DOUBLE_EQ(rows[1][col::UI], 20);
  // No current at all: no U/I.
  EXPECT_EQ(rows[2][col::Current], M_);
  EXPECT_EQ(rows[2][col::UI], M_);
  // The list is as it was.
  EXPECT_EQ(h.settings.tables.CurrentList, SwitchModeTablesFor(kSwitchRudMn).CurrentList);
  // The message names the current outside the list, whose row has U/I, and the row
  // that has none.
  const auto messages = h.prompt.Messages();
  ASSERT_EQ(messages.size(), 1u);
  RecordCurrents told;
  told.off = 1;
  told.firstOffAmps = 0.003;
  told.none = 1;
  told.firstNoneRow = 2;
  EXPECT_EQ(messages[0], RecordCurrentsText(told, kLanguageRussian));
  EXPECT_NE(messages[0].find("(3 мА)"), std::string::npos);
  EXPECT_NE(messages[0].find("(строка протокола 3)"), std::string::npos);
}

// The switch's 0 mA is its mark of a current it does not know: a record of it gets
// no current index and no U/I, as one without a current does, and counts as no
// measured current where "Set current" is offered.
TEST(RudDataImport, ZeroMilliamperesIsNoCurrent) {
  for (const char* zero : {"0.0", "0", "0mA", "-1.5"}) {
    SCOPED_TRACE(zero);
    Harness h(Survey(6, {{0, 2, 3, 4}, {1, 2, 3, 4}}));
    h.bytes = EraFile({Rec(1, "30", zero, 255, 2, 3, 4), Rec(2, "30", zero, 1, 2, 3, 4)});
    ASSERT_EQ(h.Era().status, DataImportStatus::Imported);
    EXPECT_TRUE(h.chooser.checkBox2Shown) << "offered ticked: no record holds a current";
    h.window.CheckBox2 = false;
  }
  Harness h(Survey(6, {{5, 2, 3, 4}, {1, 2, 3, 4}}));
  h.bytes = EraFile({Rec(1, "30", "0.0", 5, 2, 3, 4), Rec(2, "20", "20.0", 1, 2, 3, 4)});
  ASSERT_EQ(h.Era().status, DataImportStatus::Imported);
  const MeasurementTable& rows = h.model.Measurements;
  EXPECT_EQ(rows[0][col::Current], M_);
  EXPECT_EQ(rows[0][col::CurrentRead], 0);
  EXPECT_EQ(rows[0][col::UI], M_);
  EXPECT_EQ(rows[0][col::Rho], M_);
  EXPECT_EQ(rows[0][col::U], 30);
  EXPECT_DOUBLE_EQ(rows[1][col::UI], 1);
  ASSERT_EQ(h.prompt.Messages().size(), 1u);
  EXPECT_NE(h.prompt.Messages()[0].find("(строка протокола 1)"), std::string::npos) << h.prompt.Messages()[0];
  EXPECT_EQ(h.prompt.Messages()[0].find("* мА"), std::string::npos) << h.prompt.Messages()[0];
}

// A record's measured current is kept unless the user chooses another: "Задать
// ток" starts ticked only for a file of absent electrodes whose records hold no
// current, and a row's U/I is its record's U over its record's current.
TEST(RudDataImport, TheMeasuredCurrentIsKeptUnlessTheUserSetsOne) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    bool ticked;                 // as the window opens
    std::optional<bool> choice;  // the user's, when the box is changed
    std::vector<double> current, UI;
  };
  const std::vector<Case> cases = {
      {"an absent electrode, 20 mA measured",
       {Rec(1, "100", "20.0", 255, 2, 3, 4), Rec(2, "30", "20.0", 1, 2, 3, 4)}, false, {}, {6, 6}, {5, 1.5}},
      {"no absent electrode", {Rec(1, "100", "20.0", 5, 2, 3, 4), Rec(2, "30", "20.0", 1, 2, 3, 4)}, false, {},
       {6, 6}, {5, 1.5}},
      {"a current outside the list kept as well",
       {Rec(1, "100", "3.0", 255, 2, 3, 4), Rec(2, "30", "20.0", 1, 2, 3, 4)}, false, {}, {3, 6}, {100.0 / 3, 1.5}},
      {"only some currents measured",
       {Rec(1, "100", "x", 255, 2, 3, 4), Rec(2, "30", "20.0", 1, 2, 3, 4)}, false, {}, {M_, 6}, {M_, 1.5}},
      {"no current measured, an absent electrode",
       {Rec(1, "100", "x", 255, 2, 3, 4), Rec(2, "30", "x", 1, 2, 3, 4)}, true, {}, {5, 5}, {10, 3}},
      {"no current measured, no absent electrode",
       {Rec(1, "100", "x", 5, 2, 3, 4), Rec(2, "30", "x", 1, 2, 3, 4)}, false, {}, {M_, M_}, {M_, M_}},
      {"the user sets 10 mA over the measured ones",
       {Rec(1, "100", "20.0", 255, 2, 3, 4), Rec(2, "30", "20.0", 1, 2, 3, 4)}, false, true, {5, 5}, {10, 3}},
      {"the user clears the offered box",
       {Rec(1, "100", "x", 255, 2, 3, 4), Rec(2, "30", "x", 1, 2, 3, 4)}, true, false, {M_, M_}, {M_, M_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first row's A is absent where the file says so, electrode 5 otherwise.
    const bool absent = c.records[0].find(" 255 ") != std::string::npos;
    Harness h(Survey(6, {{absent ? 0 : 5, 2, 3, 4}, {1, 2, 3, 4}}));
    h.bytes = EraFile(std::initializer_list<std::string>{c.records[0], c.records[1]});
    h.window.CheckBox2 = true;  // as the previous import left it
    h.window.ComboBox3Index = 5;  // 10 mA
    h.chooser.setCheckBox2 = c.choice;
    ASSERT_EQ(h.Era().status, DataImportStatus::Imported) << ::testing::PrintToString(h.prompt.Messages());
    EXPECT_EQ(h.chooser.checkBox2Shown, c.ticked);
    if (!c.choice) EXPECT_EQ(h.window.ComboBox3Enabled, c.ticked);
    for (std::size_t i = 0; i < 2; ++i) {
      const MeasurementRow& row = h.model.Measurements[i];
      EXPECT_EQ(row[col::Current], c.current[i]) << "row " << i;
      if (c.UI[i] == M_) {
        EXPECT_EQ(row[col::UI], M_) << "row " << i;
      } else {
        EXPECT_DOUBLE_EQ(row[col::UI], c.UI[i]) << "row " << i;
      }
    }
  }
}

// The window closed by its close box (or Escape) is a cancel: nothing is imported,
// nothing is said, whatever the window held.
TEST(RudDataImport, TheWindowsCloseBoxImportsNothing) {
  Harness h(Survey(6, {{0, 2, 3, 4}, {1, 2, 3, 4}}));
  h.bytes = EraFile({Rec(1, "100", "20.0", 255, 1, 2, 3), Rec(2, "30", "20.0", 1, 2, 3, 4)});
  h.chooser.ok = false;
  h.chooser.setCheckBox2 = true;
  const MeasurementTable before = h.model.Measurements;
  EXPECT_EQ(h.Era().status, DataImportStatus::Nothing);
  EXPECT_EQ(h.chooser.shown, 1);
  EXPECT_TRUE(SameRows(h.model.Measurements, before));
  EXPECT_TRUE(h.prompt.asked().empty());

  // A new data set: the column text is never loaded.
  Harness n(Survey(6, {}));
  n.bytes = h.bytes;
  n.chooser.ok = false;
  bool loaded = false;
  n.loader = [&](std::string_view) {
    loaded = true;
    return Status::Ok();
  };
  EXPECT_EQ(n.Era().status, DataImportStatus::Nothing);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(n.prompt.asked().empty());

}

TEST(RudDataImport, ChannelOffsetOfSwitchModeOneIsAddedBack) {
  SurveyModel m = Survey(70, {{30, 31, 33, 34}, {61, 25, 33, 34}, {6, 7, 33, 34}});
  m.Electrodes[60].remote = 1;  // label 61
  Harness h(std::move(m), kSwitchRudAbmn);
  h.settings.firstCurrentElectrode = 24;
  // As uploaded: cable electrodes 30, 31 and 25 are channels 6, 7 and 1; remote
  // electrode 61 keeps its number; M and N carry no offset.
  h.bytes = EraFile({Rec(1, "10", "20.0", 6, 7, 33, 34), Rec(2, "20", "20.0", 61, 1, 33, 34)});
  h.prompt.AnswerYes();
  ASSERT_EQ(h.Era().status, DataImportStatus::Imported);
  EXPECT_EQ(h.model.Measurements[0][col::U], 10);
  EXPECT_EQ(h.model.Measurements[1][col::U], 20);
  EXPECT_EQ(h.model.Measurements[2][col::U], M_);

  // In switch mode 0 the numbers are the electrodes' own.
  Harness h0(Survey(70, {{30, 31, 33, 34}, {6, 7, 33, 34}}));
  h0.settings.firstCurrentElectrode = 24;
  h0.bytes = EraFile({Rec(1, "10", "20.0", 6, 7, 33, 34)});
  h0.prompt.AnswerYes();
  ASSERT_EQ(h0.Era().status, DataImportStatus::Imported);
  EXPECT_EQ(h0.model.Measurements[0][col::U], M_);
  EXPECT_EQ(h0.model.Measurements[1][col::U], 10);
}

TEST(RudDataImport, TheWindowShowsTheFileAndItsSets) {
  Harness h(Survey(8, {{1, 2, 3, 4}, {2, 3, 4, 5}, {1, 3, 5, 8}}), kSwitchRudMn, 1);
  h.model.Measurements[2][col::Selected] = 0;
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4), Rec(5, "20", "20.0", 2, 3, 4, 5),
                     Rec(6, "30", "20.0", 1, 2, 3, 4), "1 1 7 1 1 Method 1 4.88 9 9 9 9"});
  h.prompt.AnswerYes();
  ASSERT_EQ(h.Era().status, DataImportStatus::Imported);
  const MeasurementSetWindow& w = h.window;
  EXPECT_EQ(h.chooser.shown, 1);
  EXPECT_EQ(w.caption, "Файл измерений - data.txt");
  EXPECT_EQ(w.Label3, "Текущий протокол - 3");
  EXPECT_EQ(w.Label4, "Количество повторов - 2");
  EXPECT_EQ(w.Label7, "");
  EXPECT_EQ(w.Label8, "Кол. электродов прот/файл 6/5");
  EXPECT_EQ(w.ListBox1, std::vector<std::string>({"Профиль 1 измерения 1-1 1", "Профиль 1 измерения 2-3 2"}));
  EXPECT_FALSE(w.Label2Visible || w.Label5Visible || w.Label6Visible || w.SpinEdit1Visible ||
               w.SpinEdit2Visible || w.CheckBox1Visible);
  EXPECT_FALSE(w.CheckBox2);
  // The second set was chosen: its records alone are imported.
  EXPECT_EQ(h.model.Measurements[0][col::U], 30);
  EXPECT_EQ(h.model.Measurements[1][col::U], 20);
  // The first set's record and the line of method 1 were passed over, and said so.
  EXPECT_EQ(h.prompt.Messages(),
            std::vector<std::string>{"Файл data.txt: значения строкам протокола дали 2 из 4 записей. Пропущено: 2:\n"
                                     "1 — метода 1, его импорт не принимает (принимаются методы 3 и 4)\n"
                                     "1 — из других сетов измерений, а не из выбранного (Профиль 1 измерения 2-3 2)"});
}

// A file of another switch, or another kind, says why nothing was imported; no set
// chosen changes nothing, without a word.
TEST(RudDataImport, AFileOfAnotherSwitchSaysWhyAndNoChoiceChangesNothing) {
  struct Case {
    std::string bytes;
    int pick;
    DataImportStatus status;
    std::string message;
  };
  const Case cases[] = {
      {EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)}, "RUD-VER"), 0, DataImportStatus::Failed,
       "Не удалось прочитать файл data.txt: строка 1: ожидалась идентификация коммутатора, строка со словом "
       "\"brelvane\" или \"era\", найдено \"RUD-VER\""},
      {"12.5 101.3\r\n12.5 101.3\r\n", 0, DataImportStatus::Failed,
       "Не удалось прочитать файл data.txt: строка 1: ожидалась идентификация коммутатора, строка со словом "
       "\"brelvane\" или \"era\", найдено \"12.5 101.3\""},
      {EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)}), 5, DataImportStatus::Nothing, ""},
  };
  for (const Case& c : cases) {
    Harness h(Survey(6, {{1, 2, 3, 4}}), kSwitchRudMn, c.pick);
    h.bytes = c.bytes;
    const MeasurementTable before = h.model.Measurements;
    const DataImportResult r = h.Era();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(SameRows(h.model.Measurements, before));
    EXPECT_TRUE(h.prompt.asked().empty()) << "the caller shows the message";
  }
  // Into an empty table (a new data set) alike.
  Harness h(Survey(6, {}), kSwitchRudMn, 0);
  h.bytes = cases[1].bytes;
  EXPECT_EQ(h.Era().message, cases[1].message);
}

// A file whose records give no row a value imports nothing and says why, how many
// records it passed over and where they are kept: the caller shows it.
TEST(RudDataImport, FilesWhoseRecordsGiveNoRowAValueSayWhy) {
  testing::MessageLanguageScope english(kLanguageEnglish);
  // What a download in switch mode 1 brings: 54 records of method 1.
  std::vector<std::string> method1;
  for (int k = 0; k < 54; ++k) {
    method1.push_back("1 1 " + std::to_string(k + 1) + " 12.3 20.0 Method 1 4.88 1 2 " + std::to_string(3 + k % 8) +
                      " " + std::to_string(4 + k % 8));
  }
  const auto file = [](const std::vector<std::string>& lines) {
    std::string s = EraFile({});
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool newSet;
    const char* said;
  };
  const Case cases[] = {
      {"records of method 1", file(method1), false,
       "Nothing was imported from the file data.txt: none of its 54 records gave a protocol row its values:\n"
       "54 of method 1, which the import does not take (it takes methods 3 and 4)\nKEPT"},
      {"other methods and a line cut short",
       EraFile({"1 1 1 10 20.0 Method 2 4.88 1 2 3 4", "1 1 2 10 20.0 Method 3", "1 1 3 10 20.0 Method 1 0 1 2 3 4",
                "1 1 4 10 20.0 Method 2 0 1 2 3 4"}),
       false,
       "Nothing was imported from the file data.txt: none of its 4 records gave a protocol row its values:\n"
       "3 of method 2, 1, which the import does not take (it takes methods 3 and 4)\n1 line too short to be read, the first "
       "is line 7\nKEPT"},
      {"no record at all", EraFile({}), false, "Nothing was imported from the file data.txt: it holds no record.\nKEPT"},
      {"electrodes no row has",
       EraFile({Rec(1, "10", "20.0", 5, 6, 7, 8), Rec(2, "10", "20.0", 1, 2, 3, 5), Rec(3, "1", "2", 4, 3, 2, 1)}), false,
       "Nothing was imported from the file data.txt: none of its 3 records gave a protocol row its values:\n"
       "3 records with electrodes (A B M N) that no protocol row has, the first 5 6 7 8\nKEPT"},
      {"a new set of no place", EraFile({"1 1 1 10 20.0 Method 3 4.88 x 2 3 4"}), true,
       "Nothing was imported from the file data.txt: none of its 1 record gave a protocol row its values:\n"
       "1 record with an electrode the new data set cannot place (no number)\nKEPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(Survey(6, {{1, 2, 3, 4}}), kSwitchRudAbmn);
    h.bytes = c.bytes;
    h.newDataSet = c.newSet;
    bool loaded = false;
    h.loader = [&](std::string_view) {
      loaded = true;
      return Status::Ok();
    };
    const MeasurementTable before = h.model.Measurements;
    h.prompt.AnswerYes();  // another count of records than rows
    DataImportCall call{h.bytes, "data.txt", h.model, h.settings, h.window, h.chooser, h.prompt, c.newSet, h.loader};
    call.kept = "KEPT";
    const DataImportResult r = ImportEraData(call);
    EXPECT_EQ(r.status, DataImportStatus::Failed);
    EXPECT_EQ(r.message, c.said);
    EXPECT_EQ(r.rowsFilled, 0u);
    EXPECT_TRUE(SameRows(h.model.Measurements, before));
    EXPECT_TRUE(h.prompt.Messages().empty()) << "the caller shows it";
    EXPECT_FALSE(loaded) << "no data set of nothing";
  }
}

TEST(RudDataImport, NewSetModeLoadsTheColumnTextAndFillsItsRows) {
  for (const bool emptyTable : {true, false}) {
    SCOPED_TRACE(emptyTable);
    Harness h(emptyTable ? Survey(0, {}) : Survey(6, {{1, 2, 3, 4}}), kSwitchRudAbmn);
    h.settings.spacingText = "1,25";
    h.settings.firstCurrentElectrode = 2;
    h.newDataSet = !emptyTable;
    h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4), Rec(2, "20", "20.0", 255, 2, 3, 255),
                       Rec(3, "30", "20.0", 2, 3, 4, 5), "1 1 4 40 20.0 Method 3 4.88 x 3 4 5"});
    std::string loaded;
    h.loader = [&](std::string_view text) {
      loaded = text;
      // A column text reader that builds one row per line in reverse order, with the
      // line's res value in the U/I column.
      h.model = Survey(10, {{5, 7, 3, 4}, {0, 7, 5, 0}, {3, 4, 5, 6}});
      for (std::size_t i = 0; i < 3; ++i) h.model.Measurements[i][col::UI] = static_cast<double>(2 - i);
      return Status::Ok();
    };
    const DataImportResult r = h.Era();
    ASSERT_EQ(r.status, DataImportStatus::Imported);
    EXPECT_TRUE(r.changes.Has(Change::RowSet));
    EXPECT_EQ(loaded,
              "c1 c2 p1 p2 res\r\n"
              "3.75 5 3.75 5 0\r\n"
              "* 5 3.75 * 1\r\n"
              "5 6.25 5 6.25 2\r\n");
    EXPECT_EQ(h.model.Measurements[0][col::U], 30);
    EXPECT_EQ(h.model.Measurements[1][col::U], 20);
    EXPECT_EQ(h.model.Measurements[2][col::U], 10);
    // The records hold their currents, absent electrodes among them: the 20 mA
    // measured gives U/I.
    EXPECT_DOUBLE_EQ(h.model.Measurements[2][col::UI], 0.5);
    EXPECT_EQ(h.model.Measurements[2][col::Current], 6);
  }
}

// The positions of the column text are the shortest plain decimals that read back as
// electrode number times spacing, as to_chars writes them: on grids of tenths and
// quarters, for odd spacings, for negative ones (electrode 0 then at "-0"), large and
// small ones.
TEST(RudDataImport, NewSetModePositionsAsToChars) {
  const char* spacings[] = {"5",     "1,25",  "0,1",   "0,3",    "-2,5", "-0,7",  "1e-7",
                            "3e15",  "1e20",  "7,123456789", "0",    "2,675", "1e300", "-1e16"};
  for (const char* spacing : spacings) {
    SCOPED_TRACE(spacing);
    Harness h(Survey(0, {}));
    h.settings.spacingText = spacing;
    std::vector<std::string> lines;
    for (int k = 0; k < 60; ++k) lines.push_back(Rec(k + 1, "10", "20.0", k, k + 1, k + 7, k + 100));
    h.bytes = EraFile({});
    for (const std::string& l : lines) h.bytes += l + "\r\n";
    std::string loaded;
    h.loader = [&](std::string_view text) {
      loaded = text;
      return Status::Ok();
    };
    h.Era();
    const double d = StrToFloatChecked(spacing);
    auto text = [](double v) {
      char buf[400];
      return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr);
    };
    std::string expected = "c1 c2 p1 p2 res\r\n";
    for (int k = 0; k < 60; ++k) {
      for (int e : {k, k + 1, k + 7, k + 100}) expected += text(e * d) + " ";
      expected += std::to_string(k) + "\r\n";
    }
    EXPECT_EQ(loaded, expected);
  }
}

// Each record goes to the first row whose res is its number; rows with other res
// values (halves, absent, NaN, numbers of no record) take none, and a record no row
// names is counted as not placed.
TEST(RudDataImport, NewSetModeRecordsGoToTheFirstRowOfTheirNumber) {
  Harness h(Survey(0, {}));
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4), Rec(2, "20", "20.0", 2, 3, 4, 5),
                     Rec(3, "30", "20.0", 3, 4, 5, 6)});
  const double nan = std::nan("");
  const double res[] = {1, 0.5, 1, -0.0, 7, nan, M_, 2.0000001};
  h.loader = [&](std::string_view) {
    h.model = Survey(10, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4},
                          {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}});
    for (std::size_t i = 0; i < std::size(res); ++i) h.model.Measurements[i][col::UI] = res[i];
    return Status::Ok();
  };
  const DataImportResult r = h.Era();
  ASSERT_EQ(r.status, DataImportStatus::Imported);
  EXPECT_EQ(r.rowsFilled, 2u);
  EXPECT_EQ(r.tally.unplaced, 1u) << "record 2: no row has res 2";
  const double u[] = {20, M_, M_, 10, M_, M_, M_, M_};
  for (std::size_t i = 0; i < std::size(u); ++i) EXPECT_EQ(h.model.Measurements[i][col::U], u[i]) << i;
}

TEST(RudDataImport, NewSetModeFailures) {
  Harness h(Survey(0, {}));
  h.bytes = EraFile({Rec(1, "10", "20.0", 1, 2, 3, 4)});
  h.loader = [](std::string_view) { return Status::Error("cannot read temp.tmp"); };
  DataImportResult r = h.Era();
  EXPECT_EQ(r.status, DataImportStatus::Failed);
  EXPECT_EQ(r.message, "cannot read temp.tmp");

  // A spacing box that holds no number places nothing, and says so in the window's
  // language.
  h.settings.spacingText = "abc";
  bool called = false;
  h.loader = [&](std::string_view) {
    called = true;
    return Status::Ok();
  };
  const struct {
    int language;
    const char* message;
  } said[] = {
      {kLanguageRussian,
       "Ничего не импортировано из файла data.txt: номера электродов коммутатора размещаются по шагу электродов, а "
       "в поле «Расстояние между электродами, м» не число: «abc»."},
      {kLanguageEnglish,
       "Nothing was imported from the file data.txt: the switch's electrode numbers are placed by the electrode "
       "spacing, and the box \"Spacing, m\" holds no number: \"abc\"."},
  };
  for (const auto& c : said) {
    testing::MessageLanguageScope language(c.language);
    r = h.Era();
    EXPECT_EQ(r.status, DataImportStatus::Failed);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(called);
  }
}

// ---- ZIRE-24 ------------------------------------------------------------------

TEST(Meri24, Quality) {
  struct Case {
    double Ua, Ub, q;
  };
  const Case cases[] = {{10, 9, 0.9}, {-10, -9, 1 - 1.0 / 9}, {10, -10, 0}, {0, 0, M_},
                        {9, 10, 0.9}, {0, -5, 0},           {5, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Ua) + " " + std::to_string(c.Ub));
    if (c.q == M_) {
      EXPECT_EQ(Meri24Quality(c.Ua, c.Ub), M_);
    } else {
      EXPECT_NEAR(Meri24Quality(c.Ua, c.Ub), c.q, 1e-15);
    }
  }
}

// A ZIRE-24 export: its title line, a header and the given lines.
std::string MeriFile(std::initializer_list<std::string> lines) {
  std::string s = Utf8ToCp1251("Данные МЭРИ-24\r\nN;Изм;Проф;a;b;c;Ua;Ub;Сост\r\n");
  for (const auto& l : lines) s += Utf8ToCp1251(l) + "\r\n";
  return s;
}

std::string MeriLine(int number, int profile, const std::string& ua, const std::string& ub,
                     const std::string& state = "вкл") {
  return "7;" + std::to_string(number) + ";" + std::to_string(profile) + ";0;0;0;" + ua + ";" + ub + ";" + state;
}

TEST(Meri24, TheWindowsCloseBoxImportsNothing) {
  Harness h(Survey(6, {{1, 2, 3, 4}, {2, 3, 4, 5}}));
  h.bytes = MeriFile({MeriLine(1, 1, "10", "9"), MeriLine(2, 1, "20", "20")});
  h.chooser.ok = false;
  const MeasurementTable before = h.model.Measurements;
  EXPECT_EQ(h.Meri().status, DataImportStatus::Nothing);
  EXPECT_EQ(h.chooser.shown, 1);
  EXPECT_TRUE(SameRows(h.model.Measurements, before));
  EXPECT_TRUE(h.prompt.asked().empty());
}

TEST(Meri24, ReaderTakesRecordLinesAndRepeats) {
  const auto f = ReadMeri24File(MeriFile({MeriLine(1, 3, "10", "9"), MeriLine(2, 3, "10,5", "9,5"),
                                          MeriLine(3, 3, "1", "1", "вкл."), MeriLine(4, 3, "1", "1", "выкл"),
                                          "7;5;3;0;0;ВКЛ", MeriLine(1, 3, "20", "18"), MeriLine(1, 4, "5", "5")}));
  ASSERT_TRUE(f);
  // "вкл." holds ВКЛ after upper-casing: a record; "выкл" does not.
  ASSERT_EQ(f->records.size(), 4u);
  EXPECT_EQ(f->repeats, 1u);
  EXPECT_EQ(f->skippedLines, 1u);
  EXPECT_EQ(f->firstSkippedLine, 7u) << "the title, the header, then \"7;5;3;0;0;ВКЛ\" fifth of the lines";
  EXPECT_EQ(f->records[0].Ua, 20);
  EXPECT_EQ(f->records[0].Ub, 18);
  EXPECT_EQ(f->records[1].Ua, 10.5);
  EXPECT_EQ(f->records[1].Ub, 9.5);
  EXPECT_EQ(f->records[2].number, 3);
  EXPECT_EQ(f->records[3].profile, 4);
  const auto sets = SplitMeri24Sets(f->records);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(RecordSetLine(sets[0]), "Профиль 3 измерения 1-3 3");
  EXPECT_EQ(RecordSetLine(sets[1]), "Профиль 4 измерения 4-4 1");

  EXPECT_FALSE(ReadMeri24File(Utf8ToCp1251("Данные\r\n") + MeriLine(1, 3, "10", "9")));
}

TEST(Meri24, NumbersCountedFromZeroOrOneFillTheSameRows) {
  for (const int base : {0, 1}) {
    SCOPED_TRACE(base);
    Harness h(Survey(8, {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}}));
    h.bytes = MeriFile({MeriLine(base, 2, "10", "9"), MeriLine(base + 1, 2, "20", "20"),
                        MeriLine(base + 2, 2, "30", "15")});
    const DataImportResult r = h.Meri();
    ASSERT_EQ(r.status, DataImportStatus::Imported);
    const MeasurementTable& rows = h.model.Measurements;
    EXPECT_EQ(rows[0][col::U], 10);
    EXPECT_NEAR(rows[0][col::Weight], 0.9, 1e-15);
    EXPECT_EQ(rows[1][col::U], 20);
    EXPECT_EQ(rows[2][col::U], 30);
    EXPECT_EQ(rows[2][col::Weight], 0.5);
    for (const MeasurementRow& row : rows) {
      EXPECT_EQ(row[col::Current], 1);  // the mode's default current
      EXPECT_DOUBLE_EQ(row[col::UI], row[col::U]);
      EXPECT_EQ(row[col::Selected], 0);
    }
    EXPECT_EQ(h.window.Label3, "Количество измерений - 3");
    EXPECT_EQ(h.window.Label7, "Количество повторов - 0");
    EXPECT_TRUE(h.window.CheckBox1Visible);
  }
}

TEST(Meri24, RemeasurementsFillTheSelectedRows) {
  SurveyModel m = Survey(12, {{1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}, {5, 6, 7, 8},
                              {6, 7, 8, 9}, {7, 8, 9, 10}, {8, 9, 10, 11}, {9, 10, 11, 12}, {1, 3, 5, 7}});
  for (auto& r : m.Measurements) r[col::Selected] = 0;
  m.Measurements[4][col::Selected] = 1;
  m.Measurements[9][col::Selected] = 1;
  Harness h(std::move(m));
  h.chooser.setCheckBox1 = true;
  h.window.CheckBox2 = true;
  h.window.ComboBox3Index = 4;
  h.bytes = MeriFile({MeriLine(1, 1, "10", "9"), MeriLine(2, 1, "20", "20"), MeriLine(3, 1, "5", "5")});
  h.prompt.AnswerYes();  // 3 records, 2 selected rows
  ASSERT_EQ(h.Meri().status, DataImportStatus::Imported);
  EXPECT_EQ(h.window.Label4, "Количество повторов - 2");
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const double u = i == 4 ? 10 : i == 9 ? 20 : M_;
    EXPECT_EQ(h.model.Measurements[i][col::U], u);
    if (u != M_) {
      EXPECT_EQ(h.model.Measurements[i][col::Current], 4);
    }
  }
}

TEST(Meri24, RepeatsKeepTheLaterLineAndOtherProfilesStayOut) {
  Harness h(Survey(8, {{1, 2, 3, 4}, {2, 3, 4, 5}}), kSwitchZude64, 0);
  h.bytes = MeriFile({MeriLine(1, 3, "10", "9"), MeriLine(5, 3, "1", "1"), MeriLine(5, 3, "2", "2"),
                      MeriLine(2, 4, "7", "7"), MeriLine(2, 3, "30", "30")});
  ASSERT_EQ(h.Meri().status, DataImportStatus::Imported);
  EXPECT_EQ(h.window.Label7, "Количество повторов - 1");
  EXPECT_EQ(h.window.ListBox1.size(), 3u);
  EXPECT_EQ(h.model.Measurements[0][col::U], 10);
  // Record 2 of profile 3 comes after profile 4's set but belongs to the chosen profile.
  EXPECT_EQ(h.model.Measurements[1][col::U], 30);
  // The repeat, the other profile's record and number 5 of two rows are told of.
  EXPECT_EQ(h.prompt.Messages(),
            std::vector<std::string>{"Файл meri.txt: значения строкам протокола дали 2 из 5 записей. Пропущено: 3:\n"
                                     "1 — из других сетов измерений, а не из выбранного (Профиль 3 измерения 1-2 2)\n"
                                     "1 — с номером измерения, которого нет среди строк протокола, первая: 5\n"
                                     "1 — для строки, которой значения дала и более поздняя запись (в строке она)"});
}

// Without the rows its records complete, or from a file that is no ZIRE-24 export,
// nothing is imported and the user is told why; refused consent changes nothing.
TEST(Meri24, WithoutRowsOrTitleSaysWhyAndNothingHappensWithoutConsent) {
  {
    Harness h(Survey(4, {}));
    h.bytes = MeriFile({MeriLine(1, 3, "10", "9")});
    const DataImportResult r = h.Meri();
    EXPECT_EQ(r.status, DataImportStatus::Failed);
    EXPECT_EQ(r.message,
              "Ничего не импортировано из файла meri.txt: данные МЭРИ-24 дополняют строки открытого протокола, а в "
              "нём нет строк; сначала откройте или создайте протокол.");
    EXPECT_EQ(h.chooser.shown, 0);
  }
  {
    Harness h(Survey(6, {{1, 2, 3, 4}}));
    h.bytes = std::string("no title\r\n\r\n") + MeriLine(1, 3, "10", "9");
    const MeasurementTable before = h.model.Measurements;
    const DataImportResult r = h.Meri();
    EXPECT_EQ(r.status, DataImportStatus::Failed);
    EXPECT_EQ(r.message,
              "Не удалось прочитать файл meri.txt: строка 1: ожидался заголовок файла данных МЭРИ-24, строка со "
              "словом \"МЭРИ\", найдено \"no title\"");
    EXPECT_EQ(h.chooser.shown, 0);
    EXPECT_TRUE(SameRows(h.model.Measurements, before));
  }
  // An export without a record says so.
  for (const std::string& bytes : {MeriFile({MeriLine(1, 3, "10", "9", "выключено!") + ";x"}), MeriFile({})}) {
    Harness h(Survey(6, {{1, 2, 3, 4}}));
    h.bytes = bytes;
    const MeasurementTable before = h.model.Measurements;
    const DataImportResult r = h.Meri();
    EXPECT_EQ(r.status, DataImportStatus::Failed);
    EXPECT_EQ(r.message, "Ничего не импортировано из файла meri.txt: в нём нет ни одной записи.");
    EXPECT_TRUE(SameRows(h.model.Measurements, before));
  }
  Harness h(Survey(6, {{1, 2, 3, 4}, {2, 3, 4, 5}}));
  h.bytes = MeriFile({MeriLine(1, 3, "10", "9")});
  h.prompt.AnswerNo();
  const MeasurementTable before = h.model.Measurements;
  EXPECT_EQ(h.Meri().status, DataImportStatus::Declined);
  EXPECT_TRUE(SameRows(h.model.Measurements, before));
}

}  // namespace
}  // namespace tarv

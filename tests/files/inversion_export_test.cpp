#include "files/inversion_export.h"
#include "files/res2dinv_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <vector>

#include "files_fixture.h"
#include "platform/long_real.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using testing::Quad;

class InversionExport : public testing::FilesTest {
 public:
  // Four electrodes at x = 0, 5, 10, 15 on flat ground.
  void SetUp() override {
    FilesTest::SetUp();
    model.Electrodes = testing::Line(4, 5);
  }

  MeasurementRow& AddRow(double a, double b, double m, double n, double ui, double weight,
                         double eta) {
    MeasurementRow r = Quad(a, b, m, n);
    r[col::UI] = ui;
    r[col::Weight] = weight;
    r[col::Eta] = eta;
    r[col::InvK] = ui * 2;
    model.Measurements.push_back(r);
    return model.Measurements.back();
  }

  FileCommandResult Export(const std::string& name, int surveyType, const std::string& start = "0") {
    prompt.AnswerInput(start);
    return ExportInversionFile(dir / name, model, surveyType, choices, prompt);
  }

  InversionExportChoices choices;
};

// A number in the long real form and its blank.
std::string L(double v) { return FormatLongReal(v) + " "; }

TEST_F(InversionExport, IppresFindsAnyChargeability) {
  EXPECT_FALSE(ippres(model.Measurements));
  AddRow(0, 1, 2, 3, 1, 1, MissingValue);
  EXPECT_FALSE(ippres(model.Measurements));
  AddRow(0, 1, 2, 3, 1, 1, 0.0);
  EXPECT_TRUE(ippres(model.Measurements));
}

TEST_F(InversionExport, ExtensionAndColumnNamesBySurveyType) {
  struct Case {
    int type;
    const char* name;
    const char* written;
    const char* header;
  };
  const Case cases[] = {
      {0, "a.txt", "a.q2d", "c1 c2 p1 p2 c1z c2z p1z p2z  tres  weight\r\n"},
      {3, "b.q3d", "b.q2d", "c1 c2 p1 p2 c1z c2z p1z p2z  tres  weight\r\n"},
      {1, "c", "c.q3d", "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z  tres  weight\r\n"},
      {4, "d.q2d", "d.q3d", "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z  tres  weight\r\n"},
      {2, "e.txt", "e.cht", "c1x c2x p1x p2x c1z c2z p1z p2z  tres  weight\r\n"},
  };
  // An empty table carries nothing: refused before anything is asked.
  for (const Case& c : cases) {
    const FileCommandResult r = ExportInversionFile(dir / c.name, model, c.type, choices, prompt);
    EXPECT_FALSE(r.done) << c.name;
    EXPECT_EQ(r.message, "The file " + std::string(c.written) + " was not written: the protocol has no rows.");
    EXPECT_FALSE(std::filesystem::exists(dir / c.written)) << c.name;
  }
  EXPECT_EQ(prompt.asked().size(), std::size(cases)) << "the refusals alone";
  AddRow(0, 1, 2, 3, MissingValue, 1, MissingValue);  // a plan
  for (const Case& c : cases) {
    ASSERT_TRUE(Export(c.name, c.type).done) << c.name;
    EXPECT_EQ(InversionFileName(dir / c.name, c.type), dir / c.written);
    const std::string text = ReadFile(dir / c.written);
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), c.header) << c.name;
  }
  EXPECT_TRUE(prompt.unexpected().empty());
}

TEST_F(InversionExport, DataLinesWithStartCoordinateAbsentElectrodesAndWeights) {
  model.Electrodes[1].y = 7;
  model.Electrodes[2].z = 2;
  AddRow(0, 1, 2, 3, 12.5, MissingValue, 2.5);
  AddRow(-1, 1, 2, 3, MissingValue, 0.5, MissingValue);
  AddRow(-1, 1, -1, 3, 1.5, 0.5, 1);
  // B off the line: the 2-D text, which keeps x and the depth, asks first.
  prompt.AnswerYes();
  ASSERT_TRUE(Export("s.q2d", 0, "100").done);
  ASSERT_FALSE(prompt.asked().empty());
  EXPECT_NE(prompt.asked().front().text.find("3 of the 3 rows to be written have electrodes off one line"),
            std::string::npos)
      << prompt.asked().front().text;
  const std::string expected2d =
      "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight eta_a\r\n" +
      L(100) + L(105) + L(110) + L(115) + L(0) + L(0) + L(2) + L(0) + L(-12.5) + "1 " + L(2.5) +
      "\r\n" +
      "* " + L(105) + L(110) + L(115) + "* " + L(0) + L(2) + L(0) + L(MissingValue) + L(0.5) +
      L(MissingValue) + "\r\n" +
      "* " + L(105) + "* " + L(115) + "* " + L(0) + "* " + L(0) + L(1.5) + L(0.5) + L(1) + "\r\n";
  EXPECT_EQ(ReadFile(dir / "s.q2d"), expected2d);
  // One literal line pins the number form and the single blank before the line end.
  // B off the line and M buried make this row's own K positive; the file puts B on
  // the line, where the dipole-dipole's K is negative: so is the resistance, and the
  // inversion reads a positive apparent resistivity.
  EXPECT_NE(ReadFile(dir / "s.q2d").find("-1.25000000000000E+0001 1  2.50000000000000E+0000 \r\n"),
            std::string::npos);

  ASSERT_TRUE(Export("s.q3d", 1, "100").done);
  const std::string text = ReadFile(dir / "s.q3d");
  const std::string secondRow = "* " + L(105) + L(110) + L(115) + "* " + L(7) + L(0) + L(0) +
                                "* " + L(0) + L(2) + L(0);
  EXPECT_NE(text.find("\r\n" + secondRow), std::string::npos) << text;
}

TEST_F(InversionExport, ValueColumnFollowsTheTable) {
  AddRow(0, 1, 2, 3, MissingValue, 1, MissingValue);
  ASSERT_TRUE(Export("t.q2d", 0).done);
  // No U/I anywhere: the synthetic U/I.
  EXPECT_NE(ReadFile(dir / "t.q2d").find(" tres "), std::string::npos);
  model.Measurements.back()[col::InvK] = 0.25;
  ASSERT_TRUE(Export("u.q2d", 0).done);
  // 1/K of a ground of 1 ohm m, with K's sign.
  EXPECT_NE(ReadFile(dir / "u.q2d").find(L(-0.25) + L(1) + "\r\n"), std::string::npos);
}

TEST_F(InversionExport, AStartCoordinateThatIsNoNumberWritesNothing) {
  AddRow(0, 1, 2, 3, 1, 1, MissingValue);
  for (const char* text : {"abc", "1..2", "5 m"}) {
    const FileCommandResult r = Export("x.q2d", 0, text);
    EXPECT_FALSE(r.done) << text;
    EXPECT_NE(r.message.find("start of line coordinate"), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.q2d"));
  }
  // A comma is read as the decimal point; Cancel keeps the default 0.
  ASSERT_TRUE(Export("y.q2d", 0, "1,5").done);
  EXPECT_NE(ReadFile(dir / "y.q2d").find("\r\n" + L(1.5) + L(6.5)), std::string::npos);
  prompt.AnswerCancel();
  ASSERT_TRUE(ExportInversionFile(dir / "z.q2d", model, 0, choices, prompt).done);
  EXPECT_NE(ReadFile(dir / "z.q2d").find("\r\n" + L(0) + L(5)), std::string::npos);
}

TEST_F(InversionExport, RowFilters) {
  struct Case {
    bool skipRemeasured, skipSelected;
    std::vector<double> written;  // U/I of the written rows
  };
  // U/I, re-measure flag, selection flag
  const double rows[][3] = {{1, 0, 0}, {2, 1, 0}, {3, MissingValue, 0}, {4, 0, 1}, {5, 0, MissingValue}};
  for (const auto& r : rows) {
    // Wenner (K > 0): the value is written as it is.
    MeasurementRow& row = AddRow(0, 3, 1, 2, r[0], 1, MissingValue);
    row[col::Remeasure] = r[1];
    row[col::Selected] = r[2];
  }
  const Case cases[] = {
      {false, false, {1, 2, 3, 4, 5}},
      {true, false, {1, 4, 5}},
      {false, true, {1, 2, 3}},
      {true, true, {1}},
  };
  for (const Case& c : cases) {
    choices.skipRemeasured = c.skipRemeasured;
    choices.skipSelected = c.skipSelected;
    for (int pass = 0; pass < 2; ++pass) {
      // pass 0: the inversion text, pass 1: the 2-D IP file
      const std::filesystem::path p = dir / (pass == 0 ? "f.q2d" : "f.ip2");
      std::filesystem::remove(p);
      if (pass == 0) {
        ASSERT_TRUE(Export("f.q2d", 0).done);
      } else {
        ASSERT_TRUE(ExportIP2d(p, model, choices, prompt).done);
      }
      std::string expected;
      for (double ui : c.written) expected += L(ui) + L(1);
      std::string found;
      const std::string text = ReadFile(p);
      for (double ui : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        if (text.find(L(ui) + L(1)) != std::string::npos) found += L(ui) + L(1);
      }
      EXPECT_EQ(found, expected) << c.skipRemeasured << c.skipSelected << pass;
    }
  }
}

TEST_F(InversionExport, GraphModeTakesTheFirstRowOfEachPoint) {
  const double data[][3] = {{2.5, 10, 1}, {7.5, 20, 2}, {2.5, 10, 3}, {7.5, 30, MissingValue}};
  for (const auto& d : data) {
    MeasurementRow& row = AddRow(0, 3, 1, 2, d[2], 1, MissingValue);
    row[col::ReceiverX] = d[0];
    row[col::Rho] = d[1];
    row[col::InvK] = 0.125;
  }
  choices.shownGraphsOnly = true;
  choices.parameterValue = [this](std::size_t i) { return model.Measurements[i][col::Rho]; };
  choices.graphPoints = {{7.5, 20}, {1, 1}, {2.5, 10}, {7.5, 30}, {7.5, 20}};
  ASSERT_TRUE(Export("g.q2d", 0).done);
  const std::string text = ReadFile(dir / "g.q2d");
  const std::string prefix = L(0) + L(15) + L(5) + L(10) + L(0) + L(0) + L(0) + L(0);
  // Row 4 has no U/I: absent in a file of " res " (its synthetic U/I would read
  // back as measured).
  const std::string end = L(1) + "\r\n";  // the weight
  EXPECT_EQ(text, "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight\r\n" + prefix + L(2) + end + prefix +
                      L(1) + end + prefix + L(MissingValue) + end + prefix + L(2) + end);
  // A plan's rows alone: a file of " tres ", each row its synthetic U/I.
  for (MeasurementRow& r : model.Measurements) r[col::UI] = MissingValue;
  ASSERT_TRUE(Export("t.q2d", 0).done);
  EXPECT_EQ(ReadFile(dir / "t.q2d"), "c1 c2 p1 p2 c1z c2z p1z p2z  tres  weight\r\n" + prefix + L(0.125) + end +
                                         prefix + L(0.125) + end + prefix + L(0.125) + end + prefix + L(0.125) +
                                         end);
  // No point of a shown curve: no row to write, nothing is asked or written.
  choices.graphPoints.clear();
  const FileCommandResult none = ExportInversionFile(dir / "h.q2d", model, 0, choices, prompt);
  EXPECT_FALSE(none.done);
  EXPECT_NE(none.message.find("every row is passed over by the choices"), std::string::npos) << none.message;
  EXPECT_FALSE(std::filesystem::exists(dir / "h.q2d"));
  EXPECT_EQ(prompt.asked().back().kind, ScriptedPrompt::Kind::Message);
}

TEST_F(InversionExport, ReliefSectionAndAppending) {
  // Two electrodes within 0.01 of each other are one relief point.
  model.Electrodes = testing::Line(2, 0.005);
  model.Electrodes[1].elevation = 0.001;
  AddRow(0, -1, 1, -1, 1, 1, MissingValue);
  ASSERT_TRUE(Export("r.q2d", 0).done);
  EXPECT_EQ(ReadFile(dir / "r.q2d").find("topo"), std::string::npos);

  model.Measurements.clear();
  AddRow(0, 3, 1, 2, 1, 1, MissingValue);
  model.Electrodes = testing::Line(4, 5);
  model.Electrodes[2].elevation = 1.5;
  model.TopoExtraLine = "n";
  prompt.AnswerInput("100").AnswerNo();  // replace the file
  ASSERT_TRUE(ExportInversionFile(dir / "r.q2d", model, 0, choices, prompt).done);
  const std::string relief = "topo^\r\n" + FormatLongReal(0) + " " + FormatLongReal(0) + "\r\n" +
                             FormatLongReal(5) + " " + FormatLongReal(0) + "\r\n" +
                             FormatLongReal(10) + " " + FormatLongReal(1.5) + "\r\n" +
                             FormatLongReal(15) + " " + FormatLongReal(0) + "\r\n";
  const std::string header = "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight\r\n";
  const std::string line = L(100) + L(115) + L(105) + L(110) + L(0) + L(0) + L(0) + L(0) + L(1) +
                           L(1) + "\r\n";
  EXPECT_EQ(ReadFile(dir / "r.q2d"), header + line + relief);

  // Appending: no header; the rows in the file's columns; relief again after them.
  model.TopoHeader = "topo#";
  model.TopoExtraLine = "extra";
  prompt.AnswerInput("100").AnswerYes();
  ASSERT_TRUE(ExportInversionFile(dir / "r.q2d", model, 0, choices, prompt).done);
  const std::string relief2 = "topo#\r\nextra\r\n" + relief.substr(7);
  const std::string appended = header + line + relief + line + relief2;
  EXPECT_EQ(ReadFile(dir / "r.q2d"), appended);

  // Rows with a chargeability have no column there: asked (No by default), and No
  // leaves the file; Yes replaces it with the rows in columns of their own.
  model.Measurements.back()[col::Eta] = 4;
  prompt.AnswerInput("100").AnswerNo();
  EXPECT_FALSE(ExportInversionFile(dir / "r.q2d", model, 0, choices, prompt).done);
  EXPECT_EQ(ReadFile(dir / "r.q2d"), appended);
  EXPECT_EQ(prompt.asked().back().text,
            "The file r.q2d is there already, but the rows to be written cannot be added to it in its own "
            "columns: the rows to be written have chargeabilities (eta), and it has no column for them (eta_a). "
            "Replace the file? (No: nothing is written)");
  EXPECT_TRUE(prompt.asked().back().noByDefault);
  prompt.AnswerInput("100").AnswerYes();
  ASSERT_TRUE(ExportInversionFile(dir / "r.q2d", model, 0, choices, prompt).done);
  EXPECT_EQ(ReadFile(dir / "r.q2d"), "c1 c2 p1 p2 c1z c2z p1z p2z  res  weight eta_a\r\n" +
                                         line.substr(0, line.size() - 2) + L(4) + "\r\n" + relief2);

  // Rows with relief appended to rows without a section: a topography line of no
  // point ends those first, so that the relief is the appended rows' alone.
  const elecarray hilly = model.Electrodes;
  model.Electrodes = testing::Line(4, 5);
  model.Measurements.back()[col::Eta] = MissingValue;
  prompt.AnswerInput("100");
  ASSERT_TRUE(ExportInversionFile(dir / "flat.q2d", model, 0, choices, prompt).done);
  model.Electrodes = hilly;
  prompt.AnswerInput("100").AnswerYes();
  ASSERT_TRUE(ExportInversionFile(dir / "flat.q2d", model, 0, choices, prompt).done);
  EXPECT_EQ(ReadFile(dir / "flat.q2d"), header + line + "topo^\r\n" + line + relief2);
  EXPECT_TRUE(prompt.unexpected().empty());
  EXPECT_TRUE(prompt.AllAnswersUsed());
}

TEST_F(InversionExport, ReadBackGivesTheSameElectrodesAndValues) {
  // Surface 2-D, surface 3-D and cross-hole: positions with y and depth.
  for (const int type : {0, 1, 2}) {
    model = SurveyModel();
    model.Electrodes = testing::Line(6, 2.5);
    for (std::size_t k = 0; k < 6; ++k) {
      if (type == 1) model.Electrodes[k].y = 0.5 * static_cast<double>(k % 3);
      if (type == 2) model.Electrodes[k].z = 1.25 * static_cast<double>(k % 2);
    }
    AddRow(0, 1, 2, 3, 12.5, 0.75, 2.5);
    AddRow(-1, 2, 3, 4, 0.03125, 1, MissingValue);
    AddRow(-1, 5, -1, 4, 7, 0.5, 1.25);
    AddRow(1, 2, 4, 5, MissingValue, 0.25, 3);
    const SurveyModel original = model;
    const std::string name = "back" + std::to_string(type) + ".txt";
    ASSERT_TRUE(Export(name, type).done);
    model = SurveyModel();
    controls.surveyType = type;
    // Read the way the open command does: on a draft, then committed.
    SurveyDraft d = StartDraft(model, controls, false);
    ReaderCall call{InversionFileName(dir / name, type), d, model, prompt, settings};
    ASSERT_TRUE(ReadColumnTextFile(call).loaded());
    CommitDraft(std::move(d), model, controls);
    ASSERT_EQ(model.Measurements.size(), original.Measurements.size());
    for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
      const MeasurementRow& a = original.Measurements[i];
      const MeasurementRow& b = model.Measurements[i];
      // The reader may order the electrodes of a pair by their new numbers.
      const auto at = [](const SurveyModel& m, const MeasurementRow& r, int c) {
        const std::int32_t e = r.Int(c);
        if (e == -1) return std::array<double, 3>{MissingValue, 0, 0};
        const elecrec& p = m.Electrodes[static_cast<std::size_t>(e)];
        return std::array<double, 3>{p.x, p.y, p.z};
      };
      const auto pair = [&](const SurveyModel& m, const MeasurementRow& r, int c1, int c2) {
        std::array<std::array<double, 3>, 2> p{at(m, r, c1), at(m, r, c2)};
        std::sort(p.begin(), p.end());
        return p;
      };
      EXPECT_EQ(pair(model, b, col::A, col::B), pair(original, a, col::A, col::B)) << type << i;
      EXPECT_EQ(pair(model, b, col::M, col::N), pair(original, a, col::M, col::N)) << type << i;
      for (int c : {col::UI, col::Weight, col::Eta}) {
        EXPECT_EQ(b[c], a[c]) << type << " " << i << " " << c;
      }
    }
  }
}

class Res2dInvExport : public InversionExport {};

// Every line of a file with chargeabilities holds one, and its readers take it as
// measured: rows without one are left out on Yes to a question that counts them
// and names the first; No (the default button) writes nothing.
TEST_F(Res2dInvExport, WholeFileWithIPAndRowsWithoutChargeability) {
  AddRow(0, 1, 2, 3, 12.5, 1, 2.5);
  AddRow(-1, 1, 2, 3, 1.5, 1, MissingValue);
  AddRow(-1, 1, -1, 3, 0.75, 1, 0.123);
  AddRow(0, 1, 2, 3, MissingValue, 1, 1.5);
  AddRow(0, 2, 1, 3, 3.25, 1, MissingValue);
  const std::string question =
      "The Res2dInv file: each of its lines holds a chargeability (eta), which an inversion takes as measured; 2 of "
      "the 4 rows to be written have none; the first is protocol row 2. Write the file without those rows (it "
      "would hold 2 of the 4 rows)? (No: nothing is written)";
  // The row without U/I (row 4) is asked about first.
  prompt.AnswerYes().AnswerNo();
  const FileCommandResult no = ExportRes2dInv(dir / "r.txt", model, "5", prompt);
  EXPECT_FALSE(no.done);
  EXPECT_EQ(no.message, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "r.dat"));
  ASSERT_EQ(prompt.asked().size(), 2u);
  EXPECT_NE(prompt.asked()[0].text.find("U/I); 1 of the 5 rows has none; the first is protocol row 4."),
            std::string::npos)
      << prompt.asked()[0].text;
  EXPECT_EQ(prompt.asked()[1].text, question);
  EXPECT_TRUE(prompt.asked()[1].noByDefault);

  prompt.AnswerYes().AnswerYes();
  ASSERT_TRUE(ExportRes2dInv(dir / "r.txt", model, "5", prompt).done);
  EXPECT_EQ(prompt.asked().back().text, question);
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(ReadFile(dir / "r.dat"),
            "Imported from TarvProtocol\r\n5\r\n11\r\n15\r\n"
            "Type of measurement (0=app. resistivity,1=resistance)\r\n1\r\n2\r\n1\r\n"
            "1\r\nChargeability\r\nmV/V\r\n0.0,1.0\r\n"
            "4 0 0  5 0  10 0  15 0  -12.500 25\r\n"
            "2 5 0  15 0  0.750 1.230\r\n"
            "0\r\n0\r\n0\r\n0\r\n0\r\n");

  // In Russian, with one row and the first named by its place in the table.
  testing::MessageLanguageScope russian(kLanguageRussian);
  model.Measurements[1][col::Eta] = 0.5;
  prompt.AnswerYes().AnswerNo();
  EXPECT_FALSE(ExportRes2dInv(dir / "r.txt", model, "5", prompt).done);
  EXPECT_EQ(prompt.asked().back().text,
            "Файл программы Res2dInv: в каждой его строке записывается поляризуемость (ηк), и инверсия принимает её "
            "за измеренную; у 1 из 4 записываемых строк поляризуемости нет; первая - строка протокола 5. Записать "
            "файл без этой строки (в него вошло бы 3 из 4 строк)? (Нет: файл не записывается)");
}

// Which rows lack a chargeability, and whether the file is one with chargeabilities
// at all: only the rows the file holds count, a survey whose chargeabilities are all
// 0 or absent is a file of resistances (nothing asked), and a row without U/I is
// not in the file either way.
TEST_F(Res2dInvExport, RowsWithoutChargeabilityAreCountedAmongTheRowsHeld) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 6>> rows;  // A B M N U/I eta
    const char* asked;                        // a part of the question; null: none asked
    std::size_t written;                      // rows in the file on Yes
    bool ip;                                  // a file with chargeabilities
  };
  const Case cases[] = {
      {"all chargeabilities 0 or absent", {{0, 1, 2, 3, 1, 0}, {0, 1, 2, 3, 2, MissingValue}}, nullptr, 2, false},
      {"the row without one has no U/I",
       {{0, 1, 2, 3, 1, 2}, {0, 1, 2, 3, MissingValue, MissingValue}}, nullptr, 1, true},
      {"a row the file cannot hold (A at M's place) is no row to ask about",
       {{0, 1, 2, 3, 1, 2}, {2, 1, 2, 3, 1, MissingValue}, {0, 1, 3, 2, 1, MissingValue}},
       "1 of the 2 rows to be written has none; the first is protocol row 3. Write the file without that row (it "
       "would hold 1 of the 2 rows)",
       1, true},
      {"a chargeability of 0 is one", {{0, 1, 2, 3, 1, 2}, {0, 1, 2, 3, 1, 0}, {0, 2, 1, 3, 1, MissingValue}},
       "1 of the 3 rows to be written has none; the first is protocol row 3", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    for (const auto& r : c.rows) AddRow(r[0], r[1], r[2], r[3], r[4], 1, r[5]);
    prompt = ScriptedPrompt();
    prompt.AnswerYes().AnswerYes();  // this question, and the geometry's
    std::filesystem::remove(dir / "h.dat");
    ASSERT_TRUE(ExportRes2dInv(dir / "h", model, "5", prompt).done) << ::testing::PrintToString(prompt.Messages());
    const bool asked = !prompt.asked().empty() && prompt.asked()[0].text.find("chargeability") != std::string::npos;
    if (c.asked == nullptr) {
      EXPECT_FALSE(asked) << prompt.asked()[0].text;
    } else {
      ASSERT_TRUE(asked);
      EXPECT_NE(prompt.asked()[0].text.find(c.asked), std::string::npos) << prompt.asked()[0].text;
    }
    // Read back: the rows kept, each with a chargeability where the survey has one.
    SurveyModel back;
    FileControls backControls;
    SurveyDraft d = StartDraft(back, backControls, false);
    ReaderCall call{dir / "h.dat", d, back, prompt, settings};
    ASSERT_TRUE(ImportRes2dInvDat(call).loaded());
    CommitDraft(std::move(d), back, backControls);
    ASSERT_EQ(back.Measurements.size(), c.written);
    for (const MeasurementRow& r : back.Measurements) {
      const bool found = std::any_of(c.rows.begin(), c.rows.end(), [&](const std::array<double, 6>& w) {
        // A file of resistances alone gives no chargeability back.
        return w[4] == std::fabs(r[col::UI]) && r[col::Eta] == (c.ip ? w[5] : MissingValue);
      });
      EXPECT_TRUE(found) << r[col::UI] << " " << r[col::Eta];
    }
  }
}

// The file holds measured rows only, and a row without U/I is left out only on Yes
// to a question that counts such rows among those the file can hold and names the
// first: No (the default button) writes nothing. Yes writes the measured rows.
TEST_F(Res2dInvExport, RowsWithoutUIAreLeftOutOnlyAsTheUserChooses) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 5>> rows;  // A B M N U/I
    const char* asked;                        // the question's counts; null: none asked
    std::size_t written;                      // rows in the file on Yes
    // After a Yes, the question that counts the rows whose K is undefined (the file
    // cannot hold them, measured or not), as every writer asks it; null: none.
    const char* leftOut = nullptr;
  };
  const Case cases[] = {
      {"every row measured", {{0, 1, 2, 3, 1}, {-1, 1, 2, 3, 2}}, nullptr, 2},
      {"one of three without", {{0, 1, 2, 3, 1}, {-1, 1, 2, 3, MissingValue}, {0, 2, 1, 3, 3}},
       "1 of the 3 rows has none; the first is protocol row 2. Write the file without that row (it would hold 2 "
       "of the 3 rows)",
       2},
      {"two without, the file cannot hold one of them (A at M's place)",
       {{0, 1, 2, 3, 1}, {2, 1, 2, 3, MissingValue}, {0, 1, 3, 2, MissingValue}, {0, 2, 1, 3, MissingValue}},
       "2 of the 3 rows have none; the first is protocol row 3. Write the file without those rows (it would "
       "hold 1 of the 3 rows)",
       1,
       "The Res2dInv file: 1 row is left out: at the places of its electrodes in the file K is infinite or "
       "undefined, and no inversion can use it; the first is protocol row 2. The file would hold 1 of the 2 "
       "rows."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    for (const auto& r : c.rows) AddRow(r[0], r[1], r[2], r[3], r[4], 1, MissingValue);
    for (bool yes : {false, true}) {
      prompt = ScriptedPrompt();
      if (c.asked != nullptr) yes ? prompt.AnswerYes() : prompt.AnswerNo();
      if (c.leftOut != nullptr && yes) prompt.AnswerYes();
      std::filesystem::remove(dir / "u.dat");
      const FileCommandResult r = ExportRes2dInv(dir / "u", model, "5", prompt);
      if (c.asked == nullptr) {
        EXPECT_TRUE(r.done);
        EXPECT_TRUE(prompt.asked().empty()) << prompt.asked()[0].text;
        break;
      }
      ASSERT_EQ(prompt.asked().size(), c.leftOut != nullptr && yes ? 2u : 1u);
      if (prompt.asked().size() == 2) {
        EXPECT_EQ(prompt.asked()[1].text.rfind(c.leftOut, 0), 0u) << prompt.asked()[1].text;
        EXPECT_TRUE(prompt.asked()[1].noByDefault);
      }
      const ScriptedPrompt::Asked& q = prompt.asked()[0];
      EXPECT_EQ(q.text.rfind("The Res2dInv file: it holds measured rows only (with a U/I); ", 0), 0u) << q.text;
      EXPECT_NE(q.text.find(c.asked), std::string::npos) << q.text;
      EXPECT_TRUE(q.noByDefault);
      EXPECT_EQ(r.done, yes);
      EXPECT_EQ(std::filesystem::exists(dir / "u.dat"), yes) << "written only on Yes";
      EXPECT_TRUE(prompt.Messages().empty()) << ::testing::PrintToString(prompt.Messages());
    }
    const std::string text = ReadFile(dir / "u.dat");
    EXPECT_NE(text.find("\r\n1\r\n" + std::to_string(c.written) + "\r\n1\r\n0\r\n"), std::string::npos) << text;
  }
  // In Russian.
  testing::MessageLanguageScope russian(kLanguageRussian);
  model.Measurements.clear();
  AddRow(0, 1, 2, 3, 1, 1, MissingValue);
  AddRow(-1, 1, 2, 3, MissingValue, 1, MissingValue);
  prompt = ScriptedPrompt();
  prompt.AnswerNo();
  EXPECT_FALSE(ExportRes2dInv(dir / "u", model, "5", prompt).done);
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].text,
            "Файл программы Res2dInv: в него записываются только измеренные строки (с U/I); у 1 из 2 строк U/I "
            "нет; первая - строка протокола 2. Записать файл без этой строки (в него вошло бы 1 из 2 строк)? (Нет: "
            "файл не записывается)");
}

TEST_F(Res2dInvExport, ReadBackGivesTheSameElectrodesAndValues) {
  // Values in the three decimals the file keeps; IP is written in mV/V.
  AddRow(0, 1, 2, 3, 12.5, 1, 2.5);
  AddRow(-1, 1, 2, 3, 1.5, 1, 0.125);
  AddRow(-1, 1, -1, 3, 0.75, 1, 1.5);
  AddRow(0, 2, 1, 3, 3.25, 1, 0.5);
  const SurveyModel original = model;
  ASSERT_TRUE(ExportRes2dInv(dir / "back.dat", model, "5", prompt).done);
  model = SurveyModel();
  SurveyDraft d = StartDraft(model, controls, false);
  ReaderCall call{dir / "back.dat", d, model, prompt, settings};
  ASSERT_TRUE(ImportRes2dInvDat(call).loaded());
  CommitDraft(std::move(d), model, controls);
  ASSERT_EQ(model.Measurements.size(), original.Measurements.size());
  const auto x = [](const SurveyModel& m, const MeasurementRow& r, int c) {
    const std::int32_t e = r.Int(c);
    return e == -1 ? MissingValue : m.Electrodes[static_cast<std::size_t>(e)].x;
  };
  const auto pair = [&](const SurveyModel& m, const MeasurementRow& r, int c1, int c2) {
    std::array<double, 2> p{x(m, r, c1), x(m, r, c2)};
    std::sort(p.begin(), p.end());
    return p;
  };
  // The reader may put the rows in another order: compare them as sets.
  const auto rows = [&](const SurveyModel& m) {
    std::vector<std::array<double, 6>> out;
    for (const MeasurementRow& r : m.Measurements) {
      const auto ab = pair(m, r, col::A, col::B);
      const auto mn = pair(m, r, col::M, col::N);
      out.push_back({ab[0], ab[1], mn[0], mn[1], r[col::UI], r[col::Eta]});
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(rows(model), rows(original));
}

TEST_F(Res2dInvExport, NumbersSpacingAndEmptySurvey) {
  // A file of 0 data points is none: without rows, and with a plan's rows alone.
  EXPECT_FALSE(ExportRes2dInv(dir / "e", model, "5", prompt).done);
  EXPECT_EQ(prompt.Messages().back(), "The file e.dat was not written: the protocol has no rows.");
  AddRow(0, 1, 2, 3, MissingValue, 1, MissingValue);
  EXPECT_FALSE(ExportRes2dInv(dir / "e", model, "5", prompt).done);
  EXPECT_EQ(prompt.Messages().back(),
            "The file e.dat was not written: no row holds a measured value (U/I), and this file holds "
            "measurements only.");
  EXPECT_FALSE(std::filesystem::exists(dir / "e.dat"));
  model.Measurements.clear();

  model.Electrodes[0].x = 2.5;
  model.Electrodes[0].elevation = 101.25;
  model.Electrodes[1].x = 0.05;
  AddRow(0, -1, 1, -1, 3, 1, MissingValue);
  const std::string text = [&] {
    EXPECT_TRUE(ExportRes2dInv(dir / "n.dat", model, "2,5", prompt).done);
    return ReadFile(dir / "n.dat");
  }();
  EXPECT_EQ(text.substr(0, text.find("\r\n11\r\n")), "Imported from TarvProtocol\r\n5")
      << "the median step along the line (2.45, 7.5, 5), not the box";
  EXPECT_NE(text.find("\r\n2 2.500 101.250  0.0500 0  3\r\n"), std::string::npos) << text;

  // The box gives the spacing only where the electrodes give none: the step to a
  // remote electrode is none.
  model.Electrodes.resize(2);
  model.Electrodes[1].remote = 1;
  model.Measurements.clear();
  AddRow(0, -1, 1, -1, 3, 1, MissingValue);
  struct Case {
    const char* typed;
    const char* line;  // the spacing line; null: refused
  };
  const Case cases[] = {{"5", "5"}, {"2,5", "2.500"}, {" 0.5", "0.500"}, {"five", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "n.dat");
    const FileCommandResult r = ExportRes2dInv(dir / "n.dat", model, c.typed, prompt);
    ASSERT_EQ(r.done, c.line != nullptr) << c.typed;
    if (c.line == nullptr) {
      EXPECT_NE(r.message.find("electrode spacing"), std::string::npos) << r.message;
      EXPECT_FALSE(std::filesystem::exists(dir / "n.dat"));
      continue;
    }
    const std::string written = ReadFile(dir / "n.dat");
    EXPECT_EQ(written.substr(0, written.find("\r\n11\r\n")),
              std::string("Imported from TarvProtocol\r\n") + c.line);
  }
}

// A survey on relief: the spacing is the step along the line, not the slope
// distance; U/I of any size read back within 1e-6; a survey without chargeability
// is a file of resistances.
TEST_F(Res2dInvExport, ReliefSmallValuesAndNoChargeability) {
  const double elevations[] = {100, 101.6, 103.1, 102.2};
  for (std::size_t k = 0; k < 4; ++k) model.Electrodes[k].elevation = elevations[k];
  const double values[] = {0.123456789, 0.0034567891, 1.2345678, 98765.4321, 0.5};
  for (double v : values) AddRow(0, 1, 2, 3, v, 1, 0);
  AddRow(-1, 1, 2, 3, 2, 1, MissingValue);
  ASSERT_TRUE(ExportRes2dInv(dir / "relief.dat", model, "5.22", prompt).done);
  const std::string text = ReadFile(dir / "relief.dat");
  EXPECT_EQ(text.rfind("Imported from TarvProtocol\r\n5\r\n11\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n6\r\n1\r\n0\r\n4 0 100  5 101.600  10 103.100  15 102.200  "),
            std::string::npos)
      << "no IP flag, and no chargeability column: " << text;

  model = SurveyModel();
  SurveyDraft d = StartDraft(model, controls, false);
  ReaderCall call{dir / "relief.dat", d, model, prompt, settings};
  ASSERT_TRUE(ImportRes2dInvDat(call).loaded());
  CommitDraft(std::move(d), model, controls);
  std::vector<double> back;
  for (const MeasurementRow& r : model.Measurements) {
    EXPECT_EQ(r[col::Eta], MissingValue);
    back.push_back(r[col::UI]);
  }
  std::vector<double> expected(std::begin(values), std::end(values));
  expected.push_back(2);
  std::sort(back.begin(), back.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(back.size(), expected.size());
  for (std::size_t k = 0; k < back.size(); ++k) {
    EXPECT_LE(std::fabs(back[k] - expected[k]), 1e-6 * expected[k]) << back[k] << " " << expected[k];
  }
}

// Negative whole numbers carry a point ("-80.0"), for readers of the format that
// take a sign only from a number written with one; positive whole numbers stay
// integers; the program reads either form.
TEST_F(Res2dInvExport, NegativeWholeNumbersCarryAPoint) {
  for (elecrec& e : model.Electrodes) {
    e.x -= 80;  // -80, -75, -70, -65
    e.elevation = -3;
  }
  AddRow(0, 3, 1, 2, -7, 1, -2);  // Wenner (K > 0) measured with the wrong sign
  AddRow(0, 1, 2, 3, 7, 1, 2);    // dipole-dipole (K < 0)
  AddRow(-1, 1, 2, 3, -0.5, 1, -0.25);
  ASSERT_TRUE(ExportRes2dInv(dir / "minus.dat", model, "5", prompt).done);
  const std::string text = ReadFile(dir / "minus.dat");
  const char* const lines[] = {
      "\r\n4 -80.0 -3.0  -65.0 -3.0  -75.0 -3.0  -70.0 -3.0  -7.0 -20.0\r\n",
      "\r\n4 -80.0 -3.0  -75.0 -3.0  -70.0 -3.0  -65.0 -3.0  -7.0 20\r\n",
      "\r\n3 -75.0 -3.0  -70.0 -3.0  -65.0 -3.0  -0.500 -2.500\r\n",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  // The same file with the negative whole numbers as integers reads alike.
  const std::string integers = std::regex_replace(text, std::regex("(-[0-9]+)\\.0([ \r])"), "$1$2");
  ASSERT_EQ(integers.find("-80 -3  -65 -3"), text.find("-80.0 -3.0  -65.0 -3.0")) << integers;
  std::vector<std::vector<double>> read;
  for (const std::string& bytes : {text, integers}) {
    const std::filesystem::path file = WriteFile("read.dat", bytes);
    SurveyModel m;
    SurveyDraft d = StartDraft(m, controls, false);
    ReaderCall call{file, d, m, prompt, settings};
    ASSERT_TRUE(ImportRes2dInvDat(call).loaded()) << bytes;
    CommitDraft(std::move(d), m, controls);
    std::vector<double> values = testing::Field(m.Electrodes, &elecrec::x);
    for (const MeasurementRow& r : m.Measurements) values.insert(values.end(), {r[col::UI], r[col::Eta]});
    read.push_back(values);
  }
  EXPECT_EQ(read[0], read[1]);
  EXPECT_EQ(read[0].front(), -80);
}

class IP2dExport : public InversionExport {};

TEST_F(IP2dExport, TimesColumnsAndWindowValues) {
  model.IPWindows = {{0.01, 0.02}, {0.02, 0.05}};
  MeasurementRow& r = AddRow(0, 1, 2, 3, 0.5, MissingValue, 3);
  r[col::IPWindow(1)] = 10;
  MeasurementRow& s = AddRow(-1, 1, 2, 3, 2, 0.5, MissingValue);
  s[col::IPWindow(1)] = 10;
  s[col::IPWindow(2)] = 4;
  MeasurementRow& t = AddRow(-1, 1, -1, 3, MissingValue, 0.5, 2);
  t[col::IPWindow(1)] = 10;
  ASSERT_TRUE(ExportIP2d(dir / "w", model, choices, prompt).done);
  EXPECT_EQ(ReadFile(dir / "w"),
            "times " + L(0.02) + L(0.05) + "\r\n" +
                "C1  C2  P1  P2  res weight eta_a wm1 wm2 \r\n" +
                L(0) + L(5) + L(10) + L(15) + L(-0.5) + "1 " + L(3) +
                "-5.00000000000000E-0002 * \r\n" +
                // C2 with P1 nearer than P2: K < 0 in these columns.
                "* " + L(5) + L(10) + L(15) + L(-2) + L(0.5) + L(MissingValue) + "* * \r\n" +
                // Without U/I no window value can be computed.
                "* " + L(5) + "* " + L(15) + L(MissingValue) + L(0.5) + L(2) + "* * \r\n");
}

TEST_F(IP2dExport, NoWindowsAndRelief) {
  AddRow(0, 1, 2, 3, 1, 1, 2);
  model.Electrodes[3].elevation = -2;
  model.TopoHeader = "topo#";
  model.TopoExtraLine = "left out here";
  ASSERT_TRUE(ExportIP2d(dir / "n.ip2", model, choices, prompt).done);
  EXPECT_EQ(ReadFile(dir / "n.ip2"),
            "times \r\nC1  C2  P1  P2  res weight eta_a \r\n" + L(0) + L(5) + L(10) + L(15) +
                L(-1) + L(1) + L(2) + "\r\ntopo#\r\n" + FormatLongReal(0) + " " + FormatLongReal(0) +
                "\r\n" + FormatLongReal(5) + " " + FormatLongReal(0) + "\r\n" + FormatLongReal(10) +
                " " + FormatLongReal(0) + "\r\n" + FormatLongReal(15) + " " + FormatLongReal(-2) +
                "\r\n");
}

// Every writer: a failure is reported and the earlier file stays as it was.
TEST_F(InversionExport, FailuresAreReportedAndLeaveTheOldFile) {
  AddRow(0, 1, 2, 9, 1, 1, 1);  // electrode 9 does not exist
  using Writer = std::function<FileCommandResult(const std::filesystem::path&)>;
  const std::pair<const char*, Writer> writers[] = {
      {"x.q2d",
       [&](const std::filesystem::path& p) {
         prompt.AnswerInput("0");
         // The file there is no inversion text: Yes replaces it.
         if (std::filesystem::exists(p)) prompt.AnswerYes();
         return ExportInversionFile(p, model, 0, choices, prompt);
       }},
      {"x.dat", [&](const std::filesystem::path& p) { return ExportRes2dInv(p, model, "5", prompt); }},
      {"x.ip2", [&](const std::filesystem::path& p) { return ExportIP2d(p, model, choices, prompt); }},
  };
  for (const auto& [name, write] : writers) {
    const std::filesystem::path p = WriteFile(name, "old");
    FileCommandResult r = write(p);
    EXPECT_FALSE(r.done) << name;
    EXPECT_NE(r.message.find("electrode index 9"), std::string::npos) << r.message;
    EXPECT_EQ(ReadFile(p), "old") << name;

    r = write(dir / "no such folder" / name);
    EXPECT_FALSE(r.done) << name;
    EXPECT_NE(r.message.find(std::string("Cannot write file ") + name), std::string::npos)
        << r.message;
  }
}

TEST_F(InversionExport, OpenInTheInversionProgramOpensTheFileWritten) {
  AddRow(0, 1, 2, 3, 1, 1, MissingValue);
  for (const auto& [type, name] : {std::pair{0, "out.q2d"}, {1, "out.q3d"}, {2, "out.cht"}}) {
    std::filesystem::path written;
    prompt.AnswerInput("0");
    if (std::filesystem::exists(dir / name)) prompt.AnswerNo();
    ASSERT_TRUE(ExportForInversionProgram(dir, model, type, choices, prompt, written).done);
    EXPECT_EQ(written, dir / name);
    EXPECT_TRUE(std::filesystem::exists(written));
  }
}

}  // namespace
}  // namespace tarv

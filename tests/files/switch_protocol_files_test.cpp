/*
 * Checks the protocol texts that FormatEraProtocol and FormatSwiProtocol build from a survey
 * model, and the files that SaveCommand writes and OpenCommand reads. The formatter tests build a
 * small model by hand and compare exact strings or the exact refusal message, so spacing and line
 * ends count too. The file tests work on the fixture's shared model, controls and prompt: the mode
 * is set first, and each command starts from the state the one before it left. The round trips
 * save, open into the same model and save again, then compare the two files byte for byte.
 */
#include "files/switch_protocol_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files_fixture.h"
#include "model/number_text.h"

namespace tarv {
namespace {

using EraProtocol = testing::EnglishMessages;
using SwiProtocol = testing::EnglishMessages;

using testing::Field;
using testing::Quad;
using SwitchProtocolFiles = testing::FilesTest;

// Electrodes numbered 1.. at x = 5 k, and `remote` more marked remote.
SurveyModel Cable(int count, const std::vector<std::pair<double, double>>& remote = {}) {
  // An electrode's index is one less than its number: index 0 is labelled 1. Measurement rows hold
  // indexes and protocol files hold labels, so expected texts read one higher than the rows.
  // Remote electrodes are appended after the cable and keep the label given: in Cable(40, {{300,
  // 61}}) index 40 is the electrode numbered 61.
  SurveyModel m;
  m.Electrodes = testing::Line(count, 5);
  for (int k = 0; k < count; ++k) m.Electrodes[static_cast<std::size_t>(k)].label = k + 1;
  for (auto [x, label] : remote) {
    elecrec e;
    e.x = x;
    e.label = label;
    e.remote = 1;
    m.Electrodes.push_back(e);
  }
  return m;
}

// The four positions are indexes into the electrode table, with -1 for an absent electrode. The
// last argument is the value of the tick column, so a test can pass 0 or an odd value such as 1.5.
MeasurementRow Selected(double a, double b, double m, double n, double selected = 1) {
  MeasurementRow r = Quad(a, b, m, n);
  r[col::Selected] = selected;
  return r;
}

// ---------------------------------------------------------------- RUD protocol

TEST_F(EraProtocol, Writer) {
  // Five rows go in and three lines come out: the ticks of 0 and 1.5 both keep a row out of the
  // file, so a tick counts only when it is exactly 1.
  SurveyModel m = Cable(40, {{300, 61}});
  m.Measurements = {Selected(-1, 4, 5, 6), Selected(0, 1, 2, 3), Selected(0, 1, 2, 3, 0),
                    Selected(29, 40, 30, 31), Selected(0, 1, 2, 3, 1.5)};
  // The offset 24 is passed in all three modes but changes the text in RUD ABMN alone. There A =
  // 30 becomes 6 and A = 1 becomes -23, negative numbers being written as they are. The 255 of an
  // absent A and the number 61 of the remote electrode are not shifted, nor are M and N.
  struct Case {
    const char* name;
    int mode;
    int offset;
    const char* text;
  } cases[] = {
      {"RUD MN", kSwitchRudMn, 24,
       "255 5 6 7 \r\n1 2 3 4 \r\n30 61 31 32 \r\n"},
      {"RUD ABMN shifts A and B of the cable", kSwitchRudAbmn, 24,
       "255 -19 6 7 \r\n-23 -22 3 4 \r\n6 61 31 32 \r\n"},
      {"ZUDe64 writes M and N only", kSwitchZude64, 24, "6 7 \r\n3 4 \r\n31 32 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    ASSERT_TRUE(FormatEraProtocol(m, c.mode, c.offset, text).ok());
    EXPECT_EQ(text, c.text);
  }
  // With no rows the call still succeeds and must replace the caller's string: leftover text would
  // otherwise end up in the protocol.
  m.Measurements.clear();
  std::string text = "old";
  ASSERT_TRUE(FormatEraProtocol(m, kSwitchRudMn, 0, text).ok());
  EXPECT_EQ(text, "");
}

// An absent A has 255 to stand for it, but an absent M or N has no such value and stops the whole
// protocol. An index past the table, such as 9 with four electrodes, is refused with a different
// message.
TEST_F(EraProtocol, RowsNamingElectrodesThatDoNotExistAreRefused) {
  struct Case {
    const char* name;
    MeasurementRow row;
    const char* message;
  } cases[] = {
      {"M absent", Selected(0, 1, -1, 3),
       "protocol row 3 has no electrode M, and the switch protocol has no value for an absent one"},
      {"N absent", Selected(-1, 1, 3, -1),
       "protocol row 3 has no electrode N, and the switch protocol has no value for an absent one"},
      {"N beyond the table", Selected(0, 1, 2, 9), "a measurement refers to an electrode that does not exist: row 3"},
      {"B beyond the table", Selected(0, 12, 2, 3), "a measurement refers to an electrode that does not exist: row 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurveyModel m = Cable(4);
    // The unticked second row is not written but still counts, so the message says row 3: the
    // number is the place in the table, not in the output.
    m.Measurements = {Selected(0, 1, 2, 3), Selected(0, 1, 2, 3, 0), c.row};
    std::string text;
    const Status s = FormatEraProtocol(m, kSwitchRudMn, 0, text);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message(), c.message);
  }
}

TEST_F(EraProtocol, ColumnText) {
  // Each electrode number is multiplied by the spacing, here 2, so 5 6 7 become 10 12 14, and 255
  // turns into "*". The line with only three numbers, the heading and the empty line give no row.
  EXPECT_EQ(EraProtocolColumnText("255 5 6 7 \r\n"
                                  "1 2 3\n"
                                  "1 2 3 4 5\n"
                                  "header\n"
                                  "\n"
                                  "1 2 word 3 4\n",
                                  2),
            // Positions alone: a protocol carries no value to read back.
            "c1 c2 p1 p2\r\n"
            "*  1.00000000000000E+0001  1.20000000000000E+0001  1.40000000000000E+0001 \r\n"
            " 2.00000000000000E+0000  4.00000000000000E+0000  6.00000000000000E+0000 "
            " 8.00000000000000E+0000 \r\n");
}

TEST_F(SwitchProtocolFiles, RudProtocolSavedAndReadBack) {
  SetMode(kSwitchRudAbmn);
  model = Cable(40, {{300, 61}});
  model.Measurements = {Selected(29, 40, 30, 31)};
  // This is the offset taken from A and B on saving: A is electrode 30 and goes out as 30 - 24 =
  // 6. B is the remote electrode 61 and stays 61.
  controls.firstCurrentElectrode = 24;
  FileContext ctx = Context();
  prompt.AnswerYes();  // the shifted A reads back as another electrode: written all the same
  // The name asked for ends in .dat, yet the protocol lands in p.txt: the save puts its own
  // extension in place of the one given.
  ASSERT_TRUE(SaveCommand(ctx, dir / "p.dat", 4).done);
  ASSERT_EQ(prompt.asked().size(), 1u);
  // The question quotes the row with its numbers before the shift, 30 and not 6.
  EXPECT_NE(prompt.asked()[0].text.find("(A B M N: 30 61 31 32)"), std::string::npos) << prompt.asked()[0].text;
  EXPECT_EQ(ReadFile(dir / "p.txt"), "6 61 31 32 \r\n");

  // The reader does not add the offset back; numbers come from x / spacing.
  controls.spacingText = "5";
  // With spacing 5 the numbers 6 31 32 61 are placed at 30, 155, 160 and 305. The remote electrode
  // stood at 300 before the save, so this path keeps numbers, not positions. The positions are
  // sorted below because the order of the electrode table is not part of the check.
  const FileCommandResult r = OpenCommand(ctx, dir / "p.txt", 3);
  ASSERT_TRUE(r.done) << r.message;
  ASSERT_EQ(model.Measurements.size(), 1u);
  std::vector<double> x = Field(model.Electrodes, &elecrec::x);
  std::sort(x.begin(), x.end());
  EXPECT_EQ(x, (std::vector<double>{30, 155, 160, 305}));
  EXPECT_TRUE(std::filesystem::exists(settings.workFolder / "ertemp.tmp"));
}

TEST_F(SwitchProtocolFiles, ARefusedSaveWritesNothing) {
  SetMode(kSwitchRudMn);
  model = Cable(4);
  // The first row is good and the second names index 7 on a cable of four. The refusal must
  // therefore cover the whole file, not leave it holding the rows ahead of the bad one.
  model.Measurements = {Selected(0, 1, 2, 3), Selected(0, 1, 2, 7)};
  // Both targets exist beforehand with known contents, so a save that emptied or opened the target
  // for writing before checking the rows would show up here.
  WriteFile("p.txt", "kept");
  WriteFile("p.swi", "kept");
  FileContext ctx = Context();
  FileCommandResult r = SaveCommand(ctx, dir / "p.txt", 4);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message,
            "Cannot write file p.txt: a measurement refers to an electrode that does not exist: row 2");
  EXPECT_EQ(ReadFile(dir / "p.txt"), "kept");
  r = SaveCommand(ctx, dir / "p.swi", 3);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(ReadFile(dir / "p.swi"), "kept");
  // One message for each of the two refused saves.
  EXPECT_EQ(prompt.Messages().size(), 2u);
}

// ---------------------------------------------------------------- ZUDe64 protocol

TEST_F(SwiProtocol, Writer) {
  SurveyModel m = Cable(3);
  // An absent A is written as 0 in this format, not 255. The first number of a row line is the
  // row's running number, so the line reads 1, then 0 1 2 3.
  m.Measurements = {Selected(-1, 0, 1, 2)};
  std::string text;
  ASSERT_TRUE(FormatSwiProtocol(m, text).ok());
  EXPECT_EQ(text,
            "# X Y Z\r\n1 0.00 0.00 0.00\r\n2 5.00 0.00 0.00\r\n3 10.00 0.00 0.00\r\n"
            "# A B M N\r\n1 0 1 2 3\r\n");

  // Remote electrodes are not listed; every row is written, selected or not.
  m = Cable(0);
  // The remote electrode labelled 0 goes in first, which makes index and label equal for the
  // cable: index 1 is electrode 1. The last remote electrode has index and label 47.
  elecrec r;
  r.remote = 1;
  r.label = 0;
  r.x = -5;
  m.Electrodes.push_back(r);
  for (int k = 0; k < 46; ++k) {
    elecrec e;
    e.x = 5 * k;
    e.y = -3;
    e.SetDepth(1.25);
    e.label = k + 1;
    m.Electrodes.push_back(e);
  }
  r.x = 230;
  r.label = 47;
  m.Electrodes.push_back(r);
  // The 0 written for A in the first row is the label of the electrode at index 0, not the mark of
  // an absent one. That row is also unticked and must still appear.
  m.Measurements = {Selected(0, 47, 1, 2, 0), Selected(1, 2, 3, 4)};
  ASSERT_TRUE(FormatSwiProtocol(m, text).ok());
  EXPECT_NE(text.find("\r\n1 0.00 -3.00 1.25\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n46 225.00 -3.00 1.25\r\n# A B M N\r\n1 0 47 1 2\r\n2 1 2 3 4\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("47 230"), std::string::npos);

  // A has 0 for an absent electrode but B has nothing, so a row without any current electrode is
  // refused and B is the one named.
  m.Measurements = {Selected(-1, -1, 1, 2)};
  const Status s = FormatSwiProtocol(m, text);
  EXPECT_EQ(s.message(), "protocol row 1 has no electrode B, and the switch protocol has no value for an absent one");
}

// A remote electrode a data file placed off the line (in no profile) is no channel
// of any switch: a far current electrode goes out as the absent one of a pole array
// (255 of the RUD switch, A = 0 of the ZUDe64 file); a far receiver, or a current
// pair with none on the cable, is refused with the row and the electrode. A remote
// electrode of the profile (the RUD cable's) keeps its number.
TEST_F(EraProtocol, RemoteElectrodesOffTheCable) {
  // The labels follow x / 5 + 1: -25 gives -4, 60 gives 13 and 45 gives 10. Indexes 8, 9 and 10
  // are all marked remote, and only index 10 is put into the profile below. That membership, not
  // the remote mark, decides which of them counts as off the line.
  SurveyModel m = Cable(8, {{-25, -4}, {60, 13}, {45, 10}});  // 8: C2 and 9: P2 off the line
  apr line;
  line.electrodes = {0, 1, 2, 3, 4, 5, 6, 7, 10};
  m.Profiles = {line};
  const char* refusedN = "protocol row 1: its electrode N (number 13) is a remote electrode off the cable (x = 60), "
                         "which the switch cannot switch";
  // In the two pole-dipole cases the far electrode stands once in B and once in A, and the text
  // has the absent mark first both times: the electrode left on the cable moves to B. In the last
  // case the remote electrode 10 is written without the offset, while A goes from 1 to -23.
  struct Case {
    const char* name;
    MeasurementRow row;
    const char* mn;    // RUD MN; the RUD ABMN with the channel offset 24; ZUDe64 (M and N)
    const char* abmn;
    const char* swi;   // the ".swi" row line
    const char* refused = nullptr;
  } cases[] = {
      {"pole-dipole, C2 as B", Selected(0, 8, 2, 3), "255 1 3 4 ", "255 -23 3 4 ", "1 0 1 3 4"},
      {"pole-dipole, C2 as A", Selected(8, 1, 2, 3), "255 2 3 4 ", "255 -22 3 4 ", "1 0 2 3 4"},
      {"pole-pole, P2 off the line", Selected(0, 8, 2, 9), nullptr, nullptr, nullptr, refusedN},
      {"M off the line", Selected(0, 1, 9, 3), nullptr, nullptr, nullptr,
       "protocol row 1: its electrode M (number 13) is a remote electrode off the cable (x = 60), "
       "which the switch cannot switch"},
      {"a remote electrode of the cable", Selected(0, 10, 2, 3), "1 10 3 4 ", "-23 10 3 4 ", "1 1 10 3 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.Measurements = {c.row};
    std::string text;
    const std::pair<int, const char*> modes[] = {{kSwitchRudMn, c.mn}, {kSwitchRudAbmn, c.abmn}};
    for (const auto& [mode, expected] : modes) {
      const Status s = FormatEraProtocol(m, mode, 24, text);
      // A status that is ok has an empty message, so one comparison covers both accepted and
      // refused rows. The text is compared only where the case gives one.
      EXPECT_EQ(s.message(), c.refused ? c.refused : "") << "mode " << mode;
      if (expected != nullptr) EXPECT_EQ(text, std::string(expected) + "\r\n") << "mode " << mode;
    }
    // Writing M and N alone does not excuse a far receiver: this mode must refuse the same rows
    // with the same message.
    const Status mn = FormatEraProtocol(m, kSwitchZude64, 24, text);
    EXPECT_EQ(mn.message(), c.refused ? c.refused : "");
    const Status swi = FormatSwiProtocol(m, text);
    EXPECT_EQ(swi.message(), c.refused ? c.refused : "");
    // The section heading with its line end is 11 characters long, so what is left after it is the
    // single row line.
    if (c.swi != nullptr) EXPECT_EQ(text.substr(text.find("# A B M N\r\n") + 11), std::string(c.swi) + "\r\n");
  }
  // No current electrode on the cable: the file has no absent B.
  m.Measurements = {Selected(-1, 8, 2, 3)};
  // B is off the line and A is absent. The .swi file cannot express that and refuses, while the
  // RUD protocol below writes 255 for both.
  std::string text;
  EXPECT_EQ(FormatSwiProtocol(m, text).message(),
            "protocol row 1: its electrode B (number -4) is a remote electrode off the cable (x = -25), "
            "which the switch cannot switch");
  ASSERT_TRUE(FormatEraProtocol(m, kSwitchRudMn, 0, text).ok());
  EXPECT_EQ(text, "255 255 3 4 \r\n");
  // Without profiles no electrode stands off a line: the numbers as they are.
  m.Profiles.clear();
  // The same kind of row that was refused above now passes, with the labels -4 and 13 written
  // unchanged.
  m.Measurements = {Selected(0, 8, 2, 9)};
  ASSERT_TRUE(FormatEraProtocol(m, kSwitchRudMn, 0, text).ok());
  EXPECT_EQ(text, "1 -4 3 13 \r\n");
}

std::string Swi(int electrodes, const std::string& rows) {
  std::string s = "# X Y Z\r\n";
  for (int k = 0; k < electrodes; ++k) {
    s += std::to_string(k + 1) + " " + std::to_string(5 * k) + ".00 7.00 2.00\r\n";
  }
  return s + "# A B M N\r\n" + rows;
}

TEST_F(SwitchProtocolFiles, SwiReader) {
  SetMode(kSwitchZude64);
  FileContext ctx = Context();
  // The example: three electrodes, one pole-dipole row.
  FileCommandResult r = OpenCommand(ctx, WriteFile("a.swi", Swi(3, "1 0 1 2 3\r\n")), 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10}));
  // Y and Z come back as 0 although the file says 7.00 and 2.00: only the position along the line
  // is kept.
  EXPECT_EQ(Field(model.Electrodes, &elecrec::y), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::z), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), (std::vector<double>{1, 2, 3}));
  ASSERT_EQ(model.Measurements.size(), 1u);
  const MeasurementRow& row = model.Measurements[0];
  EXPECT_EQ(row[col::Selected], 1);
  EXPECT_EQ(row[col::M], 1);
  EXPECT_EQ(row[col::N], 2);
  // Either current column may hold the absent electrode here; the test does not fix which.
  EXPECT_TRUE(row[col::A] == -1 || row[col::B] == -1) << "A is absent";
  EXPECT_EQ(controls.spacingText, "5");
  EXPECT_TRUE(controls.locked);
  ASSERT_EQ(model.Profiles.size(), 1u);

  // A beyond the cable: a remote electrode on the line's continuation, made once.
  r = OpenCommand(ctx, WriteFile("b.swi", Swi(48, "1 61 1 2 3\r\n2 61 4 5 6\r\n")), 2);
  ASSERT_TRUE(r.done) << r.message;
  ASSERT_EQ(model.Electrodes.size(), 49u);
  EXPECT_EQ(model.Electrodes.back().x, 300);
  EXPECT_EQ(model.Electrodes.back().label, 61);
  EXPECT_EQ(model.Electrodes.back().remote, 1);
  EXPECT_EQ(model.Measurements[0][col::A], 48);
  ASSERT_EQ(model.Profiles.size(), 1u);
  EXPECT_EQ(model.Profiles[0].electrodes, (arofintM{0, 1, 2, 3, 4, 5, 48}))
      << "the profile holds the electrodes the rows use, A included";

  // Only some A are 0: those rows are pole rows too, as the writer wrote them; no
  // remote electrode is invented at -s.
  r = OpenCommand(ctx, WriteFile("c.swi", Swi(4, "1 0 1 2 3\r\n2 1 2 3 4\r\n")), 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), (std::vector<double>{0, 5, 10, 15}));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::remote), (std::vector<double>{0, 0, 0, 0}));
  ASSERT_EQ(model.Measurements.size(), 2u);
  EXPECT_TRUE(model.Measurements[0][col::A] == -1 || model.Measurements[0][col::B] == -1);
  EXPECT_EQ(model.Measurements[1][col::A], 0);
  EXPECT_EQ(model.Measurements[1][col::B], 1);
}

TEST_F(SwitchProtocolFiles, SwiFilesThatCannotBeReadChangeNothing) {
  SetMode(kSwitchZude64);
  FileContext ctx = Context();
  // A good file is opened first so that the model holds something a failed open could damage; the
  // copy is compared after each bad file.
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("good.swi", Swi(4, "1 1 2 3 4\r\n")), 2).done);
  const SurveyModel before = model;
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"one electrode", Swi(1, "1 0 1 1 1\r\n"), "the file needs at least two electrodes"},
      {"no sections", "1 2 3 4 5\r\n",
       "expected the line \"# X Y Z\" ahead of the electrodes, found none in 1 line; the first: \"1 2 3 4 5\""},
      {"M beyond the electrodes", Swi(4, "1 1 2 3 4\r\n2 1 2 3 5\r\n"),
       "line 8: an electrode number the electrode list does not hold: 5"},
      {"N of 0", Swi(4, "1 1 2 3 0\r\n"),
       "line 7: an electrode number the electrode list does not hold: 0"},
  };
  // The cases run one after another on the same model, so a bad file that changed it would also
  // fail the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileCommandResult r = OpenCommand(ctx, WriteFile("bad.swi", c.bytes), 2);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(model.Electrodes, before.Electrodes);
    EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
  }
}

// A protocol mixing pole-dipole and dipole-dipole rows reads back with the same
// rows and factors; the pole rows get no remote A.
TEST_F(SwitchProtocolFiles, MixedSwiRoundTripKeepsEveryRowAndFactor) {
  SetMode(kSwitchZude64);
  model = Cable(10);
  // Pole rows and dipole rows alternate, so a reader that settled the array type once for the
  // whole file would get half of them wrong.
  const MeasurementTable rows = {Selected(-1, 2, 3, 4), Selected(0, 1, 2, 3), Selected(-1, 5, 6, 7),
                                 Selected(4, 5, 6, 7)};
  model.Measurements = rows;
  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "mixed.swi", 3).done);
  ASSERT_TRUE(OpenCommand(ctx, dir / "mixed.swi", 2).done);
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), Field(Cable(10).Electrodes, &elecrec::x)) << "no remote A";
  ASSERT_EQ(model.Measurements.size(), rows.size());
  // Pole-dipole with 5 m steps: 2 pi 10; dipole-dipole with n = 1: pi 6 5.
  const double k[] = {2 * M_PI * 10, M_PI * 30, 2 * M_PI * 10, M_PI * 30};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (int c : {col::A, col::B, col::M, col::N})
      EXPECT_EQ(model.Measurements[i][c], rows[i][c]) << "row " << i << " column " << c;
    // Only the size of the factor is compared, since its sign depends on which current electrode
    // stands in which column.
    EXPECT_NEAR(std::fabs(model.Measurements[i][col::K]), k[i], 1e-9) << "row " << i;
  }
  ASSERT_TRUE(SaveCommand(ctx, dir / "again.swi", 3).done);
  EXPECT_EQ(ReadFile(dir / "again.swi"), ReadFile(dir / "mixed.swi"));
}

TEST_F(SwitchProtocolFiles, SwiRoundTrip) {
  SetMode(kSwitchZude64);
  model = Cable(10);
  // The rows cover a dipole on either side of the receivers and a current pair around them. The
  // middle one is unticked and must survive the trip, as this format writes rows regardless of the
  // tick.
  model.Measurements = {Selected(0, 1, 2, 3), Selected(2, 5, 3, 4, 0), Selected(9, 6, 7, 8)};
  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "r.swi", 3).done);
  ASSERT_TRUE(OpenCommand(ctx, dir / "r.swi", 2).done);
  EXPECT_EQ(Field(model.Electrodes, &elecrec::x), Field(Cable(10).Electrodes, &elecrec::x));
  EXPECT_EQ(Field(model.Electrodes, &elecrec::label), Field(Cable(10).Electrodes, &elecrec::label));
  EXPECT_EQ(model.Measurements.size(), 3u);
  ASSERT_TRUE(SaveCommand(ctx, dir / "s.swi", 3).done);
  // Equal bytes show that the model as read back holds what the writer needs, including the
  // electrode list and the order of the rows.
  EXPECT_EQ(ReadFile(dir / "s.swi"), ReadFile(dir / "r.swi"));
}

}  // namespace
}  // namespace tarv

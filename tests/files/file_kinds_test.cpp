#include "files/file_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "files/file_types.h"
#include "files/open_save.h"
#include "files_fixture.h"
#include "platform/file_chooser.h"
#include "support/test_data.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class FileKinds : public testing::FilesTest {
 protected:
  // A measured line of six electrodes, two rows, one of them with a chargeability.
  void MeasuredLine() {
    model.Electrodes = testing::Line(6, 5);
    for (std::size_t k = 0; k < model.Electrodes.size(); ++k) model.Electrodes[k].label = static_cast<double>(k + 1);
    model.Profiles = {testing::ProfileFrom(model.Electrodes, 0)};
    for (auto q : {testing::Quad(0, 1, 2, 3), testing::Quad(1, 2, 3, 4)}) {
      q[col::Selected] = 1;
      q[col::UI] = 2;
      q[col::U] = 20;
      q[col::Rho] = 2 * 94.2477796;
      q[col::Eta] = 5;
      model.Measurements.push_back(q);
    }
  }
};

// What each of the program's writers writes is told as the kind its save says it
// writes: an earlier file of its own kind is offered by name and named in the
// question, a file of another kind never passes for one.
TEST_F(FileKinds, EveryWriterWritesTheKindItsSaveNames) {
  MeasuredLine();
  SetMode(kSwitchRudMn);
  const struct {
    int filter;  // 0: an export chosen by its extension
    const char* name;
    int surveyType;
    FileKind kind;
  } writers[] = {
      {1, "a.qkp", 0, FileKind::Project},        {2, "a.q2d", 0, FileKind::TarvText},
      {0, "a.q3d", 1, FileKind::TarvText},       {0, "a.cht", 2, FileKind::TarvText},
      {3, "a.swi", 0, FileKind::SwiProtocol},    {4, "a.txt", 0, FileKind::RudProtocol},
      {5, "a.dat", 0, FileKind::Res2dInv},       {0, "a.ip2", 0, FileKind::IP2d},
      {0, "a.qlf", 0, FileKind::IP1d},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    controls.surveyType = w.surveyType;
    prompt = ScriptedPrompt();
    prompt.AnswerInput("0");  // the inversion text's start coordinate
    FileContext ctx = Context();
    const fs::path file = dir / w.name;
    const FileCommandResult r = w.filter > 0 ? SaveCommand(ctx, file, w.filter) : SaveByExtension(ctx, file);
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_EQ(TellFileContent(file).kind, w.kind);
    if (w.filter > 0) EXPECT_EQ(SaveFilterKind(w.filter), w.kind);
  }
}

// The files of other programs and of the switches the program reads are told by the
// readers' own looks at their first lines, each as its own kind.
TEST_F(FileKinds, TheFilesTheReadersTakeAreToldByTheirFirstLines) {
  const struct {
    const char* fixture;
    FileKind kind;
  } cases[] = {
      {"survey.qkp", FileKind::Project},          {"survey.q2d", FileKind::TarvText},
      {"survey_syscal.txt", FileKind::SyscalText}, {"survey_abem.txt", FileKind::AbemText},
      {"survey.csv", FileKind::CsvTable},          {"survey_tqip.dat", FileKind::TimeWindowText},
      {"survey_general.dat", FileKind::Res2dInv},  {"survey_wenner.dat", FileKind::Res2dInv},
      {"survey_pole_pole.dat", FileKind::Res2dInv}, {"rud_data.txt", FileKind::RudData},
      {"survey_rud.txt", FileKind::RudProtocol},   {"survey.swi", FileKind::SwiProtocol},
      {"zire24.txt", FileKind::Zire24Data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(TellFileContent(::testing::TestDataDir() / "files" / c.fixture).kind, c.kind);
  }
}

// Texts of no kind the program reads, pictures and documents by their signatures; a
// look at a head cut short judges only its whole lines.
TEST(FileKindHead, SignaturesAndTextsOfNoKind) {
  const struct {
    const char* name;
    std::string head;
    FileKind kind;
    const char* format;
  } cases[] = {
      {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), FileKind::Picture, "PNG"},
      {"JPEG", "\xff\xd8\xff\xe0\x00\x10JFIF", FileKind::Picture, "JPEG"},
      {"BMP", std::string("BM\x36\x10\0\0\0\0\0\0\x36\0\0\0", 14), FileKind::Picture, "BMP"},
      {"SVG", "<?xml version=\"1.0\"?>\r\n<svg width=\"10\">", FileKind::Picture, "SVG"},
      {"PDF", "%PDF-1.4\n%\xe2\xe3", FileKind::PdfDocument, ""},
      {"chart file", std::string("\x60\x30\x57\x01VZT1", 8), FileKind::ChartFile, ""},
      {"node file", "X -Y  Z\r\n 1.5E+0000 -2.5E+0000  3E+0000\r\n", FileKind::SectionNodes, ""},
      {"an XML text", "<?xml version=\"1.0\"?>\r\n<table/>", FileKind::Unknown, ""},
      {"notes", "Line 3 was measured twice.\r\nRain after noon.\r\n", FileKind::Unknown, ""},
      {"no text", "", FileKind::Unknown, ""},
      {"numbers of three", "1 2 3\r\n4 5 6\r\n", FileKind::Unknown, ""},
      {"UTF-16", std::string("\xff\xfe" "1\0 \0" "2\0 \0" "3\0 \0" "4\0\r\0\n\0", 20), FileKind::Unknown, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileContent told = TellFileHead(c.head, true);
    EXPECT_EQ(told.kind, c.kind);
    EXPECT_EQ(told.format, c.format);
  }
  // A protocol's head cut in a line: the cut line is not taken for a line of three.
  EXPECT_EQ(TellFileHead("1 2 3 4\r\n2 3 4 5\r\n3 4 5", false).kind, FileKind::RudProtocol);
  EXPECT_EQ(TellFileHead("1 2 3 4\r\n2 3 4 5\r\n3 4 5", true).kind, FileKind::Unknown);
}

// Each kind the look tells has a name in both languages, as the question says it
// and as the listing shows it; the listing names a shared text format by what the
// file holds, whatever filter it is listed under, and the program's own types by
// their extension.
TEST_F(FileKinds, EveryKindIsNamedInBothLanguagesAndTheListingNamesWhatAFileHolds) {
  std::set<std::string> names[2];
  for (int k = static_cast<int>(FileKind::Project); k <= static_cast<int>(FileKind::ChartFile); ++k) {
    const FileContent content{static_cast<FileKind>(k), k == static_cast<int>(FileKind::Picture) ? "PNG" : ""};
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      for (bool listed : {false, true}) {
        const std::string name = FileContentName(content, language, listed);
        EXPECT_FALSE(name.empty()) << k;
        if (listed) EXPECT_TRUE(names[language].insert(name).second) << name;
      }
    }
  }
  EXPECT_EQ(FileContentName({FileKind::Picture, "SVG"}, kLanguageEnglish), "an SVG picture");
  EXPECT_EQ(FileContentName({FileKind::Picture, "SVG"}, kLanguageRussian), "рисунок SVG");
  EXPECT_EQ(FileContentName({}, kLanguageRussian), "");
  const fs::path syscal = WriteFile("line.txt", ReadFile(::testing::TestDataDir() / "files" / "survey_syscal.txt"));
  const fs::path protocol = WriteFile("p.txt", "1 2 3 4\r\n2 3 4 5\r\n");
  const fs::path notes = WriteFile("notes.txt", "Rain after noon.\r\n");
  const fs::path renamed = WriteFile("a.qkp", "Rain after noon.\r\n");
  const struct {
    fs::path file;
    int language;
    const char* name;
  } cases[] = {
      {syscal, kLanguageRussian, "Данные Syscal"},
      {syscal, kLanguageEnglish, "Syscal data"},
      {protocol, kLanguageRussian, "Файл протокола Brelvane"},
      {protocol, kLanguageEnglish, "Protocol Brelvane"},
      {notes, kLanguageEnglish, ""},
      {renamed, kLanguageEnglish, "TarvProtocol project"},
      {dir / "missing.txt", kLanguageEnglish, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedFileTypeName(c.file, c.language), c.name) << c.file;
  EXPECT_EQ(TellFileKindIn(syscal, kLanguageEnglish).name, "a Syscal instrument export");
  EXPECT_EQ(TellFileKindIn(notes, kLanguageEnglish).name, "");
}

}  // namespace
}  // namespace tarv

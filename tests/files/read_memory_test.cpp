// The readers ask for memory by what they read, not by the lines of the file: a
// file of millions of blank lines reads in little memory, and a file that does not
// fit says that it is too large. Each case runs in a child process whose address
// space is limited, so that asking for more fails there and not on the machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "files/csv_import.h"
#include "files/instrument_text_import.h"
#include "files/project_file.h"
#include "files/res2dinv_import.h"
#include "files_fixture.h"
#include "files/relief_file.h"
#include "platform/cp1251.h"
#include "support/huge_file.h"
#include "support/memory_limit.h"
#include "support/same_draft.h"

namespace tarv {
namespace {

using ReadMemoryDeathTest = testing::FilesTest;
using ReadMemory = testing::FilesTest;

constexpr std::size_t kRoom = 96u << 20;  // bytes the child may map beyond what it has
constexpr std::size_t kBlankLines = 8'000'000;

// Runs `read` in a child under the memory limit; the child ends with 0 when
// `read` answers true, and abnormally when an allocation failure escapes.
void ExpectInLimit(const std::function<bool()>& read) {
  EXPECT_EXIT(
      {
        testing::LimitAddressSpace(kRoom);
        ::_exit(read() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

bool Converts(TextConverter convert, const std::string& bytes) {
  ImportedText text;
  const ReadResult r = convert(bytes, "blank.txt", text);
  return r.status != ReadStatus::Failed || !r.message.empty();
}

TEST_F(ReadMemoryDeathTest, BlankLinesAskForNoMemory) {
#ifdef TARV_ADDRESS_LIMIT_UNUSABLE
  GTEST_SKIP() << "the sanitizers map more address space than any useful limit";
#endif
  const std::string blank(kBlankLines, '\n');
  struct Case {
    const char* name;
    std::string header;
    TextConverter convert;  // null: the column text itself
  } cases[] = {
      {"column text", "c1 c2 p1 p2 res\n", nullptr},
      {"Syscal", "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M\n", ConvertSyscalText},
      {"ABEM", "A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\n", ConvertAbemText},
      {"IP time-window text", "tqip\nt=20 40\nc1 c2 p1 p2 res vp i\n", ConvertTimeWindowText},
      {"Res2dInv", "line\n1\n1\n5\n0\n0\n", ConvertRes2dInvText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.header + blank;
    ExpectInLimit([&] {
      if (c.convert != nullptr) return Converts(c.convert, bytes);
      return !LoadText(bytes).loaded();  // no data: nothing to load
    });
  }
  const std::string csv = "a,b,m,n,i,u,q\n" + blank;
  ExpectInLimit([&] { return ConvertCsvToColumnText(csv).has_value(); });
}

// Memory that runs out while a file is read is reported as a file too large, and
// the open survey stays.
TEST_F(ReadMemoryDeathTest, AFileThatDoesNotFitIsTooLarge) {
#ifdef TARV_ADDRESS_LIMIT_UNUSABLE
  GTEST_SKIP() << "the sanitizers map more address space than any useful limit";
#endif
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 1 2 3 4\n").loaded());
  std::string measurements = "c1 c2 p1 p2 res\n";
  for (int i = 0; i < 2'000'000; ++i) measurements += "0 5 10 15 1\n";
  // A project of as many rows as it has lines, each of them blank.
  const std::string project = "3 3 0  n\r\n0\r\n0\r\n" + std::to_string(kBlankLines) + "\r\n" +
                              std::string(kBlankLines, '\n');
  struct Case {
    const char* name;
    std::filesystem::path file;
    int filter;
  } cases[] = {
      {"column text", WriteFile("big.q2d", measurements), 2},
      {"project", WriteFile("big.qkp", project), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInLimit([&] {
      FileContext ctx = Context();
      const FileCommandResult r = OpenDataFile(ctx, c.file, c.filter);
      return !r.done && r.message.find("too large") != std::string::npos &&
             model.Measurements.size() == 1;
    });
  }
}

// One line of words as long as the file: refused as no record, in the memory of
// the file and little more, by every reader the open command reaches.
TEST_F(ReadMemoryDeathTest, ALongLineCostsNoMoreThanItsBytes) {
#ifdef TARV_ADDRESS_LIMIT_UNUSABLE
  GTEST_SKIP() << "the sanitizers map more address space than any useful limit";
#endif
  std::string line = "c1 c2 p1 p2 res\n";
  line.reserve(32u << 20);
  while (line.size() < (24u << 20)) line += "1 ";  // 12 million words
  struct Case {
    const char* name;
    int mode;
    int filter;
    const char* extension;
  } cases[] = {{"column text", kSwitchUniversal, 2, ".q2d"}, {"comma-separated", kSwitchUniversal, 2, ".csv"},
               {"Res2dInv", kSwitchUniversal, 2, ".dat"},    {"Syscal", kSwitchUniversal, 2, ".txt"},
               {"project", kSwitchUniversal, 1, ".qkp"},     {"RUD protocol", kSwitchRudMn, 3, ".txt"},
               {"ZUDe64 protocol", kSwitchZude64, 2, ".swi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    const std::filesystem::path file = WriteFile(std::string("long") + c.extension, line);
    ExpectInLimit([&] {
      FileContext ctx = Context();
      const FileCommandResult r = OpenDataFile(ctx, file, c.filter);
      return !r.done && r.message.find("no record line is longer") != std::string::npos;
    });
  }
}

// A file larger than the memory the program can get: every way of opening it, the
// look for a project included, says so in the program's language and leaves the
// open survey and the caption as they were. The file is sparse, and refused after
// its first lines, before room for the rest is asked for, so that this holds under
// the sanitizers too.
TEST_F(ReadMemory, EveryReaderSaysAFileLargerThanTheMemoryIsTooLarge) {
  ASSERT_TRUE(LoadText("c1 c2 p1 p2 res\n0 1 2 3 4\n").loaded());
  controls.caption = "TarvProtocol - kept.q2d";
  struct Case {
    const char* name;
    int mode;
    int filter;  // 0: a command of its own
    const char* extension;
  } cases[] = {
      {"project", kSwitchUniversal, 1, ".qkp"},
      {"project under the generic filter", kSwitchUniversal, 2, ".qkp"},
      {"column text", kSwitchUniversal, 2, ".q2d"},
      {"3-D column text", kSwitchUniversal, 2, ".q3d"},
      {"cross-hole column text", kSwitchUniversal, 2, ".cht"},
      {"comma-separated", kSwitchUniversal, 2, ".csv"},
      {"ABEM or Syscal", kSwitchUniversal, 2, ".txt"},
      {"IP time-window or Res2dInv", kSwitchUniversal, 2, ".dat"},
      {"2-D IP", kSwitchUniversal, 2, ".ip2"},
      {"any other extension", kSwitchUniversal, 2, ".lvl"},
      {"RUD data", kSwitchRudMn, 2, ".txt"},
      {"RUD protocol", kSwitchRudMn, 3, ".txt"},
      {"RUD protocol with data", kSwitchRudAbmn, 4, ".txt"},
      {"generic in an RUD mode", kSwitchRudMn, 5, ".dat"},
      {"ZUDe64 protocol", kSwitchZude64, 2, ".swi"},
      {"ZIRE-24 data", kSwitchZude64, 3, ".txt"},
      {"generic in the ZUDe64 mode", kSwitchZude64, 4, ".csv"},
      {"second set", kSwitchUniversal, 0, ".qkp"},
      {"add to project", kSwitchUniversal, 0, ".qkp"},
      {"relief", kSwitchUniversal, 0, ".txt"},
  };
  // First lines that the reader's look passes on to the whole read, then blank lines
  // past the head a look takes: a header of names for the readers that take one; the
  // first lines of their own kinds for the others, which refuse a header of names.
  const auto head = [](std::string_view name) {
    std::string h = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M c1 c2 p1 p2\r\n";
    const std::string_view n = name;
    if (n.starts_with("project") || n == "second set" || n == "add to project") h = "0 3 0  n\r\n0\r\n0\r\n0\r\n";
    if (n == "RUD data" || n == "RUD protocol with data") h = "Brelvane\r\n";
    if (n == "RUD protocol") h = "1 2 3 4 \r\n";
    if (n == "ZUDe64 protocol") h = "# X Y Z\r\n";
    if (n == "ZIRE-24 data") h = Utf8ToCp1251("МЭРИ-24\r\n");
    if (n == "relief") h = "0 100\r\n";
    while (h.size() <= kReadHeadBytes) h += "\r\n";
    return h;
  };
  const SurveyModel before = model;
  for (const int language : {kLanguageEnglish, kLanguageRussian}) {
    SetMessageLanguage(language);
    const std::string reason = language == kLanguageEnglish
                                   ? ": the file is too large: there is not enough memory to load it"
                                   : ": файл слишком велик: для его загрузки не хватает памяти";
    const std::string prefix = language == kLanguageEnglish ? "Cannot read file " : "Не удалось прочитать файл ";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (language == kLanguageEnglish ? ", English" : ", Russian"));
      const std::filesystem::path file = dir / (std::string("huge") + c.extension);
      if (!testing::MakeHugeFile(file, head(c.name))) GTEST_SKIP() << "the file system holds no file of that size";
      SetMode(c.mode);
      const FileControls controlsBefore = controls;
      prompt = ScriptedPrompt();
      std::string message;
      if (c.filter > 0) {
        FileContext ctx = Context();
        const FileCommandResult r = OpenCommand(ctx, file, c.filter);
        EXPECT_FALSE(r.done);
        message = r.message;
      } else if (std::string_view(c.name) == "relief") {
        std::vector<ReliefPoint> points;
        const Status s = ReadReliefFile(file, model.Electrodes.size(), points);
        EXPECT_TRUE(points.empty());
        message = s.message();
        prompt.Message(message);  // as the window shows it
      } else {
        // "Add to project" reads the file before it asks the shift: nothing is asked.
        const FileCommandResult r = std::string_view(c.name) == "second set"
                                        ? LoadSecondSet(file, model, prompt)
                                        : AddProjectFile(file, model, controls, prompt, settings);
        EXPECT_FALSE(r.done);
        message = r.message;
      }
      EXPECT_EQ(message, prefix + file.filename().string() + reason);
      EXPECT_EQ(prompt.Messages(), std::vector<std::string>{message}) << "shown once";
      EXPECT_EQ(prompt.asked().size(), 1u) << "the message alone";
      EXPECT_EQ(model.Measurements.size(), before.Measurements.size());
      EXPECT_TRUE(testing::SameElectrodes(model.Electrodes, before.Electrodes));
      EXPECT_EQ(controls.caption, controlsBefore.caption);
      EXPECT_EQ(controls.surveyType, controlsBefore.surveyType);
      EXPECT_EQ(controls.switchMode.Mode(), c.mode);
      std::filesystem::remove(file);
    }
  }
}

}  // namespace
}  // namespace tarv

// An open reads its file once, whichever readers look at it: the open's look for a
// project, the front readers of an extension chain that decline the file, and the
// reader that takes it. A second read would hold a second copy of the whole text.
// Counted as the bytes this process reads through the system (/proc/self/io), on
// files of a megabyte and more.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "files/open_save.h"
#include "platform/file_io.h"
#include "files_fixture.h"
#include "support/test_data.h"
#include "support/bytes_read.h"

namespace tarv {
namespace {

using ReadOnce = testing::FilesTest;

constexpr std::size_t kReadOnceFileBytes = 1u << 20;
// What else the process reads meanwhile: /proc/self/io itself.
constexpr std::uint64_t kReadOnceSlack = 16u << 10;

using testing::ProcessBytesRead;

// A fixture file made a megabyte long by blank lines at its end, which every reader
// passes over.
std::string MegabyteFixture(const std::string& name) {
  std::ifstream in(::testing::TestDataDir() / "files" / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  EXPECT_FALSE(bytes.empty()) << name;
  while (bytes.size() < kReadOnceFileBytes) bytes += "\r\n";
  return bytes;
}

// A column text of distinct rows, a megabyte long.
std::string MegabyteColumnText() {
  std::string text = "c1 c2 p1 p2 res\r\n";
  for (int i = 0; text.size() < kReadOnceFileBytes; ++i) {
    const int a = i % 400;
    const int n = 1 + i / 400 % 20;
    text += std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 1 + n) + " " +
            std::to_string(a + 2 + n) + " " + std::to_string(1 + i % 97) + "\r\n";
  }
  return text;
}

// Lines of a word no reader takes, a megabyte of them.
std::string NoReadersText() {
  std::string text;
  while (text.size() < kReadOnceFileBytes) text += std::string(100, 'x') + "\r\n";
  return text;
}

TEST_F(ReadOnce, EveryReaderOfAnOpenTakesTheTextReadOnce) {
  struct Case {
    const char* what;
    int mode;
    int filter;  // 0: the generic filter of the mode
    const char* name;
    std::string bytes;
    bool loads;
    std::size_t reads = 0;  // 0: all of it
  } cases[] = {
      {"column text named .ip2: the 2-D IP reader declines it", kSwitchUniversal, 0, "a.ip2", MegabyteColumnText(), true},
      {"Res2dInv named .dat: the time-window reader declines it", kSwitchUniversal, 0, "a.dat",
       MegabyteFixture("survey_general.dat"), true},
      {"time-window text named .dat", kSwitchUniversal, 0, "b.dat", MegabyteFixture("survey_tqip.dat"), true},
      {"Syscal named .txt: the ABEM reader declines it", kSwitchRudMn, 0, "a.txt", MegabyteFixture("survey_syscal.txt"), true},
      {"ABEM named .txt", kSwitchUniversal, 0, "b.txt", MegabyteFixture("survey_abem.txt"), true},
      {"comma-separated", kSwitchUniversal, 0, "a.csv", MegabyteFixture("survey.csv"), true},
      {"column text named .q2d", kSwitchUniversal, 0, "a.q2d", MegabyteColumnText(), true},
      {"column text of another name", kSwitchZude64, 0, "a.xyz", MegabyteColumnText(), true},
      {"a project named .qkp", kSwitchUniversal, 0, "a.qkp", MegabyteFixture("survey.qkp"), true},
      {"a project named .txt: known by its look", kSwitchUniversal, 0, "project.txt", MegabyteFixture("survey.qkp"), true},
      {"a project named .ip2: known by its look", kSwitchUniversal, 0, "project.ip2", MegabyteFixture("survey.qkp"), true},
      {"a project under the project filter", kSwitchRudMn, 1, "a.qkp", MegabyteFixture("survey.qkp"), true},
      {"a project under the ZUDe64 protocol filter", kSwitchZude64, 2, "p.swi", MegabyteFixture("survey.qkp"), true},
      {"a ZUDe64 protocol", kSwitchZude64, 2, "a.swi", MegabyteFixture("survey.swi"), true},
      {"an RUD protocol", kSwitchRudMn, 3, "a.txt", MegabyteFixture("survey_rud.txt"), true},
      // The data imports write their column text to the work folder and load it.
      {"RUD data", kSwitchRudMn, 4, "data.txt", MegabyteFixture("rud_data.txt"), true},
      // With no protocol to complete, it is refused unread: its first lines are read
      // for the look for a project alone.
      {"ZIRE-24 data", kSwitchZude64, 3, "zire.txt", MegabyteFixture("zire24.txt"), false, kReadHeadBytes + 1},
      // Refused by its first lines, which are read once and no more: the column text
      // by its header.
      {"no reader's text named .ip2", kSwitchUniversal, 0, "x.ip2", NoReadersText(), false, kReadHeadBytes + 1},
      {"no reader's text named .txt: Syscal refuses its first line", kSwitchUniversal, 0, "x.txt", NoReadersText(),
       false, kReadHeadBytes + 1},
      {"one line longer than any record", kSwitchUniversal, 0, "x.ip2", std::string(kReadOnceFileBytes, 'x') + "\r\n",
       false, kReadHeadBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMode(c.mode);
    model = SurveyModel();
    prompt = ScriptedPrompt();
    const std::filesystem::path file = WriteFile(c.name, c.bytes);
    FileContext ctx = Context();
    const std::uint64_t before = ProcessBytesRead();
    const FileCommandResult r = OpenCommand(ctx, file, c.filter == 0 ? GenericFilterIndex(c.mode) : c.filter);
    const std::uint64_t read = ProcessBytesRead() - before;
    EXPECT_EQ(r.done, c.loads) << r.message;
    const std::size_t reads = c.reads == 0 ? c.bytes.size() : c.reads;
    EXPECT_GE(read, reads);
    EXPECT_LE(read, reads + kReadOnceSlack) << "bytes read of a file of " << c.bytes.size();
  }
}

}  // namespace
}  // namespace tarv

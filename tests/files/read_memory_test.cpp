// The readers ask for memory by what they read, not by the lines of the file: a
// file of millions of blank lines reads in little memory, and a file that does not
// fit says that it is too large. Each case runs in a child process whose address
// space is limited, so that asking for more fails there and not on the machine.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "files/csv_import.h"
#include "files/instrument_text_import.h"
#include "files/res2dinv_import.h"
#include "files_fixture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARV_MEMORY_LIMIT_UNUSABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARV_MEMORY_LIMIT_UNUSABLE 1
#endif
#endif

namespace tarv {
namespace {

using ReadMemoryDeathTest = testing::FilesTest;

constexpr std::size_t kRoom = 96u << 20;  // bytes the child may map beyond what it has
constexpr std::size_t kBlankLines = 8'000'000;

// Limits the address space to what the process maps now and `room` bytes more.
void LimitMemory(std::size_t room) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto limit = static_cast<rlim_t>(pages * page + room);
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

// Runs `read` in a child under the memory limit; the child ends with 0 when
// `read` answers true, and abnormally when an allocation failure escapes.
void ExpectInLimit(const std::function<bool()>& read) {
  EXPECT_EXIT(
      {
        LimitMemory(kRoom);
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
#ifdef TARV_MEMORY_LIMIT_UNUSABLE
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
#ifdef TARV_MEMORY_LIMIT_UNUSABLE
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
#ifdef TARV_MEMORY_LIMIT_UNUSABLE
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

}  // namespace
}  // namespace tarv

/*
 * Checks the hand-over to an outside loader program by running HandOverToZude64 on temporary
 * folders. A test supplies a work folder, a loader path, a port number, a protocol writer, a
 * starter and a scripted prompt, then looks at the files left behind, the messages collected and
 * whether a loader ran. The order under test is out.swi, then param.dat, then the loader, and a
 * failure at one step ends the run with one message. The successful case starts a real shell
 * script, so it needs a POSIX shell.
 */
#include "instruments/zude64_handover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

using testing::TempDir;

// A stand-in for the loader: it notes its working folder and its arguments in
// "loader-ran.txt" of the folder it runs in.
std::filesystem::path WriteStandInLoader(const std::filesystem::path& folder,
                                         bool executable = true) {
  auto path = folder / "loader.exe";
  // The script writes its note under a temporary name and renames it at the end, so a reader
  // polling for loader-ran.txt does not catch a half-written note.
  EXPECT_TRUE(WriteFileAtomic(
      path,
      "#!/bin/sh\n"
      "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > loader-ran.tmp\n"
      "mv loader-ran.tmp loader-ran.txt\n"));
  ::chmod(path.c_str(), executable ? 0755 : 0644);
  return path;
}

// The loader is not waited for: its note is awaited here.
std::string AwaitNote(const std::filesystem::path& folder) {
  // 2000 polls 10 ms apart give the loader about 20 seconds. After that the empty text fails the
  // caller's comparison instead of hanging the test.
  for (int k = 0; k < 2000; ++k) {
    std::string text;
    if (std::filesystem::exists(folder / "loader-ran.txt") &&
        ReadWholeFile(folder / "loader-ran.txt", text)) {
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// The returned writer keeps the caller's pointer, so the vector must outlive it.
SwiProtocolWriter StubSwi(std::vector<std::filesystem::path>* written) {
  return [written](const std::filesystem::path& p) {
    written->push_back(p);
    return WriteFileAtomic(p, "# X Y Z\r\n");
  };
}

TEST(Zude64HandOver, ParameterFileNamesPortAndProtocol) {
  EXPECT_EQ(LoaderParameterText(3), "COM3\r\n1\r\nout.swi\r\n");
  EXPECT_EQ(LoaderParameterText(15), "COM15\r\n1\r\nout.swi\r\n");
  EXPECT_EQ(LoaderParameterText(0), "COM0\r\n1\r\nout.swi\r\n");
}

TEST(Zude64HandOver, WritesBothFilesIntoOneFolderAndStartsTheLoaderThere) {
  TempDir program, work;
  std::vector<std::filesystem::path> written;
  ScriptedPrompt prompt;
  DetachedStarter starter;
  Zude64HandOver h{work.path(), WriteStandInLoader(program.path()), 3};
  ASSERT_TRUE(HandOverToZude64(h, StubSwi(&written), starter, prompt));
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(written, std::vector<std::filesystem::path>{work.path() / "out.swi"});
  std::string param;
  ASSERT_TRUE(ReadWholeFile(work.path() / "param.dat", param));
  EXPECT_EQ(param, "COM3\r\n1\r\nout.swi\r\n");
  const std::string note = AwaitNote(work.path());
  // The temporary folder may be reached through a symbolic link, so the expected path is made
  // canonical. The "1" is the argument count.
  EXPECT_EQ(note, std::filesystem::canonical(work.path()).string() + "\n1\n[param.dat]\n");
}

TEST(Zude64HandOver, MissingOrBrokenLoaderIsReported) {
  TempDir program, work;
  std::vector<std::filesystem::path> written;
  DetachedStarter starter;
  {
    ScriptedPrompt prompt;
    Zude64HandOver h{work.path(), program.path() / "loader.exe", 1};
    EXPECT_FALSE(HandOverToZude64(h, StubSwi(&written), starter, prompt));
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"File not found - Loader.exe"});
    // The files are written before the loader is looked for.
    EXPECT_TRUE(std::filesystem::exists(work.path() / "out.swi"));
    EXPECT_TRUE(std::filesystem::exists(work.path() / "param.dat"));
  }
  {
    ScriptedPrompt prompt;
    // Here the loader exists but has no execute permission, so the start itself fails. Only the
    // beginning of the message is compared, because the system's reason follows it.
    Zude64HandOver h{work.path(), WriteStandInLoader(program.path(), false), 1};
    EXPECT_FALSE(HandOverToZude64(h, StubSwi(&written), starter, prompt));
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0].rfind("Не удалось запустить Loader.exe: ", 0), 0u);
  }
}

struct CountingStarter : ProgramStarter {
  StartResult Start(const std::filesystem::path&, const std::vector<std::string>&,
                    const std::filesystem::path&) override {
    ++calls;
    return {StartOutcome::Started, {}};
  }
  int calls = 0;
};

TEST(Zude64HandOver, AFileThatCannotBeWrittenStopsBeforeTheLoader) {
  TempDir program, work;
  const auto loader = WriteStandInLoader(program.path());
  CountingStarter starter;
  {
    ScriptedPrompt prompt;
    Zude64HandOver h{work.path(), loader, 1};
    // This writer creates nothing and reports an error; its text must reach the user unchanged,
    // and param.dat must not appear.
    auto failing = [](const std::filesystem::path&) {
      return Status::Error("cannot write out.swi");
    };
    EXPECT_FALSE(HandOverToZude64(h, failing, starter, prompt));
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"cannot write out.swi"});
    EXPECT_FALSE(std::filesystem::exists(work.path() / "param.dat"));
  }
  {
    ScriptedPrompt prompt;
    std::vector<std::filesystem::path> written;
    Zude64HandOver h{work.path() / "missing", loader, 1};
    EXPECT_FALSE(HandOverToZude64(h, StubSwi(&written), starter, prompt));
    EXPECT_EQ(prompt.Messages().size(), 1u);
  }
  EXPECT_EQ(starter.calls, 0);
}

}  // namespace
}  // namespace tarv

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "support/huge_file.h"
#include "support/language_guard.h"
#include "support/memory_limit.h"
#include "support/name_kinds.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarv_file_io_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int FilesIn() const {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  static std::string Read(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(p, bytes).ok()) << p;
    return bytes;
  }
  fs::path dir_;
};

// A file is read whole whatever its size: around the sizes the reading steps by, and
// large ones read straight into huge pages; a file the system reports as empty
// (/proc) is read on to its end.
TEST_F(FileIoTest, ReadsEveryByteWhateverTheSize) {
  const std::size_t sizes[] = {0,     1,         4095,       65535,         65536,
                               65537, 131073,    4u << 20,   (4u << 20) + 1, (9u << 20) + 4097};
  for (std::size_t size : sizes) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + size) % 251);
    const fs::path p = dir_ / ("f" + std::to_string(size));
    ASSERT_TRUE(WriteFileAtomic(p, bytes, Durability::Scratch).ok());
    std::string read = "old";
    ASSERT_TRUE(ReadWholeFile(p, read).ok()) << size;
    EXPECT_EQ(read.size(), size);
    EXPECT_TRUE(read == bytes) << size;
  }
  std::string status;
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", status).ok());
  EXPECT_NE(status.find("VmRSS:"), std::string::npos);
}

TEST_F(FileIoTest, WritesAndReplaces) {
  // A scratch file, not synced to the disk, is written and replaced the same way.
  for (Durability d : {Durability::ToDisk, Durability::Scratch}) {
    fs::path target = dir_ / "a.txt";
    ASSERT_TRUE(WriteFileAtomic(target, "first", d).ok());
    ASSERT_TRUE(WriteFileAtomic(target, "second\r\n", d).ok());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes).ok());
    EXPECT_EQ(bytes, "second\r\n");
    EXPECT_EQ(FilesIn(), 1);  // no temporary file left behind
    fs::remove(target);
  }
}

// A scratch file is written over in place: a longer old file is cut to what was
// written, a missing one is made, and a folder that does not exist is a failure.
TEST_F(FileIoTest, ScratchFilesAreRewrittenInPlace) {
  fs::path target = dir_ / "tmp.tmp";
  for (std::string_view text : {std::string_view("a long first text\r\n"), std::string_view("short")}) {
    ScratchFileWriter w(target);
    w.Write(text.substr(0, 2));
    w.Write(text.substr(2));
    ASSERT_TRUE(w.Commit().ok());
    EXPECT_EQ(Read(target), text);
  }
  EXPECT_EQ(FilesIn(), 1);
  ScratchFileWriter nowhere(dir_ / "missing" / "tmp.tmp");
  nowhere.Write("x");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.Commit().ok());
}

TEST_F(FileIoTest, AbandonedWriteKeepsTheOldFile) {
  fs::path target = dir_ / "keep.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "old").ok());
  {
    AtomicFileWriter w(target);
    w.Write("partial new contents");
    // destroyed without Commit: a failed step
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target, bytes).ok());
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(FilesIn(), 1);
}

TEST_F(FileIoTest, FailuresAreReportedAsFailures) {
  Status s = WriteFileAtomic(dir_ / "no_such_dir" / "x.txt", "data");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("x.txt"), std::string::npos);
  std::string bytes = "unchanged";
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing.txt", bytes).ok());
  EXPECT_EQ(bytes, "unchanged");
}

TEST_F(FileIoTest, StreamingWriterCommitsOnce) {
  fs::path target = dir_ / "s.txt";
  AtomicFileWriter w(target);
  w.Write("a");
  w.Write("b");
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_TRUE(w.Commit().ok());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target, bytes).ok());
  EXPECT_EQ(bytes, "ab");
}

TEST_F(FileIoTest, ReadErrorsAreFailedStatusesNotExceptions) {
  struct Case {
    const char* name;
    fs::path path;
  } cases[] = {
      {"a folder", dir_},
      {"a missing file", dir_ / "missing.txt"},
      {"a path through a file", dir_ / "plain.txt" / "inside.txt"},
  };
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain.txt", "x").ok());
  for (const Case& c : cases) {
    std::string bytes = "unchanged";
    Status s = Status::Ok();
    EXPECT_NO_THROW(s = ReadWholeFile(c.path, bytes)) << c.name;
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.message().find(c.path.filename().string()), std::string::npos) << c.name;
    EXPECT_EQ(bytes, "unchanged") << c.name;
  }
}

// A file larger than the memory the program can get is refused, in the program's
// language, before any of it is asked for: an allocator may end the program rather
// than say no to such a request (the sanitizers' does).
TEST_F(FileIoTest, AFileLargerThanTheMemoryIsRefusedBeforeItIsRead) {
  const fs::path huge = dir_ / "huge.q2d";
  if (!testing::MakeHugeFile(huge)) GTEST_SKIP() << "the file system holds no file of that size";
  struct Case {
    int language;
    const char* reason;
  } cases[] = {{kLanguageEnglish, "the file is too large: there is not enough memory to load it"},
               {kLanguageRussian, "файл слишком велик: для его загрузки не хватает памяти"}};
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    std::string bytes = "unchanged";
    const Status s = ReadWholeFile(huge, bytes);
    EXPECT_EQ(s.message(), FileActionText(FileAction::Read, huge) + ": " + c.reason);
    EXPECT_EQ(bytes, "unchanged");
    FileAction action = FileAction::Open;
    int error = 0;
    EXPECT_FALSE(ReadWholeFile(huge, bytes, action, error));
    EXPECT_EQ(error, kFileTooLarge);
    EXPECT_EQ(action, FileAction::Read);
    EXPECT_EQ(bytes, "unchanged");
  }
}

// Reads `file` while a thread lengthens it, under a limit of the address space:
// true when the read is refused as too large.
bool TooLargeWhileItGrows(const fs::path& file) {
  std::atomic<bool> done{false}, grown{false};
  std::thread lengthen([&] {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    for (off_t size = 64 << 20; !done && fd >= 0; size += 64 << 20) {
      if (::ftruncate(fd, size) != 0) break;
      grown = true;
    }
    grown = true;
    if (fd >= 0) ::close(fd);
  });
  // On a loaded machine the thread may not run before a read of the first 4 MB is
  // over; the read starts once the file has begun to grow, so it always meets a
  // file that grows on.
  while (!grown) std::this_thread::yield();
  testing::LimitAddressSpace(96u << 20);
  std::string bytes;
  FileAction action = FileAction::Open;
  int error = 0;
  const bool read = ReadWholeFile(file, bytes, action, error);
  done = true;
  lengthen.join();
  return !read && error == kFileTooLarge && bytes.empty();
}

// A file that grows while it is read, past the memory the process may take, is
// refused as too large; the read ends, and the process with it does not. In a child
// whose address space is limited to what it has and 96 MB more, a thread lengthens
// the file (sparse: in no time) while it is read.
TEST_F(FileIoTest, AFileThatGrowsPastTheMemoryWhileReadIsTooLarge) {
#ifdef TARV_ADDRESS_LIMIT_UNUSABLE
  GTEST_SKIP() << "the sanitizers map more address space than any useful limit";
#endif
  const fs::path growing = dir_ / "growing.txt";
  ASSERT_TRUE(WriteFileAtomic(growing, std::string(4u << 20, 'x'), Durability::Scratch).ok());
  EXPECT_EXIT(::_exit(TooLargeWhileItGrows(growing) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A look at a file's head gives its first bytes, all of a shorter file, across the
// sizes one read may stop at; what is no regular file gives nothing.
TEST_F(FileIoTest, TheHeadIsTheFirstBytesOfARegularFile) {
  struct Case {
    std::size_t size, most;
  };
  const Case cases[] = {{0, 16}, {10, 16}, {16, 16}, {17, 16}, {5, 0}, {200000, 65536}, {70000, 131072}};
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    const fs::path p = dir_ / ("f" + std::to_string(c.size));
    ASSERT_TRUE(WriteFileAtomic(p, bytes, Durability::Scratch).ok());
    std::string head = "old";
    ASSERT_TRUE(ReadFileHead(p, c.most, head)) << c.size << " bytes, " << c.most << " asked";
    EXPECT_TRUE(head == bytes.substr(0, c.most)) << c.size << " bytes, " << c.most << " asked";
  }
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  for (const char* name : {"pipe", "missing", "."}) {
    std::string head = "unchanged";
    EXPECT_FALSE(ReadFileHead(dir_ / name, 16, head)) << name;
    EXPECT_EQ(head, "unchanged") << name;
  }
}

// A pipe would hold the read until a writer came, a device could give bytes
// without end: only a regular file is read, links followed.
TEST_F(FileIoTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink("/dev/null", dir_ / "null");
  fs::create_symlink(dir_ / "pipe", dir_ / "to-pipe");
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain.txt", "x").ok());
  fs::create_symlink(dir_ / "plain.txt", dir_ / "to-plain");
  testing::MessageLanguageScope english(kLanguageEnglish);
  for (const char* name : {"pipe", "zero", "null", "to-pipe"}) {
    std::string bytes = "unchanged";
    const Status s = ReadWholeFile(dir_ / name, bytes);
    EXPECT_EQ(s.message(), "Cannot read file " + (dir_ / name).string() +
                               ": not a regular file (a pipe, a device or a socket)")
        << name;
    EXPECT_EQ(bytes, "unchanged") << name;
    FileAction action = FileAction::Open;
    int error = 0;
    EXPECT_FALSE(ReadWholeFile(dir_ / name, bytes, action, error));
    EXPECT_EQ(error, kNotRegularFile);
    EXPECT_EQ(action, FileAction::Read);
  }
  EXPECT_EQ(Read(dir_ / "to-plain"), "x");
  std::string bytes;
  FileAction action = FileAction::Read;
  int error = 0;
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing", bytes, action, error));
  EXPECT_EQ(action, FileAction::Open);
  EXPECT_EQ(error, ENOENT);
}

TEST_F(FileIoTest, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directories(dir_ / "real");
  const fs::path real = dir_ / "real" / "data.txt";
  ASSERT_TRUE(WriteFileAtomic(real, "old").ok());
  fs::create_symlink(fs::path("real") / "data.txt", dir_ / "link.txt");  // relative link
  fs::create_symlink(dir_ / "link.txt", dir_ / "link2.txt");             // a link to a link
  ASSERT_TRUE(WriteFileAtomic(dir_ / "link2.txt", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.txt"));
  EXPECT_EQ(Read(real), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"link.txt", "link2.txt", "real"}));
  // A link to a name that does not exist yet creates that file.
  fs::create_symlink("fresh.txt", dir_ / "dangling.txt");
  ASSERT_TRUE(WriteFileAtomic(dir_ / "dangling.txt", "made").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));
  EXPECT_EQ(Read(dir_ / "fresh.txt"), "made");
  // Links in a circle name no file.
  fs::create_symlink("loop2", dir_ / "loop1");
  fs::create_symlink("loop1", dir_ / "loop2");
  EXPECT_FALSE(WriteFileAtomic(dir_ / "loop1", "x").ok());
}

// The rename would put the saved file in place of a pipe or a device node (for root
// even a system device behind a link), so a writer refuses what a reader refuses,
// with the same reason, and writes nothing: the node stays what it was.
TEST_F(FileIoTest, WritersRefuseWhatIsNoRegularFileAndLeaveItAsItWas) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir_ / "null");
  fs::create_symlink("pipe", dir_ / "to-pipe");
  fs::create_symlink("null", dir_ / "to-null");  // a link to the link
  fs::create_directory(dir_ / "folder");
  fs::create_symlink("folder", dir_ / "to-folder");
  const std::set<std::string> before = Names();
  const std::string notRegular[2] = {"not a regular file (a pipe, a device or a socket)",
                                     "это не обычный файл (канал, устройство или сокет)"};
  const struct {
    const char* name;
    bool folder;
  } cases[] = {{"pipe", false},   {"null", false},     {"to-pipe", false},
               {"to-null", false}, {"folder", true}, {"to-folder", true}};
  for (const auto& c : cases) {
    const fs::path target = dir_ / c.name;
    for (int language : {kLanguageEnglish, kLanguageRussian}) {
      testing::MessageLanguageScope scope(language);
      const bool english = language == kLanguageEnglish;
      const std::string reason = c.folder ? (english ? "it is a folder" : "это каталог")
                                          : notRegular[english ? 0 : 1];
      const std::string expected =
          (english ? "Cannot write file " : "Не удалось записать файл ") + target.string() + ": " + reason;
      EXPECT_EQ(WriteFileAtomic(target, "data").message(), expected) << c.name;
      EXPECT_EQ(WriteFileAtomic(target, "data", Durability::Scratch).message(), expected) << c.name;
      EXPECT_EQ(MayReplaceFile(target).message(), expected) << c.name;
      EXPECT_EQ(UnusableFileError(target), c.folder ? EISDIR : kNotRegularFile) << c.name;
      AtomicFileWriter streaming(target);
      EXPECT_FALSE(streaming.ok()) << c.name;
      streaming.Write("data");
      EXPECT_EQ(streaming.Commit().message(), expected) << c.name;
    }
    EXPECT_EQ(Names(), before) << c.name << ": a temporary file was left or a name replaced";
    // The scratch writer writes in place: into the pipe or the device it would go.
    testing::MessageLanguageScope english(kLanguageEnglish);
    ScratchFileWriter scratch(target);
    EXPECT_FALSE(scratch.ok()) << c.name;
    scratch.Write("data");
    EXPECT_EQ(scratch.Commit().message(),
              "Cannot write file " + target.string() + ": " +
                  (c.folder ? std::string("it is a folder") : notRegular[0]))
        << c.name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (const char* link : {"null", "to-pipe", "to-null", "to-folder"}) EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
  ASSERT_EQ(::stat((dir_ / "null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  // What may be opened without a wait: a regular file, or nothing yet.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain", "x").ok());
  fs::create_symlink("plain", dir_ / "to-plain");
  for (const char* name : {"plain", "to-plain", "missing"}) EXPECT_EQ(UnusableFileError(dir_ / name), 0) << name;
}

// A name another opens (a settings store, its lock) is in order when nothing is
// there or a regular file the user may read, links followed, no larger than the
// size given; anything else is named with its reason and left as it was. A link to
// nothing is there: a lock in its place can be neither created nor read, and
// whoever waits for it waits for ever.
TEST_F(FileIoTest, ANameOthersOpenIsNothingOrAReadableRegularFile) {
  for (const testing::NameKindCase& c : testing::NameKindCases()) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / "store.conf.lock";
    testing::MakeNameKind(path, c.kind);
    EXPECT_EQ(UnusableFileError(path, kLargestSettingsStore), c.error);
    // Without a size every file the memory holds is in order.
    EXPECT_EQ(UnusableFileError(path), c.kind == testing::NameKind::LargerThanStore ? 0 : c.error);
    if (c.error != 0) {
      for (int language : {kLanguageRussian, kLanguageEnglish}) {
        testing::MessageLanguageScope scope(language);
        EXPECT_EQ(SystemErrorText(UnusableFileError(path, kLargestSettingsStore)),
                  language == kLanguageEnglish ? c.english : c.russian);
      }
      EXPECT_TRUE(testing::StillAsMade(path, c.kind));
    }
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  }
  // Links to what is in order are in order; a loop of links, a device and a name
  // under a pipe are not.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "plain", "x").ok());
  fs::create_symlink("plain", dir_ / "to-plain");
  fs::create_symlink("to-plain", dir_ / "to-to-plain");
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  fs::create_symlink("/dev/null", dir_ / "null");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(UnusableFileError(dir_ / "to-plain"), 0);
  EXPECT_EQ(UnusableFileError(dir_ / "to-to-plain"), 0);
  EXPECT_EQ(UnusableFileError(dir_ / "loop-a"), ELOOP);
  EXPECT_EQ(UnusableFileError(dir_ / "null"), kNotRegularFile);
  EXPECT_EQ(UnusableFileError(dir_ / "pipe" / "store.conf"), ENOTDIR);
  EXPECT_EQ(UnusableFileError(dir_ / "missing" / "store.conf"), 0);
  // A store of the most a store may hold is in order.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "full", std::string(kLargestSettingsStore, 'k')).ok());
  EXPECT_EQ(UnusableFileError(dir_ / "full", kLargestSettingsStore), 0);
}

TEST_F(FileIoTest, LongestLegalNamesCanBeSaved) {
  for (std::size_t length : {200u, 245u, 250u, 255u}) {
    const fs::path target = dir_ / std::string(length, 'n');
    ASSERT_TRUE(WriteFileAtomic(target, "long").ok()) << length;
    EXPECT_EQ(Read(target), "long") << length;
    fs::remove(target);
  }
  EXPECT_EQ(FilesIn(), 0);
}

TEST_F(FileIoTest, PermissionsOfTheReplacedFileAreKept) {
  const fs::path target = dir_ / "mode.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "a").ok());
  for (mode_t mode : {0600u, 0640u, 0755u}) {
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomic(target, "b").ok());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// A file the user made read-only stays as it is, for every user root included (root
// passes the system's own checks, so the writer looks at the permission bits).
TEST_F(FileIoTest, ReadOnlyTargetsAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* name;
    mode_t mode;
    bool refused;
  } cases[] = {
      {"read-only for all", 0444, true},
      {"read-only for the owner alone", 0400, true},
      {"no permissions at all", 0000, true},
      {"writable by the owner", 0644, false},
  };
  for (const Case& c : cases) {
    const fs::path target = dir_ / "project.qkp";
    ASSERT_TRUE(WriteFileAtomic(target, "old").ok()) << c.name;
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0) << c.name;
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    Status s = Status::Ok();
    {
      testing::MessageLanguageScope english(kLanguageEnglish);
      s = WriteFileAtomic(target, "new");
    }
    EXPECT_EQ(s.ok(), !c.refused) << c.name;
    EXPECT_EQ(MayReplaceFile(target).ok(), !c.refused) << c.name;
    AtomicFileWriter streaming(target);
    EXPECT_EQ(streaming.ok(), !c.refused) << c.name;
    EXPECT_EQ(FilesIn(), c.refused ? 1 : 2) << c.name << ": a temporary file for a refused target";
    if (c.refused) {
      EXPECT_NE(s.message().find("Cannot write file " + target.string()), std::string::npos) << s.message();
      EXPECT_NE(s.message().find("access is denied"), std::string::npos) << s.message();
      struct stat after {};
      ASSERT_EQ(::stat(target.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the file was replaced";
      EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
      ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
      EXPECT_EQ(Read(target), "old") << c.name;
    } else {
      EXPECT_EQ(Read(target), "new") << c.name;
    }
    fs::remove(target);
  }
  // A link to a read-only file is refused as the file is.
  const fs::path real = dir_ / "real.txt";
  ASSERT_TRUE(WriteFileAtomic(real, "kept").ok());
  ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
  fs::create_symlink("real.txt", dir_ / "link.txt");
  EXPECT_FALSE(WriteFileAtomic(dir_ / "link.txt", "x").ok());
  EXPECT_TRUE(MayReplaceFile(dir_ / "missing.txt").ok());
  ASSERT_EQ(::chmod(real.c_str(), 0644), 0);
  EXPECT_EQ(Read(real), "kept");
}

// Saving over a colleague's file in a shared folder keeps it theirs; only root may
// give a file away, so this runs as root.
TEST_F(FileIoTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file someone else's";
  const fs::path target = dir_ / "shared.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "theirs").ok());
  ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
  ASSERT_TRUE(WriteFileAtomic(target, "edited").ok());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Read(target), "edited");
}

TEST_F(FileIoTest, NewFilesGetTheUsualModeAndTheUmaskIsLeftAlone) {
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(WriteFileAtomic(dir_ / "new.txt", "a").ok());
  const mode_t after = ::umask(mask);
  EXPECT_EQ(after, 027u);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIoTest, TheTemporaryFileIsShortAndBesideTheTarget) {
  const fs::path target = dir_ / std::string(240, 't');
  AtomicFileWriter w(target);
  ASSERT_TRUE(w.ok());
  w.Write("data");
  const std::set<std::string> names = Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names.begin()->rfind(".tarv-save-", 0), 0u) << *names.begin();
  EXPECT_LT(names.begin()->size(), 40u);
  ASSERT_TRUE(w.Commit().ok());
  EXPECT_EQ(Names(), (std::set<std::string>{target.filename().string()}));
}

TEST_F(FileIoTest, ALaterSaveRemovesWhatACrashLeftBehind) {
  const fs::path target = dir_ / "crash.txt";
  const fs::path other = dir_ / "other.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "old").ok());
  // Two saves that die before committing, one of another file.
  for (const fs::path& p : {target, target, other}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtomicFileWriter w(p);
      w.Write("half");
      ::_exit(w.ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The second crashed save of the target already removed the first one's file.
  EXPECT_EQ(FilesIn(), 3);
  EXPECT_EQ(Read(target), "old");

  // A writer still at work on the same target keeps its file.
  AtomicFileWriter live(target);
  live.Write("live");
  ASSERT_TRUE(WriteFileAtomic(target, "new").ok());
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(FilesIn(), 3) << "the target, the live writer's file and the other file's leftover";
  ASSERT_TRUE(live.Commit().ok());
  EXPECT_EQ(Read(target), "live");
  ASSERT_TRUE(WriteFileAtomic(other, "o").ok());
  EXPECT_EQ(Names(), (std::set<std::string>{"crash.txt", "other.txt"}));
}

// A file system of a few pages of its own, filled up: a tmpfs mounted over `folder`
// in a mount namespace of a child process (a user namespace of its own gives it the
// right to mount). The child runs `check` there and exits with what it returns;
// kNoNamespace when the system lends no such namespace.
constexpr int kNoNamespace = 77;

int OnAFullDisk(const fs::path& folder, int (*check)(const fs::path&)) {
  const pid_t child = ::fork();
  if (child < 0) return kNoNamespace;
  if (child == 0) {
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", uid + " " + uid + " 1") || !put("/proc/self/gid_map", gid + " " + gid + " 1") ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
      ::_exit(kNoNamespace);
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const char page[4096] = {};
    while (fd >= 0 && ::write(fd, page, sizeof page) > 0) {
    }
    ::_exit(check(folder));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A writer the system's reason does not reach (the toolkit's settings store) learns
// it by writing as much beside its file: a full disk is said as a full disk, and the
// trial leaves nothing behind.
TEST_F(FileIoTest, ATrialWriteGivesTheReasonAWriteFails) {
  EXPECT_EQ(TrialWriteError(dir_, 200000), 0);
  EXPECT_EQ(FilesIn(), 0) << "the trial file was left";
  EXPECT_EQ(TrialWriteError(dir_ / "missing", 10), ENOENT);
  const int full = OnAFullDisk(dir_, [](const fs::path& folder) {
    int faults = 0;
    if (TrialWriteError(folder, 8192) != ENOSPC) faults |= 1;
    // The program's own writers say it in the user's language.
    SetUiLanguage(kLanguageRussian);
    if (WriteFileAtomic(folder / "saved", std::string(8192, 'x')).message() !=
        "Не удалось записать файл " + (folder / "saved").string() + ": на устройстве не осталось места")
      faults |= 2;
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++files;
    if (files != 1) faults |= 4;  // the filler alone
    return faults;
  });
  if (full == kNoNamespace) GTEST_SKIP() << "no user and mount namespace to make a full disk in";
  EXPECT_EQ(full, 0) << "1: the trial's reason is not ENOSPC; 2: the save's message; 4: files left";
}

}  // namespace
}  // namespace tarv

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
  fs::path dir_;
};

TEST_F(FileIoTest, WritesAndReplaces) {
  fs::path target = dir_ / "a.txt";
  ASSERT_TRUE(WriteFileAtomic(target, "first").ok());
  ASSERT_TRUE(WriteFileAtomic(target, "second\r\n").ok());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target, bytes).ok());
  EXPECT_EQ(bytes, "second\r\n");
  EXPECT_EQ(FilesIn(), 1);  // no temporary file left behind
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
  // A folder opens but cannot be read: a failure too, not an exception.
  EXPECT_FALSE(ReadWholeFile(dir_, bytes).ok());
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

}  // namespace
}  // namespace tarv

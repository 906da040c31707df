#pragma once
// Whole-file reading and atomic writing. A written file is first complete in a
// temporary file beside the target and replaces the target only on success, so a
// failed write never leaves a half-written or lost file. After the rename the folder
// is synced too, so that a power cut cannot bring the old file back. Saving through
// a symbolic link replaces the file it points to and keeps the link.
//
// The temporary file is ".tarv-save-<tag of the target's name>-<6 characters>" in
// the target's folder, whatever the length of the target's name. A crash leaves it
// behind; the next save of the same target removes it.
//
// A target the user may not write (a read-only file, also for root, who would
// otherwise replace it through the rename) is refused and left as it was, and so is
// a name that is no regular file, itself or through its link (a pipe, a device, a
// folder), with the message a reader gives for it; a file
// replaced in a shared folder keeps its owner and group where the system allows.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/system_errors.h"

namespace tarv {

// Reads the whole file; a failure (no such file, a folder, an I/O error) is a failed
// Status and leaves `bytes` as it was. Never throws for the file's sake. Only a
// regular file is read (links followed): a pipe would hang the read until a writer
// came, a device could give bytes without end.
[[nodiscard]] Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// The same for callers that word the message themselves: on failure `error` is the
// system's error number, kNotRegularFile, or kFileTooLarge for a file larger than
// the memory the program can get (found before any of it is read, or when the
// memory runs out, a file that grows while it is read too), and `action` what failed.
[[nodiscard]] bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                                 FileAction& action, int& error);

// What a watched read shows of a file as it comes in: `soFar` all that was read,
// new from `from` on; `atEnd` when the file ended with them. Answering false
// stops the read there.
using ReadWatch = std::function<bool(std::string_view soFar, std::size_t from, bool atEnd)>;

// The first piece a watched read takes and shows, before it asks for room for the
// whole file: room for a few of the longest lines a reader takes.
inline constexpr std::size_t kReadHeadBytes = 256 * 1024;

// ReadWholeFile for readers that judge a text as it comes: the head is read and
// shown first, then the rest a piece at a time, so that a file a reader refuses
// costs no more than the part of it that was read. A stop by the watch answers
// false with `error` 0 and `bytes` as they were. `readAlready`, the file's first
// bytes as ReadFileHead gave them (more than kReadHeadBytes), are taken over, and
// the read goes on after them.
[[nodiscard]] bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes,
                                 FileAction& action, int& error, const ReadWatch& watch,
                                 std::string* readAlready = nullptr);

// The most memory the program can get: the machine's memory and swap, or less
// where the process is limited (its address space or data).
[[nodiscard]] std::uint64_t MemoryForReading();

// Whether a file of `bytes` bytes, held `timesOver` times over in memory, takes all
// the program can get (MemoryForReading): such a file is refused before it is read.
[[nodiscard]] bool TooLargeForMemory(std::uint64_t bytes, std::uint64_t timesOver = 1);

// The first `maxBytes` bytes of a regular file (all of a shorter one), for a look
// at what a file holds before it is read; false when it cannot be read.
[[nodiscard]] bool ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes);
// The same with the failure's error number and action, as ReadWholeFile gives them.
[[nodiscard]] bool ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                                FileAction& action, int& error);

// The file's whole name: a relative one taken from the folder the program runs in,
// "." and ".." parts resolved by name; the name itself when that folder is gone.
std::filesystem::path WholePath(const std::filesystem::path& path);

// Ok when `path` (links followed) does not exist or may be replaced by a writer;
// otherwise the failure a writer would report ("Cannot write file ...", in the
// program's language).
[[nodiscard]] Status MayReplaceFile(const std::filesystem::path& path);

// 0 when nothing is at `path`, or a regular file the user may read (links
// followed); otherwise why a name that others open must be left alone: EISDIR for a
// folder, kNotRegularFile for a pipe, a device or a socket, kDanglingLink for a
// link to nothing, EACCES for a file no one may read (for root too, as MayReplaceFile
// takes a file without write bits), kFileTooLarge for a file they could not hold. A
// pipe would make them wait for a writer; a lock they cannot read or create (a link
// to nothing) would make them wait for ever; the toolkit reads a store whole and
// keeps it parsed beside its bytes, many times its size, and ends the program where
// the memory runs out. kLargerThanStore for a file of more than `largest` bytes
// that memory could hold.
[[nodiscard]] int UnusableFileError(const std::filesystem::path& path, std::uint64_t largest = UINT64_MAX);

// What the system says to `bytes` bytes written into a new file in `folder` (synced,
// then removed): 0 when it takes them, otherwise the error, ENOSPC on a full disk.
// For writers that fail without saying why.
[[nodiscard]] int TrialWriteError(const std::filesystem::path& folder, std::uint64_t bytes);

// How far a written file is taken: to the disk, or, for the program's own scratch
// files that no one needs after a power cut, only as far as the system's cache
// (still whole or not at all).
enum class Durability { ToDisk, Scratch };

[[nodiscard]] Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                                     Durability durability = Durability::ToDisk);

// Streaming form: write pieces, then Commit. Destroying an uncommitted writer
// removes the temporary file and leaves the target untouched.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target,
                            Durability durability = Durability::ToDisk);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once any step failed; the first failure's message is kept.
  bool ok() const { return status_.ok(); }
  void Write(std::string_view bytes);
  [[nodiscard]] Status Commit();

 private:
  void Fail(FileAction action, int error);
  void Discard();

  std::filesystem::path target_;       // as given, for messages
  std::filesystem::path destination_;  // the file replaced: target_ with links followed
  std::filesystem::path temp_;
  Durability durability_;
  int fd_ = -1;
  bool committed_ = false;
  Status status_ = Status::Ok();
};

// Writes a scratch file of the program's own in place, piece by piece: the pages the
// file already has in the system's cache are written over instead of being thrown
// away and allocated again, which for a file of tens of megabytes costs more than
// the writing itself. Not atomic and not synced: a failed write leaves a broken
// scratch file, which only the program reads (or no one).
class ScratchFileWriter {
 public:
  explicit ScratchFileWriter(const std::filesystem::path& path);
  ~ScratchFileWriter();
  ScratchFileWriter(const ScratchFileWriter&) = delete;
  ScratchFileWriter& operator=(const ScratchFileWriter&) = delete;

  bool ok() const { return status_.ok(); }
  void Write(std::string_view bytes);
  // Cuts the file to what was written and closes it.
  [[nodiscard]] Status Commit();

 private:
  void Fail(FileAction action, int error);

  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t written_ = 0;
  Status status_ = Status::Ok();
};

}  // namespace tarv

#include "platform/file_io.h"

#include "platform/big_block_allocator.h"
#include "platform/system_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>

namespace tarv {

namespace fs = std::filesystem;

namespace {

Status ErrorWith(FileAction action, const fs::path& path, int error) {
  return Status::Error(FileErrorText(action, path, error));
}

// Writes all of `bytes`; 0, or the error that stopped it.
int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Reads on from data[size] until `data` is full or the file ends (`size` short of
// data.size() then); 0, or the error that stopped it.
int ReadOn(int fd, std::string& data, std::size_t& size) {
  while (size < data.size()) {
    const ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  return 0;
}

// Closes a descriptor on every path out of a scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Temporary files are named ".tarv-save-<16 hex digits of the target's name>-<6
// characters>": short whatever the target's name, recognisable, and tied to their
// target so that a later save of it can find the ones a crash left behind.
constexpr std::string_view kTempPrefix = ".tarv-save-";

std::string TargetTag(const fs::path& target) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : target.filename().string()) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(h));
  return tag;
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t x = static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
  std::string s(6, 'a');
  for (char& c : s) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 29;
    c = kChars[x % (sizeof kChars - 1)];
  }
  return s;
}

// The file a path names once symbolic links are followed: saving through a link
// replaces what it points to and keeps the link.
bool FollowLinks(fs::path& path, int& error) {
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::is_symlink(st)) return true;
    fs::path to = fs::read_symlink(path, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  error = ELOOP;
  return false;
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Whether the user may write the existing file `path`. Root passes every
// permission check, so a file without any write bit counts as read-only for root
// too: the user marked it so, and renaming over it would replace it regardless.
bool MayWrite(const fs::path& path, const struct stat& st, int& error) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    error = errno;
    return false;
  }
  if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    error = EACCES;
    return false;
  }
  return true;
}

// What a reader says of a name that is no regular file. The rename would replace a
// pipe or a device node with the saved file (and, for root, a system device), so a
// writer refuses it the same way.
int NotRegularFileError(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

// Removes the temporary files of `target` that no writer holds any more (each
// writer keeps a lock on its own file while it lives).
void RemoveStaleTemporaries(const fs::path& target, const fs::path& own) {
  const fs::path folder = FolderOf(target);
  const std::string prefix = std::string(kTempPrefix) + TargetTag(target) + "-";
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const fs::path path = folder / std::string(name);
    if (path == own) continue;
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (f.fd < 0) continue;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(f.fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  }
  ::closedir(d);
}

}  // namespace

namespace {

// Opens a regular file (links followed) for reading; anything else is refused with
// its error.
bool OpenRegularFile(const fs::path& path, Fd& f, struct stat& st, FileAction& action, int& error) {
  action = FileAction::Open;
  // Not blocking: opening a pipe would otherwise wait for a writer.
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (f.fd < 0) {
    error = errno;
    return false;
  }
  action = FileAction::Read;
  if (::fstat(f.fd, &st) != 0) {
    error = errno;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = kNotRegularFile;
    return false;
  }
  return true;
}

}  // namespace

bool ReadFileHead(const fs::path& path, std::size_t maxBytes, std::string& bytes, FileAction& action, int& error) {
  Fd f;
  struct stat st {};
  if (!OpenRegularFile(path, f, st, action, error)) return false;
  std::string data(maxBytes, '\0');
  std::size_t size = 0;
  if (const int e = ReadOn(f.fd, data, size); e != 0) {
    error = e;
    return false;
  }
  data.resize(size);
  bytes = std::move(data);
  return true;
}

bool ReadFileHead(const fs::path& path, std::size_t maxBytes, std::string& bytes) {
  FileAction action = FileAction::Read;
  int error = 0;
  return ReadFileHead(path, maxBytes, bytes, action, error);
}

std::uint64_t MemoryForReading() {
  std::uint64_t most = UINT64_MAX;
  struct sysinfo si {};
  if (::sysinfo(&si) == 0) {
    most = (static_cast<std::uint64_t>(si.totalram) + si.totalswap) * std::max<std::uint64_t>(si.mem_unit, 1);
  }
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit r{};
    if (::getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY) {
      most = std::min<std::uint64_t>(most, r.rlim_cur);
    }
  }
  return most;
}

bool TooLargeForMemory(std::uint64_t bytes, std::uint64_t timesOver) {
  const std::uint64_t most = std::max<std::uint64_t>(std::min<std::uint64_t>(MemoryForReading(), SIZE_MAX / 2), 1);
  // bytes * timesOver >= most, without the product.
  return bytes > (most - 1) / std::max<std::uint64_t>(timesOver, 1);
}

namespace {

// The pieces a watched read takes after its head: small enough that a fault is met
// soon after it is read, large enough that the calls cost nothing.
constexpr std::size_t kWatchedPiece = 32u << 20;

bool ReadWatched(const fs::path& path, std::string& bytes, FileAction& action, int& error,
                 const ReadWatch* watch, std::string* readAlready) {
  Fd f;
  struct stat st {};
  if (!OpenRegularFile(path, f, st, action, error)) return false;
  // A file larger than the memory there is is refused before any of it is asked
  // for: an allocator may not say no to such a request but end the program.
  const std::uint64_t most = std::min<std::uint64_t>(MemoryForReading(), SIZE_MAX / 2);
  const auto tooLarge = [&] {
    error = kFileTooLarge;
    return false;
  };
  const auto fileSize = [&](const struct stat& s) { return s.st_size > 0 ? static_cast<std::uint64_t>(s.st_size) : 0; };
  // Room for what the file holds now, one byte more, so that the end is seen
  // without growing, and an eighth more for a file that goes on growing.
  const auto roomAfter = [&](std::size_t size) {
    struct stat now {};
    std::uint64_t room = std::max<std::uint64_t>(size + std::max<std::size_t>(size / 8, 65536), size + 1);
    if (::fstat(f.fd, &now) == 0) room = std::max(room, fileSize(now) + 1);
    return static_cast<std::size_t>(std::min(room, most));
  };
  try {
    std::string data;
    std::size_t size = 0;
    if (watch == nullptr) {
      if (TooLargeForMemory(fileSize(st))) return tooLarge();
      // Read straight into room for the size the file has now; a file that grows
      // meanwhile is read on to its end.
      const auto expected = static_cast<std::size_t>(fileSize(st));
      if (expected > 0) {
        data.reserve(expected + 1);
        // Its pages are mapped from both ends at once, as huge pages: mapping them one
        // by one costs more than reading the file.
        const big_block::Prefault mapAhead(data.data(), expected + 1);
        data.resize(expected + 1);
      }
      for (;;) {
        if (const int e = ReadOn(f.fd, data, size); e != 0) {
          error = e;
          return false;
        }
        if (size < data.size()) break;  // the end
        if (size >= most) return tooLarge();
        data.resize(roomAfter(size));
      }
      data.resize(size);
      bytes = std::move(data);
      return true;
    }

    // The head alone first, in room of its own: a file that is not what its reader
    // takes is refused at its first lines, before room for all of it is asked for.
    const auto expected = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize(st), most));
    if (readAlready != nullptr && readAlready->size() > kReadHeadBytes) {
      // Read on after a head read before.
      if (::lseek(f.fd, static_cast<off_t>(readAlready->size()), SEEK_SET) < 0) {
        error = errno;
        return false;
      }
      data = std::move(*readAlready);
      size = data.size();
    } else {
      data.resize(std::min<std::size_t>(expected, kReadHeadBytes) + 1);
    }
    std::size_t room = data.size();
    std::optional<big_block::Prefault> mapAhead;
    for (bool head = true;; head = false) {
      const std::size_t from = size;
      if (!head) data.resize(std::min(room, size + kWatchedPiece));
      if (const int e = ReadOn(f.fd, data, size); e != 0) {
        error = e;
        return false;
      }
      const bool end = size < data.size();
      if (!(*watch)(std::string_view(data.data(), size), from, end)) {
        error = 0;  // the watch's own reason
        return false;
      }
      if (end) break;
      if (head) {
        if (TooLargeForMemory(fileSize(st))) return tooLarge();
        room = std::max(expected + 1, size + 1);
        data.reserve(room);
        mapAhead.emplace(data.data() + size, room - size);
      } else if (size >= room) {
        if (size >= most) return tooLarge();
        mapAhead.reset();  // the room moves
        room = roomAfter(size);
      }
    }
    data.resize(size);
    bytes = std::move(data);
    return true;
  } catch (const std::bad_alloc&) {
    return tooLarge();
  } catch (const std::length_error&) {
    return tooLarge();
  }
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::string& bytes, FileAction& action, int& error) {
  return ReadWatched(path, bytes, action, error, nullptr, nullptr);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes, FileAction& action, int& error,
                   const ReadWatch& watch, std::string* readAlready) {
  return ReadWatched(path, bytes, action, error, &watch, readAlready);
}

Status ReadWholeFile(const fs::path& path, std::string& bytes) {
  FileAction action = FileAction::Read;
  int error = 0;
  if (!ReadWholeFile(path, bytes, action, error)) return ErrorWith(action, path, error);
  return Status::Ok();
}

Status MayReplaceFile(const fs::path& path) {
  fs::path destination = path;
  int error = 0;
  if (!FollowLinks(destination, error)) return ErrorWith(FileAction::Write, path, error);
  struct stat st {};
  if (::stat(destination.c_str(), &st) != 0) return Status::Ok();
  if (!S_ISREG(st.st_mode)) return ErrorWith(FileAction::Write, path, NotRegularFileError(st));
  if (!MayWrite(destination, st, error)) return ErrorWith(FileAction::Write, path, error);
  return Status::Ok();
}

int UnusableFileError(const fs::path& path, std::uint64_t largest) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return errno == ENOENT ? kDanglingLink : errno;
  if (!S_ISREG(st.st_mode)) return NotRegularFileError(st);
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) return errno;
  if (::geteuid() == 0 && (st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0) return EACCES;
  // What the toolkit holds of a store read, listed and written back came to some
  // eighty times its size for one of short keys; the rest is for the program's own.
  constexpr std::uint64_t kHeldPerStoreByte = 128;
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (TooLargeForMemory(size, kHeldPerStoreByte)) return kFileTooLarge;
  if (size > largest) return kLargerThanStore;
  return 0;
}

int TrialWriteError(const fs::path& folder, std::uint64_t bytes) {
  const fs::path path = folder / (std::string(kTempPrefix) + "trial-" + RandomSuffix());
  Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (f.fd < 0) return errno;
  const std::string block(std::min<std::uint64_t>(bytes, 65536), '\0');
  int error = 0;
  for (std::uint64_t left = bytes; left > 0 && error == 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    error = WriteAll(f.fd, std::string_view(block.data(), n));
    left -= n;
  }
  if (error == 0 && ::fsync(f.fd) != 0) error = errno;
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && error == 0) error = errno;
  ::unlink(path.c_str());
  return error;
}

Status WriteFileAtomic(const fs::path& path, std::string_view bytes, Durability durability) {
  AtomicFileWriter w(path, durability);
  w.Write(bytes);
  return w.Commit();
}

AtomicFileWriter::AtomicFileWriter(fs::path target, Durability durability)
    : target_(std::move(target)), durability_(durability) {
  int error = 0;
  destination_ = target_;
  if (!FollowLinks(destination_, error)) {
    Fail(FileAction::Create, error);
    return;
  }
  // The new file gets the permissions of the file it replaces; a new name gets the
  // usual mode, which the kernel narrows by the umask as for any new file.
  struct stat st {};
  const bool exists = ::stat(destination_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    Fail(FileAction::Write, NotRegularFileError(st));
    return;
  }
  if (exists && !MayWrite(destination_, st, error)) {
    Fail(FileAction::Write, error);
    return;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  const fs::path folder = FolderOf(destination_);
  const std::string stem = std::string(kTempPrefix) + TargetTag(destination_) + "-";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const fs::path candidate = folder / (stem + RandomSuffix());
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temp_ = candidate;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (fd_ < 0) {
    Fail(FileAction::Create, errno);
    return;
  }
  // Held while the writer lives: a save that finds the file unlocked knows it is stale.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    Fail(FileAction::Create, errno);
    return;
  }
  // Owner and group first: changing them clears the set-id bits that fchmod restores.
  // Only root may give a file away; a member may keep at least the group.
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
      ::fchown(fd_, st.st_uid, st.st_gid) != 0 &&
      ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Neither could be kept: the new file is the user's, as any file they create.
  }
  if (exists && ::fchmod(fd_, mode) != 0) {
    Fail(FileAction::SetPermissions, errno);
    return;
  }
  RemoveStaleTemporaries(destination_, temp_);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Discard();
}

void AtomicFileWriter::Fail(FileAction action, int error) {
  if (status_.ok()) status_ = ErrorWith(action, target_, error);
}

void AtomicFileWriter::Discard() {
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return;
  if (const int error = WriteAll(fd_, bytes); error != 0) {
    Fail(FileAction::Write, error);
  }
}

Status AtomicFileWriter::Commit() {
  if (committed_) return status_;
  const bool toDisk = durability_ == Durability::ToDisk;
  if (ok() && toDisk && ::fsync(fd_) != 0) Fail(FileAction::Write, errno);
  // The file is renamed while it is still open and locked, so that no other save
  // takes it for a stale one in between.
  if (ok() && std::rename(temp_.c_str(), destination_.c_str()) != 0) {
    Fail(FileAction::Replace, errno);
  }
  if (!ok()) {
    Discard();
    return status_;
  }
  temp_.clear();
  committed_ = true;
  // The rename is durable only once the folder is on disk: a power cut could
  // otherwise bring the old file back. Folders that cannot be synced say EINVAL.
  if (toDisk) {
    Fd folder{::open(FolderOf(destination_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd < 0 || (::fsync(folder.fd) != 0 && errno != EINVAL)) {
      Fail(FileAction::Write, errno);
    }
  }
  if (::close(fd_) != 0) Fail(FileAction::Write, errno);
  fd_ = -1;
  return status_;
}

ScratchFileWriter::ScratchFileWriter(const fs::path& path) : path_(path) {
  // Written in place, so a pipe or a device there would be written into (or an
  // open for writing would wait for a reader): only a regular file is taken.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Fail(FileAction::Write, NotRegularFileError(st));
    return;
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd_ < 0) {
    Fail(FileAction::Create, errno);
    return;
  }
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(FileAction::Write, S_ISREG(st.st_mode) ? errno : NotRegularFileError(st));
    ::close(fd_);
    fd_ = -1;
  }
}

ScratchFileWriter::~ScratchFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void ScratchFileWriter::Fail(FileAction action, int error) {
  if (status_.ok()) status_ = ErrorWith(action, path_, error);
}

void ScratchFileWriter::Write(std::string_view bytes) {
  if (!ok()) return;
  if (const int error = WriteAll(fd_, bytes); error != 0) {
    Fail(FileAction::Write, error);
    return;
  }
  written_ += bytes.size();
}

Status ScratchFileWriter::Commit() {
  if (ok() && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
    Fail(FileAction::Write, errno);
  }
  if (fd_ >= 0 && ::close(fd_) != 0) Fail(FileAction::Write, errno);
  fd_ = -1;
  return status_;
}

std::filesystem::path WholePath(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return ec ? path : whole.lexically_normal();
}

}  // namespace tarv

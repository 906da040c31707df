#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tarv {

Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Error("Cannot open file " + path.string());
  try {
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Status::Error("Cannot read file " + path.string());
    bytes = std::move(data);
  } catch (const std::exception&) {
    // The stream library throws for a folder and for some read errors.
    return Status::Error("Cannot read file " + path.string());
  }
  return Status::Ok();
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  AtomicFileWriter w(path);
  w.Write(bytes);
  return w.Commit();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
  std::string templ = target_.string() + ".tmp-XXXXXX";
  fd_ = ::mkstemp(templ.data());
  if (fd_ < 0) {
    Fail("Cannot create file " + target_.string());
    return;
  }
  temp_ = templ;
  // Keep the target's permissions when it exists, else the usual file mode.
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (!committed_) Discard();
}

void AtomicFileWriter::Fail(const std::string& what) {
  if (status_.ok()) {
    status_ = Status::Error(what + ": " + std::strerror(errno));
  }
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (!ok() || fd_ < 0) return;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file " + target_.string());
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

Status AtomicFileWriter::Commit() {
  if (committed_) return status_;
  if (ok() && ::fsync(fd_) != 0) Fail("Cannot write file " + target_.string());
  if (fd_ >= 0 && ::close(fd_) != 0) Fail("Cannot write file " + target_.string());
  fd_ = -1;
  if (ok() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("Cannot replace file " + target_.string());
  }
  if (ok()) {
    temp_.clear();
    committed_ = true;
  } else {
    Discard();
  }
  return status_;
}

}  // namespace tarv

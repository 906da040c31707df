#pragma once
// A file larger than the memory the program can get, made sparse: it takes no room
// on the disk, and its size alone is what a reader meets.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/file_io.h"

namespace tarv::testing {

// 64 GiB, or 1 GiB more than the memory where that is more.
inline std::uint64_t HugeFileSize() {
  return std::max<std::uint64_t>(std::uint64_t{64} << 30, MemoryForReading() + (std::uint64_t{1} << 30));
}

// False where the file system cannot hold a file of that size. `head` stands first,
// zero bytes after it.
inline bool MakeHugeFile(const std::filesystem::path& path, std::string_view head = {}) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool made = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(HugeFileSize())) == 0;
  ::close(fd);
  return made;
}

}  // namespace tarv::testing

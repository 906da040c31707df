#pragma once
// Every kind of thing a name a program opens may be: a regular file, nothing, a
// folder, a pipe, a socket, links (to nothing, to a link to nothing, to a folder,
// to a pipe), a file no one may read, one larger than the memory (sparse: it
// takes no room) and one of short keys just larger than a settings store may be. Made where a test names, with the error the checks of names
// others open give for each (UnusableFileError) and its text.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system_errors.h"
#include "support/huge_file.h"

namespace tarv::testing {

enum class NameKind {
  Regular,
  Missing,
  Folder,
  Pipe,
  Socket,
  LinkToNothing,
  LinkToLinkToNothing,
  LinkToFolder,
  LinkToPipe,
  Unreadable,
  TooLarge,
  LargerThanStore,
};

struct NameKindCase {
  NameKind kind;
  const char* what;
  int error;  // 0: in order, left to whoever opens it
  const char* russian;
  const char* english;
};

inline const std::vector<NameKindCase>& NameKindCases() {
  static const std::vector<NameKindCase> cases = {
      {NameKind::Regular, "a regular file", 0, "", ""},
      {NameKind::Missing, "nothing", 0, "", ""},
      {NameKind::Folder, "a folder", EISDIR, "это каталог", "it is a folder"},
      {NameKind::Pipe, "a pipe", kNotRegularFile, "это не обычный файл (канал, устройство или сокет)",
       "not a regular file (a pipe, a device or a socket)"},
      {NameKind::Socket, "a socket", kNotRegularFile, "это не обычный файл (канал, устройство или сокет)",
       "not a regular file (a pipe, a device or a socket)"},
      {NameKind::LinkToNothing, "a link to nothing", kDanglingLink, "это ссылка на несуществующий файл",
       "a link to a file that does not exist"},
      {NameKind::LinkToLinkToNothing, "a link to a link to nothing", kDanglingLink,
       "это ссылка на несуществующий файл", "a link to a file that does not exist"},
      {NameKind::LinkToFolder, "a link to a folder", EISDIR, "это каталог", "it is a folder"},
      {NameKind::LinkToPipe, "a link to a pipe", kNotRegularFile, "это не обычный файл (канал, устройство или сокет)",
       "not a regular file (a pipe, a device or a socket)"},
      {NameKind::Unreadable, "a file no one may read", EACCES, "доступ запрещён", "access is denied"},
      {NameKind::TooLarge, "a file larger than the memory", kFileTooLarge, kFileTooLargeRussian.data(),
       kFileTooLargeEnglish.data()},
      {NameKind::LargerThanStore, "a store one byte larger than a store may be", kLargerThanStore,
       "файл слишком велик для хранилища настроек (больше 256 КБ): его чтение задерживало бы программу",
       "the file is too large for a settings store (over 256 KB): reading it would hold the program up"},
  };
  return cases;
}

// The cases a check refuses.
inline std::vector<NameKindCase> RefusedNameKinds() {
  std::vector<NameKindCase> out;
  for (const NameKindCase& c : NameKindCases())
    if (c.error != 0) out.push_back(c);
  return out;
}

// What a regular file at a lock's name holds: a lock left a day ago by a process
// that ended, which whoever takes the lock may remove (a store's name holds an
// empty store).
inline constexpr char kLeftLock[] = "4194303\nTarvProtocol\nno-such-host\n";

// Makes `kind` at `path` (its folder made first); a link's targets beside it.
inline void MakeNameKind(const std::filesystem::path& path, NameKind kind) {
  namespace fs = std::filesystem;
  fs::create_directories(path.parent_path());
  const std::string name = path.filename().string();
  const auto link = [&](const std::string& target) { fs::create_symlink(target, path); };
  switch (kind) {
    case NameKind::Regular: {
      std::ofstream(path, std::ios::binary) << (path.extension() == ".lock" ? kLeftLock : "[General]\n");
      const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
      fs::last_write_time(path, dayAgo);
      break;
    }
    case NameKind::Missing:
      break;
    case NameKind::Folder:
      fs::create_directory(path);
      break;
    case NameKind::Pipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
      break;
    case NameKind::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(fd, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.string().size(), sizeof address.sun_path) << path;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      const int error = errno;
      ::close(fd);
      ASSERT_EQ(bound, 0) << std::strerror(error);
      break;
    }
    case NameKind::LinkToNothing:
      link(name + ".nowhere");
      break;
    case NameKind::LinkToLinkToNothing:
      fs::create_symlink(name + ".nowhere", path.parent_path() / (name + ".next"));
      link(name + ".next");
      break;
    case NameKind::LinkToFolder:
      fs::create_directory(path.parent_path() / (name + ".folder"));
      link(name + ".folder");
      break;
    case NameKind::LinkToPipe:
      ASSERT_EQ(::mkfifo((path.parent_path() / (name + ".pipe")).c_str(), 0600), 0);
      link(name + ".pipe");
      break;
    case NameKind::Unreadable:
      std::ofstream(path, std::ios::binary) << "kept\n";
      fs::permissions(path, fs::perms::none);
      break;
    case NameKind::TooLarge:
      ASSERT_TRUE(MakeHugeFile(path)) << "the file system holds no file of " << HugeFileSize() << " bytes";
      break;
    case NameKind::LargerThanStore: {
      std::string keys = "[General]\n";
      for (int k = 0; keys.size() <= kLargestSettingsStore; ++k) keys += "k" + std::to_string(k) + "=0\n";
      keys.resize(kLargestSettingsStore + 1);
      std::ofstream(path, std::ios::binary) << keys;
      break;
    }
  }
}

// Takes away what MakeNameKind made at `path`, the targets of its links too.
inline void RemoveNameKind(const std::filesystem::path& path) {
  std::error_code ec;
  for (const char* suffix : {"", ".next", ".folder", ".pipe"})
    std::filesystem::remove_all(path.string() + suffix, ec);
}

// Whether `path` is still what MakeNameKind made (for the kinds a check refuses).
inline bool StillAsMade(const std::filesystem::path& path, NameKind kind) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return kind == NameKind::Missing;
  const std::string name = path.filename().string();
  std::error_code ec;
  switch (kind) {
    case NameKind::Regular:
    case NameKind::Missing:
      return S_ISREG(st.st_mode);
    case NameKind::Folder:
      return S_ISDIR(st.st_mode) && fs::is_empty(path, ec);
    case NameKind::Pipe:
      return S_ISFIFO(st.st_mode);
    case NameKind::Socket:
      return S_ISSOCK(st.st_mode);
    case NameKind::LinkToNothing:
      return S_ISLNK(st.st_mode) && fs::read_symlink(path, ec) == name + ".nowhere" && !fs::exists(path, ec);
    case NameKind::LinkToLinkToNothing:
      return S_ISLNK(st.st_mode) && fs::read_symlink(path, ec) == name + ".next" && !fs::exists(path, ec);
    case NameKind::LinkToFolder:
      return S_ISLNK(st.st_mode) && fs::read_symlink(path, ec) == name + ".folder" && fs::is_empty(path, ec);
    case NameKind::LinkToPipe:
      return S_ISLNK(st.st_mode) && fs::read_symlink(path, ec) == name + ".pipe" && fs::is_fifo(path, ec);
    case NameKind::Unreadable:
      return S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0 && st.st_size == 5;
    case NameKind::TooLarge:
      return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == HugeFileSize() && st.st_blocks == 0;
    case NameKind::LargerThanStore:
      return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == kLargestSettingsStore + 1;
  }
  return false;
}

}  // namespace tarv::testing

/*
 * Makes a uniquely named folder under the system's temporary directory, writes test files into it
 * on request, and deletes it with all its contents on destruction.
 */
#pragma once
// A scratch folder for a test, removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace tarv::testing {

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarv-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ is taken from `templ` only afterwards.
    if (::mkdtemp(templ.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch folder");
    path_ = templ;
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    auto p = path_ / name;
    if (!WriteFileAtomic(p, bytes)) throw std::runtime_error("cannot write test file");
    return p;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarv::testing

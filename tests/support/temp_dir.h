#pragma once
// A scratch folder for tests that read and write files.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace tarv::testing {

// A scratch folder removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarv-test-XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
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

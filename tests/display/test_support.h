#pragma once
// Small helpers shared by the section tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "display/node_merge.h"
#include "display/section.h"
#include "platform/file_io.h"

namespace tarv::testing {

// A path where no named-colour file exists.
inline std::filesystem::path NoColorFile() { return "/nonexistent-dir/attrib.ini"; }

inline std::unique_ptr<PseudoSectionData> MakeSection(std::span<const SectionPoint> points,
                                                      Prompt* prompt = nullptr) {
  auto s = std::make_unique<PseudoSectionData>(prompt, NoColorFile());
  for (const SectionPoint& p : points) s->AddNode(false, p.x, p.y, p.value);
  return s;
}

// A scratch folder removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarv-section-XXXXXX").string();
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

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
#include "support/temp_dir.h"

namespace tarv::testing {

// A path where no named-colour file exists.
inline std::filesystem::path NoColorFile() { return "/nonexistent-dir/attrib.ini"; }

inline std::unique_ptr<PseudoSectionData> MakeSection(std::span<const SectionPoint> points,
                                                      Prompt* prompt = nullptr) {
  auto s = std::make_unique<PseudoSectionData>(prompt, NoColorFile());
  for (const SectionPoint& p : points) s->AddNode(false, p.x, p.y, p.value);
  return s;
}

}  // namespace tarv::testing

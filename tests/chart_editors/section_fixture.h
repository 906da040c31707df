#pragma once
// The pseudosection as the print preview gets it: a chart panel wider than high
// with a contoured picture and a colour bar, `columns` x `rows` staggered nodes of a
// smooth value field.
#include <cmath>
#include <memory>

#include "display/qt/pseudo_section_2d.h"

namespace tarv::chart::editor_test {

inline std::unique_ptr<TPseudoSection2d> MakeSectionFixture(int width, int height, int columns = 8,
                                                          int rows = 5) {
  auto section = std::make_unique<TPseudoSection2d>(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  section->setObjectName("PseudoSection2d1");
  section->resize(width, height);
  section->Data().FNextNode = 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      section->AddNode(false, c * 5.0 + (r % 2) * 2.5, 1.0 + r * 1.5,
                       100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r);
    }
  }
  section->Rebuild(true);
  section->BuildColorLevels();
  section->RefreshImage();
  return section;
}

}  // namespace tarv::chart::editor_test

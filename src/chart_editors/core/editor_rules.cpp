/*
 * Small stateless helpers for the chart editor dialogs, each usable without the others.
 */
#include "chart_editors/core/editor_rules.h"

#include <cstdlib>

#include "chart/core/chart_texts.h"

namespace tarv::chart {

void AddValueFormats(std::vector<std::string>& list) {
  list.push_back(Text(EngineText::ValueFormat));
  for (const char* format : {"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0",
                             "#.0 \"x10\" E+0", "#.# x10E-#"}) {
    list.emplace_back(format);
  }
}

std::string StripCursorPrefix(std::string_view identifier) {
  // substr shortens its length to what is there, so an empty or one-letter identifier simply
  // compares unequal. The test is case-sensitive.
  if (identifier.substr(0, 2) == "cr") identifier.remove_prefix(2);
  return std::string(identifier);
}

int EmbeddedFormTop(int pageClientHeight, int formClientHeight) {
  // The absolute difference treats a form taller than its page like a shorter one. Integer
  // division rounds down: a difference of 7 gives 3, and 8 reaches the cap of 4.
  const int half = std::abs(pageClientHeight - formClientHeight) / 2;
  return half < 4 ? half : 4;
}

PatternBitmapSpec PatternBitmapSize(int number) {
  switch (number) {
    case 9:
    case 29:
    case 43: return {8, 8, 16};
    case 30:
    case 33: return {16, 16, 16};
    case 31:
    case 32:
    case 34:
    case 35: return {16, 16, 2};
    default: return {8, 8, 2};
  }
}

std::string PatternBitmapName(int k) { return "BBitmap" + std::to_string(k + 1); }

}  // namespace tarv::chart

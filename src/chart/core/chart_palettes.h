#pragma once
// The named colour palettes a chart can take for its series: their names, in the
// order the editors list them, and the colours of each. Palette 0 has no colours:
// the series then take the engine's default colours.
#include <string>
#include <vector>

#include "platform/color.h"

namespace tarv::chart {

using tarv::TColor;

inline constexpr int kColorPaletteCount = 10;

// The ten names, index 0 first.
const std::vector<std::string>& ColorPalettes();
// The colours of palette `index` (0x00BBGGRR values); empty for 0 and for any index
// that names no palette.
const std::vector<TColor>& ColorPaletteColors(int index);

}  // namespace tarv::chart

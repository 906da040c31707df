#pragma once
// System metrics of the Windows look that the components lay themselves out by, at
// the classic desktop's values; the indexes are the platform's.
#include <array>

namespace tarv {

inline constexpr int SM_CXVSCROLL = 2;   // width of a vertical scroll bar
inline constexpr int SM_CYBORDER = 6;    // a thin window border, top and bottom
inline constexpr int SM_CXDLGFRAME = 7;  // dialog frame, left and right
inline constexpr int SM_CYDLGFRAME = 8;  // dialog frame, top and bottom
inline constexpr int SM_CXSIZE = 30;     // width of a caption button
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;  // frame of a window that is not resizable
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
inline constexpr int SM_CXFRAME = 32;     // sizing frame of a resizable window
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSMCAPTION = 51;  // small caption bar of a tool window

struct SystemMetric {
  int index;
  int value;
};

inline constexpr std::array<SystemMetric, 8> kSystemMetrics = {{
    {SM_CXVSCROLL, 16},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CXSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CYSMCAPTION, 15},
}};

// 0 for an index the table does not hold, as the platform answers.
constexpr int GetSystemMetrics(int index) {
  for (const SystemMetric& m : kSystemMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

}  // namespace tarv

#pragma once
// System metrics of the Windows look that the components lay themselves out by, at
// the classic desktop's values; the indexes are the platform's.
#include <array>

namespace tarv {

inline constexpr int SM_CXVSCROLL = 2;   // width of a vertical scroll bar
inline constexpr int SM_CXDLGFRAME = 7;  // dialog frame, left and right
inline constexpr int SM_CYDLGFRAME = 8;  // dialog frame, top and bottom

struct SystemMetric {
  int index;
  int value;
};

inline constexpr std::array<SystemMetric, 3> kSystemMetrics = {{
    {SM_CXVSCROLL, 16},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
}};

// 0 for an index the table does not hold, as the platform answers.
constexpr int GetSystemMetrics(int index) {
  for (const SystemMetric& m : kSystemMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

}  // namespace tarv

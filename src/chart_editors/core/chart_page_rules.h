#pragma once
// The plain rules of the chart editor's General, Paging and 3-D pages, the page
// navigator and the tools list: margin checks and ranges, the navigator's buttons,
// the 3-D page's enabled controls and preset views, and the list selection after
// a tool is deleted.
#include <vector>

namespace tarv::chart {

struct UpDownRange {
  int minimum = 0;
  int maximum = 0;
};

// -2000 .. 2000 in pixels, else 0 .. 100 (percent).
UpDownRange MarginRange(bool pixels);

// The value a margin edit writes: the new one when the units are pixels or when
// it plus the opposite margin stays below 100, else the current one.
int CheckMargin(bool pixels, int proposed, int opposite, int current);

// ---- Page navigator.

enum class PageButton { First, Prior, Next, Last };

struct PageButtonStates {
  bool first = false;
  bool prior = false;
  bool next = false;
  bool last = false;
};

PageButtonStates PageButtonsEnabled(int page, int pageCount);
// The page after the button; unchanged when the button has nowhere to go.
int PageAfterButton(PageButton button, int page, int pageCount);

// ---- 3-D page.

// A track bar's range widened to 1.5 times |value| (rounded) both ways when the
// value lies beyond its maximum; else unchanged.
UpDownRange WidenOffsetRange(int value, UpDownRange range);

struct View3DInputs {
  bool view3D = true;
  bool orthogonal = false;
  bool accelerated = false;   // a hardware 3-D canvas
  bool firstActiveIsPie = false;
};

struct View3DEnabled {
  bool allowRotation = true;
  bool orthogonal = true;
  bool elevation = true;
  bool rotation = true;
  bool angle = true;
};

View3DEnabled Update3DEnabled(const View3DInputs& in);

// The five settings a preset view carries.
struct View3DPreset {
  bool view3D = true;
  bool orthogonal = true;
  int orthoAngle = 45;
  int rotation = 345;
  int elevation = 345;
  bool operator==(const View3DPreset&) const = default;
};

// The index of the first view equal to the chart's settings, or -1.
int SelectMatchingView(const std::vector<View3DPreset>& views, const View3DPreset& chart);

// ---- Sub-gallery.

// The rows of `cells` style cells in `columns` columns (none without columns).
int SubGalleryRows(int cells, int columns);

struct ScreenBox {
  int left = 0, top = 0, width = 0, height = 0;
};
// The window moved left or up to 2 pixels inside the work area's right or bottom
// edge when it would cross it.
ScreenBox KeepInsideWorkArea(ScreenBox window, const ScreenBox& workArea);

// ---- Tools list.

// The list position selected after the item at `deleted` went, with `remaining`
// items left: the one before it past the second position, else the last; -1 when
// the list is empty.
int SelectionAfterDelete(int deleted, int remaining);

}  // namespace tarv::chart

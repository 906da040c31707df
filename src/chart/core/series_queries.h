#pragma once
// What the axis panel answers about its series list: which axes are used, the
// automatic ranges, the legend listing, paging and depth slots. Plain functions
// over the series as the panel sees them (PanelSeries), so the chart and tests
// with fake series share them.
#include <functional>
#include <unordered_set>
#include <vector>

#include "chart/core/axis_services.h"
#include "chart/core/chart_colors.h"
#include "chart/core/panel_link.h"

namespace tarv::chart {

class TChartAxisCore;

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };

// A series as the axis panel sees it.
class PanelSeries : public AxisSeries {
 public:
  virtual void SetActive(bool active) = 0;
  // False for series drawn without axes (a pie).
  virtual bool UsesAxes() const = 0;
  virtual bool ShowInLegend() const = 0;
  // Left out of the automatic range of that orientation, still drawn.
  virtual bool ExcludeFromAutoX() const = 0;
  virtual bool ExcludeFromAutoY() const = 0;
  virtual THorizAxis HorizAxis() const = 0;
  virtual TVertAxis VertAxis() const = 0;
  // The axis of each orientation the series is drawn on.
  virtual const TChartAxisCore *GetHorizAxis() const = 0;
  virtual const TChartAxisCore *GetVertAxis() const = 0;
  virtual double MinXValue() const = 0;
  virtual double MaxXValue() const = 0;
  virtual double MinYValue() const = 0;
  virtual double MaxYValue() const = 0;
  // Room the series needs beyond its extreme values, in pixels.
  virtual void GetHorizMargins(int &left, int &right) const = 0;
  virtual void GetVertMargins(int &top, int &bottom) const = 0;
  // A fixed depth order, or -1 to take the next free slot.
  virtual int FixedZOrder() const = 0;
  // The depth slot of this pass.
  virtual int ZOrder() const = 0;
  virtual void SetZOrder(int slot) = 0;
  // Takes this pass' depth slot from the chart's counter (the highest slot so far,
  // -1 before the first): a fixed order raises the counter to at least it, any
  // other series takes the next slot.
  virtual void CalcZOrder(int &counter);

  // ---- The drawing calls of a pass.
  virtual void PrepareDrawing() {}
  virtual void CalcDepthPositions() {}
  virtual bool HasSameZOrder(const PanelSeries &other) const { return ZOrder() == other.ZOrder(); }
  virtual void DoBeforeDrawValues() {}
  virtual void DrawAllValues() {}
  virtual void DrawValue(int index) { (void)index; }
  virtual void DoAfterDrawValues() {}
  // Points of a shared depth are drawn from the first index up (else down) and,
  // per index, this series first (else last).
  virtual bool DrawValuesForward() const { return true; }
  virtual bool DrawSeriesForward(int index) const {
    (void)index;
    return true;
  }
  virtual bool MarksVisible() const { return false; }
  virtual bool MarksClip() const { return false; }
  virtual void DrawMarks() {}
  // Pixels of the widest mark, for axes labelled by the marks.
  virtual int MaxMarkWidth() { return 0; }

  // ---- Colour and stored order; a series without them keeps these answers.
  // clDefault: the chart picks a free palette colour.
  virtual TColor SeriesColor() const { return clDefault; }
  virtual void SetSeriesColor(TColor color) { (void)color; }
  // The place among the components of its owner, which is the order the chart
  // is stored in; -1 without owner. Setting it moves the series to that place.
  virtual int ComponentIndex() const { return -1; }
  virtual void SetComponentIndex(int index) { (void)index; }

  // ---- The mouse; a series without them is never clicked.
  // The point drawn under the client pixel, else -1; the mark under it, else -1.
  virtual int Clicked(int x, int y) {
    (void)x, (void)y;
    return -1;
  }
  virtual int ClickedMark(int x, int y) {
    (void)x, (void)y;
    return -1;
  }
  // A locked series opens no popup and no editor.
  virtual bool IsLocked() const { return false; }
  // The series has its own click or double-click handler.
  virtual bool HasClickHandlers() const { return false; }
  // Its double-click handler (ssDouble in shift) or its click handler.
  virtual void SeriesClick(int index, TMouseButton button, TShiftState shift, int x, int y) {
    (void)index, (void)button, (void)shift, (void)x, (void)y;
  }
  // The series that switches with this one from the legend, or none.
  virtual PanelSeries* LinkedPanelSeries() const { return nullptr; }
  // The popup command "Default": the style kept as the series' default, back.
  virtual void RestoreDefaultStyle() {}
};

using PanelSeriesList = std::vector<PanelSeries *>;

// Shown when any active series uses it or none is active; false at once when
// the first active series draws without axes.
bool IsAxisUsed(const PanelSeriesList &series, const TChartAxisCore &axis, bool byDefault = true);
// view3D decides for the depth axes; axisVisible is the chart's AxisVisible.
bool IsAxisVisible(const PanelSeriesList &series, const TChartAxisCore &axis, bool axisVisible,
                   bool view3D);
bool NoActiveSeriesOnAxis(const PanelSeriesList &series, const TChartAxisCore &axis);
// Among the active series drawn on the axis (any series drawn on it when none
// is active): the first, and the one with most points (the first on ties).
PanelSeries *FirstSeriesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis);
PanelSeries *LargestSeriesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis);

struct ExtentSettings {
  int maxPointsPerPage = 0;
  bool scaleLastPage = true;
  int seriesDepthMax = 0;
};

// The automatic range of the axis: one end of the values of the series drawn on
// it, or of the current page when paging; 0 when no series counts.
double SeriesExtent(const PanelSeriesList &series, const TChartAxisCore &axis, bool maximum,
                    bool horizontal, const ExtentSettings &settings);

// The room kept inside the chart rectangle at the ends of the axis: the largest
// margins of the active series drawn on it (at the automatic ends only), grown
// by the axis offsets (sides exchanged on an inverted axis). `offsets` tells
// whether any offset applied.
TRect AxisSeriesMargins(const PanelSeriesList &series, const TChartAxisCore &axis, bool &offsets);

// The series the legend lists, in order. Mode 0 ticks Active, 1 "X auto", 2 "Y
// auto"; onlyTicked keeps the ticked ones.
PanelSeriesList LegendSeries(const PanelSeriesList &series, int legendCheckMode, bool onlyTicked);
// The n-th of them, or null.
PanelSeries *SeriesLegend(const PanelSeriesList &series, int n, int legendCheckMode,
                          bool onlyTicked);

// Pages of the active series drawn on the axis (1 when they have no points).
int PagesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis, int maxPointsPerPage);
// standardAxes: bottom, top, left, right (the first two are compared when the
// first series is vertical, the last two otherwise).
int PageCount(const PanelSeriesList &series, const TChartAxisCore *const standardAxes[4],
              int maxPointsPerPage);
// The page p is kept within 1 .. pageCount.
int ClampPage(int page, int pageCount);

// Gives every active series its depth slot (the first lies furthest back) and
// returns the highest slot in use.
int CalcSeriesZOrder(const PanelSeriesList &series, bool depthOrdering, bool view3D,
                     bool depthAxisInverted);

// Pixels of one depth slot and of the whole depth, both ways.
struct DepthSizes {
  int seriesDepthX = 0, seriesDepthY = 0;
  int depthX3D = 0, depthY3D = 0;
};
struct DepthSizeInput {
  bool view3D = false;
  bool orthogonal = true;
  double orthoTangent = 1;
  int chart3DPercent = 15;
  int chartRectWidth = 0;
  bool depthOrdering = false;
  int seriesDepthMax = 0;
};
DepthSizes CalcSize3D(const DepthSizeInput &in);

// The colours of the series other than `except`.
std::unordered_set<TColor> SeriesColorsInUse(const PanelSeriesList &series,
                                             const PanelSeries *except);

// palette[index mod length], or the engine's default palette when palette is
// empty.
TColor PaletteColorAt(const std::vector<TColor> &palette, int index);
// The first colour of the palette in use that is not in `taken`; the palette's
// last colour when all earlier ones are taken.
TColor FirstFreeColor(const std::vector<TColor> &palette, const std::unordered_set<TColor> &taken);

// Draws the active series back to front: each alone, or point by point together
// with the series that share its depth in 3-D. clip and unclip bound the
// drawing to the chart's box.
struct SeriesDrawingPass {
  bool view3D = false;
  bool clipPoints = true;
  // Last to first (the depth axis is turned away).
  bool reverse = false;
  std::function<void()> clip, unclip;
};
void DrawAllSeries(const PanelSeriesList &series, const SeriesDrawingPass &pass);

// A legend symbol with the canvas' pen and brush; drawn once more with a clear
// brush (and a white pen on black) when its fill equals the legend's
// background.
void DrawLegendShapeRect(TVuzCanvas &canvas, const TRect &rect, TColor legendBackColor);

// The checks of the panel's setters: a ChartException with the engine's text.
void CheckChart3DPercent(int percent);
void CheckMaxPointsPerPage(int points);

}  // namespace tarv::chart

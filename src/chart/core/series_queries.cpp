/*
 * Answers the panel's questions about its series list (axis use and extents, margins, legend
 * entries, pages, depth slots, free colours) and runs the drawing of all series. The functions
 * keep no state of their own; what they need comes from the series and the settings passed in.
 * Extents and margins look at the series tied to an axis, and extents fall back to inactive ones
 * when no active series is there. Drawing relies on depth slots already assigned by
 * CalcSeriesZOrder, because in 3-D the series that share a slot are drawn together point by point.
 */
#include "chart/core/series_queries.h"

#include <algorithm>

#include "chart/core/canvas.h"
#include "chart/core/chart_axis.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "platform/rounding.h"

namespace tarv::chart {

namespace {

// The series counted for an axis: the active ones drawn on it, or every one
// drawn on it when none of those is active.
template <class Visit>
void ForSeriesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis, Visit &&visit) {
  // True when no active series is on the axis; the loop then lets the inactive ones through, so
  // that a chart with everything switched off still finds its series.
  const bool any = NoActiveSeriesOnAxis(series, axis);
  for (PanelSeries *s : series)
    if ((any || s->Active()) && s->IsAssociatedAxis(axis))
      if (!visit(*s)) return;
}

bool DrawnOnForExtent(const PanelSeries &s, const TChartAxisCore &axis, bool horizontal) {
  if (horizontal) return s.HorizAxis() == aBothHorizAxis || s.GetHorizAxis() == &axis;
  return s.VertAxis() == aBothVertAxis || s.GetVertAxis() == &axis;
}

// The axis end for the current page, taken from the visible points of the series with the most
// points. The first and last visible values serve as minimum and maximum, without a search for the
// extremes between them.
double PagedExtent(const PanelSeriesList &series, const TChartAxisCore &axis, bool maximum,
                   const ExtentSettings &settings) {
  PanelSeries *largest = LargestSeriesOfAxis(series, axis);
  if (!largest || largest->PointCount() == 0) return 0;
  // Must come before the two index reads, which return what this call works out.
  largest->CalcVisibleRange();
  const int first = largest->FirstValueIndex();
  const int last = largest->LastValueIndex();
  if (first < 0 || last < first) return 0;
  auto value = [&](int i) { return axis.Horizontal() ? largest->XValue(i) : largest->YValue(i); };
  const double low = value(first);
  if (!maximum) return low;
  const double high = value(last);
  const int n = last - first + 1;
  // A short last page is stretched to the width of a full one unless scaleLastPage lets its points
  // fill the axis.
  if (settings.scaleLastPage || n >= settings.maxPointsPerPage) return high;
  const double perPage = settings.maxPointsPerPage;
  // Equal ends give no distance to scale, so the quotient itself is added: 10 a page with 4 points
  // adds 2.5.
  if (low == high) return low + perPage / n;
  // With 10 a page and 4 points from 20 to 23, the maximum becomes 20 + 3 * 10 / 4 = 27.5.
  return low + (high - low) * perPage / n;
}

}  // namespace

bool IsAxisUsed(const PanelSeriesList &series, const TChartAxisCore &axis, bool byDefault) {
  for (const PanelSeries *s : series) {
    if (!s->Active()) continue;
    // An active series without axes, such as one reached before any match, settles the answer for
    // the whole chart.
    if (!s->UsesAxes()) return false;
    if (s->IsAssociatedAxis(axis)) return true;
    // The default holds only while no active series has been met; one that lies on other axes
    // turns it off.
    byDefault = false;
  }
  return byDefault;
}

bool IsAxisVisible(const PanelSeriesList &series, const TChartAxisCore &axis, bool axisVisible,
                   bool view3D) {
  if (!axisVisible || !axis.Visible()) return false;
  // The depth axis depends on the 3-D view alone, not on the series.
  if (axis.IsDepthAxis()) return view3D;
  return IsAxisUsed(series, axis, true);
}

bool NoActiveSeriesOnAxis(const PanelSeriesList &series, const TChartAxisCore &axis) {
  return std::none_of(series.begin(), series.end(), [&](const PanelSeries *s) {
    return s->Active() && s->IsAssociatedAxis(axis);
  });
}

PanelSeries *FirstSeriesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis) {
  PanelSeries *found = nullptr;
  ForSeriesOfAxis(series, axis, [&](PanelSeries &s) {
    found = &s;
    return false;
  });
  return found;
}

PanelSeries *LargestSeriesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis) {
  PanelSeries *found = nullptr;
  ForSeriesOfAxis(series, axis, [&](PanelSeries &s) {
    // The strict comparison keeps the earliest of several series with equally many points.
    if (!found || s.PointCount() > found->PointCount()) found = &s;
    return true;
  });
  return found;
}

double SeriesExtent(const PanelSeriesList &series, const TChartAxisCore &axis, bool maximum,
                    bool horizontal, const ExtentSettings &settings) {
  if (axis.IsDepthAxis()) {
    // Slots sit at whole numbers and get half a unit on either side: with seriesDepthMax 2 the
    // axis runs from -0.5 to 2.5.
    if (axis.EffectiveLabelStyle() != talValue)
      return maximum ? settings.seriesDepthMax + 0.5 : -0.5;
    bool any = false;
    double result = 0;
    for (const PanelSeries *s : series) {
      if (!s->Active()) continue;
      const double v = maximum ? s->MaxZValue() : s->MinZValue();
      // The first value is taken as it is; comparing it with the initial 0 would lose a minimum
      // above 0 or a maximum below it.
      if (!any || (maximum ? v > result : v < result)) result = v;
      any = true;
    }
    return result;
  }
  // Paging follows the axis that carries the point positions. That is the horizontal one, unless
  // the first series on the axis has YMandatory false, which swaps the roles.
  bool pagedHorizontal = horizontal;
  if (const PanelSeries *first = FirstSeriesOfAxis(series, axis); first && !first->YMandatory())
    pagedHorizontal = !pagedHorizontal;
  if (settings.maxPointsPerPage > 0 && pagedHorizontal)
    return PagedExtent(series, axis, maximum, settings);

  const bool any = NoActiveSeriesOnAxis(series, axis);
  bool counted = false;
  double result = 0;
  for (const PanelSeries *s : series) {
    // Series without points are passed over, so their extremes cannot pull the range; if none is
    // left the result stays 0.
    if (!(any || s->Active()) || s->PointCount() == 0) continue;
    if (horizontal ? s->ExcludeFromAutoX() : s->ExcludeFromAutoY()) continue;
    if (!DrawnOnForExtent(*s, axis, horizontal)) continue;
    const double v = horizontal ? (maximum ? s->MaxXValue() : s->MinXValue())
                                : (maximum ? s->MaxYValue() : s->MinYValue());
    if (!counted || (maximum ? v > result : v < result)) result = v;
    counted = true;
  }
  return result;
}

TRect AxisSeriesMargins(const PanelSeriesList &series, const TChartAxisCore &axis, bool &offsets) {
  TRect m{0, 0, 0, 0};
  const bool horizontal = axis.Horizontal();
  for (const PanelSeries *s : series) {
    if (!s->Active() || !s->IsAssociatedAxis(axis)) continue;
    int a = 0, b = 0;
    if (horizontal) {
      s->GetHorizMargins(a, b);
      if (axis.AutomaticMinimum()) m.Left = std::max(m.Left, a);
      if (axis.AutomaticMaximum()) m.Right = std::max(m.Right, b);
    } else {
      s->GetVertMargins(a, b);
      if (axis.AutomaticMaximum()) m.Top = std::max(m.Top, a);
      if (axis.AutomaticMinimum()) m.Bottom = std::max(m.Bottom, b);
    }
  }
  offsets = axis.MinimumOffset() != 0 || axis.MaximumOffset() != 0;
  if (offsets) {
    int low = axis.MinimumOffset(), high = axis.MaximumOffset();
    // On an inverted axis the minimum lies at the right or top, so the two offsets change sides
    // before they are added.
    if (axis.Inverted()) std::swap(low, high);
    if (horizontal) {
      m.Left += low;
      m.Right += high;
    } else {
      m.Bottom += low;
      m.Top += high;
    }
  }
  return m;
}

PanelSeriesList LegendSeries(const PanelSeriesList &series, int legendCheckMode, bool onlyTicked) {
  PanelSeriesList listed;
  for (PanelSeries *s : series) {
    if (!s->ShowInLegend()) continue;
    bool ticked = s->Active();
    // In modes 1 and 2 the tick shows whether the series counts towards the automatic X or Y
    // range, not whether it is active.
    if (legendCheckMode == 1) ticked = !s->ExcludeFromAutoX();
    if (legendCheckMode == 2) ticked = !s->ExcludeFromAutoY();
    if (!onlyTicked || ticked) listed.push_back(s);
  }
  return listed;
}

PanelSeries *SeriesLegend(const PanelSeriesList &series, int n, int legendCheckMode,
                          bool onlyTicked) {
  if (n < 0) return nullptr;
  for (PanelSeries *s : LegendSeries(series, legendCheckMode, onlyTicked))
    if (n-- == 0) return s;
  return nullptr;
}

int PagesOfAxis(const PanelSeriesList &series, const TChartAxisCore &axis, int maxPointsPerPage) {
  int most = 0;
  for (const PanelSeries *s : series)
    if (s->Active() && s->IsAssociatedAxis(axis)) most = std::max(most, s->PointCount());
  if (most <= 0 || maxPointsPerPage < 1) return 1;
  // Rounds up: 10 points with 4 a page give 2 full pages and 1 for the remaining 2 points.
  return most / maxPointsPerPage + (most % maxPointsPerPage ? 1 : 0);
}

int PageCount(const PanelSeriesList &series, const TChartAxisCore *const standardAxes[4],
              int maxPointsPerPage) {
  if (maxPointsPerPage < 1 || series.empty()) return 1;
  // The first series picks the pair of axes: entries 0 and 1 when YMandatory, else 2 and 3. The
  // busier axis of the pair gives the count.
  const int pair = series.front()->YMandatory() ? 0 : 2;
  return std::max(PagesOfAxis(series, *standardAxes[pair], maxPointsPerPage),
                  PagesOfAxis(series, *standardAxes[pair + 1], maxPointsPerPage));
}

// The lower bound is applied last, so a page count of 0 still gives page 1.
int ClampPage(int page, int pageCount) { return std::max(1, std::min(page, pageCount)); }

void PanelSeries::CalcZOrder(int &counter) {
  const int fixed = FixedZOrder();
  // A fixed slot only raises the counter when it lies beyond it, so series numbered later go
  // behind the highest slot so far.
  if (fixed >= 0) {
    SetZOrder(fixed);
    counter = std::max(counter, fixed);
  } else {
    SetZOrder(++counter);
  }
}

int CalcSeriesZOrder(const PanelSeriesList &series, bool depthOrdering, bool view3D,
                     bool depthAxisInverted) {
  const bool ordering = depthOrdering && view3D;
  int depthMax = 0;
  if (ordering) {
    // CalcZOrder increments before it assigns, so starting at -1 gives the first series slot 0.
    depthMax = -1;
    for (PanelSeries *s : series)
      if (s->Active()) s->CalcZOrder(depthMax);
  }
  // Without ordering every series shares slot 0, inverted depth axis or not.
  if (!ordering || !depthAxisInverted)
    for (PanelSeries *s : series)
      if (s->Active()) s->SetZOrder(ordering ? depthMax - s->ZOrder() : 0);
  return depthMax;
}

DepthSizes CalcSize3D(const DepthSizeInput &in) {
  DepthSizes out;
  if (!in.view3D) return out;
  // The percentage counts in thousandths of the chart width, doubled when not orthogonal: width
  // 400 at 15 percent gives 6 or 12 pixels.
  const double a = in.chart3DPercent * 0.001;
  out.seriesDepthX = RoundToInt32Saturated(in.chartRectWidth * (in.orthogonal ? a : 2 * a));
  const double q = in.orthoTangent;
  // A steep angle shortens the X depth rather than lengthening Y: with 12 pixels and a tangent of
  // 2, X becomes 6 and Y 12.
  if (q > 1) out.seriesDepthX = RoundToInt32Saturated(out.seriesDepthX / q);
  out.seriesDepthY = RoundToInt32Saturated(out.seriesDepthX * q);
  // One depth step per slot, seriesDepthMax being the highest slot. The lower bound of 1 covers
  // the -1 that CalcSeriesZOrder returns when ordering finds no active series.
  const int k = in.depthOrdering ? std::max(1, in.seriesDepthMax + 1) : 1;
  out.depthY3D = k * out.seriesDepthY;
  out.depthX3D = k * out.seriesDepthX;
  return out;
}

TColor PaletteColorAt(const std::vector<TColor> &palette, int index) {
  if (palette.empty()) return DefaultPaletteColor(index);
  const int n = static_cast<int>(palette.size());
  // The second modulo brings negative indices into range: -1 with 5 colours gives -1 + 5 = 4, the
  // last one.
  return palette[static_cast<size_t>(((index % n) + n) % n)];
}

std::unordered_set<TColor> SeriesColorsInUse(const PanelSeriesList &series,
                                             const PanelSeries *except) {
  std::unordered_set<TColor> used;
  for (const PanelSeries *s : series)
    if (s != except) used.insert(s->SeriesColor());
  return used;
}

void DrawLegendShapeRect(TVuzCanvas &canvas, const TRect &rect, TColor legendBackColor) {
  canvas.DrawRect(rect);
  const BrushState brush = canvas.Brush();
  // A fill in the legend's own colour would be invisible, so only then is the outline drawn again.
  if (brush.color != legendBackColor) return;
  const PenState pen = canvas.Pen();
  if (brush.color == clBlack) {
    PenState white = pen;
    white.color = clWhite;
    canvas.SetPen(white);
  }
  canvas.SetBrushStyle(bsClear);
  canvas.DrawRect(rect);
  // Both were read before the changes, so the caller gets its canvas state back.
  canvas.SetPen(pen);
  canvas.SetBrush(brush);
}

TColor FirstFreeColor(const std::vector<TColor> &palette, const std::unordered_set<TColor> &taken) {
  const std::vector<TColor> &colors = palette.empty() ? DefaultColorPalette() : palette;
  // The last colour is left out of the search because it is the answer anyway when the others are
  // taken.
  for (size_t i = 0; i + 1 < colors.size(); ++i)
    if (!taken.count(colors[i])) return colors[i];
  return colors.back();
}

namespace {

bool HasVisiblePoint(const PanelSeries &s) {
  return s.FirstValueIndex() >= 0 && s.LastValueIndex() >= s.FirstValueIndex();
}

void DrawMarksOf(PanelSeries &s, const SeriesDrawingPass &pass) {
  if (s.PointCount() == 0 || !s.MarksVisible()) return;
  const bool clip = s.MarksClip() && pass.clip;
  if (clip) pass.clip();
  s.DrawMarks();
  if (clip && pass.unclip) pass.unclip();
}

// The visible range comes first, since a series with nothing visible gets neither the before nor
// the after call. Marks are drawn once the point clipping has ended, as they have a clip setting
// of their own.
void DrawAlone(PanelSeries &s, const SeriesDrawingPass &pass) {
  s.CalcVisibleRange();
  if (!HasVisiblePoint(s)) return;
  s.DoBeforeDrawValues();
  const bool clip = s.UsesAxes() && pass.clipPoints && pass.clip;
  if (clip) pass.clip();
  s.DrawAllValues();
  if (clip && pass.unclip) pass.unclip();
  DrawMarksOf(s, pass);
  s.DoAfterDrawValues();
}

// Draws the series that share the leader's depth slot, interleaved by point index so that they
// overlap correctly in depth. The leader is the earliest of them in the list, so the search can
// start at its position.
void DrawGroup(const PanelSeriesList &series, size_t leaderAt, const SeriesDrawingPass &pass) {
  PanelSeries &leader = *series[leaderAt];
  PanelSeriesList members;
  bool clipped = false;
  int first = -1, last = -1;
  for (size_t i = leaderAt; i < series.size(); ++i) {
    PanelSeries &s = *series[i];
    if (!s.Active() || (&s != &leader && !leader.HasSameZOrder(s))) continue;
    s.CalcVisibleRange();
    if (!HasVisiblePoint(s)) continue;
    s.DoBeforeDrawValues();
    // One clip covers the whole group and starts with the first member that has something to draw.
    if (members.empty() && pass.clipPoints && pass.clip) {
      pass.clip();
      clipped = true;
    }
    members.push_back(&s);
    first = std::max(first, s.FirstValueIndex());
    last = std::max(last, s.LastValueIndex());
  }
  if (!members.empty()) {
    const bool forward = leader.DrawValuesForward();
    for (int n = 0; n <= last - first; ++n) {
      const int index = forward ? first + n : last - n;
      // The leader decides the order of the members at each index, but is asked only about indices
      // it has.
      const bool backwards = index < leader.PointCount() && !leader.DrawSeriesForward(index);
      for (size_t k = 0; k < members.size(); ++k) {
        PanelSeries *s = members[backwards ? members.size() - 1 - k : k];
        if (s->PointCount() > index) s->DrawValue(index);
      }
    }
  }
  if (clipped && pass.unclip) pass.unclip();
  // Marks wait until every member's values are drawn, so no member's points can cover the marks of
  // another.
  for (PanelSeries *s : members) {
    DrawMarksOf(*s, pass);
    s->DoAfterDrawValues();
  }
}

}  // namespace

void DrawAllSeries(const PanelSeriesList &series, const SeriesDrawingPass &pass) {
  const size_t n = series.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t at = pass.reverse ? n - 1 - k : k;
    PanelSeries &s = *series[at];
    if (!s.Active()) continue;
    bool shared = false, leads = true;
    // Slots matter only in 3-D; in a flat view each active series is drawn alone.
    if (pass.view3D)
      for (size_t j = 0; j < n; ++j) {
        if (j == at || !series[j]->Active() || !s.HasSameZOrder(*series[j])) continue;
        shared = true;
        // An earlier active series in the same slot draws this one as part of its group, so
        // drawing it here would repeat it.
        if (j < at) leads = false;
      }
    if (!shared)
      DrawAlone(s, pass);
    else if (leads)
      DrawGroup(series, at, pass);
  }
}

void CheckChart3DPercent(int percent) {
  if (percent < 1 || percent > 100)
    throw ChartException(WithInts(Text(EngineText::N3DEffectPercentMustBeBetween), {1, 100}));
}

void CheckMaxPointsPerPage(int points) {
  // 0 is allowed and turns paging off: PageCount then gives 1 and SeriesExtent uses the full
  // range.
  if (points < 0) throw ChartException(Text(EngineText::MaxPointsPerPageMustBeGe0));
}

}  // namespace tarv::chart

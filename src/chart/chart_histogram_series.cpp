/*
 * Turns each point into a rectangle and paints from it the fill, that bar's share of the outline
 * and the optional divider. Drawing and hit testing both take their rectangles from CalcBarBounds,
 * which carries the edge of one bar to the next in previousEdge_, so the bars of a pass have to be
 * asked for in sequence from the first drawn index. The margins and the bar width rest on the same
 * BarCount, which keeps the outer bars inside the axes. YMandatory chooses between upright bars
 * and bars lying along the horizontal axis.
 */
#include "chart/chart_histogram_series.h"

#include <algorithm>

#include "chart/chart_axis_panel.h"
#include "chart/core/bar_geometry.h"
#include "chart/core/canvas.h"

namespace tarv::chart {

THistogramSeries::THistogramSeries(QObject *owner) : TCustomLineSeries(owner) {
  linesPen_ = std::make_unique<TChartHiddenPen>([this](TPersistent &) { PartChanged(); });
}

THistogramSeries::~THistogramSeries() = default;

THorizHistogramSeries::THorizHistogramSeries(QObject *owner) : THistogramSeries(owner) {
  // The roles of the lists swap with the direction: Y now places the bars and is kept ascending,
  // while X holds the values and must stay in the order given.
  SetHorizontal();
  XValues().SetOrder(TChartListOrder::loNone);
  YValues().SetOrder(TChartListOrder::loAscending);
}

void THistogramSeries::AssignHistogram(const THistogramSeries &other) {
  Pen().Assign(const_cast<THistogramSeries &>(other).Pen());
  linesPen_->Assign(*other.linesPen_);
  Brush().Assign(const_cast<THistogramSeries &>(other).Brush());
  transparency_ = other.transparency_;
  AssignSeries(other);
}

int THistogramSeries::BarCount() const {
  const int page = ParentChart() ? ParentChart()->MaxPointsPerPage() : 0;
  // A page that is only partly filled keeps the bar width of a full one: with 25 points and 10 per
  // page, the last page shows 5 bars, each as wide as on the other pages.
  return page > 0 ? page : PointCount();
}

TRect THistogramSeries::CalcBarBounds(int index) const {
  HistogramBarInput in;
  in.barCount = BarCount();
  // Only the first drawn bar starts afresh; any other one takes its near side from previousEdge_,
  // so asking for a single bar out of turn gives a wrong side.
  in.first = index == FirstDrawnIndex();
  in.forward = DrawValuesForward();
  const TChartAxisCore *h = ActiveHorizAxis();
  const TChartAxisCore *v = ActiveVertAxis();
  if (YMandatory()) {
    in.axisPixels = h ? h->AxisPixels() : 0;
    in.position = XScreenPos(index);
    in.valueEnd = YScreenPos(index);
    // Bars grow from the axis end that holds the minimum, which changes sides when the axis is
    // inverted.
    in.baseEnd = v ? (v->Inverted() ? v->StartPixel() : v->EndPixel()) : 0;
    return HistogramVerticalBar(in, previousEdge_);
  }
  in.axisPixels = v ? v->AxisPixels() : 0;
  in.position = YScreenPos(index);
  in.valueEnd = XScreenPos(index);
  in.baseEnd = h ? (h->Inverted() ? h->EndPixel() : h->StartPixel()) : 0;
  return HistogramHorizontalBar(in, previousEdge_);
}

void THistogramSeries::CalcVisibleRange() {
  TChartSeries::CalcVisibleRange();
  int first = FirstValueIndex(), last = LastValueIndex();
  // A negative index means no point is visible, and there is nothing to widen.
  if (first < 0) return;
  // Bars cut by the axis ends are drawn too.
  if (first > 0) --first;
  // Points 3..6 of 10 become 2..7, while 0..9 stays as it is because both ends are checked against
  // the list.
  if (last < PointCount() - 1) ++last;
  SetVisibleRange(first, last);
}

void THistogramSeries::GetHorizMargins(int &left, int &right) const {
  left = right = 0;
  auto &self = const_cast<THistogramSeries &>(*this);
  const int penWidth = self.Pen().Visible() ? self.Pen().Width() : 0;
  if (YMandatory()) {
    const TChartAxisCore *h = ActiveHorizAxis();
    // The outer bars reach half a width past their points, so both sides reserve that much; the
    // pen width is added on the right for the line that closes the last bar.
    left = right = HistogramHalfBar(h ? h->AxisPixels() : 0, BarCount());
    right += penWidth;
  } else {
    right = penWidth;
  }
}

void THistogramSeries::GetVertMargins(int &top, int &bottom) const {
  top = bottom = 0;
  auto &self = const_cast<THistogramSeries &>(*this);
  const int penWidth = self.Pen().Visible() ? self.Pen().Width() : 0;
  if (YMandatory()) {
    top = penWidth;
  } else {
    const TChartAxisCore *v = ActiveVertAxis();
    top = bottom = HistogramHalfBar(v ? v->AxisPixels() : 0, BarCount());
    bottom += penWidth;
  }
}

// The qualified call bypasses any DrawAllValues of TCustomLineSeries, so the points are drawn by
// the general series loop through DrawValue.
void THistogramSeries::DrawAllValues() { TChartSeries::DrawAllValues(); }

void THistogramSeries::DrawValue(int index) {
  TCanvas3D &canvas = DrawCanvas();
  TRect r = CalcBarBounds(index);
  // The fill is painted without a border, since a full frame would also draw the sides between
  // neighbours; the outline follows separately below.
  canvas.SetPenStyle(psClear);
  const bool is3D = canvas.Is3D();
  const TChartAxisCore *vAxis = ActiveVertAxis();
  const TChartAxisCore *hAxis = ActiveHorizAxis();
  const bool vInverted = vAxis && vAxis->Inverted();
  const bool hInverted = hAxis && hAxis->Inverted();
  if (Brush().Style() != bsClear) {
    canvas.UseBrush(Brush(), ValueColor(index));
    TRect fill = r;
    if (vInverted) ++fill.Top;
    std::unique_ptr<TVuzBlend> blend;
    if (transparency_ > 0)
      blend = canvas.StartTransparency(is3D ? canvas.ProjectRect(fill, StartZ) : fill, transparency_);
    if (is3D)
      canvas.RectAtZ({fill.Left, fill.Top, fill.Right - 1, fill.Bottom}, StartZ);
    else
      canvas.DrawRectangle(fill.Left, fill.Top, fill.Right, fill.Bottom);
    // Blending ends before any pen is used, so transparency affects the fill but not the outline
    // or the dividers.
    if (blend) canvas.FinishTransparency(std::move(blend));
  }
  const bool first = index == FirstDrawnIndex();
  // The closing side belongs to the bar drawn last, which is the lowest visible index when drawing
  // runs backward.
  const bool last = index == (DrawValuesForward() ? LastValueIndex() : FirstValueIndex());
  if (Pen().Visible()) {
    canvas.UsePen(Pen());
    if (YMandatory()) {
      // The first bar gets its whole left side. A later one gets only the step from its own top to
      // the previous point's: with tops at pixels 40 and 70, the line covers just 40 to 70.
      if (first)
        canvas.VertLineAtZ(r.Left, r.Bottom, r.Top, StartZ);
      else if (index > 0)
        canvas.VertLineAtZ(r.Left, r.Top, YScreenPos(index - 1), StartZ);
      canvas.HorizLineAtZ(r.Left, r.Right, r.Top, StartZ);
      if (last) canvas.VertLineAtZ(r.Right - 1, r.Top, r.Bottom, StartZ);
    } else {
      if (first)
        canvas.HorizLineAtZ(r.Left, r.Right, r.Bottom - 1, StartZ);
      else
        canvas.HorizLineAtZ(index > 0 ? XScreenPos(index - 1) : r.Left, r.Right, r.Bottom - 1, StartZ);
      canvas.VertLineAtZ(r.Right - Pen().Width(), r.Top, r.Bottom, StartZ);
      if (last) canvas.HorizLineAtZ(r.Left, r.Right, r.Top, StartZ);
    }
  }
  if (index >= 1 && !first && linesPen_->Visible()) {
    canvas.UsePen(*linesPen_);
    const int shrink = Pen().Visible() ? 0 : 1;
    if (YMandatory()) {
      // Up to the lower of the two tops.
      const int prev = YScreenPos(index - 1);
      // Beyond the shorter bar the outline already draws the step, so the divider stops there.
      // With the base at 200 and tops at 40 and 70, it runs from 200 to 70, or to 69 when the
      // outline is hidden.
      const int e = (vInverted ? std::min(r.Top, prev) : std::max(r.Top, prev)) - shrink;
      canvas.VertLineAtZ(r.Left, r.Bottom, e, StartZ);
    } else {
      const int prev = XScreenPos(index - 1);
      const int e = (hInverted ? std::min(r.Right, prev) : std::max(r.Left, prev)) - shrink;
      canvas.HorizLineAtZ(r.Left, e, r.Bottom - 1, StartZ);
    }
  }
}

int THistogramSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  // The bars lie in the plane StartZ, so in 3-D the mouse position is brought back to that plane
  // before it is compared with flat rectangles.
  if (ParentChart() && ParentChart()->View3D()) ParentChart()->Canvas().UnprojectPoint(x, y, StartZ);
  // The first match wins, so a pixel shared by two neighbours belongs to the lower index. The loop
  // also overwrites previousEdge_ and must not run in the middle of a drawing pass.
  for (int i = first; i <= last; ++i)
    if (RectContainsXY(NormalizeRect(CalcBarBounds(i)), x, y)) return i;
  return -1;
}

std::vector<std::string> THistogramSeries::ListSubStyles() const {
  // The order is tied to the case numbers in ApplySubStyle; index 0, the normal look, needs no
  // case there.
  return {Text(EngineText::Normal), Text(EngineText::Hollow), Text(EngineText::NoBorder),
          Text(GalleryText::Lines), Text(GalleryText::Transparency)};
}

void THistogramSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: Brush().SetStyle(bsClear); break;
    case 2: Pen().SetVisible(false); break;
    case 3: linesPen_->SetVisible(true); break;
    case 4: SetTransparency(30); break;
    default: break;
  }
}

}  // namespace tarv::chart

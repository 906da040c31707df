/*
 * Draws a whole series as one polyline in the line pen and finds the point under the mouse. A full
 * pass runs through DrawAllValues, which turns values into pixels, thins them with
 * PixelColumnReducer and strokes what is left in one call. With AutoRepaint off, AddedValue stores
 * pixel segments in pending_ instead, and PaintOverlay strokes them until the next pass empties
 * the list.
 */
#include "chart/chart_fast_line.h"

#include "chart/chart_axis_panel.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/mark_drawing.h"
#include "chart/core/series_functions.h"

namespace tarv::chart {

TFastLineSeries::TFastLineSeries(QObject *owner) : TCustomLineSeries(owner) {
  FunctionResultAsPoint = false;
  DrawBetweenPoints = true;
  SetDrawLine(true);
  Pointer().SetVisible(false);
}

void TFastLineSeries::AssignFastLine(const TFastLineSeries &other) {
  AutoRepaint = other.AutoRepaint;
  drawAllPoints_ = other.drawAllPoints_;
  ignoreNulls_ = other.ignoreNulls_;
  SetInvertedStairs(other.InvertedStairs());
  SetStairs(other.Stairs());
  AssignSeries(other);
}

void TFastLineSeries::SetSeriesColor(TColor color) {
  TCustomLineSeries::SetSeriesColor(color);
  LinePen().SetColor(color);
}

// The pen's colour becomes the series colour, and SetSeriesColor writes it back to the pen, so the
// two agree whichever one is set.
void TFastLineSeries::SetPen(const TChartPen &pen) {
  LinePen().Assign(pen);
  SetSeriesColor(LinePen().Color());
}

TPoint TFastLineSeries::PointPixel(int index) const {
  return {XValueToScreen(XValue(index)), YValueToScreen(YValue(index))};
}

namespace {
// Room for a thick line to reach past its point. The integer division truncates: width 1 gives 1,
// width 2 gives 2, width 6 gives 4.
int PenMargin(int width) { return width - (width - 2) / 2; }
}  // namespace

void TFastLineSeries::GetHorizMargins(int &left, int &right) const {
  left = right = PenMargin(const_cast<TFastLineSeries *>(this)->LinePen().Width());
}

void TFastLineSeries::GetVertMargins(int &top, int &bottom) const {
  top = bottom = PenMargin(const_cast<TFastLineSeries *>(this)->LinePen().Width());
}

void TFastLineSeries::DrawValue(int index) {
  const TPoint p = PointPixel(index);
  LastX = p.x;
  LastY = p.y;
  DrawCanvas().SetPenStyle(psClear);
}

void TFastLineSeries::DrawAllValues() {
  pending_.clear();  // a pass shows every point
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < first) return;
  TCanvas3D &canvas = DrawCanvas();
  canvas.UsePen(LinePen());
  canvas.SetBrushStyle(bsClear);
  canvas.SetBkMode(TRANSPARENT);
  // A line entering the visible range starts at the point before it.
  const int start = first > 0 ? first - 1 : first;
  const TPoint s = PointPixel(start);
  FirstX = LastX = s.x;
  FirstY = LastY = s.y;
  PixelColumnReducer line;
  line.Add(s);
  for (int i = start + 1; i <= last; ++i) line.Add(PointPixel(i));
  if (last > start) {
    const TPoint end = PointPixel(last);
    LastX = end.x;
    LastY = end.y;
  }
  // Solid in the series colour, whatever the pen's style.
  canvas.UsePen(LinePen());
  canvas.SetPenStyle(psSolid);
  // The changes go into a copy of the canvas pen, so LinePen() keeps its own colour and dots.
  PenState pen = canvas.Pen();
  pen.color = SeriesColor();
  pen.smallDots = false;
  canvas.SetPen(pen);
  const std::vector<TPoint> points = line.Finish();
  canvas.MovePenTo(FirstX, FirstY);
  // A single point with none before it draws nothing, since a line needs two ends.
  if (points.size() >= 2) canvas.Polyline(points.data(), static_cast<int>(points.size()));
}

void TFastLineSeries::AddedValue(int index) {
  if (AutoRepaint) {
    TCustomLineSeries::AddedValue(index);
    return;
  }
  // No pass: the new segment waits over the cached picture.
  const TPoint from = PointPixel(index > 0 ? index - 1 : 0);
  const TPoint to = PointPixel(index);
  LastX = to.x;
  LastY = to.y;
  // The segment is kept as pixels, not indexes, so it fits the picture only while the scales stay
  // as they were when the point came in. Index 0 has no predecessor and gives a segment from the
  // point to itself.
  pending_.push_back({from, to});
  if (ParentChart()) ParentChart()->update();
}

void TFastLineSeries::PaintOverlay(TCanvas3D &canvas) {
  canvas.UsePen(LinePen());
  canvas.SetBkMode(TRANSPARENT);
  for (const Segment &s : pending_) canvas.DrawLine(s.from.x, s.from.y, s.to.x, s.to.y);
}

void TFastLineSeries::DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) {
  ShiftByArrowLength(&MarksCallout(), position);
  TChartSeries::DrawMark(index, text, position);
}

void TFastLineSeries::AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) {
  (void)index, (void)backColor;
  brushStyle = bsClear;
}

void TFastLineSeries::DrawLegendShape(int index, const TRect &rect) {
  (void)index;
  TCanvas3D &canvas = DrawCanvas();
  canvas.UsePen(LinePen());
  canvas.SetBrushStyle(bsClear);
  canvas.SetBkMode(TRANSPARENT);
  canvas.HorizLine(rect.Left, rect.Right, (rect.Top + rect.Bottom) / 2);
}

// Returns the point hit exactly, else the start of the segment under the mouse: between points 4
// and 5 the answer is 4, on the pixel of point 5 it is 5. No hit gives -1.
int TFastLineSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  if (ParentChart() && ParentChart()->View3D()) ParentChart()->Canvas().UnprojectPoint(x, y, MiddleZ);
  const TPoint mouse{x, y};
  TPoint previous{0, 0};
  for (int i = first; i <= last && i < PointCount(); ++i) {
    const TPoint p = PointPixel(i);
    if (p == mouse) return i;
    // Not tested for the first point, where previous is still {0, 0} and no point of the series.
    if (i > first && PointOnLine(mouse, p, previous)) return i - 1;
    previous = p;
  }
  return -1;
}

std::vector<std::string> TFastLineSeries::ListSubStyles() const {
  return {Text(EngineText::Normal), Text(EngineText::Marks), Text(EngineText::Dotted),
          Text(EngineText::Stairs)};
}

// The numbers follow the order of ListSubStyles; 0, the normal look, changes nothing.
void TFastLineSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: Marks().SetVisible(true); break;
    case 2: LinePen().SetSmallDots(true); break;
    case 3: SetStairs(true); break;
    default: break;
  }
}

}  // namespace tarv::chart

/*
 * Draws a mark at the position its series computed or the user chose, finds the mark under a point
 * and moves new marks off earlier ones. The positions list links the three: DrawMarkBox records
 * each box there, and MarkAt and TMarksOverlap read it back. Stored boxes are in unprojected
 * coordinates, so each reader adds PlaceShift itself. The series therefore has to store each
 * position before it places the next mark.
 */
#include "chart/core/series_marks_drawing.h"

#include <algorithm>

#include "chart/core/canvas.h"

namespace tarv::chart {
namespace {

// The box origin shift that puts a mark drawn at depth z in its 2-D place.
TPoint PlaceShift(TCanvas3D& canvas, TPoint arrowEnd, int z) {
  // No shift is needed on a flat canvas or on one that places text at a depth itself.
  if (!canvas.Is3D() || canvas.HandlesDepthText()) return {0, 0};
  const TPoint p = canvas.ProjectPointAtZ(arrowEnd, z);
  // The whole box moves as its arrow end does: an end at (100, 50) projected to (112, 44) gives
  // the shift (12, -6), and the box keeps its size.
  return {p.x - arrowEnd.x, p.y - arrowEnd.y};
}

bool Contains(const TRect& r, int x, int y) {
  // The right and bottom edges are outside, so two boxes side by side never both claim a pixel.
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

}  // namespace

namespace {

// Boxes whose frames merely touch (a pixel of each frame over the other) leave
// their texts apart.
bool BoxesOverlap(const TRect& a, const TRect& b) {
  constexpr int kFrame = 1;
  // With a.Right at 50, a box starting at 48 is still clear (49 < 49 fails), while one starting at
  // 47 overlaps (48 < 49).
  return a.Left + kFrame < b.Right - kFrame && b.Left + kFrame < a.Right - kFrame && a.Top + kFrame < b.Bottom - kFrame &&
         b.Top + kFrame < a.Bottom - kFrame;
}

// The mark's box lies whole inside the chart and clear of the boxes drawn before
// it in this pass: it is taken, else the mark is left out.
bool TakeRoomForMark(TSeriesMarks& marks, TCanvas3D& canvas, const TSeriesMarkPosition& position) {
  const TPoint shift = PlaceShift(canvas, position.ArrowEnd, marks.MarksZ);
  TRect box = position.BoxRect();
  box = {box.Left + shift.x, box.Top + shift.y, box.Right + shift.x, box.Bottom + shift.y};
  const TRect chart = canvas.Bounds();
  // Empty canvas bounds skip this test, since otherwise no mark could fit.
  if (chart.Right > chart.Left && chart.Bottom > chart.Top &&
      (box.Left < chart.Left || box.Top < chart.Top || box.Right > chart.Right || box.Bottom > chart.Bottom)) {
    return false;
  }
  for (const TRect& drawn : marks.DrawnBoxes) {
    if (BoxesOverlap(box, drawn)) return false;
  }
  // Kept in shifted form, so that it compares directly with the shifted boxes of later marks.
  marks.DrawnBoxes.push_back(box);
  return true;
}

}  // namespace

void DrawMarkBox(TSeriesMarks& marks, TMarksCallout* callout, int valueIndex,
                 TSeriesMarkPosition& position, const std::string& text, TColor pointColor) {
  TSeriesMarkPosition& stored = marks.Positions().Ensure(valueIndex);
  if (!stored.IsCustom) {
    // Stored before the box origin is shifted below; storing the shifted box would make MarkAt and
    // BoxOf add the shift twice.
    stored.Assign(position);
  } else {
    // Both values are read before Assign overwrites the computed arrow start.
    const TPoint start = position.ArrowStart;
    const bool fixed = position.ArrowStartFixed;
    position.Assign(stored);
    if (fixed) position.ArrowStart = start;
  }
  TChartPanelLink* panel = marks.ParentPanel();
  if (!panel) return;
  TCanvas3D& canvas = panel->ChartCanvas();
  if (marks.OnlyWhereFits() && !TakeRoomForMark(marks, canvas, position)) {
    // The mark was not drawn, so its computed position must not be found by MarkAt or push later
    // marks away.
    marks.Positions().Forget(valueIndex);
    return;
  }
  TVuzCustomShape& shape = marks.ItemShape(valueIndex);
  if (callout && (callout->Visible() || callout->Arrow().Visible())) {
    callout->DrawCallout(canvas, pointColor, position.ArrowStart, position.ArrowEnd, marks.MarksZ);
  }
  if (shape.Transparent()) {
    canvas.SetBrushStyle(bsClear);
    canvas.SetBkMode(TRANSPARENT);
  } else {
    canvas.UseBrush(shape.Brush(), shape.Color());
  }
  canvas.UsePen(shape.Pen());
  const TPoint shift = PlaceShift(canvas, position.ArrowEnd, marks.MarksZ);
  position.BoxOrigin.x += shift.x;
  position.BoxOrigin.y += shift.y;
  int angle = marks.Angle() % 360;
  // The remainder keeps the sign of the angle: -450 gives -90 here and then 270.
  if (angle < 0) angle += 360;
  const TRect box = position.BoxRect();
  shape.DrawInRect(box, angle, marks.MarksZ + 1);
  canvas.UseFont(shape.Font());
  const int h = canvas.FontHeight();
  TRect textBox = box;
  TSeriesMarksSymbol* symbol = marks.SymbolIfAny();
  if (symbol && symbol->ShouldDraw()) {
    symbol->SetColor(pointColor);
    symbol->SetTransparent(false);
    // With the box at (100, 50) and h 14 the square is (104, 53, 113, 62), 9 wide, and the text
    // box then starts 9 + 4 = 13 further right, at 113.
    const TRect r{box.Left + 4, box.Top + 3, box.Left + h - 1, box.Top + h - 2};
    symbol->DrawInRect(r, angle, marks.MarksZ + 1);
    textBox.Left += r.Right - r.Left + 4;
    canvas.UseFont(shape.Font());
  }
  if (text == " ") return;
  canvas.SetBkMode(TRANSPARENT);
  const int frame = shape.Pen().Visible() ? shape.Pen().Width() : 0;
  DrawMarkText(canvas, textBox, text, angle, h, frame, shape.TextFormat() == ttfHtml, marks.MarksZ);
}

int MarkAt(const TSeriesMarks& marks, int x, int y) {
  const TSeriesMarksPositions& positions = marks.Positions();
  // A DrawEvery of 0 or less would make the remainder below divide by zero or lose its sense.
  const int every = std::max(1, marks.DrawEvery());
  TChartPanelLink* panel = marks.ParentPanel();
  for (int i = positions.Count() - 1; i >= 0; --i) {
    if (i % every != 0) continue;
    const TSeriesMarkPosition* p = positions.PositionAt(i);
    if (!p) continue;
    TRect r = p->BoxRect();
    if (panel) {
      const TPoint s = PlaceShift(panel->ChartCanvas(), p->ArrowEnd, marks.MarksZ);
      r = {r.Left + s.x, r.Top + s.y, r.Right + s.x, r.Bottom + s.y};
    }
    if (Contains(r, x, y)) return i;
  }
  return -1;
}

TRect TMarksOverlap::BoxOf(TSeriesMarks& marks, const TSeriesMarkPosition& position) const {
  const TVuzShadow* shadow = marks.Shadow();
  const int frame = marks.Pen().Visible() ? marks.Pen().Width() : 0;
  TRect r = OverlapBox(position, frame, shadow ? shadow->HorizSize() : 0, shadow ? shadow->VertSize() : 0);
  if (TChartPanelLink* panel = marks.ParentPanel()) {
    const TPoint s = PlaceShift(panel->ChartCanvas(), position.ArrowEnd, marks.MarksZ);
    r = {r.Left + s.x, r.Top + s.y, r.Right + s.x, r.Bottom + s.y};
  }
  return r;
}

void TMarksOverlap::AvoidOverlap(TSeriesMarks& marks, int firstIndex, int index,
                                 TSeriesMarkPosition& position) {
  // The index is built afresh on the first call after Reset, for another first mark, or when the
  // index goes back, which means a new pass.
  if (index < synced_ || firstIndex != first_ || synced_ < 0) {
    index_.Clear();
    first_ = firstIndex;
    synced_ = firstIndex;
  }
  // Adds the marks placed since the last call from their stored positions. After a call for mark
  // 3, a call for mark 4 adds only mark 3.
  for (int i = synced_; i < index; ++i) {
    if (const TSeriesMarkPosition* p = marks.Positions().PositionAt(i)) {
      index_.Put(i, BoxOf(marks, *p));
    } else {
      // A mark left out in this pass has no position and must not take up room.
      index_.Remove(i);
    }
  }
  synced_ = std::max(synced_, index);
  const int dy = index_.VerticalMove(BoxOf(marks, position), firstIndex, index - 1);
  position.BoxOrigin.y += dy;
  // The arrow end follows the box while ArrowStart stays, so the arrow still points at its data
  // point.
  position.ArrowEnd.y += dy;
}

}  // namespace tarv::chart

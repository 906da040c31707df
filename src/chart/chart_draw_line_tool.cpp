/*
 * Lets the user draw, select and drag lines on a chart. Lines are kept in axis values and
 * converted to pixels for each drawing and hit test, so they follow the axes. A drag works on the
 * pixel points FromPoint and ToPoint, shown as a rubber band by PaintOverlay, and the axis values
 * are written only when the button is released. ChartEvent paints the finished lines in the
 * chart's own pass. The list owns the lines, while the tool holds a plain pointer to the selected
 * one, which each line's destructor clears through LineGone.
 */
#include "chart/chart_draw_line_tool.h"

#include <algorithm>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/chart_explore_tools.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_texts.h"

namespace tarv::chart {

// ---- TDrawLine.

TDrawLine::~TDrawLine() {
  // Keeps the tool's selection from pointing at a destroyed line. A line without a tool has nobody
  // to tell.
  if (tool_) tool_->LineGone(this);
}

void TDrawLine::Changed() {
  if (tool_) tool_->Repaint();
}

// The first call creates the line's own pen as a copy of the tool's. From then on changes to the
// tool's pen no longer reach this line, so code that only wants to look should use OwnPen().
TChartPen& TDrawLine::Pen() {
  if (!pen_) {
    pen_ = std::make_unique<TChartPen>([this](TPersistent&) { Changed(); });
    if (tool_) pen_->Assign(tool_->Pen());
  }
  return *pen_;
}

// The line is drawn with the tool's pen again. References obtained earlier from Pen() are no
// longer valid.
void TDrawLine::ClearPen() {
  pen_.reset();
  Changed();
}

// Copies coordinates, style and pen, but not the tool: the line stays with the one it belongs to.
void TDrawLine::Assign(const TDrawLine& other) {
  if (&other == this) return;
  x0_ = other.x0_;
  y0_ = other.y0_;
  x1_ = other.x1_;
  y1_ = other.y1_;
  style_ = other.style_;
  // The copy gets a pen of its own, never the source's.
  if (other.pen_)
    Pen().Assign(*other.pen_);
  else
    pen_.reset();
  Changed();
}

// ---- TDrawLines.

TDrawLine& TDrawLines::Add() {
  // Each line is allocated separately, so references to lines and the tool's selection stay valid
  // when the vector grows.
  items_.push_back(std::make_unique<TDrawLine>(tool_));
  return *items_.back();
}

TDrawLine& TDrawLines::Add(double x0, double y0, double x1, double y1) {
  TDrawLine& line = Add();
  line.x0_ = x0;
  line.y0_ = y0;
  line.x1_ = x1;
  line.y1_ = y1;
  if (tool_) tool_->Repaint();
  return line;
}

void TDrawLines::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Out of the list first: the line's destructor tells the tool.
  std::unique_ptr<TDrawLine> gone = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // Destroyed before the repaint, so LineGone has already cleared a selection of this line when
  // the chart is drawn.
  gone.reset();
  if (tool_) tool_->Repaint();
}

// Removes from the end, so erasing never shifts other lines, and goes through Delete so that the
// tool hears of each one.
void TDrawLines::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

void TDrawLines::Assign(const TDrawLines& other) {
  // Without this check Clear() would empty the source as well.
  if (&other == this) return;
  Clear();
  for (const auto& line : other.items_) Add().Assign(*line);
}

// ---- TDrawLineTool.

TDrawLineTool::TDrawLineTool(QObject* parent) : TVuzCustomToolSeries(parent) {
  pen_ = std::make_unique<TChartPen>([this](TPersistent&) { Repaint(); });
}

// The lines are cleared here, while the tool is still whole, because their removal calls LineGone
// and Repaint on it.
TDrawLineTool::~TDrawLineTool() {
  selected_ = nullptr;
  lines_.Clear();
}

std::string TDrawLineTool::Description() const { return Text(GalleryText::DrawLine); }

void TDrawLineTool::LineGone(TDrawLine* line) {
  if (selected_ == line) selected_ = nullptr;
}

void TDrawLineTool::SetEnableSelect(bool v) {
  if (enableSelect_ == v) return;
  enableSelect_ = v;
  if (!v) {
    selected_ = nullptr;
    Repaint();
  }
}

// A missing axis gives 0 for its coordinate, here and in ScreenToAxis.
TPoint TDrawLineTool::AxisToScreen(double x, double y) const {
  const TChartAxisCore* h = HorizontalAxis();
  const TChartAxisCore* v = VerticalAxis();
  return {h ? h->ValueToPixel(x) : 0, v ? v->ValueToPixel(y) : 0};
}

void TDrawLineTool::ScreenToAxis(TPoint p, double& x, double& y) const {
  const TChartAxisCore* h = HorizontalAxis();
  const TChartAxisCore* v = VerticalAxis();
  x = h ? h->PixelToValue(p.x) : 0;
  y = v ? v->PixelToValue(p.y) : 0;
}

// The mouse point is first taken back to depth 0, the plane the lines are drawn in. The selected
// line is tested first and so wins where lines overlap; after it the lowest index wins. As the
// callers use it, kind 1 is the start point and kind 2 the end point.
TDrawLine* TDrawLineTool::LineAtKind(int x, int y, int kind) const {
  if (TCustomAxisPanel* chart = ToolPanel(*this)) chart->Canvas().UnprojectPoint(x, y, 0);
  auto hits = [&](const TDrawLine& line) {
    return DrawLineHit(line.Style(), AxisToScreen(line.X0(), line.Y0()),
                       AxisToScreen(line.X1(), line.Y1()), x, y, ClickTolerance, kind);
  };
  if (selected_ && hits(*selected_)) return selected_;
  for (int i = 0; i < lines_.Count(); ++i)
    if (hits(lines_.Item(i))) return &lines_.Item(i);
  return nullptr;
}

// All lines are tried for one kind before the next, so a hit of kind 0 on one line comes before an
// end point of another.
TDrawLine* TDrawLineTool::LineAt(int x, int y) const {
  for (int kind = 0; kind <= 2; ++kind)
    if (TDrawLine* line = LineAtKind(x, y, kind)) return line;
  return nullptr;
}

// Starts from the chart rectangle and, with a series, narrows each direction to the span of its
// axis; a missing axis leaves that direction alone. ChartEvent removes the clip after drawing.
void TDrawLineTool::ClipDrawingArea() {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart || !chart->ClippingAllowed()) return;
  TRect r = chart->ChartRectangle;
  if (Series()) {
    const TChartAxisCore* h = HorizontalAxis();
    const TChartAxisCore* v = VerticalAxis();
    if (h) r.Left = h->StartPixel(), r.Right = h->EndPixel();
    if (v) r.Top = v->StartPixel(), r.Bottom = v->EndPixel();
  }
  chart->Canvas().ClipToCube(r, 0, chart->DepthX3D);
}

// The two points are opposite corners for the parallel styles. From (10, 20) to (50, 80),
// dlHorizParallel draws x 10 to 50 at y 20 and y 80, and dlVertParallel draws y 20 to 80 at x 10
// and x 50.
void TDrawLineTool::DrawLineShape(TCanvas3D& canvas, TPoint from, TPoint to,
                                  TDrawLineStyle style) const {
  switch (style) {
    case dlLine:
      canvas.MoveToXYZ(from.x, from.y, 0);
      canvas.LineToXYZ(to.x, to.y, 0);
      break;
    case dlHorizParallel:
      canvas.HorizLineAtZ(from.x, to.x, from.y, 0);
      canvas.HorizLineAtZ(from.x, to.x, to.y, 0);
      break;
    case dlVertParallel:
      canvas.VertLineAtZ(from.x, from.y, to.y, 0);
      canvas.VertLineAtZ(to.x, from.y, to.y, 0);
      break;
  }
}

void TDrawLineTool::DrawHandles(TCanvas3D& canvas, const TDrawLine& line) const {
  const TCustomAxisPanel* chart = ToolPanel(*this);
  const bool blackChart = chart && ColorToRGB(chart->GetBackgroundColor()) == clBlack;
  canvas.SetPenStyle(psClear);
  canvas.SetBrushStyle(bsSolid);
  // Black handles would vanish on a black chart, so they turn grey there.
  canvas.SetBrushColor(blackChart ? 0xC0C0C0 : clBlack);
  for (const TPoint p : {AxisToScreen(line.X0(), line.Y0()), AxisToScreen(line.X1(), line.Y1())})
    canvas.RectAtZ(HandleRect(p), 0);
}

void TDrawLineTool::ChartEvent(TChartToolEvent stage) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (stage != cteAfterDraw || !chart) return;
  handles_ = false;  // the pass draws them
  if (lines_.Count() == 0) return;
  TCanvas3D& canvas = chart->Canvas();
  // Leaves the gaps of dashed pens unfilled, so the chart shows through.
  canvas.SetBkMode(TRANSPARENT);
  ClipDrawingArea();
  for (int i = 0; i < lines_.Count(); ++i) {
    const TDrawLine& line = lines_.Item(i);
    canvas.UsePen(line.OwnPen() ? *line.OwnPen() : *pen_);
    DrawLineShape(canvas, AxisToScreen(line.X0(), line.Y0()), AxisToScreen(line.X1(), line.Y1()),
                  line.Style());
  }
  if (selected_) DrawHandles(canvas, *selected_);
  canvas.RemoveClip();
}

void TDrawLineTool::PaintOverlay(TCanvas3D& canvas) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  // Gives the overlay the chart's projection, so the same coordinates land where the chart's pass
  // puts them.
  TakeChartProjection(canvas, *chart);
  if (handles_ && selected_) DrawHandles(canvas, *selected_);
  if (!rubberBand_) return;
  const TChartPen& pen = selected_ && selected_->OwnPen() ? *selected_->OwnPen() : *pen_;
  // NotXor yields NOT (pen XOR screen), so mixing in the inverted background makes the band show
  // the pen's own colour over it. With pen 0x0000FF on 0xC0C0C0 the mixed pen is 0x3F3FC0; XOR
  // with the background gives 0xFFFF00, inverted 0x0000FF.
  canvas.UsePenWithColor(pen, ColorToRGB(pen.Color()) ^ (0xFFFFFF - ChartBackRGB(*chart)));
  PenState p = canvas.Pen();
  p.mode = pmNotXor;
  canvas.SetPen(p);
  DrawLineShape(canvas, FromPoint, ToPoint, selected_ ? selected_->Style() : dlLine);
  p.mode = pmCopy;
  canvas.SetPen(p);
}

// Part 1 drags the start, 2 the end and 3 the whole line; 0 means no drag. The end points are
// taken in pixels, and no band is shown until the mouse moves.
void TDrawLineTool::StartDrag(TDrawLine& line, int part, int x, int y) {
  LineDragPart = part;
  FromPoint = AxisToScreen(line.X0(), line.Y0());
  ToPoint = AxisToScreen(line.X1(), line.Y1());
  LastMousePoint = {x, y};
}

// The caller must have checked that there is a chart. The results are compared with selected_
// because LineAtKind may return another line. Cursor 0 stands for no line under the mouse, which
// also hands the mouse back to the chart.
void TDrawLineTool::HoverCursor(int x, int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  int cursor = 0;
  if (selected_ && (LineAtKind(x, y, 1) == selected_ || LineAtKind(x, y, 2) == selected_))
    cursor = crCross;
  else if (LineAt(x, y))
    cursor = crHandPoint;
  if (cursor != 0) chart->SetChartCursor(cursor);
  chart->StopMouse = cursor != 0;
}

void TDrawLineTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState,
                                    int x, int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  switch (kind) {
    case cmeDown: {
      if (button != Button) return;
      TDrawLine* line = enableSelect_ ? LineAt(x, y) : nullptr;
      if (line) {
        chart->StopMouse = true;
        if (line != selected_) {
          bool allow = true;
          if (OnSelecting) OnSelecting(*this, *line, allow);
          // A refused selection keeps the former one and starts no drag, but the press still
          // counts as handled because StopMouse is already set.
          if (!allow) return;
          const bool hadSelection = selected_ != nullptr;
          selected_ = line;
          // The former line's handles are part of the chart's drawing, so replacing a selection
          // needs a full repaint. A first selection only adds handles, which the overlay can draw.
          if (hadSelection)
            Repaint();
          else
            handles_ = true, chart->update();
          if (OnSelect) OnSelect(*this);
          // The press that selects a line always drags it whole; its end points can be gripped
          // from the next press on.
          StartDrag(*line, 3, x, y);
        } else {
          const int part = LineAtKind(x, y, 1) == line   ? 1
                           : LineAtKind(x, y, 2) == line ? 2
                                                         : 3;
          StartDrag(*line, part, x, y);
        }
        return;
      }
      selected_ = nullptr;
      if (EnableDraw) {
        NewLineActive = true;
        // Both points start at the press, so a release without movement is recognised as a click
        // and adds no line.
        FromPoint = ToPoint = {x, y};
        rubberBand_ = true;
        chart->update();
        chart->StopMouse = true;
      }
      return;
    }
    case cmeMove: {
      if (!NewLineActive && LineDragPart == 0) {
        if (enableSelect_) HoverCursor(x, y);
        return;
      }
      if (NewLineActive) {
        ToPoint = {x, y};
      } else if (LineDragPart == 1) {
        FromPoint = {x, y};
      } else if (LineDragPart == 2) {
        ToPoint = {x, y};
      } else {
        // Moves both points by the step since the last event. With the last mouse point at (30,
        // 30), a move to (35, 28) shifts a start of (10, 20) to (15, 18). LastMousePoint must
        // follow, or earlier steps would be added again.
        const int dx = x - LastMousePoint.x, dy = y - LastMousePoint.y;
        FromPoint = {FromPoint.x + dx, FromPoint.y + dy};
        ToPoint = {ToPoint.x + dx, ToPoint.y + dy};
        LastMousePoint = {x, y};
      }
      rubberBand_ = true;
      chart->update();
      chart->StopMouse = true;
      // Tells a real drag from a mere click, so that OnDraggedLine fires only after a move.
      LineDragged = true;
      if (OnDragLine) OnDragLine(*this);
      return;
    }
    case cmeUp: {
      if (button != Button) return;
      rubberBand_ = false;
      // The line's axis values change only here: part 1 writes the start, part 2 the end and part
      // 3 both. The drag state is reset before OnDraggedLine, so the handler finds the drag
      // finished.
      if (LineDragPart != 0 && selected_) {
        double vx = 0, vy = 0;
        if (LineDragPart == 1 || LineDragPart == 3) {
          ScreenToAxis(FromPoint, vx, vy);
          selected_->x0_ = vx;
          selected_->y0_ = vy;
        }
        if (LineDragPart == 2 || LineDragPart == 3) {
          ScreenToAxis(ToPoint, vx, vy);
          selected_->x1_ = vx;
          selected_->y1_ = vy;
        }
        LineDragPart = 0;
        Repaint();
        if (LineDragged) {
          LineDragged = false;
          if (OnDraggedLine) OnDraggedLine(*this);
        }
      } else if (NewLineActive) {
        NewLineActive = false;
        if (FromPoint != ToPoint) {
          double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
          ScreenToAxis(FromPoint, x0, y0);
          ScreenToAxis(ToPoint, x1, y1);
          TDrawLine& line = lines_.Add(x0, y0, x1, y1);
          // Selected before the repaint, so that pass draws the new line's handles too.
          if (SelectNewLines) selected_ = &line;
          Repaint();
          if (OnNewLine) OnNewLine(*this);
        } else {
          chart->update();  // the dot of the press goes
        }
      }
      // Also ends a drag whose selected line disappeared before the release, which neither branch
      // above handles.
      LineDragPart = 0;
      LineDragged = false;
      return;
    }
  }
}

}  // namespace tarv::chart

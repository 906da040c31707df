/*
 * Draws a framed text box with an optional arrow over the chart, and lets the mouse move and
 * resize one variant of it. LayoutBox turns the shape's stored bounds, the text and the canvas
 * font into the box; painting and the hit test both go through it and so agree on where the box
 * lies. Painting needs a parent chart, since the canvas comes from there. The movable box keeps
 * its drag state from press to release and edits the stored bounds.
 */
#include "chart/chart_annotation_tool.h"

#include <algorithm>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

namespace {
// Both the line count and the drawing split at a lone carriage return; a '\n' is not a separator
// here.
constexpr char kLineSeparator = '\r';
}

// ---- TAnnotationCallout.

TAnnotationCallout::TAnnotationCallout(TChartPanelLink *panel) : TCallout(panel, nullptr) {
  SetVisible(false);
  Arrow().SetVisible(false);
}

void TAnnotationCallout::DrawFor(TCanvas3D &canvas, const TRect &box) {
  // Either switch is enough to go on, which is why the constructor turns both off.
  if (!Visible() && !Arrow().Visible()) return;
  TPoint target{x_, y_};
  // The anchor is chosen against the true target; only afterwards is the arrow's end pulled back.
  const TPoint anchor = AnchorPoint(box, target);
  if (Distance() != 0) target = StepBackAlongLine(anchor, target, Distance());
  DrawCallout(canvas, clNone, target, anchor, z_);
}

void TAnnotationCallout::Assign(const TAnnotationCallout &other) {
  x_ = other.x_;
  y_ = other.y_;
  z_ = other.z_;
  TCallout::Assign(other);
}

// ---- TAnnotationTool.

TAnnotationTool::TAnnotationTool(QObject *parent) : TVuzCustomTool(parent) {
  // There is no panel yet; SetParentChart hands it to both objects.
  shape_ = std::make_unique<TVuzShapePosition>(nullptr);
  callout_ = std::make_unique<TAnnotationCallout>(nullptr);
}

TAnnotationTool::~TAnnotationTool() = default;

// The qualifier is needed: a plain Text would find the member Text() instead of the namespace
// function.
std::string TAnnotationTool::Description() const { return chart::Text(GalleryText::Annotation); }

TCustomAxisPanel *TAnnotationTool::Panel() const { return dynamic_cast<TCustomAxisPanel *>(ParentChart()); }

void TAnnotationTool::SetParentChart(ToolChart *chart) {
  // The base goes first because Panel() reads the parent chart through ParentChart().
  TVuzCustomTool::SetParentChart(chart);
  shape_->SetParentPanel(Panel());
  callout_->SetParentPanel(Panel());
}

void TAnnotationTool::SetAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  Changed();
}

void TAnnotationTool::SetPosition(TAnnotationPosition v) {
  if (position_ == v) return;
  position_ = v;
  shape_->SetCustomPosition(false);
  Changed();
}

void TAnnotationTool::SetPercentUnits(bool v) {
  if (percentUnits_ == v) return;
  percentUnits_ = v;
  Changed();
}

void TAnnotationTool::SetText(const std::string &v) {
  if (text_ == v) return;
  text_ = v;
  Changed();
}

void TAnnotationTool::SetTextAlignment(int v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Changed();
}

void TAnnotationTool::SetWidth(int v) {
  if (v == Width()) return;
  // With AutoSize left on, the next painting would replace this width by the measured one.
  autoSize_ = false;
  shape_->SetBoundsWidth(v);
  Changed();
}

void TAnnotationTool::SetHeight(int v) {
  if (v == Height()) return;
  autoSize_ = false;
  shape_->SetBoundsHeight(v);
  Changed();
}

void TAnnotationTool::SetLeft(int v) {
  // Read before the edge moves, since moving the left edge alone changes the width: bounds 10 to
  // 59 are 50 wide, but 30 to 59 only 30.
  const int w = Width();
  shape_->SetLeftEdge(v);
  shape_->SetBoundsWidth(w);
  Changed();
}

void TAnnotationTool::SetTop(int v) {
  const int h = Height();
  shape_->SetTopEdge(v);
  shape_->SetBoundsHeight(h);
  Changed();
}

AnnotationLayout TAnnotationTool::LayoutBox() const {
  AnnotationLayoutInput in;
  TCustomAxisPanel *chart = Panel();
  in.customPosition = shape_->CustomPosition();
  in.autoSize = autoSize_;
  in.percentUnits = percentUnits_;
  in.shapeLeft = shape_->ShapeBounds.Left;
  in.shapeTop = shape_->ShapeBounds.Top;
  in.shapeWidth = shape_->BoundsWidth();
  in.shapeHeight = shape_->BoundsHeight();
  in.position = position_;
  std::string text = GetText();
  // PaintAnnotation makes the same substitution, so an empty text is measured and drawn alike, as
  // one blank.
  if (text.empty()) text = " ";
  in.lines = CountSeparatedItems(text, kLineSeparator);
  if (chart) {
    const TRect r = chart->PanelRect();
    in.chartWidth = r.Right - r.Left;
    in.chartHeight = r.Bottom - r.Top;
    TCanvas3D &canvas = chart->Canvas();
    // The font must be selected before the height and width below are measured with it.
    canvas.UseFont(shape_->Font());
    // A custom position with a fixed size takes nothing from the text, so measuring is skipped.
    if (!in.customPosition || in.autoSize) {
      in.lineHeight = canvas.FontHeight();
      in.textWidth = chart->MultiLineTextWidth(text, in.lines);
    }
  }
  return LayoutAnnotation(in);
}

bool TAnnotationTool::HitTest(int x, int y) const { return RectContainsXY(LayoutBox().box, x, y); }

void TAnnotationTool::PaintAnnotation() {
  TCustomAxisPanel *chart = Panel();
  if (!chart) return;
  // The stored bounds are the layout's input, so the drawn box may stand in for them only during
  // this painting.
  const TRect remembered = shape_->ShapeBounds;
  const AnnotationLayout layout = LayoutBox();
  shape_->ShapeBounds = layout.box;
  if (shape_->Visible()) shape_->DrawInRect(layout.box, 0, 0);
  TCanvas3D &canvas = chart->Canvas();
  canvas.UseFont(shape_->Font());
  canvas.SetBkMode(TRANSPARENT);
  int x = layout.textX;
  // For a box from 10 to 110, centred text is placed at 62 and right-aligned text at 108.
  if (alignment_ == TA_CENTER) x = (layout.box.Left + layout.box.Right) / 2 + 2;
  if (alignment_ == TA_RIGHT) x = layout.box.Right - 2;
  canvas.ChangeTextAlign(alignment_);
  std::string text = GetText();
  if (text.empty()) text = " ";
  const int lines = CountSeparatedItems(text, kLineSeparator);
  const int h = canvas.FontHeight();
  // Items count from 1: with textY 20 and a font height of 15, the third line is drawn at 50.
  for (int i = 1; i <= lines; ++i)
    canvas.TextOut(x, layout.textY + (i - 1) * h, SeparatedItem(text, i, kLineSeparator));
  canvas.ChangeTextAlign(TA_LEFT);
  callout_->DrawFor(canvas, layout.box);
  // Left and top come back unchanged, but the measured size is kept for Width() and Height(). The
  // bounds are inclusive, hence the -1: remembered left 0 and a box from 10 to 110 give a right
  // edge of 99, a width of 100.
  if (autoSize_) {
    shape_->ShapeBounds = {remembered.Left, remembered.Top, remembered.Left + layout.box.Right - layout.box.Left - 1,
                           remembered.Top + layout.box.Bottom - layout.box.Top - 1};
  } else {
    shape_->ShapeBounds = remembered;
  }
}

void TAnnotationTool::ChartEvent(TChartToolEvent stage) {
  if (stage == cteAfterDraw) PaintAnnotation();
}

void TAnnotationTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                                      int x, int y) {
  TCustomAxisPanel *chart = Panel();
  if (!chart) return;
  if (kind == cmeDown) {
    if (OnClick && HitTest(x, y)) OnClick(*this, button, shift, x, y);
  } else if (kind == cmeMove && Cursor != 0 && HitTest(x, y)) {
    chart->SetChartCursor(Cursor);
    chart->StopMouse = true;
  }
}

// ---- TRectangleTool.

TRectangleTool::TRectangleTool(QObject *parent) : TAnnotationTool(parent) {
  // The user sets size and place, so neither is derived from the text; the inclusive bounds below
  // make a box of 50 by 50.
  autoSize_ = false;
  shape_->SetCustomPosition(true);
  shape_->SetTransparency(75);
  shape_->ShapeBounds = {10, 10, 59, 59};
  Cursor = crHandPoint;
}

std::string TRectangleTool::Description() const { return chart::Text(GalleryText::Rectangle); }

int TRectangleTool::EdgeAt(int x, int y) const {
  if (!HitTest(x, y)) return -1;
  return RectangleEdgeAt(shape_->ShapeBounds, x, y);
}

void TRectangleTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                                     int x, int y) {
  // The base runs first, so the edge cursor chosen below replaces the one it sets for the whole
  // box.
  TAnnotationTool::ChartMouseEvent(kind, button, shift, x, y);
  // Cleared on every event and set again only by a dragging move, so OnDragging and OnResizing see
  // true, OnDragged and OnResized false.
  ChangedByMouse = false;
  TCustomAxisPanel *chart = Panel();
  if (!Active() || !chart) return;
  const TRect b = shape_->ShapeBounds;
  switch (kind) {
    case cmeDown:
      if (button != mbLeft) return;
      ResizeEdge = EdgeAt(x, y);
      if (ResizeEdge >= 0) {
        // Remembers how far the pointer is from the grabbed edge, so that the edge does not jump
        // to it: a press at 57 on a right edge at 59 stores -2.
        GrabOffsetX = x - (ResizeEdge == 2 ? b.Right : Left());
        GrabOffsetY = y - (ResizeEdge == 3 ? b.Bottom : Top());
        chart->StopMouse = true;
      } else if (HitTest(x, y)) {
        GrabOffsetX = x - Left();
        GrabOffsetY = y - Top();
        Moving = true;
        chart->StopMouse = true;
      }
      return;
    case cmeMove:
      if (Moving) {
        ChangedByMouse = true;
        // The size is saved before the edges move and put back after. Grabbed at 30 with left 10,
        // the offset is 20, so a move to 45 puts left at 25.
        const int w = Width(), h = Height();
        shape_->SetLeftEdge(x - GrabOffsetX);
        shape_->SetTopEdge(y - GrabOffsetY);
        shape_->SetBoundsWidth(w);
        shape_->SetBoundsHeight(h);
        Changed();
        if (OnDragging) OnDragging(*this);
      } else if (ResizeEdge >= 0) {
        ChangedByMouse = true;
        shape_->ShapeBounds = ResizeRectangleEdge(b, ResizeEdge, x, y, GrabOffsetX, GrabOffsetY);
        shape_->SetCustomPosition(true);
        Changed();
        if (OnResizing) OnResizing(*this);
      } else {
        const int edge = EdgeAt(x, y);
        int cursor = 0;
        if (edge == 0 || edge == 2)
          cursor = crSizeWE;
        else if (edge == 1 || edge == 3)
          cursor = crSizeNS;
        else if (HitTest(x, y))
          cursor = Cursor;
        if (cursor != 0) chart->SetChartCursor(cursor);
        chart->StopMouse = cursor != 0;
      }
      return;
    case cmeUp:
      // The handlers run before the state is reset and can still read Moving and ResizeEdge.
      if (Moving && OnDragged) OnDragged(*this);
      Moving = false;
      if (ResizeEdge >= 0 && OnResized) OnResized(*this);
      ResizeEdge = -1;
      Changed();
      return;
  }
}

}  // namespace tarv::chart

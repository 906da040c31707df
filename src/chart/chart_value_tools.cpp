/*
 * Implements the axis tools that mark values: a draggable line, a band between two values, and
 * alternating bands between grid ticks. The line and the band paint at stages of the drawing pass
 * and take mouse events, while the grid bands are painted from a hook on their axis. A colour band
 * owns two line tools for its edges; they stay out of the chart's tool list, reach the chart
 * through OwnerChartRef, and get their painting and mouse events from the band. Pixel and value
 * geometry goes through an AxisView made from the axis on each use.
 */
#include "chart/chart_value_tools.h"

#include <algorithm>
#include <cmath>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

// The limits and pixels are a snapshot, but the two conversions refer to the axis itself. A view
// must therefore not outlive its axis, nor be kept across a change of scale.
AxisView AxisViewOf(const TChartAxisCore &axis) {
  AxisView v;
  v.horizontal = axis.Horizontal();
  v.inverted = axis.Inverted();
  v.startPixel = axis.StartPixel();
  v.endPixel = axis.EndPixel();
  v.minimum = axis.Minimum();
  v.maximum = axis.Maximum();
  v.valueToPixel = [&axis](double value) { return axis.ValueToPixel(value); };
  v.pixelToValue = [&axis](int pixel) { return axis.PixelToValue(pixel); };
  return v;
}

// ---- TColorLineTool.

TColorLineTool::TColorLineTool(QObject *parent) : TVuzCustomToolAxis(parent) {
  pen_ = std::make_unique<TChartPen>([this](TPersistent &) { RepaintChart(); });
}

TColorLineTool::~TColorLineTool() = default;

std::string TColorLineTool::Description() const { return Text(GalleryText::ColorLine); }

// OwnerChartRef goes first because a band's edge line has no parent chart of its own; a line
// standing alone falls back to its parent.
TCustomAxisPanel *TColorLineTool::OwnerChart() const {
  if (OwnerChartRef) return OwnerChartRef;
  return dynamic_cast<TCustomAxisPanel *>(ParentChart());
}

// Repaint does nothing without a parent chart, so a change to an edge line's pen has to be sent to
// the owner chart instead.
void TColorLineTool::RepaintChart() {
  if (!ParentChart() && OwnerChartRef)
    OwnerChartRef->Invalidate();
  else
    Repaint();
}

void TColorLineTool::SetDraw3D(bool v) {
  if (draw3D_ == v) return;
  draw3D_ = v;
  Repaint();
}

void TColorLineTool::SetDrawBehind(bool v) {
  if (drawBehind_ == v) return;
  drawBehind_ = v;
  Repaint();
}

void TColorLineTool::SetStyle(TColorLineStyle v) {
  if (style_ == v) return;
  style_ = v;
  Repaint();
}

void TColorLineTool::SetValue(double v) {
  // A value set by code or by dragging turns a line fixed to the maximum, centre or minimum into a
  // custom one. While loading the style is kept, so the order in which style and value arrive does
  // not matter.
  if (!Loading) style_ = clCustom;
  // During a drag without DragRepaint the value is stored silently; the release repaints once.
  if (!dragging_ || DragRepaint) {
    if (v == value_) return;
    value_ = v;
    Repaint();
  } else {
    value_ = v;
  }
}

// The styles follow the axis as it zooms: with limits 20 and 60, clCenter gives 40 whatever value_
// holds. Without an axis the stored value is returned.
double TColorLineTool::EffectiveValue() const {
  const TChartAxis *axis = Axis();
  if (!axis) return value_;
  switch (style_) {
    case clMaximum: return axis->Maximum();
    case clCenter: return (axis->Maximum() + axis->Minimum()) * 0.5;
    case clMinimum: return axis->Minimum();
    default: return value_;
  }
}

double TColorLineTool::ClampToAxis(double v) const {
  const TChartAxis *axis = Axis();
  return axis ? chart::ClampToAxis(AxisViewOf(*axis), v) : v;
}

bool TColorLineTool::HitTest(int x, int y) const {
  const TChartAxis *axis = Axis();
  const TCustomAxisPanel *chart = OwnerChart();
  if (!axis || !chart) return false;
  return ValueLineHit(AxisViewOf(*axis), EffectiveValue(), chart->ChartRectangle, x, y);
}

void TColorLineTool::DoEndDragLine() {
  if (EndDragNotify) EndDragNotify(*this);
  if (OnEndDragLine) OnEndDragLine(*this);
}

// A line is painted in two halves. The back half draws the depth line at the bottom or left edge
// and the line on the back plane, the front half the depth line at the top or right edge and the
// line on the front plane. With drawBehind_ the front line is left out. In 2D the depth is 0 and
// both planes coincide.
void TColorLineTool::PaintLine(TCanvas3D &canvas, bool back) {
  const TChartAxis *axis = Axis();
  const TCustomAxisPanel *chart = OwnerChart();
  if (!axis || !chart) return;
  // Only the drawing is clamped: Value survives zooming.
  double v = EffectiveValue();
  if (AllowDrag && !NoLimitDrag) v = ClampToAxis(v);
  const int p = axis->ValueToPixel(v);
  const TRect &r = chart->ChartRectangle;
  const int d = chart->View3D() ? chart->DepthX3D : 0;
  const bool horizontal = axis->Horizontal();
  if (back) {
    if (horizontal) {
      if (draw3D_) canvas.DepthLine(p, r.Bottom, 0, d);
      if (drawBehind_ || draw3D_) canvas.VertLineAtZ(p, r.Top, r.Bottom, d);
    } else {
      if (draw3D_) canvas.DepthLine(r.Left, p, 0, d);
      if (drawBehind_ || draw3D_) canvas.HorizLineAtZ(r.Left, r.Right, p, d);
    }
    return;
  }
  // In 2D with draw3D_ on, the back half has already drawn this line at the same pixels. The
  // overlay pen combines by not-xor, so a second stroke would wipe out the first.
  if (!chart->View3D() && dragging_ && !DragRepaint) return;
  if (horizontal) {
    if (draw3D_) canvas.DepthLine(p, r.Top, 0, d);
    if (!drawBehind_) canvas.VertLineAtZ(p, r.Top, r.Bottom, 0);
  } else {
    if (draw3D_) canvas.DepthLine(r.Right, p, 0, d);
    if (!drawBehind_) canvas.HorizLineAtZ(r.Left, r.Right, p, 0);
  }
}

void TColorLineTool::PaintWithPen(TCanvas3D &canvas, bool back) {
  canvas.UsePen(*pen_);
  canvas.SetBkMode(TRANSPARENT);
  PaintLine(canvas, back);
}

void TColorLineTool::Assign(const TColorLineTool &o) {
  AllowDrag = o.AllowDrag;
  DragRepaint = o.DragRepaint;
  draw3D_ = o.draw3D_;
  drawBehind_ = o.drawBehind_;
  NoLimitDrag = o.NoLimitDrag;
  style_ = o.style_;
  value_ = o.value_;
  SetActive(o.Active());
  pen_->Assign(*o.pen_);
}

// The back half is painted before the series and the front half after everything else, so the
// series appear between them in 3D.
void TColorLineTool::ChartEvent(TChartToolEvent stage) {
  TCustomAxisPanel *chart = OwnerChart();
  if (!Axis() || !chart) return;
  if (stage == cteBeforeDrawSeries) PaintWithPen(chart->Canvas(), true);
  if (stage == cteAfterDraw) PaintWithPen(chart->Canvas(), false);
}

void TColorLineTool::PaintOverlay(TCanvas3D &canvas) {
  canvas.UsePen(*pen_);
  // The pen state is copied after UsePen, so the line keeps its colour and width and only the
  // combining mode changes.
  PenState pen = canvas.Pen();
  pen.mode = pmNotXor;
  canvas.SetPen(pen);
  canvas.SetBkMode(TRANSPARENT);
  PaintLine(canvas, true);
  PaintLine(canvas, false);
}

// A drag runs from a left press on the line to the next release. Positions become values through x
// on a horizontal axis and y on a vertical one, and are clamped to the axis limits unless
// NoLimitDrag is set.
void TColorLineTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState,
                                     int x, int y) {
  TChartAxis *axis = Axis();
  TCustomAxisPanel *chart = OwnerChart();
  if (!AllowDrag || !axis || !chart) return;
  switch (kind) {
    case cmeDown:
      if (button != mbLeft) return;
      dragging_ = HitTest(x, y);
      // Also cleared on a miss. A band reads this flag after asking its start line, to decide
      // whether the end line may be asked too.
      chart->StopMouse = dragging_;
      if (dragging_ && OnBeginDragLine) OnBeginDragLine(*this);
      return;
    case cmeMove:
      if (dragging_) {
        double v = axis->PixelToValue(axis->Horizontal() ? x : y);
        if (!NoLimitDrag) v = ClampToAxis(v);
        if (DragRepaint) {
          SetValue(v);
        } else if (EffectiveValue() != v) {
          // The moved line is overlay state: no drawing pass until the release.
          style_ = clCustom;
          // Written directly, since SetValue is not needed to store a silent move. update() only
          // schedules a paint of the widget and leaves the chart's drawing valid.
          value_ = v;
          overlay_ = true;
          chart->update();
        }
        chart->StopMouse = true;
        if (OnDragLine) OnDragLine(*this);
      } else if (HitTest(x, y)) {
        chart->SetChartCursor(axis->Horizontal() ? crHSplit : crVSplit);
        chart->StopMouse = true;
      }
      return;
    case cmeUp:
      if (!dragging_) return;
      overlay_ = false;
      // Without DragRepaint the chart has not been redrawn during the drag, so the line's new
      // place needs a full repaint now.
      if (!DragRepaint) {
        if (OwnerChartRef)
          OwnerChartRef->Invalidate();
        else
          Repaint();
      }
      // Runs while dragging_ is still true, so a handler calling SetValue without DragRepaint
      // stores the value without a repaint. EndDragNotify comes before OnEndDragLine, which lets
      // an owning band take the value first.
      DoEndDragLine();
      dragging_ = false;
      return;
  }
}

// ---- TColorBandTool.

TColorBandTool::TColorBandTool(QObject *parent) : TVuzCustomToolAxis(parent) {
  auto repaint = [this](TPersistent &) { Changed(); };
  brush_ = std::make_unique<TChartBrush>(repaint);
  pen_ = std::make_unique<TChartPen>(repaint);
  gradient_ = std::make_unique<TVuzGradient>(repaint);
  // The edge lines start inactive, so a new band cannot be resized. Both callbacks lead to
  // EdgeDragged, which decides by DragRepaint which of them counts.
  for (auto *line : {&startLine_, &endLine_}) {
    *line = std::make_unique<TColorLineTool>();
    (*line)->SetActive(false);
    (*line)->DragRepaint = true;
    TColorLineTool &l = **line;
    l.OnDragLine = [this](TColorLineTool &t) { EdgeDragged(t, false); };
    l.EndDragNotify = [this](TColorLineTool &t) { EdgeDragged(t, true); };
  }
}

TColorBandTool::~TColorBandTool() = default;

std::string TColorBandTool::Description() const { return Text(GalleryText::ColorBand); }

TCustomAxisPanel *TColorBandTool::Panel() const { return dynamic_cast<TCustomAxisPanel *>(ParentChart()); }

void TColorBandTool::Changed() { Repaint(); }

// With DragRepaint on, the steps are taken and the end is ignored; with it off, the steps are
// ignored and the end is taken. Each move is thus handed over once.
void TColorBandTool::EdgeDragged(TColorLineTool &line, bool ended) {
  // A repainting line hands over at each step, the other one at the end.
  if (line.DragRepaint == ended) return;
  if (&line == startLine_.get())
    startValue_ = line.Value();
  else
    endValue_ = line.Value();
  if (ended || line.DragRepaint) Repaint();
}

void TColorBandTool::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  Repaint();
}
void TColorBandTool::SetDrawBehind(bool v) {
  if (drawBehind_ == v) return;
  drawBehind_ = v;
  Repaint();
}
void TColorBandTool::SetDrawBehindAxes(bool v) {
  if (drawBehindAxes_ == v) return;
  drawBehindAxes_ = v;
  Repaint();
}
void TColorBandTool::SetTransparency(int v) {
  if (transparency_ == v) return;
  transparency_ = v;
  Repaint();
}
void TColorBandTool::SetStartValue(double v) {
  if (startValue_ != v) {
    startValue_ = v;
    Repaint();
  }
  // Runs even when the value is unchanged, so that edge lines which differ from the band are
  // brought back to it.
  SyncEdgeLines();
}
void TColorBandTool::SetEndValue(double v) {
  if (endValue_ != v) {
    endValue_ = v;
    Repaint();
  }
  SyncEdgeLines();
}
// The resize switches have no field of their own: they are the Active state of the edge lines,
// which also governs whether those are painted and get mouse events.
bool TColorBandTool::ResizeStart() const { return startLine_->Active(); }
bool TColorBandTool::ResizeEnd() const { return endLine_->Active(); }
void TColorBandTool::SetResizeStart(bool v) {
  startLine_->SetActive(v);
  Repaint();
}
void TColorBandTool::SetResizeEnd(bool v) {
  endLine_->SetActive(v);
  Repaint();
}

void TColorBandTool::SyncEdgeLines() {
  endLine_->SetValue(endValue_);
  startLine_->SetValue(startValue_);
}

void TColorBandTool::SetAxis(TChartAxis *axis) {
  TVuzCustomToolAxis::SetAxis(axis);
  for (TColorLineTool *line : {startLine_.get(), endLine_.get()}) {
    // SetAxis has just put the line into the axis' chart. Left there, it would be painted and sent
    // mouse events a second time, by the chart as well as by the band. Leaving the chart does not
    // clear the line's axis.
    line->SetAxis(axis);
    // The edge lines never stay in a chart's tool list.
    line->SetParentChart(nullptr);
    line->OwnerChartRef = Panel();
  }
}

// SetAxis of the base also arrives here when the chart changes, so the edge lines' owner follows
// both ways of moving the band.
void TColorBandTool::SetParentChart(ToolChart *chart) {
  TVuzCustomToolAxis::SetParentChart(chart);
  startLine_->OwnerChartRef = Panel();
  endLine_->OwnerChartRef = Panel();
}

TRect TColorBandTool::BandRect() const {
  const TChartAxis *axis = Axis();
  const TCustomAxisPanel *chart = Panel();
  if (!axis || !chart) return {};
  return chart::BandRect(AxisViewOf(*axis), startValue_, endValue_, chart->ChartRectangle,
                         pen_->Visible());
}

int TColorBandTool::BandDepth() const {
  const TCustomAxisPanel *chart = Panel();
  return chart && drawBehind_ && chart->View3D() ? chart->DepthX3D : 0;
}

// Tests against the projected corners, at the same depth PaintBand uses, so the hit area follows
// the band when the view is rotated. An empty band is never hit.
bool TColorBandTool::HitTest(int x, int y) const {
  TCustomAxisPanel *chart = Panel();
  const TRect r = BandRect();
  if (!chart || r.Right == r.Left || r.Bottom == r.Top) return false;
  TPoint corners[4];
  chart->Canvas().ProjectRectCorners(r, BandDepth(), corners);
  return PointInPolygon({x, y}, corners, 4);
}

void TColorBandTool::PaintBand() {
  TCustomAxisPanel *chart = Panel();
  if (!Axis() || !chart) return;
  const TRect r = BandRect();
  if (r.Right == r.Left || r.Bottom == r.Top) return;
  TCanvas3D &canvas = chart->Canvas();
  canvas.UseBrush(*brush_, color_);
  canvas.UsePen(*pen_);
  const int z = BandDepth();
  const bool is3D = chart->View3D();
  // The gradient fills an upright rectangle, so it is used only when the projection is orthogonal;
  // otherwise the band gets its plain brush. Clearing the brush afterwards keeps the rectangle
  // below from covering the gradient while still drawing its outline.
  if (gradient_->Visible() && canvas.Projection().IsOrthogonal()) {
    gradient_->FillRect(canvas, canvas.ProjectRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1}, z));
    canvas.SetBrushStyle(bsClear);
  }
  std::unique_ptr<TVuzBlend> blend;
  if (transparency_ > 0) blend = canvas.StartTransparency(is3D ? canvas.ProjectRect(r, z) : r, transparency_);
  if (is3D)
    canvas.RectAtZ(r, z);
  else
    canvas.DrawRectangle(r.Left, r.Top, r.Right, r.Bottom);
  if (blend) canvas.FinishTransparency(std::move(blend));
  // The start line is painted last and so lies on top where both meet. SetValue here causes no new
  // repaint, because the edge lines have no parent chart to invalidate.
  for (auto [line, value] : {std::pair{endLine_.get(), endValue_}, std::pair{startLine_.get(), startValue_}}) {
    if (!line->Active()) continue;
    line->SetValue(value);
    line->PaintWithPen(canvas, drawBehind_);
  }
}

// drawBehindAxes_ overrides drawBehind_. Exactly one stage matches each setting, so a translucent
// band is not laid down twice.
void TColorBandTool::ChartEvent(TChartToolEvent stage) {
  if (drawBehindAxes_) {
    if (stage == cteBeforeDrawAxes) PaintBand();
  } else if (drawBehind_) {
    if (stage == cteBeforeDrawSeries) PaintBand();
  } else if (stage == cteAfterDraw) {
    PaintBand();
  }
}

void TColorBandTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                                     int x, int y) {
  TCustomAxisPanel *chart = Panel();
  if (!chart) return;
  if (startLine_->Active()) startLine_->ChartMouseEvent(kind, button, shift, x, y);
  // Skipped once the start line has claimed the event, so one press where the edges overlap grabs
  // a single edge.
  if (endLine_->Active() && !chart->StopMouse) endLine_->ChartMouseEvent(kind, button, shift, x, y);
  if (kind == cmeDown) {
    if (OnClick && HitTest(x, y)) OnClick(*this, button, shift, x, y);
  } else if (kind == cmeMove && Cursor != 0 && !chart->StopMouse && HitTest(x, y)) {
    chart->SetChartCursor(Cursor);
    // The cursor changes even during a zoom or pan, but the event is then left unclaimed so that
    // the movement can go on.
    if (!chart->Zoom().Active && !chart->PanState().Active) chart->StopMouse = true;
  }
}

// ---- Grid bands.

TGridBandBrush::TGridBandBrush(TNotifyEvent onChange) : TChartBrush(onChange) {
  gradient_ = std::make_unique<TVuzGradient>(onChange);
}

void TGridBandBrush::SetBackColor(TColor c) {
  if (backColor_ == c) return;
  backColor_ = c;
  Changed();
}

void TGridBandBrush::SetTransparency(int v) {
  if (transparency_ == v) return;
  transparency_ = v;
  Changed();
}

TGridBandTool::TGridBandTool(QObject *parent) : TVuzCustomToolAxis(parent) {
  auto repaint = [this](TPersistent &) { Repaint(); };
  band1_ = std::make_unique<TGridBandBrush>(repaint);
  band2_ = std::make_unique<TGridBandBrush>(repaint);
}

TGridBandTool::~TGridBandTool() {
  // Axis() becomes null when the axis is freed, so the comparison keeps the raw hooked_ pointer
  // from being followed after that. A live axis must lose the hook, which captures this tool.
  if (hooked_ && Axis() == hooked_) hooked_->GridHook = nullptr;
}

std::string TGridBandTool::Description() const { return Text(GalleryText::GridBand); }

void TGridBandTool::SetAxis(TChartAxis *axis) {
  // Has to come before the base call, which changes what Axis() returns; the old axis would
  // otherwise keep calling this tool.
  if (hooked_ && Axis() == hooked_) hooked_->GridHook = nullptr;
  TVuzCustomToolAxis::SetAxis(axis);
  hooked_ = axis;
  if (axis) axis->GridHook = [this](TChartAxisCore &a) { PaintAxisBands(a); };
}

// A band without a back colour takes that of the chart's back wall. If the parent is not a
// TCustomChart, clNone itself is passed on.
TColor TGridBandTool::BandBackColor(TGridBandBrush &band) const {
  if (band.BackColor() != clNone) return band.BackColor();
  if (auto *chart = dynamic_cast<TCustomChart *>(ParentChart())) return chart->Walls().Back().Color();
  return band.BackColor();
}

// A bsClear style suppresses the whole band, its gradient included. In 3D the strip is painted on
// the back plane at the chart's full depth, in 2D directly on the chart rectangle.
void TGridBandTool::PaintOneBand(TCanvas3D &canvas, TGridBandBrush &band, int p1, int p2) {
  auto *chart = dynamic_cast<TCustomAxisPanel *>(ParentChart());
  if (band.Style() == bsClear || !chart || !Axis()) return;
  TRect r = GridStripRect(Axis()->Horizontal(), p1, p2, chart->ChartRectangle);
  const bool is3D = chart->View3D();
  const int depth = is3D ? chart->DepthX3D : 0;
  std::unique_ptr<TVuzBlend> blend;
  if (band.Transparency() > 0)
    blend = canvas.StartTransparency(is3D ? canvas.ProjectRect(r, depth) : r, band.Transparency());
  if (band.Gradient().Visible()) {
    band.Gradient().FillRect(canvas, is3D ? canvas.ProjectRect(r, depth)
                                          : TRect{r.Left, r.Top, r.Right, r.Bottom - 1});
  } else {
    canvas.UseBrushWithColor(band, band.Color(), BandBackColor(band));
    canvas.SetPenStyle(psClear);
    if (is3D)
      canvas.RectAtZ(r, depth);
    else
      canvas.DrawRectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
}

// Called by the axis and not through Broadcast, so the check for an active tool has to be made
// here.
void TGridBandTool::PaintAxisBands(TChartAxisCore &axis) {
  auto *chart = dynamic_cast<TCustomAxisPanel *>(ParentChart());
  if (!Active() || !chart) return;
  if (band1_->Style() == bsClear && band2_->Style() == bsClear) return;
  const auto strips = GridBandStrips(axis.Horizontal(), axis.StartPixel(), axis.EndPixel(),
                                     axis.TickPositions());
  if (strips.empty()) return;
  TCanvas3D &canvas = chart->Canvas();
  canvas.SetPenStyle(psClear);
  // The strips carry the number of their band: 0 takes band1_, any other number band2_.
  for (const GridStrip &s : strips) PaintOneBand(canvas, s.band == 0 ? *band1_ : *band2_, s.from, s.to);
}

}  // namespace tarv::chart

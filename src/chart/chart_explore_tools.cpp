/*
 * Mouse tools for a chart: cursor lines that can follow the mouse or be dragged, a marker on the
 * point nearest the mouse, tooltips with a point's mark text, and dragging of marks. Each tool
 * receives mouse events from the chart, looks up a line, point or mark under the mouse and keeps
 * the result in its own fields for the next event or paint. Cursor lines, and the marker unless it
 * asks for full repaints, are painted over the finished chart, so a move needs only update().
 * Changes to the chart picture itself go through Invalidate().
 */
#include "chart/chart_explore_tools.h"

#include <QToolTip>
#include <algorithm>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/chart_series.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_texts.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

// Null when the tool has no chart or its chart is of another class, so callers test the result.
TCustomAxisPanel* ToolPanel(const TVuzCustomTool& tool) {
  return dynamic_cast<TCustomAxisPanel*>(tool.ParentChart());
}

TChartSeries* ToolChartSeries(const TVuzCustomToolSeries& tool) {
  return dynamic_cast<TChartSeries*>(tool.Series());
}

// The overlay is a canvas of its own; with the chart's projection copied, its 3D calls land on the
// pixels the chart used.
void TakeChartProjection(TCanvas3D& overlay, TCustomAxisPanel& chart) {
  overlay.Projection() = chart.Canvas().Projection();
}

// clDefault is replaced first, as the result is needed as a real colour for the XOR in
// PaintOverlay.
TColor ChartBackRGB(const TCustomAxisPanel& chart) {
  const TColor c = chart.GetBackgroundColor();
  return ColorToRGB(c == clDefault ? clBtnFace : c);
}

// ---- TCursorTool.

TCursorTool::TCursorTool(QObject* parent) : TVuzCustomToolSeries(parent) {
  pen_ = std::make_unique<TChartPen>([this](TPersistent&) { Repaint(); });
}

TCursorTool::~TCursorTool() = default;

std::string TCursorTool::Description() const { return Text(GalleryText::Cursor2); }

void TCursorTool::SetStyle(TCursorToolStyle v) {
  if (style_ == v) return;
  style_ = v;
  // The style is an input to the snap, so the snapped values may differ under the new one.
  SnapToSeries();
  Repaint();
}

void TCursorTool::SetSeries(PanelSeries* series) {
  TVuzCustomToolSeries::SetSeries(series);
  // An index from the old series means nothing in the new one; with -1 the next snapped point
  // counts as a change even at the same index.
  LastSnapIndex = -1;
  if (!Loading && Series()) {
    SnapToSeries();
    Repaint();
  }
}

void TCursorTool::SetUseSeriesZ(bool v) {
  if (useSeriesZ_ == v) return;
  useSeriesZ_ = v;
  Repaint();
}

// Without UseChartRect each axis gives its own pair of sides, and a missing axis leaves its pair
// at the default. The handler runs last and may replace the whole rectangle.
TRect TCursorTool::CursorArea() const {
  TRect r;
  if (UseChartRect) {
    if (const TCustomAxisPanel* chart = ToolPanel(*this)) r = chart->ChartRectangle;
  } else {
    if (const TChartAxisCore* h = HorizontalAxis()) {
      r.Left = h->StartPixel();
      r.Right = h->EndPixel();
    }
    if (const TChartAxisCore* v = VerticalAxis()) {
      r.Top = v->StartPixel();
      r.Bottom = v->EndPixel();
    }
  }
  if (OnGetCursorArea) OnGetCursorArea(const_cast<TCursorTool&>(*this), r);
  return r;
}

int TCursorTool::SeriesDepth() const {
  if (!useSeriesZ_) return 0;
  const TChartSeries* s = ToolChartSeries(*this);
  return s ? s->StartZ : 0;
}

// Maps the mouse back to the depth at which the lines are drawn, changing x and y in place.
// Without UseSeriesZ the coordinates stay as they are.
void TCursorTool::Unproject(int& x, int& y) const {
  if (!useSeriesZ_) return;
  if (TCustomAxisPanel* chart = ToolPanel(*this)) chart->Canvas().UnprojectPoint(x, y, SeriesDepth());
}

bool TCursorTool::InsideArea(int x, int y) const {
  Unproject(x, y);
  return chart::InsideArea(CursorArea(), x, y);
}

// InsideArea unprojects its own copies of the coordinates, so it must be given the raw ones;
// unprojecting before that call would apply the mapping twice.
int TCursorTool::PartAt(int x, int y) const {
  if (!InsideArea(x, y)) return 0;
  Unproject(x, y);
  return CursorPartAt(style_, ClickTolerance, CursorX, CursorY, x, y);
}

// Part 1 moves only the Y value and part 2 only the X value. Part 3, and part 0 while following
// the mouse, move both. An axis that is missing leaves its value unchanged.
void TCursorTool::ComputeValues(int x, int y) {
  Unproject(x, y);
  const TChartAxisCore* h = HorizontalAxis();
  const TChartAxisCore* v = VerticalAxis();
  if (DraggedPart != 2 && v) YValue = v->PixelToValue(y);
  if (DraggedPart != 1 && h) XValue = h->PixelToValue(x);
}

// Runs after the snap, which works on axis values, so that the lines stand on the snapped point
// and not at the mouse.
void TCursorTool::ComputePixels() {
  if (const TChartAxisCore* h = HorizontalAxis()) CursorX = h->ValueToPixel(XValue);
  if (const TChartAxisCore* v = VerticalAxis()) CursorY = v->ValueToPixel(YValue);
}

// Returns the index of the point snapped to, or -1 without Snap or a series.
int TCursorTool::SnapToSeries() {
  const PanelSeries* s = Series();
  if (!Snap || !s) return -1;
  return chart::SnapToSeries(*s, style_, XValue, YValue);
}

void TCursorTool::DoChange(int valueIndex) {
  if (OnChange) OnChange(*this, CursorX, CursorY, XValue, YValue, Series(), valueIndex);
}

void TCursorTool::ChartEvent(TChartToolEvent stage) {
  // The pass drew over the lines.
  if (stage == cteAfterDraw) CursorX = CursorY = -1;
}

void TCursorTool::PaintOverlay(TCanvas3D& canvas) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  TakeChartProjection(canvas, *chart);
  // The colour is mixed with the background so that XOR drawing gives the pen's own colour there:
  // a white pen 0xFFFFFF on 0xC0C0C0 is drawn as 0x3F3F3F, and 0xC0C0C0 XOR 0x3F3F3F is 0xFFFFFF
  // again. Over other colours the line comes out different.
  canvas.UsePenWithColor(*pen_, ColorToRGB(pen_->Color()) ^ ChartBackRGB(*chart));
  PenState p = canvas.Pen();
  p.mode = pmXor;
  canvas.SetPen(p);
  canvas.SetBrushStyle(bsClear);
  const TRect a = CursorArea();
  const int z = SeriesDepth();
  const bool flat = !chart->View3D();
  if (style_ != cssVertical) {
    if (flat) canvas.HorizLine(a.Left, a.Right, CursorY);
    else canvas.HorizLineAtZ(a.Left, a.Right, CursorY, z);
  }
  if (style_ != cssHorizontal) {
    if (flat) canvas.VertLine(CursorX, a.Top, a.Bottom);
    else canvas.VertLineAtZ(CursorX, a.Top, a.Bottom, z);
  }
  // The mode goes back to copying, or whatever is drawn next on this canvas would be inverted too.
  p.mode = pmCopy;
  canvas.SetPen(p);
}

// The caller has checked that there is a chart. The order is fixed: mouse to values, snap, then
// values to pixels, and the handlers see the finished state. If a drag leaves the area, the lines
// stay put but DraggedPart is kept, so the drag goes on when the mouse returns.
void TCursorTool::MouseMoved(int x, int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  MovedByMouse = false;
  if ((DraggedPart != 0 || FollowMouse) && InsideArea(x, y)) {
    MovedByMouse = true;
    ComputeValues(x, y);
    const int index = SnapToSeries();
    ComputePixels();
    // The lines are overlay state: no pass, only a paint.
    chart->update();
    DoChange(index);
    // Fires only when the snapped point differs from the last one, including a change to or from
    // -1; OnChange above fires on every move handled here.
    if (OnSnapChange && index != LastSnapIndex)
      OnSnapChange(*this, CursorX, CursorY, XValue, YValue, Series(), index);
    LastSnapIndex = index;
    return;
  }
  const int part = PartAt(x, y);
  if (part == 1) chart->SetChartCursor(crVSplit);
  else if (part == 2) chart->SetChartCursor(crHSplit);
  else if (part == 3) chart->SetChartCursor(crSizeAll);
  chart->StopMouse = part != 0;
}

void TCursorTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                  int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  switch (kind) {
    case cmeDown:
      // While the lines follow the mouse, a press picks no part, which would otherwise tie the
      // movement to one line.
      if (!FollowMouse) {
        DraggedPart = static_cast<std::uint8_t>(PartAt(x, y));
        chart->StopMouse = DraggedPart != 0;
      }
      break;
    case cmeMove: MouseMoved(x, y); break;
    case cmeUp: DraggedPart = 0; break;
  }
}

// ---- TNearestTool.

TNearestTool::TNearestTool(QObject* parent) : TVuzCustomToolSeries(parent) {
  // All three parts share one callback, so editing any of them repaints the tool.
  auto repaint = [this](TPersistent&) { Repaint(); };
  brush_ = std::make_unique<TChartBrush>(repaint);
  brush_->SetStyle(bsClear);
  pen_ = std::make_unique<TChartPen>(repaint);
  pen_->SetStyle(psDot);
  pen_->SetColor(0xFFFFFF);
  linePen_ = std::make_unique<TChartPen>(repaint);
}

TNearestTool::~TNearestTool() = default;

std::string TNearestTool::Description() const { return Text(GalleryText::NearestPoint); }

void TNearestTool::SetSize(int v) {
  if (size_ == v) return;
  size_ = v;
  Repaint();
}

void TNearestTool::SetStyle(TNearestToolStyle v) {
  if (style_ == v) return;
  style_ = v;
  Repaint();
}

// Returns the point's index, or -1 with distance at kNoNearestDistance when there is no usable
// series, chart or visible point. The distance is set first so that the early return leaves it
// defined.
int TNearestTool::FindClosestPoint(PanelSeries* series, int x, int y, int& distance) const {
  distance = kNoNearestDistance;
  auto* s = dynamic_cast<TChartSeries*>(series);
  const TCustomAxisPanel* chart = ToolPanel(*this);
  int first = 0, last = -1;
  if (!s || !chart ||
      !SeriesVisibleRange(s->FirstValueIndex(), s->LastValueIndex(), s->PointCount(), first, last))
    return -1;
  const auto isNull = [s](int i) { return s->IsNoValue(i); };
  const auto yAt = [s](int i) { return s->YScreenPos(i); };
  // Ascending finite X values on a linear axis give monotonic pixels: the search
  // then looks only near the mouse, with the values mapped inline.
  const TChartAxisCore* h = s->ActiveHorizAxis();
  // The index check against the X list matters because the fast path reads its array directly. If
  // any condition fails, the full search below asks the series for each position instead.
  if (s->ScreenPosIsValuePos() && h && s->ActiveVertAxis() && last < s->XValues().Count() &&
      AscendingFinite(s->XValues().Data(), first, last)) {
    if (const auto toX = h->LinearMapping()) {
      const double* xs = s->XValues().Data();
      return chart::FindClosestPointMonotonic(first, last, chart->ChartRectangle, x, y, distance,
                                              [&](int i) { return (*toX)(xs[i]); }, yAt, isNull);
    }
  }
  return chart::FindClosestPoint(first, last, chart->ChartRectangle, x, y, distance,
                                 [s](int i) { return s->XScreenPos(i); }, yAt, isNull);
}

void TNearestTool::PaintMarker(TCanvas3D& canvas) {
  TChartSeries* s = ToolChartSeries(*this);
  // The index dates from the last mouse event, and points may have been removed since.
  if (!s || NearestIndex == -1 || NearestIndex >= s->PointCount()) return;
  // Both pens go through here so that the shape and the line are drawn in the same mode.
  const auto selectPen = [&](const TChartPen& pen) {
    canvas.UsePen(pen);
    if (!FullRepaint) {
      PenState p = canvas.Pen();
      p.mode = pmNotXor;  // drawing twice erases
      canvas.SetPen(p);
    }
  };
  selectPen(*pen_);
  const TPoint p{s->XScreenPos(NearestIndex), s->YScreenPos(NearestIndex)};
  const int z = s->StartZ;
  if (style_ != hsNone) {
    canvas.UseBrush(*brush_, 0);
    // Size is the reach from the centre, not the full width: 10 around (50, 40) gives a box from
    // 40 to 60 across and 30 to 50 down.
    const TRect box{p.x - size_, p.y - size_, p.x + size_, p.y + size_};
    switch (style_) {
      case hsCircle: canvas.EllipseAtZ(box.Left, box.Top, box.Right, box.Bottom, z); break;
      case hsRectangle: canvas.RectAtZ(box, z); break;
      case hsDiamond: {
        const TPoint diamond[4] = {
            {p.x, p.y - size_}, {p.x + size_, p.y}, {p.x, p.y + size_}, {p.x - size_, p.y}};
        canvas.PolygonAtZ(diamond, 4, z);
        break;
      }
      case hsNone: break;
    }
  }
  if (DrawLine()) {
    selectPen(*linePen_);
    // The line starts at the last mouse position, which ChartMouseEvent stores before it asks for
    // a paint.
    canvas.MoveToXYZ(MouseX, MouseY, z);
    canvas.LineToXYZ(p.x, p.y, z);
  }
  if (!FullRepaint) {
    PenState restored = canvas.Pen();
    restored.mode = pmCopy;
    canvas.SetPen(restored);
  }
}

void TNearestTool::ChartEvent(TChartToolEvent stage) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  // With FullRepaint the marker becomes part of the chart picture and is drawn at the end of the
  // pass; otherwise PaintOverlay draws it.
  if (stage == cteAfterDraw && FullRepaint) PaintMarker(chart->Canvas());
  if (stage == cteMouseLeave) {
    // A full pass is costly, so it runs only if there was a marker to remove.
    const bool had = NearestIndex != -1;
    NearestIndex = -1;
    if (FullRepaint) {
      if (had) chart->Invalidate();
    } else {
      chart->update();
    }
  }
}

void TNearestTool::PaintOverlay(TCanvas3D& canvas) {
  if (TCustomAxisPanel* chart = ToolPanel(*this)) TakeChartProjection(canvas, *chart);
  PaintMarker(canvas);
}

void TNearestTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                                   int x, int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  // A press searches again at its own position rather than relying on the last move, and looks
  // only at the tool's current series.
  if (kind == cmeDown) {
    NearestIndex = FindClosestPoint(Series(), x, y, NearestDistance);
    if (NearestDistance < NearTolerance && OnNearClick) OnNearClick(*this, button, shift, x, y);
    return;
  }
  if (kind != cmeMove) return;
  if (!AnySeries) {
    if (Series()) NearestIndex = FindClosestPoint(Series(), x, y, NearestDistance);
  } else {
    int best = kNoNearestDistance, bestIndex = -1;
    PanelSeries* found = nullptr;
    for (PanelSeries* s : chart->SeriesList()) {
      if (!s->Active() || s->PointCount() == 0) continue;
      int d = 0;
      const int i = FindClosestPoint(s, x, y, d);
      // The strict comparison keeps the earlier series in the list when two are equally near.
      if (i != -1 && d < best) {
        best = d;
        bestIndex = i;
        found = s;
      }
    }
    NearestDistance = best;
    NearestIndex = bestIndex;
    // The winning series becomes the tool's series, since PaintMarker reads its point from there.
    // If no series had a point, null is passed on.
    if (found != Series()) {
      TVuzCustomToolSeries::SetSeries(found);
      if (OnSeriesChange) OnSeriesChange(*this);
    }
  }
  MouseX = x;
  MouseY = y;
  // Without FullRepaint the marker is overlay state: a paint, no pass.
  if (!FullRepaint) chart->update();
  // The paint asked for by update() comes later from the event loop, so changes this handler makes
  // to the tool still show in it. Invalidate() waits until after the handler for the same reason.
  if (OnChange) OnChange(*this);
  if (FullRepaint) chart->Invalidate();
}

// ---- TMarksTipTool.

int& ChartHintDelay() {
  static int delay = 500;
  return delay;
}

TMarksTipTool::TMarksTipTool(QObject* parent) : TVuzCustomToolSeries(parent) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { ShowTip(); });
}

TMarksTipTool::~TMarksTipTool() = default;

std::string TMarksTipTool::Description() const { return Text(GalleryText::MarkTips); }

void TMarksTipTool::SetActive(bool v) {
  TVuzCustomToolSeries::SetActive(v);
  if (!v) HideTip();
}

void TMarksTipTool::SetMouseAction(TMarkToolMouseAction v) {
  mouseAction_ = v;
  HideTip();
}

// The series' own chart comes first, and the tool's chart serves when there is no series or its
// chart is of another class.
TCustomAxisPanel* TMarksTipTool::TipChart() const {
  if (TChartSeries* s = ToolChartSeries(*this))
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(s->ParentChart())) return chart;
  return ToolPanel(*this);
}

// Stopping the timer keeps a waiting tip from appearing afterwards. OnCancelHint fires even if
// nothing was showing. Qt has one tooltip for the whole application, so it is hidden only if this
// chart had a text; otherwise another widget's tip could vanish.
void TMarksTipTool::HideTip() {
  timer_.stop();
  TCustomAxisPanel* chart = TipChart();
  if (!chart) return;
  if (OnCancelHint) OnCancelHint(*this);
  const bool shown = !chart->toolTip().isEmpty();
  chart->setToolTip(QString());
  if (shown) QToolTip::hideText();
}

// A fixed series is the only one asked. Otherwise the list is searched from its end, so the last
// of several overlapping series wins. Whenever the result is not -1, series is set.
int TMarksTipTool::FindPoint(int x, int y, TChartSeries*& series) const {
  series = ToolChartSeries(*this);
  if (series) return series->PointAtScreen(x, y);
  const TCustomAxisPanel* chart = TipChart();
  if (!chart) return -1;
  const PanelSeriesList& list = chart->SeriesList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* s = dynamic_cast<TChartSeries*>(*it);
    if (!s || !s->Active()) continue;
    const int i = s->PointAtScreen(x, y);
    if (i != -1) {
      series = s;
      return i;
    }
  }
  return -1;
}

void TMarksTipTool::ShowTip() {
  TCustomAxisPanel* chart = TipChart();
  // The timer fires later than the event that started it, and the chart or its text may be gone by
  // then.
  if (!chart || chart->toolTip().isEmpty()) return;
  QToolTip::showText(chart->mapToGlobal(QPoint(tipX_, tipY_)), chart->toolTip(), chart);
}

void TMarksTipTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                    int y) {
  if (!(kind == cmeMove && mouseAction_ == mtmMove) &&
      !(kind == cmeDown && mouseAction_ == mtmClick))
    return;
  TCustomAxisPanel* chart = TipChart();
  if (!chart) return;
  TChartSeries* s = nullptr;
  const int index = FindPoint(x, y, s);
  if (index == -1) {
    // Another tips tool of the chart may be showing its tip.
    TChartTools& tools = chart->Tools();
    for (int i = 0; i < tools.Count(); ++i) {
      TVuzCustomTool* other = tools.GetTool(i);
      if (other != this && dynamic_cast<TMarksTipTool*>(other)) return;
    }
    HideTip();
    return;
  }
  std::string text;
  {
    // Both come back however the text is made.
    const TSeriesMarksStyle oldStyle = s->Marks().Style();
    const bool oldRepaint = chart->RepaintEnabled();
    const Finally restore([&] {
      // The style goes back while repainting is still off, so borrowing the series' marks for a
      // moment causes no repaint.
      s->Marks().SetStyle(oldStyle);
      chart->SetRepaintEnabled(oldRepaint);
    });
    chart->SetRepaintEnabled(false);
    s->Marks().SetStyle(Style);
    text = s->GetMarkText(index);
  }
  LastTipIndex = index;
  // The marks have their own style back by now. If the final text is empty, the chart's tip is
  // cleared and ShowTip shows nothing.
  if (OnGetText) OnGetText(*this, text);
  const QString tip = QString::fromStdString(text);
  // Moves over the same point return here without restarting the timer; otherwise a tip would
  // never appear while the mouse keeps moving.
  if (tip == chart->toolTip()) return;
  QToolTip::hideText();
  chart->setToolTip(tip);
  // The tip shows at the mouse after the hint delay.
  tipX_ = x;
  tipY_ = y;
  // Starting a running timer begins the wait anew, so only the newest text is shown. A negative
  // delay is treated as 0.
  timer_.start(std::max(0, ChartHintDelay()));
}

// ---- TDragMarksTool.

TDragMarksTool::TDragMarksTool(QObject* parent) : TVuzCustomToolSeries(parent) {}

std::string TDragMarksTool::Description() const { return Text(GalleryText::DragMarks); }

// Can be null, which the move event treats as no drag.
TChartSeries* TDragMarksTool::DragSeries() const { return dragSeries_.data(); }

// The test accepts null, so entries that fail the cast are skipped with the inactive ones.
// Hovering asks for visible marks, a press does not.
int TDragMarksTool::FindMark(int x, int y, bool withVisibleMarks, TChartSeries*& series) const {
  auto test = [&](TChartSeries* s) {
    if (!s || !s->Active() || (withVisibleMarks && !s->MarksVisible())) return -1;
    return s->ClickedMark(x, y);
  };
  series = ToolChartSeries(*this);
  if (series) return test(series);
  const TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return -1;
  const PanelSeriesList& list = chart->SeriesList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* s = dynamic_cast<TChartSeries*>(*it);
    const int i = test(s);
    if (i != -1) {
      series = s;
      return i;
    }
  }
  return -1;
}

void TDragMarksTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                     int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  TChartSeries* s = nullptr;
  switch (kind) {
    case cmeDown: {
      const int i = FindMark(x, y, false, s);
      if (i == -1) return;
      dragSeries_ = s;
      DragIndex = i;
      // Each move is measured from the previous one, and the press gives the first reference
      // point.
      LastX = x;
      LastY = y;
      chart->StopMouse = true;
      return;
    }
    case cmeMove: {
      TChartSeries* drag = DragSeries();
      if (DragIndex == -1 || !drag) {
        if (FindMark(x, y, true, s) != -1) {
          chart->SetChartCursor(crHandPoint);
          chart->StopMouse = true;
        }
        return;
      }
      TSeriesMarkPosition* position = drag->Marks().Positions().PositionAt(DragIndex);
      if (!position) return;
      // Flags the position as set by hand before it is shifted.
      position->IsCustom = true;
      const int dx = x - LastX, dy = y - LastY;
      // The box and the arrow's end shift together, so the mark keeps its shape: a press at (100,
      // 80) and a move to (103, 78) add 3 and -2 to both. The last position is then updated, or
      // the next move would add the same distance again.
      position->BoxOrigin.x += dx;
      position->BoxOrigin.y += dy;
      position->ArrowEnd.x += dx;
      position->ArrowEnd.y += dy;
      LastX = x;
      LastY = y;
      chart->StopMouse = true;
      chart->Invalidate();
      return;
    }
    // Resetting the index alone ends the drag; the series pointer may stay, because a move checks
    // the index first.
    case cmeUp: DragIndex = -1; return;
  }
}

}  // namespace tarv::chart

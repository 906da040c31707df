#include "chart/chart_axis_tools.h"

#include <QEvent>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/chart_explore_tools.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"

namespace tarv::chart {

// ---- TAxisArrowTool.

TAxisArrowTool::TAxisArrowTool(QObject* parent) : TVuzCustomToolAxis(parent) {
  auto repaint = [this](TPersistent&) { Repaint(); };
  brush_ = std::make_unique<TChartBrush>(repaint);
  pen_ = std::make_unique<TChartPen>(repaint);
}

TAxisArrowTool::~TAxisArrowTool() = default;

std::string TAxisArrowTool::Description() const { return Text(GalleryText::AxisArrows); }

int TAxisArrowTool::ArrowAt(int x, int y) const {
  const TChartAxis* axis = Axis();
  if (!axis) return -1;
  return chart::ArrowAt({axis->Horizontal(), axis->AxisLinePos(), axis->StartPixel(),
                         axis->EndPixel()},
                        position_, length_, x, y);
}

namespace {

// The standard axis across the chart from this one (bottom and top, left and
// right), or none.
TChartAxisCore* OppositeAxis(TCustomAxisPanel& chart, const TChartAxisCore& axis) {
  for (int i = 0; i < 4 && i < chart.AxisListCount(); ++i)
    if (chart.AxisListItem(i) == &axis) return chart.AxisListItem(i ^ 1);
  return nullptr;
}

}  // namespace

void TAxisArrowTool::ScrollAxis(double delta) {
  TChartAxis* axis = Axis();
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!axis || !chart) return;
  bool allow = true;
  if (chart->OnAllowScroll) {
    // Only the flag counts: limits the handler changes are ignored.
    double min = axis->Minimum() + delta, max = axis->Maximum() + delta;
    chart->OnAllowScroll(*axis, min, max, allow);
  }
  if (!allow) return;
  axis->ScrollBy(delta, false);
  for (const PanelSeries* s : chart->SeriesList()) {
    if (!s->IsAssociatedAxis(*axis)) continue;
    const bool both = axis->Horizontal() ? s->HorizAxis() == aBothHorizAxis
                                         : s->VertAxis() == aBothVertAxis;
    if (!both) continue;
    if (TChartAxisCore* other = OppositeAxis(*chart, *axis)) other->ScrollBy(delta, false);
    break;
  }
  if (chart->OnScroll) chart->OnScroll(*chart);
}

void TAxisArrowTool::ChartEvent(TChartToolEvent stage) {
  const TChartAxis* axis = Axis();
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (stage != cteAfterDraw || !axis || !chart) return;
  TCanvas3D& canvas = chart->Canvas();
  canvas.UseBrush(*brush_, brush_->Color());
  canvas.UsePen(*pen_);
  const int z = chart->View3D() && axis->OtherSide() ? chart->DepthX3D : 0;
  const int line = axis->AxisLinePos();
  auto at = [&](int along) {
    return axis->Horizontal() ? TPoint{along, line} : TPoint{line, along};
  };
  auto arrow = [&](int p, int l) {
    canvas.DrawArrow(true, at(p + l), at(p), headWidth_, headWidth_, z, sizePercent_);
  };
  if (position_ != aaEnd) arrow(axis->StartPixel(), length_);
  if (position_ != aaStart) arrow(axis->EndPixel(), -length_);
}

void TAxisArrowTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                     int y) {
  const TChartAxis* axis = Axis();
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!axis || !axis->Visible() || !chart) return;
  if (kind == cmeDown) {
    if (ScrollPercent == 0) return;
    const int a = ArrowAt(x, y);
    if (a == -1) return;
    const double d = ArrowScrollAmount(axis->Minimum(), axis->Maximum(), ScrollPercent,
                                       ScrollInverted);
    ScrollAxis(a == 0 ? d : -d);
    chart->StopMouse = true;
    if (OnClick) OnClick(*this, a == 0);
  } else if (kind == cmeMove && ArrowAt(x, y) != -1) {
    chart->SetChartCursor(crHandPoint);
    chart->StopMouse = true;
  }
}

// ---- TAxisScrollTool.

TAxisScrollTool::TAxisScrollTool(QObject* parent) : TVuzCustomToolAxis(parent) {}

std::string TAxisScrollTool::Description() const { return Text(GalleryText::AxisScroll); }

TChartAxis* TAxisScrollTool::AxisAt(int x, int y) const {
  if (TChartAxis* own = Axis()) return own->Visible() && own->HitTest(x, y) ? own : nullptr;
  const ToolChart* chart = ParentChart();
  if (!chart) return nullptr;
  for (int i = 0; i < chart->AxisListCount(); ++i) {
    TChartAxis* a = chart->AxisListItem(i);
    if (a->Visible() && a->HitTest(x, y)) return a;
  }
  return nullptr;
}

namespace {

void ScrollAxisPixels(TChartAxisCore& axis, int pixels) {
  const double d = AxisPixelScroll(axis.Minimum(), axis.Maximum(), pixels, axis.AxisPixels());
  if (axis.AxisPixels() != 0) axis.ScrollBy(d, false);
}

bool ShareSeries(const PanelSeriesList& series, const TChartAxisCore& a, const TChartAxisCore& b) {
  for (const PanelSeries* s : series)
    if (s->IsAssociatedAxis(a) && s->IsAssociatedAxis(b)) return true;
  return false;
}

}  // namespace

void TAxisScrollTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                      int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  switch (kind) {
    case cmeDown:
      dragAxis_ = AxisAt(x, y);
      OldX = x;
      OldY = y;
      return;
    case cmeMove: {
      TChartAxis* axis = DragAxis();
      if (!axis) {
        if (AxisAt(x, y)) {
          chart->SetChartCursor(crHandPoint);
          chart->StopMouse = true;
        }
        return;
      }
      const bool horizontal = axis->Horizontal();
      const int d = AxisDragPixels(horizontal, axis->Inverted(), ScrollInverted, OldX, OldY, x, y);
      ScrollAxisPixels(*axis, d);
      for (int i = 0; i < chart->AxisListCount(); ++i) {
        TChartAxis* other = chart->AxisListItem(i);
        if (other != axis && other->Horizontal() == horizontal && !other->IsDepthAxis() &&
            ShareSeries(chart->SeriesList(), *axis, *other))
          ScrollAxisPixels(*other, d);
      }
      OldX = x;
      OldY = y;
      chart->StopMouse = true;
      return;
    }
    case cmeUp: dragAxis_ = nullptr; return;
  }
}

// ---- TRotateTool.

TRotateTool::TRotateTool(QObject* parent) : TVuzCustomTool(parent) {
  pen_ = std::make_unique<TChartHiddenPen>();
  pen_->SetMode(pmXor);
  pen_->SetColor(0xFFFFFF);
}

TRotateTool::~TRotateTool() { EndRotation(); }

std::string TRotateTool::Description() const { return Text(GalleryText::Rotate2); }

void TRotateTool::SetActive(bool v) {
  if (!v) EndRotation();
  TVuzCustomTool::SetActive(v);
}

void TRotateTool::SetParentChart(ToolChart* chart) {
  if (chart != ParentChart()) EndRotation();
  if (watchedChart_) watchedChart_->removeEventFilter(this);
  TVuzCustomTool::SetParentChart(chart);
  watchedChart_ = dynamic_cast<QObject*>(chart);
  // The drag ends with the mouse grab, whoever ends it.
  if (watchedChart_) watchedChart_->installEventFilter(this);
}

bool TRotateTool::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide: EndRotation(); break;
    default: break;
  }
  return TVuzCustomTool::eventFilter(watched, event);
}

void TRotateTool::EndRotation() {
  if (!Rotating) return;
  Rotating = false;
  outline_ = false;
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  if (repaintOff_) {
    repaintOff_ = false;
    chart->SetRepaintEnabled(SavedRepaint);
  }
  if (pen_->Visible()) chart->Invalidate();
}

void TRotateTool::RotateStep(TCustomAxisPanel& chart, int x, int y) {
  const int w = std::max(1, chart.width()), h = std::max(1, chart.height());
  double dR = (x - OldX) * 90.0 / w;
  double dE = (OldY - y) * 90.0 / h;
  if (Inverted) dR = -dR, dE = -dE;
  const bool penVisible = pen_->Visible();
  if (penVisible && FirstStep) {
    SavedRepaint = chart.RepaintEnabled();
    chart.SetRepaintEnabled(false);
    repaintOff_ = true;
    FirstStep = false;
  }
  chart.SetView3D(true);
  TView3DOptions& view = chart.View3DOptions();
  view.SetOrthogonal(false);
  const bool accelerated = chart.Canvas().IsAccelerated();
  if (Style != rsElevation)
    view.SetRotation(accelerated ? NormalizeDegrees(view.RotationValue() + dR)
                                 : NextRotation(dR, view.RotationValue()));
  if (Style != rsRotation)
    view.SetElevation(accelerated ? NormalizeDegrees(view.ElevationValue() + dE)
                                  : NextElevation(dE, view.ElevationValue()));
  OldX = x;
  OldY = y;
  chart.StopMouse = true;
  if (penVisible) {
    // The wire box replaces the previous one at the next paint, no pass.
    outline_ = true;
    chart.update();
  }
  if (OnRotate) OnRotate(*this);
}

void TRotateTool::PaintOverlay(TCanvas3D& canvas) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  // Projected with the new angles.
  const TRect& r = chart->ChartRectangle;
  canvas.PrepareProjection(&chart->View3DOptions(), true, chart->PanelRect());
  canvas.SetProjection(chart->DepthX3D, r);
  canvas.SetBrushStyle(bsClear);
  canvas.UsePen(*pen_);
  const int d = chart->DepthX3D;
  canvas.RectAtZ(r, 0);
  // A chart flat at its last pass has no depth yet: one rectangle (twice would erase).
  if (d == 0) return;
  canvas.RectAtZ(r, d);
  for (const TPoint corner : {TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top},
                              TPoint{r.Left, r.Bottom}, TPoint{r.Right, r.Bottom}}) {
    canvas.MoveToXYZ(corner.x, corner.y, 0);
    canvas.LineToXYZ(corner.x, corner.y, d);
  }
}

void TRotateTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState, int x,
                                  int y) {
  TCustomAxisPanel* chart = ToolPanel(*this);
  if (!chart) return;
  switch (kind) {
    case cmeDown:
      if (button != Button) return;
      Rotating = true;
      OldX = x;
      OldY = y;
      FirstStep = true;
      chart->StopMouse = true;
      return;
    case cmeMove:
      if (Rotating) RotateStep(*chart, x, y);
      return;
    case cmeUp:
      EndRotation();
      return;
  }
}

}  // namespace tarv::chart

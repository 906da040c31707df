/*
 * Links a scroll bar to the chart's events: mouse events go to logic_, which works on this object
 * as its model, and the after-draw event paints the layout logic_ returns. Setters that change the
 * look ask for a repaint. TLegendScrollBar answers the model's questions from the legend or the
 * chart's page instead of stored counts, and hooks into the legend so that it reserves room for
 * the bar.
 */
#include "chart/legend_scroll_bar.h"

#include "chart/chart.h"
#include "chart/core/chart_texts.h"
#include "chart/qpainter_canvas.h"

namespace tarv::chart {

TVuzScrollBar::TVuzScrollBar(QObject* parent)
    : TVuzCustomTool(parent),
      brush_([this](TPersistent&) { Changed(); }, clWhite),
      pen_([this](TPersistent&) { Changed(); }),
      thumbBrush_([this](TPersistent&) { Changed(); }, clSilver),
      arrowBrush_([this](TPersistent&) { Changed(); }),
      gradient_([this](TPersistent&) { Changed(); }) {
  // With the callback empty, setting the default colour cannot ask for a repaint while the bar is
  // still being built.
  pen_.SetOnChange({});
  pen_.SetColor(clWindowFrame);
  pen_.SetOnChange([this](TPersistent&) { Changed(); });
  logic_.armTimer = [this](int ms) {
    // Made on first use and owned by this object; later calls restart the same timer with the new
    // delay.
    if (!timer_) {
      timer_ = new QTimer(this);
      QObject::connect(timer_, &QTimer::timeout, this, [this] { logic_.Repeat(); });
    }
    timer_->start(ms);
  };
  logic_.stopTimer = [this] {
    if (timer_) timer_->stop();
  };
  logic_.onScrolled = [this] {
    if (OnScrolled) OnScrolled(*this);
  };
}

TVuzScrollBar::~TVuzScrollBar() = default;

std::string TVuzScrollBar::Description() const { return "Scrollbar"; }

// Null when there is no parent or it is not a TCustomChart, so callers test the result.
TCustomChart* TVuzScrollBar::Chart() const { return dynamic_cast<TCustomChart*>(ParentChart()); }

void TVuzScrollBar::SetParentChart(ToolChart* chart) {
  TVuzCustomTool::SetParentChart(chart);
  Repaint();
}

void TVuzScrollBar::SetSize(int v) {
  if (v == logic_.Size) return;
  logic_.Size = v;
  Repaint();
  if (OnChangeSize) OnChangeSize(*this);
}

void TVuzScrollBar::SetMinThumbSize(int v) {
  if (v == logic_.MinThumbSize) return;
  logic_.MinThumbSize = v;
  Repaint();
}

void TVuzScrollBar::SetBevel(TBevelCut v) {
  if (v == bevel_) return;
  bevel_ = v;
  Repaint();
}

void TVuzScrollBar::SetBackColor(TColor v) {
  if (v == backColor_) return;
  backColor_ = v;
  Repaint();
}

void TVuzScrollBar::SetPosition(int position) {
  if (position != position_) {
    position_ = position;
    Repaint();
  }
  // Raised even when the position is unchanged; only the repaint is skipped then.
  if (OnSetPosition) OnSetPosition(*this, position);
}

// Leaves both outputs as the caller set them, so they need values beforehand.
bool TVuzScrollBar::GetScrollArea(TRect& area, bool& horizontal) {
  (void)area, (void)horizontal;
  return TotalCount() > 0;
}

double TVuzScrollBar::PixelsToPositions(int a, int b) {
  ScrollBarRects r;
  ScrollThumb t;
  bool horizontal = false;
  if (!logic_.Layout(r, t, horizontal)) return 0;
  // The qualifier picks the free function; the bare name would find this member. The track is
  // measured along the bar's direction.
  return chart::PixelsToPositions(a, b, TotalCount(),
                                  horizontal ? r.track.Width() : r.track.Height());
}

void TVuzScrollBar::ChartEvent(TChartToolEvent stage) {
  if (stage == cteAfterDraw) DrawScrollBar();
}

void TVuzScrollBar::ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int x,
                                    int y) {
  switch (kind) {
    case cmeDown:
      // A press on the bar is the bar's: the legend item or series under it is
      // not clicked too.
      if (logic_.MouseDownAt(x, y)) {
        if (TCustomChart* chart = Chart()) chart->StopMouse = true;
      }
      break;
    case cmeMove: logic_.DragTo(x, y); break;
    case cmeUp:
      // Takes no coordinates: a release anywhere ends the press.
      logic_.EndPress();
      if (ParentChart()) ParentChart()->Invalidate();
      break;
  }
}

void TVuzScrollBar::DrawScrollBar() {
  TCustomChart* chart = Chart();
  ScrollBarRects r;
  ScrollThumb t;
  bool horizontal = false;
  if (!chart || !logic_.Layout(r, t, horizontal)) return;
  QPainterCanvas& canvas = chart->Canvas();
  const int s = logic_.Size;
  canvas.UseBrushWithColor(brush_, backColor_, brush_.Color());
  canvas.UsePen(pen_);
  if (gradient_.Visible()) {
    gradient_.FillRect(canvas, r.bar, 0);
    // The outline drawn next must not fill over the gradient; the brush is set again afterwards
    // for the arrow squares.
    canvas.SetBrushStyle(bsClear);
  }
  canvas.DrawRect(r.bar);
  canvas.UseBrushWithColor(brush_, backColor_, brush_.Color());
  canvas.DrawRect(r.firstArrow);
  canvas.DrawRect(r.secondArrow);
  // Inset of the arrows within their squares. With a size of 18 it is 3, so the left arrow has its
  // tip at (3, 9) and its base at x = 15, from the square's corner.
  const int d = s / 6;
  auto arrow = [&](const TPoint (&p)[3], bool grey) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(grey ? clGray : arrowBrush_.Color());
    canvas.Polygon(p, 3);
  };
  const TRect& a = r.firstArrow;
  const TRect& b = r.secondArrow;
  if (horizontal) {
    const TPoint first[3] = {{a.Left + d, a.Top + s / 2}, {a.Left + s - d, a.Top + d},
                             {a.Left + s - d, a.Bottom - d}};
    const TPoint second[3] = {{b.Right - d, b.Top + s / 2}, {b.Right - s + d, b.Top + d},
                              {b.Right - s + d, b.Bottom - d}};
    arrow(first, logic_.FirstArrowGrey());
    arrow(second, logic_.SecondArrowGrey());
  } else {
    // The upright arrows are flatter: at size 18 the tip is at y = 3 and the base at y = 12.
    const TPoint first[3] = {{a.Left + d, a.Top + s - 2 * d}, {a.Left + s / 2, a.Top + d},
                             {a.Left + s - d, a.Top + s - 2 * d}};
    const TPoint second[3] = {{a.Left + d, b.Bottom - s + 2 * d}, {a.Left + s / 2, b.Bottom - d},
                              {a.Left + s - d, b.Bottom - s + 2 * d}};
    arrow(first, logic_.FirstArrowGrey());
    arrow(second, logic_.SecondArrowGrey());
  }
  if (TotalCount() > 0) {
    TRect area;
    bool h = false;
    // Fetched for the thumb's rectangle; h is not used, as the direction comes from Layout.
    GetScrollArea(area, h);
    TRect thumb = ScrollThumbRect(area, s, horizontal, t);
    canvas.UseBrush(thumbBrush_, thumbBrush_.Color());
    canvas.DrawRect(thumb);
    if (bevel_ != bvNone) {
      // Narrows the bevel only, since the thumb is already filled at full width.
      --thumb.Right;
      DrawBevel(canvas, bevel_, thumb, 0, 1);
    }
  }
}

// ---- The legend's bar.

TLegendScrollBar::~TLegendScrollBar() { Hook(false); }

std::string TLegendScrollBar::Description() const { return Text(GalleryText::LegendScrollbar); }

// Unhooks through hooked_, not Chart(), because the parent may have changed since. The hook
// captures this object, so it has to come off before the bar goes, and the legend must still exist
// at that moment.
void TLegendScrollBar::Hook(bool on) {
  if (hooked_) hooked_->SpaceHook = nullptr;
  hooked_ = nullptr;
  TCustomChart* chart = Chart();
  if (!on || !chart) return;
  hooked_ = &chart->Legend();
  hooked_->SpaceHook = [this](TCustomChartLegend&, int& size) {
    TRect area;
    bool horizontal = false;
    // Room is taken only while the bar is active and has an area to show in: the bar's size and
    // one more, so 18 adds 19.
    if (Active() && GetScrollArea(area, horizontal)) size += Size() + 1;
  };
}

// The old legend is released first, and the new one is hooked only after the base has stored the
// chart, since Hook finds it through Chart(). A null chart just unhooks.
void TLegendScrollBar::SetParentChart(ToolChart* chart) {
  Hook(false);
  TVuzScrollBar::SetParentChart(chart);
  Hook(true);
}

bool TLegendScrollBar::Paged() const {
  TCustomChart* chart = Chart();
  return chart && chart->MaxPointsPerPage() > 0;
}

int TLegendScrollBar::TotalCount() {
  TCustomChart* chart = Chart();
  if (!chart) return 0;
  if (Paged()) return chart->PageCount();
  // Adds the first item's index to the legend's count: 12 items with FirstValue 5 give 17.
  return chart->Legend().ItemCount() + chart->Legend().FirstValue();
}

int TLegendScrollBar::VisibleCount() {
  TCustomChart* chart = Chart();
  if (!chart) return 0;
  if (Paged()) return 1;
  // LastIndex is inclusive: items 5 to 14 make 10.
  return chart->Legend().LastIndex() - chart->Legend().FirstValue() + 1;
}

// A quarter of the visible items, rounded down: 10 give 2.
int TLegendScrollBar::PageStep() { return Paged() ? 1 : VisibleCount() / 4; }

int TLegendScrollBar::GetPosition() {
  TCustomChart* chart = Chart();
  if (!chart) return 0;
  // Pages count from 1 and positions from 0, so page 3 is position 2; SetPosition adds the 1 back.
  return Paged() ? chart->Page() - 1 : chart->Legend().FirstValue();
}

void TLegendScrollBar::SetPosition(int position) {
  TCustomChart* chart = Chart();
  if (!chart) return;
  if (Paged())
    chart->SetPage(position + 1);
  else
    chart->Legend().SetFirstValue(std::max(position, 0));
}

// The outputs are written only when the answer is true. Both the painting and the legend's space
// hook rely on this method.
bool TLegendScrollBar::GetScrollArea(TRect& area, bool& horizontal) {
  TCustomChart* chart = Chart();
  if (!chart) return false;
  TCustomChartLegend& legend = chart->Legend();
  const int last = legend.LastIndex();
  if (!legend.WillDraw() || last == -1) return false;
  // Unless the bar is always shown, it stays away when the legend starts at its first item and
  // LastIndex has reached the item count.
  if (DrawStyle != dsAlways && last >= legend.ItemCount() && legend.FirstValue() <= 0)
    return false;
  horizontal = !legend.IsVerticalLayout();
  area = legend.ShapeBounds;
  return true;
}

}  // namespace tarv::chart

/*
 * Runs the split widget: it holds the panes, turns mouse and key input into bar positions and
 * paints the bars, leaving the arithmetic to geo_. A new position passes through WritePos and
 * ApplyPos, which has geo_ clamp it and then lays the panes out with ArrangePanes; Sync must first
 * copy the widget's size and border into geo_. Panes enrol themselves when built or given a new
 * parent, and AddPane and RemovePane keep the split's list and the pane's pointer in step. Between
 * BeginLoading and EndLoading positions are only stored, to be clamped and laid out together
 * afterwards.
 */
#include "widgets/split_panel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <string>

#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

constexpr int kNewSize = 100;
constexpr int kSingleBorder = 2;

TSplitLayout Of(TabcBiSplitLayout l) { return l == bslVert ? slVert : slHorz; }

TSplitLayout Of(TabcTriSplitLayout l) {
  switch (l) {
    case tslLeftTopBottom:
      return slLeftTopBottom;
    case tslRightTopBottom:
      return slRightTopBottom;
    case tslLeftRightBottom:
      return slLeftRightBottom;
    case tslTopLeftRight:
      return slTopLeftRight;
  }
  return slLeftTopBottom;
}

// The 8 x 8 pattern of a move style: the colour where x + y is even, black
// elsewhere; amsBlack inverts everything.
QBrush GhostBrush(TabcSplitMoveStyle style) {
  QColor color;
  switch (style) {
    case amsDark:
      color = QColor(0xFF, 0xFF, 0xFF);
      break;
    case amsMedium:
      color = QColor(0xC0, 0xC0, 0xC0);
      break;
    case amsMediumLight:
      color = QColor(0x80, 0x80, 0x80);
      break;
    case amsLight:
      color = QColor(0x40, 0x40, 0x40);
      break;
    default:
      return QBrush(Qt::white);
  }
  // The overlay combines this with XOR, where black changes nothing, so half of the pixels keep
  // their colour. On the others 0xFF flips every bit and 0x40 only one per channel, which makes
  // the light styles fainter.
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) pattern.setPixelColor(x, y, (x + y) % 2 == 0 ? color : QColor(Qt::black));
  }
  return QBrush(pattern);
}

bool DrawsGhost(TabcSplitMoveStyle style) { return style != amsNoLine && style != amsImmediate; }

}  // namespace

Qt::CursorShape CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crSplitBoth:
      return Qt::SizeAllCursor;
    case -3:
      return Qt::CrossCursor;
    case -4:
      return Qt::IBeamCursor;
    case -7:
      return Qt::SizeVerCursor;
    case -9:
      return Qt::SizeHorCursor;
    case -11:
      return Qt::WaitCursor;
    case -21:
      return Qt::PointingHandCursor;
    case -22:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// ---- ghost overlay

class TabcCustomSplit::GhostOverlay : public QWidget {
 public:
  explicit GhostOverlay(QWidget* parent) : QWidget(parent) {
    // The overlay covers the whole split, panes included, so the mouse has to reach what lies
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void Set(std::vector<TRect> rects, QBrush brush) {
    rects_ = std::move(rects);
    brush_ = std::move(brush);
    update();
  }
  const std::vector<TRect>& Rects() const { return rects_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (rects_.empty()) return;
    QPainter p(this);
    // Inverted with the pattern, as the platform's PATINVERT: twice restores.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const TRect& r : rects_) p.fillRect(ToQRect(r), brush_);
  }

 private:
  std::vector<TRect> rects_;
  QBrush brush_;
};

// ---- panes

TabcSplitPaneLink::~TabcSplitPaneLink() {
  // A pane being destroyed leaves its split (its widget is still whole here).
  if (split_) split_->RemovePane(this);
}

int TabcSplitPaneLink::PaneIndex() const {
  if (!split_) return -1;
  const auto& panes = split_->panes_;
  const auto it = std::find(panes.begin(), panes.end(), this);
  return it == panes.end() ? -1 : static_cast<int>(it - panes.begin());
}

// The range is that of the panes present, not the number the layout calls for. Outside a split the
// call does nothing; a bad index throws before anything has moved.
void TabcSplitPaneLink::SetPaneIndex(int index) {
  if (!split_) return;
  const int last = split_->PanesPresent() - 1;
  if (index < 0 || index > last) {
    throw EListError(std::to_string(index) + " is an invalid PaneIndex value.  PaneIndex must be between 0 and " +
                     std::to_string(last));
  }
  split_->MovePane(this, index);
  split_->ArrangePanes();
}

// The pane constructors call this themselves, because the parent is handed to the base
// constructor, before the pane's own event() can be reached.
void TabcSplitPaneLink::Joined() {
  if (auto* split = qobject_cast<TabcCustomSplit*>(widget_.parentWidget())) split->AddPane(this);
}

void TabcSplitPaneLink::ParentChanged() {
  if (restoring_) return;
  QWidget* parent = widget_.parentWidget();
  if (parent == split_) return;
  auto* split = qobject_cast<TabcCustomSplit*>(parent);
  if (!split && parent && split_) {
    // Only a split holds a pane: the move is abandoned.
    restoring_ = true;
    // setParent hides the widget, so its state is read first. It also sends another ParentChange,
    // which restoring_ stops at the top. The pane never left panes_, so it keeps its index.
    const bool visible = !widget_.isHidden();
    widget_.setParent(split_);
    widget_.setVisible(visible);
    restoring_ = false;
    split_->ArrangePanes();
    return;
  }
  // Leaving comes before joining: AddPane overwrites split_, and the old split would keep a stale
  // entry.
  if (split_) split_->RemovePane(this);
  if (split) split->AddPane(this);
}

TabcSplitPane::TabcSplitPane(QWidget* parent) : QWidget(parent), TabcSplitPaneLink(static_cast<QWidget&>(*this)) {
  Joined();
}

TabcSplitPane::~TabcSplitPane() = default;

bool TabcSplitPane::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) ParentChanged();
  return QWidget::event(e);
}

TabcScrollingSplitPane::TabcScrollingSplitPane(QWidget* parent)
    : TabcCustomScrollBox(parent), TabcSplitPaneLink(static_cast<QWidget&>(*this)) {
  SetBorderStyle(bsNone);
  Joined();
}

TabcScrollingSplitPane::~TabcScrollingSplitPane() = default;

bool TabcScrollingSplitPane::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) ParentChanged();
  return TabcCustomScrollBox::event(e);
}

void TabcScrollingSplitPane::ScrollDone(bool horizontal, TScrollCode code, int pos) {
  if (!Split()) return;
  if (horizontal) {
    Split()->PaneScrolledH(this, code, pos);
  } else {
    Split()->PaneScrolledV(this, code, pos);
  }
}

// ---- split

TabcCustomSplit::TabcCustomSplit(QWidget* parent) : TabcCustomEdgePanel(parent) {
  resize(kNewSize, kNewSize);
  // Moves must arrive with no button down too, so that mouseMoveEvent can change the cursor over a
  // bar.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  Sync();
  // Made by code: the panes follow every position change from the start.
  layout_ready_ = true;
  update();
}

TabcCustomSplit::~TabcCustomSplit() {
  // The panes go now, while this is still a split. Left to the QWidget destructor, they would call
  // RemovePane on an object already partly destroyed.
  destroying_ = true;
  DestroyPanes();
}

void TabcCustomSplit::DestroyPanes() {
  while (!panes_.empty()) {
    TabcSplitPaneLink* pane = panes_.back();
    panes_.pop_back();
    // The link is cut before the delete, so the pane's destructor does not call back into
    // RemovePane.
    pane->split_ = nullptr;
    delete &pane->PaneWidget();
  }
}

void TabcCustomSplit::Sync() {
  geo_.width = width();
  geo_.height = height();
  geo_.borderSingle = border_style_ == bsSingle;
}

QPoint TabcCustomSplit::ClientOffset() const {
  return border_style_ == bsSingle ? QPoint(kSingleBorder, kSingleBorder) : QPoint();
}

TRect TabcCustomSplit::ClientRect() const {
  // The border takes 2 pixels on both sides, so a widget of 100 x 100 has a client area of 96 x
  // 96.
  const int b = border_style_ == bsSingle ? 2 * kSingleBorder : 0;
  return {0, 0, std::max(0, width() - b), std::max(0, height() - b)};
}

TRect TabcCustomSplit::PanelRect() const { return ClientRect(); }

void TabcCustomSplit::SetGeometryLayout(TSplitLayout layout) {
  geo_.layout = layout;
  if (!loading_) ArrangePanes();
}

// Sets a position without raising the move event. While loading it is stored unclamped, as size
// and limits may not be final; with a size of 0 nothing changes. Passing the current position
// clamps it again, which is how a changed far room, thickness or frame takes effect; WritePos
// would return at once.
void TabcCustomSplit::ApplyPos(bool horizontal, int pos) {
  if (loading_) {
    horizontal ? geo_.StoreHPos(pos) : geo_.StoreVPos(pos);
    return;
  }
  Sync();
  if ((horizontal ? geo_.width : geo_.height) == 0) return;
  horizontal ? geo_.ApplyHPos(pos) : geo_.ApplyVPos(pos);
  if (layout_ready_) ArrangePanes();
}

// Compares the wanted position, not the clamped one, with the stored one; an equal value ends here
// without layout or event. The handler runs after the position has been applied.
void TabcCustomSplit::WritePos(bool horizontal, int pos) {
  if (pos == (horizontal ? geo_.HPos() : geo_.VPos())) return;
  ApplyPos(horizontal, pos);
  const TNotifyEvent& moved = horizontal ? on_split_move_h_ : on_split_move_v_;
  if (moved) moved(this);
}

void TabcCustomSplit::SetSplitHPos(int pos) { WritePos(true, pos); }
void TabcCustomSplit::SetSplitVPos(int pos) { WritePos(false, pos); }

void TabcCustomSplit::SetSplitHPercent(int percent) {
  if (percent >= 0 && percent <= 100) WritePos(true, TSplitGeometry::PositionOfPercent(percent, width()));
}

void TabcCustomSplit::SetSplitVPercent(int percent) {
  if (percent >= 0 && percent <= 100) WritePos(false, TSplitGeometry::PositionOfPercent(percent, height()));
}

// A refused value changes nothing: negative, above a set Max, or not below the split's size. 0
// means no minimum. With width 100, Max 80 and position 20, a Min of 90 is ignored, while 30 is
// stored and moves the bar to 30.
void TabcCustomSplit::WriteMin(bool horizontal, int value) {
  int& min = horizontal ? geo_.hMin : geo_.vMin;
  const int max = horizontal ? geo_.hMax : geo_.vMax;
  if (value < 0 || value == min) return;
  if (value != 0 && ((max != 0 && value > max) || value >= (horizontal ? width() : height()))) return;
  min = value;
  if (value != 0 && (horizontal ? geo_.HPos() : geo_.VPos()) < value) WritePos(horizontal, value);
}

// Unlike Min, a value over the size is cut down rather than refused: 250 in a split 100 wide is
// stored as 100. Below Min it is refused, and 0 removes the limit.
void TabcCustomSplit::WriteMax(bool horizontal, int value) {
  int& max = horizontal ? geo_.hMax : geo_.vMax;
  if (value < 0) return;
  if (value == 0) {
    max = 0;
    return;
  }
  if (value < (horizontal ? geo_.hMin : geo_.vMin)) return;
  max = std::min(value, horizontal ? width() : height());
  if ((horizontal ? geo_.HPos() : geo_.VPos()) > max) WritePos(horizontal, max);
}

void TabcCustomSplit::SetSplitHMin(int value) { WriteMin(true, value); }
void TabcCustomSplit::SetSplitVMin(int value) { WriteMin(false, value); }
void TabcCustomSplit::SetSplitHMax(int value) { WriteMax(true, value); }
void TabcCustomSplit::SetSplitVMax(int value) { WriteMax(false, value); }

void TabcCustomSplit::SetSplitHFarMin(int value) {
  geo_.hFarMin = std::max(value, 0);
  ApplyPos(true, geo_.HPos());
}

void TabcCustomSplit::SetSplitVFarMin(int value) {
  geo_.vFarMin = std::max(value, 0);
  ApplyPos(false, geo_.VPos());
}

void TabcCustomSplit::SetThickness(int thickness) {
  if (thickness < 1 || thickness > 10) return;
  geo_.thickness = thickness;
  ApplyPos(true, geo_.HPos());
  ApplyPos(false, geo_.VPos());
}

void TabcCustomSplit::SetSplitBevel(TBevelCut bevel) {
  if (StoreIfChanged(split_bevel_, bevel) && !loading_) update();
}

void TabcCustomSplit::SetSplitColor(TColor color) {
  if (StoreIfChanged(split_color_, color) && !loading_) update();
}

void TabcCustomSplit::SetMoveImmediate(bool on) {
  if (on) {
    move_style_ = amsImmediate;
  } else if (move_style_ == amsImmediate) {
    // The style used before amsImmediate is not remembered, so switching off falls back to this
    // one.
    move_style_ = amsMedium;
  }
}

void TabcCustomSplit::SetCursor(TCursor cursor) {
  geo_.cursor = cursor;
  setCursor(CursorShapeOf(cursor));
  if (loading_) return;
  // A child without a cursor of its own shows its parent's, and mouseMoveEvent changes the split's
  // over the bars, so the panes get theirs explicitly.
  for (TabcSplitPaneLink* pane : panes_) pane->PaneWidget().setCursor(CursorShapeOf(cursor));
}

// The frame is the border width plus one bevel width for each visible bevel: border 2 and two
// bevels of 1 make 4. The positions are clamped again because their limits depend on it.
void TabcCustomSplit::UpdateFrameWidth() {
  geo_.frameWidth = BorderWidth() + (TabcCustomEdgePanel::BevelOuter() != bvNone ? TabcCustomEdgePanel::BevelWidth() : 0) +
                    (TabcCustomEdgePanel::BevelInner() != bvNone ? TabcCustomEdgePanel::BevelWidth() : 0);
  if (loading_) return;
  ApplyPos(true, geo_.HPos());
  ApplyPos(false, geo_.VPos());
}

void TabcCustomSplit::SetBevelInner(TPanelBevel bevel) {
  TabcCustomEdgePanel::SetBevelInner(bevel);
  UpdateFrameWidth();
}

void TabcCustomSplit::SetBevelOuter(TPanelBevel bevel) {
  TabcCustomEdgePanel::SetBevelOuter(bevel);
  UpdateFrameWidth();
}

void TabcCustomSplit::SetBevelWidth(int width) {
  if (width < 1) return;  // out of the property's range: not taken
  TabcCustomEdgePanel::SetBevelWidth(width);
  UpdateFrameWidth();
}

void TabcCustomSplit::SetBorderWidth(int width) {
  if (width < 0) return;
  TabcCustomEdgePanel::SetBorderWidth(width);
  UpdateFrameWidth();
}

void TabcCustomSplit::SetBorderStyle(TBorderStyle style) {
  border_style_ = style;
  Sync();
  UpdateFrameWidth();
  update();
}

// ---- panes

QWidget* TabcCustomSplit::GetPane(int index) const {
  if (index < 0 || index >= PanesPresent()) return nullptr;
  return &panes_[static_cast<std::size_t>(index)]->PaneWidget();
}

// Each turn must leave its pane in panes_, or the loop would not end; a TabcSplitPane is added by
// its own constructor. A null from NewPane stops early with fewer panes.
void TabcCustomSplit::CreatePanes() {
  while (PanesPresent() < PaneCount()) {
    TabcSplitPaneLink* pane = NewPane();
    if (!pane) return;
    if (pane->Split() != this) {  // a pane class that does not join by itself
      pane->PaneWidget().setParent(this);
      AddPane(pane);
    }
    pane->PaneWidget().show();
  }
}

void TabcCustomSplit::AddPane(TabcSplitPaneLink* pane) {
  panes_.push_back(pane);
  pane->split_ = this;
  // A new child is stacked on top, so the outline is lifted above it.
  if (ghost_) ghost_->raise();
  if (!loading_) ArrangePanes();
}

// The panes behind the removed one move up an index and so take over other rectangles.
void TabcCustomSplit::RemovePane(TabcSplitPaneLink* pane) {
  pane->split_ = nullptr;
  panes_.erase(std::remove(panes_.begin(), panes_.end(), pane), panes_.end());
  if (!destroying_) ArrangePanes();
}

void TabcCustomSplit::MovePane(TabcSplitPaneLink* pane, int index) {
  const auto it = std::find(panes_.begin(), panes_.end(), pane);
  if (it == panes_.end()) return;
  panes_.erase(it);
  panes_.insert(panes_.begin() + index, pane);
}

void TabcCustomSplit::RotatePanes(bool toFront) {
  if (panes_.size() < 2) return;
  // Panes A, B, C become C, A, B with toFront and B, C, A without.
  if (toFront) {
    std::rotate(panes_.rbegin(), panes_.rbegin() + 1, panes_.rend());
  } else {
    std::rotate(panes_.begin(), panes_.begin() + 1, panes_.end());
  }
  ArrangePanes();
}

// Gives rectangle i to pane i. Panes beyond the layout's count keep their geometry, and missing
// panes leave their space empty. The rectangles come in client coordinates and get the border
// offset here.
void TabcCustomSplit::ArrangePanes() {
  if (PaneCount() > 0) {
    const TRect c = ClientRect();
    const int m = geo_.frameWidth;
    const std::vector<TRect> rects = geo_.PaneRects({c.Left + m, c.Top + m, c.Right - m, c.Bottom - m});
    const QPoint o = ClientOffset();
    for (std::size_t i = 0; i < rects.size() && i < panes_.size(); ++i) {
      const TRect& r = rects[i];
      panes_[i]->PaneWidget().setGeometry(r.Left + o.x(), r.Top + o.y(), std::max(0, r.Width()),
                                          std::max(0, r.Height()));
    }
  }
  if (!loading_) update();
}

// Clamped before the setters, so that a drag held against a limit compares equal in WritePos and
// raises no further events: with the limit at 97 and the bar there, a move to 120 is silent.
void TabcCustomSplit::MoveSplitTo(int x, int y) {
  Sync();
  const TSplitPoint p = geo_.Clamp({x, y});
  SetSplitHPos(p.x);
  SetSplitVPos(p.y);
}

void TabcCustomSplit::PaneScrolledH(QWidget*, TScrollCode, int) {}
void TabcCustomSplit::PaneScrolledV(QWidget*, TScrollCode, int) {}

// ---- construction phase

void TabcCustomSplit::BeginLoading() {
  loading_ = true;
  layout_ready_ = false;
}

// loading_ is cleared first, as UpdateFrameWidth and ApplyPos would otherwise only store.
// layout_ready_ is still false, so both positions are clamped before the single ArrangePanes.
void TabcCustomSplit::EndLoading() {
  if (!loading_) return;
  loading_ = false;
  Sync();
  UpdateFrameWidth();
  ArrangePanes();
  // Laid out once more when the window has its final size.
  QTimer::singleShot(0, this, [this] { DeferredLayout(); });
}

// Runs from the event loop, and not at all if the split is gone by then. layout_ready_ is set last
// so that the two ApplyPos calls do not each lay out the panes.
void TabcCustomSplit::DeferredLayout() {
  ApplyPos(true, geo_.HPos());
  ApplyPos(false, geo_.VPos());
  ArrangePanes();
  layout_ready_ = true;
}

// ---- painting

void TabcCustomSplit::PaintBars(WinPainter& wp) const {
  if (PaneCount() == 0) return;
  const TRect c = ClientRect();
  const int m = geo_.frameWidth;
  const TBarPaint bars = geo_.Bars({c.Left + m, c.Top + m, c.Right - m, c.Bottom - m});
  const QColor face = wp.Color(Color());
  // Swapping highlight and shadow between the two edge colours turns a raised bar into a lowered
  // one. With another bevel both stay the panel's colour and the edges do not stand out.
  QColor c1 = face, c2 = face;
  if (split_bevel_ == bvRaised) {
    c1 = wp.Color(clBtnHighlight);
    c2 = wp.Color(clBtnShadow);
  } else if (split_bevel_ == bvLowered) {
    c1 = wp.Color(clBtnShadow);
    c2 = wp.Color(clBtnHighlight);
  }
  if (split_color_ != Color()) {
    const QColor fill = wp.Color(split_color_);
    for (const TRect& r : bars.fills) wp.FillRect(r, fill);
  }
  for (const TBarLine& line : bars.lines) {
    wp.MoveTo(line.points[0].x, line.points[0].y);
    for (std::size_t i = 1; i < line.points.size(); ++i) {
      wp.LineTo(line.points[i].x, line.points[i].y, line.color == 1 ? c1 : c2);
    }
  }
}

void TabcCustomSplit::paintEvent(QPaintEvent*) {
  GuardEntry(this, [this] {
    QPainter p(this);
    p.setFont(font());
    WinPainter wp(p, palette());
    if (border_style_ == bsSingle) {
      TRect r{0, 0, width(), height()};
      wp.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
      // The edge above is drawn in widget coordinates. From here the origin is the client corner,
      // and the clip keeps the panel and the bars off the border.
      p.translate(ClientOffset());
      p.setClipRect(ToQRect(ClientRect()));
    }
    if (BevelEdges() == kAllBevelEdges && !Transparent()) {
      PaintPanel(wp);
    } else {
      PaintEdgeWise(wp);
    }
    PaintBars(wp);
  });
}

void TabcCustomSplit::resizeEvent(QResizeEvent* e) {
  TabcCustomEdgePanel::resizeEvent(e);
  if (ghost_) ghost_->setGeometry(rect());
  Sync();
  // A size of 0 is passed over so that the percentage survives until the split has room again.
  if (loading_ || width() == 0 || height() == 0) return;
  GuardEntry(this, [this] {
    const TSplitPoint to = geo_.ResizeTarget(h_scaled_, v_scaled_);
    MoveSplitTo(to.x, to.y);
    // Needed even when no position changed: WritePos then returns early, but the panes still have
    // to fit the new size.
    ArrangePanes();
  });
}

// ---- mouse and keys

std::vector<TRect> TabcCustomSplit::Ghost() const {
  std::vector<TRect> out;
  if (!ghost_ || ghost_->isHidden()) return out;
  return ghost_->Rects();
}

void TabcCustomSplit::ShowGhost(TSplitPoint p) {
  std::vector<TRect> rects = geo_.GhostRects(hit_cursor_, p);
  const QPoint o = ClientOffset();
  for (TRect& r : rects) r = {r.Left + o.x(), r.Top + o.y(), r.Right + o.x(), r.Bottom + o.y()};
  ghost_->Set(std::move(rects), GhostBrush(move_style_));
}

void TabcCustomSplit::EndGhost() {
  if (ghost_) {
    ghost_->Set({}, QBrush());
    ghost_->hide();
  }
}

void TabcCustomSplit::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint() - ClientOffset();
  GuardEntry(this, [&] {
    if (e->button() != Qt::LeftButton || dragging_) return;
    Sync();
    // The bar under the press is fixed here for the whole drag; mouseMoveEvent updates hit_cursor_
    // only while no drag runs.
    hit_cursor_ = geo_.HitTest(p.x(), p.y());
    // Getting the split's plain cursor back means that no movable bar was hit.
    if ((geo_.hLock && geo_.vLock) || hit_cursor_ == geo_.cursor) return;
    if (!ghost_) ghost_ = new GhostOverlay(this);
    ghost_->setGeometry(rect());
    ghost_->raise();
    ghost_->show();
    last_drag_ = geo_.DragPoint(hit_cursor_, p.x(), p.y());
    if (DrawsGhost(move_style_)) ShowGhost(last_drag_);
    dragging_ = true;
  });
  TabcCustomEdgePanel::mousePressEvent(e);
}

void TabcCustomSplit::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint() - ClientOffset();
  GuardEntry(this, [&] {
    Sync();
    if (!dragging_) {
      hit_cursor_ = geo_.HitTest(p.x(), p.y());
      setCursor(CursorShapeOf(hit_cursor_));
      return;
    }
    // Only this style moves the bars during the drag; the others leave them in place until
    // mouseReleaseEvent.
    if (move_style_ == amsImmediate) {
      const TSplitPoint d = geo_.DragPoint(hit_cursor_, p.x(), p.y());
      if (d == last_drag_) return;
      last_drag_ = d;
      MoveSplitTo(d.x, d.y);
    } else {
      const TSplitPoint q = geo_.Clamp({p.x(), p.y()});
      if (DrawsGhost(move_style_)) ShowGhost(q);
      last_drag_ = q;
    }
  });
}

void TabcCustomSplit::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint() - ClientOffset();
  GuardEntry(this, [&] {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    EndGhost();
    // The release point decides, not the last outline; DragPoint keeps the axis that was not
    // grabbed.
    const TSplitPoint d = geo_.DragPoint(hit_cursor_, p.x(), p.y());
    MoveSplitTo(d.x, d.y);
    setCursor(CursorShapeOf(geo_.cursor));
  });
  TabcCustomEdgePanel::mouseReleaseEvent(e);
}

void TabcCustomSplit::keyPressEvent(QKeyEvent* e) {
  TSplitKey key;
  switch (e->key()) {
    case Qt::Key_Left:
      key = skLeft;
      break;
    case Qt::Key_Right:
      key = skRight;
      break;
    case Qt::Key_Up:
      key = skUp;
      break;
    case Qt::Key_Down:
      key = skDown;
      break;
    default:
      TabcCustomEdgePanel::keyPressEvent(e);
      return;
  }
  Sync();
  if (!geo_.ClaimsKey(key)) {
    e->ignore();  // left to the window's focus navigation
    return;
  }
  const TSplitPoint to = geo_.KeyTarget(key, (e->modifiers() & Qt::ShiftModifier) != 0, key_increment_);
  GuardEntry(this, [&] { MoveSplitTo(to.x, to.y); });
  e->accept();
}

// ---- the two- and three-pane splits

TabcCustomBiSplit::TabcCustomBiSplit(QWidget* parent) : TabcCustomSplit(parent) { SetGeometryLayout(slVert); }

void TabcCustomBiSplit::SetLayout(TabcBiSplitLayout layout) {
  layout_ = layout;
  // The panes keep their order, so each moves to the rectangle its index has in the new layout.
  SetGeometryLayout(Of(layout));
}

// The pane joins the split from its constructor, so CreatePanes finds it already in the list.
TabcSplitPaneLink* TabcBiSplit::NewPane() { return new TabcSplitPane(this); }

TabcCustomTriSplit::TabcCustomTriSplit(QWidget* parent) : TabcCustomSplit(parent) {
  SetGeometryLayout(slLeftTopBottom);
}

void TabcCustomTriSplit::SetLayout(TabcTriSplitLayout layout) {
  layout_ = layout;
  SetGeometryLayout(Of(layout));
}

TabcSplitPaneLink* TabcTriSplit::NewPane() { return new TabcSplitPane(this); }

}  // namespace tarv

#pragma once
// Split panels: two or three panes divided by bars that the mouse drags and the
// arrow keys move. The panes are child widgets placed by the layout table; the
// geometry (split_geometry.h) does all the arithmetic, the widget feeds it sizes,
// the mouse and the keys. While a bar is dragged, an input-transparent overlay
// inverts the drag outline over the split; the panes move on release (or live with
// amsImmediate).
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/color.h"
#include "widgets/edge_panel.h"
#include "widgets/scroll_box.h"
#include "widgets/split_geometry.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class TabcCustomSplit;
class WinPainter;

enum TabcBiSplitLayout { bslVert, bslHorz };
enum TabcTriSplitLayout { tslLeftTopBottom, tslRightTopBottom, tslLeftRightBottom, tslTopLeftRight };
enum TabcSplitMoveStyle { amsBlack, amsDark, amsMedium, amsMediumLight, amsLight, amsNoLine, amsImmediate };

// The Qt cursor of a toolkit cursor code (the split cursors, the common others).
Qt::CursorShape CursorShapeOf(TCursor cursor);

// A pane's membership in its split.
class TabcSplitPaneLink {
 public:
  TabcSplitPaneLink(const TabcSplitPaneLink&) = delete;
  TabcSplitPaneLink& operator=(const TabcSplitPaneLink&) = delete;

  TabcCustomSplit* Split() const { return split_; }
  QWidget& PaneWidget() const { return widget_; }
  // The index in the split, -1 without one.
  int PaneIndex() const;
  // Moves the pane to another place of the layout; EListError outside 0..count - 1.
  void SetPaneIndex(int index);

 protected:
  explicit TabcSplitPaneLink(QWidget& widget) : widget_(widget) {}
  ~TabcSplitPaneLink();
  // Joins a split parent given at construction.
  void Joined();
  // From the pane's ParentChange: a split joins; another parent is refused and
  // the pane stays in its split.
  void ParentChanged();

 private:
  friend class TabcCustomSplit;
  QWidget& widget_;
  TabcCustomSplit* split_ = nullptr;
  bool restoring_ = false;
};

class TabcSplitPane : public QWidget, public TabcSplitPaneLink {
  Q_OBJECT

 public:
  explicit TabcSplitPane(QWidget* parent = nullptr);
  ~TabcSplitPane() override;

 protected:
  bool event(QEvent* e) override;
};

class TabcScrollingSplitPane : public TabcCustomScrollBox, public TabcSplitPaneLink {
  Q_OBJECT

 public:
  explicit TabcScrollingSplitPane(QWidget* parent = nullptr);
  ~TabcScrollingSplitPane() override;

 protected:
  bool event(QEvent* e) override;
  void ScrollDone(bool horizontal, TScrollCode code, int pos) override;
};

class TabcCustomSplit : public TabcCustomEdgePanel {
  Q_OBJECT

 public:
  explicit TabcCustomSplit(QWidget* parent = nullptr);
  ~TabcCustomSplit() override;

  // Bar positions in pixels from the left and top edge; writing a new value applies
  // it (clamped) and fires OnSplitMoveH / OnSplitMoveV.
  int SplitHPos() const { return geo_.HPos(); }
  void SetSplitHPos(int pos);
  int SplitVPos() const { return geo_.VPos(); }
  void SetSplitVPos(int pos);
  int SplitHPercent() const { return geo_.HPercent(); }
  void SetSplitHPercent(int percent);
  int SplitVPercent() const { return geo_.VPercent(); }
  void SetSplitVPercent(int percent);
  int SplitHMin() const { return geo_.hMin; }
  void SetSplitHMin(int value);
  int SplitHMax() const { return geo_.hMax; }
  void SetSplitHMax(int value);
  int SplitVMin() const { return geo_.vMin; }
  void SetSplitVMin(int value);
  int SplitVMax() const { return geo_.vMax; }
  void SetSplitVMax(int value);
  // The least width right of the H bar, and height below the V bar, kept at every
  // position and size (a remembered position, a drag, a smaller window); 0: none.
  int SplitHFarMin() const { return geo_.hFarMin; }
  void SetSplitHFarMin(int value);
  int SplitVFarMin() const { return geo_.vFarMin; }
  void SetSplitVFarMin(int value);
  bool SplitHLock() const { return geo_.hLock; }
  void SetSplitHLock(bool on) { geo_.hLock = on; }
  bool SplitVLock() const { return geo_.vLock; }
  void SetSplitVLock(bool on) { geo_.vLock = on; }
  bool SplitHScaled() const { return h_scaled_; }
  void SetSplitHScaled(bool on) { h_scaled_ = on; }
  bool SplitVScaled() const { return v_scaled_; }
  void SetSplitVScaled(bool on) { v_scaled_ = on; }
  int Thickness() const { return geo_.thickness; }
  void SetThickness(int thickness);  // 1 to 10
  TBevelCut SplitBevel() const { return split_bevel_; }
  void SetSplitBevel(TBevelCut bevel);
  TColor SplitColor() const { return split_color_; }
  void SetSplitColor(TColor color);
  TabcSplitMoveStyle SplitMoveStyle() const { return move_style_; }
  void SetSplitMoveStyle(TabcSplitMoveStyle style) { move_style_ = style; }
  bool MoveImmediate() const { return move_style_ == amsImmediate; }
  void SetMoveImmediate(bool on);
  int KeyIncrement() const { return key_increment_; }
  void SetKeyIncrement(int increment) { key_increment_ = increment; }
  TCursor Cursor() const { return geo_.cursor; }
  void SetCursor(TCursor cursor);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }

  // The frame: each writer recomputes the frame width and re-applies the positions.
  void SetBevelInner(TPanelBevel bevel);
  void SetBevelOuter(TPanelBevel bevel);
  void SetBevelWidth(int width);    // at least 1
  void SetBorderWidth(int width);   // at least 0
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  int FrameWidth() const { return geo_.frameWidth; }

  void SetOnSplitMoveH(TNotifyEvent handler) { on_split_move_h_ = std::move(handler); }
  void SetOnSplitMoveV(TNotifyEvent handler) { on_split_move_v_ = std::move(handler); }

  // Panes in layout order.
  virtual int PaneCount() const { return 0; }
  int PanesPresent() const { return static_cast<int>(panes_.size()); }
  QWidget* GetPane(int index) const;
  // Adds panes of the split's pane class until there are PaneCount().
  void CreatePanes();
  // Cycles the panes through the regions: the last to the front, or the first to
  // the end.
  void RotatePanes(bool toFront);
  void ArrangePanes();
  void MoveSplitTo(int x, int y);

  // The construction phase of a window: positions are stored as written; closing
  // it applies them, lays the panes out and posts the final layout.
  void BeginLoading();
  void EndLoading();
  bool Loading() const { return loading_; }
  bool LayoutReady() const { return layout_ready_; }
  void DeferredLayout();

  const TSplitGeometry& Geometry() const { return geo_; }
  TCursor HitCursor() const { return hit_cursor_; }
  bool Dragging() const { return dragging_; }
  // The drag outline now shown, in widget coordinates.
  std::vector<TRect> Ghost() const;

  // The bars as paintEvent draws them, after the panel painting.
  void PaintBars(WinPainter& wp) const;

 protected:
  void SetGeometryLayout(TSplitLayout layout);
  // A new pane of the split's pane class; none in the base.
  virtual TabcSplitPaneLink* NewPane() { return nullptr; }
  virtual void PaneScrolledH(QWidget* pane, TScrollCode code, int pos);
  virtual void PaneScrolledV(QWidget* pane, TScrollCode code, int pos);

  TRect PanelRect() const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TabcSplitPaneLink;
  friend class TabcScrollingSplitPane;
  class GhostOverlay;

  void Sync();
  QPoint ClientOffset() const;
  TRect ClientRect() const;
  // The two bars alike: H (horizontal true) and V.
  void ApplyPos(bool horizontal, int pos);
  void WritePos(bool horizontal, int pos);
  void WriteMin(bool horizontal, int value);
  void WriteMax(bool horizontal, int value);
  void UpdateFrameWidth();
  void AddPane(TabcSplitPaneLink* pane);
  void RemovePane(TabcSplitPaneLink* pane);
  void MovePane(TabcSplitPaneLink* pane, int index);
  void DestroyPanes();
  void ShowGhost(TSplitPoint p);
  void EndGhost();

  TSplitGeometry geo_;
  std::vector<TabcSplitPaneLink*> panes_;
  bool h_scaled_ = false;
  bool v_scaled_ = false;
  TBevelCut split_bevel_ = bvRaised;
  TColor split_color_ = clBtnFace;
  TabcSplitMoveStyle move_style_ = amsBlack;
  int key_increment_ = 10;
  TBorderStyle border_style_ = bsNone;
  TNotifyEvent on_split_move_h_;
  TNotifyEvent on_split_move_v_;
  bool loading_ = false;
  bool layout_ready_ = false;
  bool destroying_ = false;
  TCursor hit_cursor_ = crDefault;
  bool dragging_ = false;
  TSplitPoint last_drag_;
  GhostOverlay* ghost_ = nullptr;
};

class TabcCustomBiSplit : public TabcCustomSplit {
  Q_OBJECT

 public:
  explicit TabcCustomBiSplit(QWidget* parent = nullptr);
  TabcBiSplitLayout Layout() const { return layout_; }
  void SetLayout(TabcBiSplitLayout layout);
  int PaneCount() const override { return 2; }

 private:
  TabcBiSplitLayout layout_ = bslVert;
};

class TabcBiSplit : public TabcCustomBiSplit {
  Q_OBJECT

 public:
  explicit TabcBiSplit(QWidget* parent = nullptr) : TabcCustomBiSplit(parent) {}

 protected:
  TabcSplitPaneLink* NewPane() override;
};

class TabcCustomTriSplit : public TabcCustomSplit {
  Q_OBJECT

 public:
  explicit TabcCustomTriSplit(QWidget* parent = nullptr);
  TabcTriSplitLayout Layout() const { return layout_; }
  void SetLayout(TabcTriSplitLayout layout);
  int PaneCount() const override { return 3; }

 private:
  TabcTriSplitLayout layout_ = tslLeftTopBottom;
};

class TabcTriSplit : public TabcCustomTriSplit {
  Q_OBJECT

 public:
  explicit TabcTriSplit(QWidget* parent = nullptr) : TabcCustomTriSplit(parent) {}

 protected:
  TabcSplitPaneLink* NewPane() override;
};

}  // namespace tarv

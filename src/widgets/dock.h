#pragma once
// A dock: a panel at one edge of its form that holds tool windows in rows and
// grows across its edge to fit them (the rows themselves are dock_core.h). The dock
// aligns itself and its sibling docks to the parent's edges, top and bottom first,
// then left and right; its bound lines are painted in its contents margins; a
// background picture is tiled from the parent's origin, so dock and docked windows
// show one continuous picture.
#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/color.h"
#include "widgets/dock_core.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class TabcCustomToolWindow;

using TabcInsertRemoveBarEvent = std::function<void(QObject* sender, bool inserting, TabcCustomToolWindow* bar)>;
using TabcRequestDockEvent = std::function<void(QObject* sender, TabcCustomToolWindow* bar, bool& accept)>;

class TabcDock : public QWidget, public TDockHost {
  Q_OBJECT

 public:
  // Raises "A TabcDock control cannot be placed inside a tool window or another
  // TabcDock" for such a parent.
  explicit TabcDock(QWidget* parent = nullptr);
  ~TabcDock() override;

  TDockCore& Core() { return core_; }
  const TDockCore& Core() const { return core_; }
  // The dock widget of a core, when it belongs to one.
  static TabcDock* Of(TDockCore* core);

  TabcDockPosition Position() const { return core_.Position(); }
  void SetPosition(TabcDockPosition position) { core_.SetPosition(position); }
  bool AllowDrag() const { return core_.AllowDrag(); }
  void SetAllowDrag(bool on);
  const QImage& Background() const { return background_; }
  void SetBackground(const QImage& picture);
  bool BackgroundOnToolbars() const { return background_on_toolbars_; }
  void SetBackgroundOnToolbars(bool on);
  bool BackgroundTransparent() const { return background_transparent_; }
  void SetBackgroundTransparent(bool on);
  TabcDockBoundLines BoundLines() const { return core_.BoundLines(); }
  void SetBoundLines(TabcDockBoundLines lines) { core_.SetBoundLines(lines); }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool FixAlign() const { return core_.FixAlign(); }
  void SetFixAlign(bool on) { core_.SetFixAlign(on); }
  bool LimitToOneRow() const { return core_.LimitToOneRow(); }
  void SetLimitToOneRow(bool on) { core_.SetLimitToOneRow(on); }

  void SetOnInsertRemoveBar(TabcInsertRemoveBarEvent handler) { on_insert_remove_bar_ = std::move(handler); }
  void SetOnRequestDock(TabcRequestDockEvent handler) { on_request_dock_ = std::move(handler); }
  void SetOnResize(TNotifyEvent handler) { on_resize_ = std::move(handler); }
  // OnRequestDock: Accept comes in True.
  bool RequestDock(TabcCustomToolWindow* bar);

  // The parent, checked.
  void SetParentWidget(QWidget* parent);

  // The construction phase of the form: arrangement waits for its end.
  void BeginLoading() { loading_ = true; }
  void EndLoading();

  void ArrangeDock(bool writeBack) { core_.ArrangeDock(writeBack); }
  void BeginDockUpdate() { core_.BeginDockUpdate(); }
  void EndDockUpdate() { core_.EndDockUpdate(); }
  int RowAtPosition(int across, bool& newRow) const { return core_.RowAtPosition(across, newRow); }
  void InsertRowAt(int row) { core_.InsertRowAt(row); }

  // Has a picture of non-zero size.
  bool HasBackground() const override { return !background_.isNull() && background_.width() > 0 && background_.height() > 0; }
  // Tiles the background (or its transparent copy) over `clip` of the painter,
  // with a tile's top-left at `tileOrigin` (painter coordinates), leaving out
  // `exclude` when given.
  void DrawDockBackground(QPainter& p, const QRect& clip, QPoint tileOrigin, const QRect* exclude = nullptr) const;
  // The tile origin for a widget inside the dock's parent: the parent's origin.
  QPoint TileOriginFor(const QWidget* w) const;
  void InvalidateDockAndMembers();

  // Lays out the docks among the children of `parent` at its edges.
  static void AlignDocks(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // TDockHost
  bool Loading() const override { return loading_; }
  bool HasWindow() const override { return true; }
  void BringToTop() override { raise(); }
  TRect Bounds() const override;
  void SetBounds(const TRect& r) override;
  bool HasControls() const override;
  void PositionChanged() override;
  void FrameChanged() override;
  void InsertRemoveBar(bool inserting, TDockMember& bar) override;

  void BackgroundChanged();
  void WatchParent();
  const QImage& PictureToTile() const;

  TDockCore core_{*this};
  QImage background_;
  mutable QImage transparent_copy_;
  bool background_on_toolbars_ = true;
  bool background_transparent_ = false;
  TColor color_ = clBtnFace;
  bool loading_ = false;
  QWidget* watched_parent_ = nullptr;
  TabcInsertRemoveBarEvent on_insert_remove_bar_;
  TabcRequestDockEvent on_request_dock_;
  TNotifyEvent on_resize_;
};

}  // namespace tarv

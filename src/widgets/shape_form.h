#pragma once
// A control dropped on a form that gives the form the shape of its picture: it
// covers the form's client area, sizes the form to the picture, cuts away the
// picture's transparent pixels from the form's window and lets the user drag the
// form by the picture or by a chosen control.
//
// The form is watched through an event filter (the form's own handling goes on for
// whatever the control does not take); a press in the drag area starts the window
// system's move of the form, as a press on a caption does.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/color.h"
#include "widgets/picture.h"
#include "widgets/toolkit_types.h"

class QWindow;

namespace tarv {

// Starts the window system's move of a window by its caption; tests replace it.
using TSystemMove = std::function<bool(QWindow* window)>;
TSystemMove& SystemMoveService();

inline constexpr TColor kDefaultShapeTolerance = 1052688;  // 16 in each of red, green and blue

class TabcShapeForm : public QWidget {
  Q_OBJECT

 public:
  // Throws EComponentError "This component must be owned by a TForm" unless the
  // owner is a top-level window.
  explicit TabcShapeForm(QWidget* owner);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }
  TColor Tolerance() const { return tolerance_; }
  void SetTolerance(TColor tolerance);
  bool DragAnywhere() const { return drag_anywhere_; }
  void SetDragAnywhere(bool on) { drag_anywhere_ = on; }
  QWidget* DragControl() const { return drag_control_; }
  // Clears DragAnywhere.
  void SetDragControl(QWidget* control);
  bool Enabled() const { return !testAttribute(Qt::WA_Disabled); }
  void SetEnabled(bool on) { setEnabled(on); }

  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  void SetOnDblClick(TNotifyEvent handler) { on_dbl_click_ = std::move(handler); }

  // The end of the form's loading: the form is watched from now on and, while
  // enabled, takes the shape.
  void Loaded();
  // A press (left button) in the drag area starts the form's move; true when taken.
  bool HandleFormMessage(QObject* watched, QEvent* event);
  // The shape (enable) or the whole window (not) for the form's window; nothing
  // before Loaded.
  void ApplyShapeRegion(bool enable);
  std::optional<QRegion> ShapeRegion() const;
  // DragAnywhere, Tolerance and Picture of the other control.
  void Assign(const TabcShapeForm& other);

  const QImage& ShapeBitmap() const { return shape_bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShapePictureChanged();
  void FitFormToPicture();

  QWidget* form_;
  TPicture picture_;
  QImage shape_bitmap_;
  TColor tolerance_ = kDefaultShapeTolerance;
  bool drag_anywhere_ = false;
  QPointer<QWidget> drag_control_;
  bool loaded_ = false;
  bool painting_ = false;
  bool pressed_ = false;
  TNotifyEvent on_click_;
  TNotifyEvent on_dbl_click_;
};

}  // namespace tarv

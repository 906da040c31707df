#pragma once
// The splash window: borderless, 581 x 401, on top of other windows, with the
// shape control (shown for a shaped splash), the framed panel with the picture
// (shown for a rectangular one) and the close timer. A press anywhere closes it
// when closing by click is allowed; closing frees it.
#include <QWidget>
#include <memory>

#include "widgets/form_factory.h"
#include "widgets/picture.h"
#include "widgets/toolkit_timer.h"

namespace tarv {

class TabcCustomEdgePanel;
class TabcShapeForm;

// A picture shown at the control's top-left.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPicture picture_;
};

// Where the splash form and component take their timers and what they ask of the
// program and the screen; tests replace them.
struct TSplashServices {
  TTimerFactory newTimer;
  std::function<QStringList()> params;          // the command-line parameters, the program not counted
  std::function<QString()> localBitmapPath;     // the executable's name with the extension ".bmp"
  std::function<QSize()> screenSize;
  std::function<bool()> paletteDisplay;
};
TSplashServices& SplashServices();

class TabcsfSplash : public TabcForm {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TabcsfSplash(QObject* owner = nullptr);
  ~TabcsfSplash() override;

  TabcShapeForm* abcShapeForm1;
  TabcCustomEdgePanel* pnlSplash;
  TImage* imgSplash;
  TTimer& tmrClose() { return *close_timer_; }

  bool HideOnClick() const { return hide_on_click_; }
  void SetHideOnClick(bool on) { hide_on_click_ = on; }
  // The panel over the client area, the picture over the panel's inside.
  void AlignControls();

 signals:
  // Posted once the form is on the screen.
  void Shown();
  // The form is about to hide (it closes and goes).
  void Hiding();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PressCloses(QEvent* event);

  std::unique_ptr<TTimer> close_timer_;
  bool hide_on_click_ = true;
  bool closing_ = false;
};

}  // namespace tarv

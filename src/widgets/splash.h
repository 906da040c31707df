#pragma once
// A picture shown in a borderless window centred on the screen for a while,
// rectangular in a bevelled frame or in the picture's shape, animated in and out.
// The window is the splash form the form factory makes (a program may register a
// descendant in its place). The command-line switch "-ns" or "/ns" suppresses the
// automatic showings.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <cstdint>

#include "platform/color.h"
#include "widgets/picture.h"
#include "widgets/shape_form.h"
#include "widgets/toolkit_types.h"
#include "widgets/window_animation.h"

namespace tarv {

class TabcsfSplash;

// A parameter that, in lower case, is "-ns" or "/ns".
bool NoSplashSwitch(const QStringList& params);
// The picture the splash shows when no local bitmap took its place: on a palette
// display the VGA picture when it has a graphic; else the picture when it has one;
// else the VGA picture.
const TPicture& ChooseSplashPicture(bool paletteDisplay, const TPicture& picture, const TPicture& pictureVGA);
// The splash window around a graphic: the bevel on every side, centred on the
// screen.
QRect SplashBounds(QSize graphic, int bevelWidth, QSize screen);

class TabcSplash : public QObject {
  Q_OBJECT

 public:
  explicit TabcSplash(QObject* owner = nullptr);
  // With AutoShowOnDestroy (and a duration, and no switch) the splash shows once
  // more and the destruction waits until it is gone.
  ~TabcSplash() override;

  bool AllowLocalBmp() const { return allow_local_bmp_; }
  void SetAllowLocalBmp(bool on) { allow_local_bmp_ = on; }
  TabcAnimateWin& AnimateShow() { return animate_show_; }
  TabcAnimateWin& AnimateHide() { return animate_hide_; }
  void SetAnimateShow(const TabcAnimateWin& value) { animate_show_.Assign(value); }
  void SetAnimateHide(const TabcAnimateWin& value) { animate_hide_.Assign(value); }
  bool AutoShow() const { return auto_show_; }
  // While the owner is loading, true shows the splash at once (unless switched off).
  void SetAutoShow(bool on);
  bool AutoShowOnDestroy() const { return auto_show_on_destroy_; }
  void SetAutoShowOnDestroy(bool on) { auto_show_on_destroy_ = on; }
  // 0 is no bevel and no margin.
  std::uint16_t BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(std::uint16_t width) { bevel_width_ = width; }
  std::uint16_t Duration() const { return duration_; }
  void SetDuration(std::uint16_t ms) { duration_ = ms; }
  bool HideOnClick() const { return hide_on_click_; }
  void SetHideOnClick(bool on) { hide_on_click_ = on; }
  TPicture& Picture() { return picture_; }
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }
  TPicture& PictureVGA() { return picture_vga_; }
  void SetPictureVGA(const TPicture& picture) { picture_vga_.Assign(picture); }
  bool ShapeForm() const { return shape_form_; }
  // True turns roll, slide and centre animations into blends (a shaped window
  // cannot take them).
  void SetShapeForm(bool on);
  TColor ShapeTolerance() const { return shape_tolerance_; }
  void SetShapeTolerance(TColor tolerance) { shape_tolerance_ = tolerance; }
  bool ShowModal() const { return show_modal_; }
  void SetShowModal(bool on) { show_modal_ = on; }
  bool StayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool on) { stay_on_top_ = on; }
  void SetOnShow(TNotifyEvent handler) { on_show_ = std::move(handler); }
  void SetOnHide(TNotifyEvent handler) { on_hide_ = std::move(handler); }

  // The owner's loading: AutoShow acts only in between.
  void BeginLoading() { loading_ = true; }
  void EndLoading() { loading_ = false; }

  // Throws "Picture required" without any picture; nothing while a splash shows.
  void ShowSplash();
  void HideSplash();
  // The splash form while it shows.
  TabcsfSplash* Form() const;

  void Assign(const TabcSplash& other);

 private:
  void CheckShapeCompat();
  void FormShown();
  void FormHiding();
  bool Suppressed() const;

  bool allow_local_bmp_ = true;
  TabcAnimateWin animate_show_;
  TabcAnimateWin animate_hide_;
  bool auto_show_ = true;
  bool auto_show_on_destroy_ = false;
  std::uint16_t bevel_width_ = 5;
  std::uint16_t duration_ = 5000;
  bool hide_on_click_ = true;
  TPicture picture_;
  TPicture picture_vga_;
  bool shape_form_ = false;
  TColor shape_tolerance_ = kDefaultShapeTolerance;
  bool show_modal_ = false;
  bool stay_on_top_ = true;
  TNotifyEvent on_show_;
  TNotifyEvent on_hide_;
  bool loading_ = false;
  bool converting_ = false;
  QPointer<TabcsfSplash> form_;
};

}  // namespace tarv

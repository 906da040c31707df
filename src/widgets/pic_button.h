#pragma once
// A push button that draws itself: a caption and an optional picture (any picture
// kind, or an image of an image list) in one of 19 frame styles, the picture
// highlighted while the mouse is over the button, and sounds of a sound list played
// when the mouse enters and when the button is pressed.
//
// The glyph object (pic_button_glyph.h) builds and keeps the picture's state images
// and lays out picture and caption; the frame is the face procedure of
// pic_button_face.h, run before and after the content so that the frame lies over
// picture and caption.
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "widgets/action.h"
#include "widgets/pic_button_face.h"
#include "widgets/pic_button_glyph.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class TabcCustomWaveList;
class TabcPicBtn;
class WinPainter;

enum TabcTextStyle { tsNormal, tsRaised, tsLowered };

// Follows a linked action's ImageIndex while the button's equals the action's.
class TabcPicBtnActionLink {
 public:
  TabcPicBtnActionLink(TabcPicBtn& client, TAction& action);
  ~TabcPicBtnActionLink();
  TAction* Action() const { return action_; }
  bool IsImageIndexLinked() const;
  bool Execute();

 private:
  TabcPicBtn& client_;
  QPointer<TAction> action_;
  QMetaObject::Connection connection_;
};

// The caption of the face in its state and text style.
void DrawPicCaption(WinPainter& wp, const QString& caption, unsigned readingFlags, bool disabledShadow,
                    TabcTextStyle textStyle, TabcTBButtonState state, const TRect& bounds, const QColor& fontColor);

class TabcPicBtn : public QPushButton {
  Q_OBJECT

 public:
  explicit TabcPicBtn(QWidget* parent = nullptr);
  ~TabcPicBtn() override;

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Default() const { return isDefault(); }
  void SetDefault(bool on);
  bool DisabledShadow() const { return disabled_shadow_; }
  void SetDisabledShadow(bool on);
  int ImageIndex() const { return glyph_.ImageIndex(); }
  void SetImageIndex(int index);
  TImageList* Images() const { return glyph_.Images(); }
  void SetImages(TImageList* images) { glyph_.SetImages(images); }
  TabcButtonLayout Layout() const { return layout_; }
  void SetLayout(TabcButtonLayout layout) { Store(layout_, layout); }
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int n);
  TPicture& Picture() { return glyph_.Picture(); }
  void SetPicture(const TPicture& picture) { glyph_.SetPicture(picture); }
  TabcGlyphHighlight PictureHighlight() const { return glyph_.Highlight(); }
  // Repaints at once.
  void SetPictureHighlight(TabcGlyphHighlight highlight);
  bool Popup() const { return popup_; }
  void SetPopup(bool on) { Store(popup_, on); }
  int SoundDown() const { return sound_down_; }
  void SetSoundDown(int index) { sound_down_ = index; }
  int SoundOver() const { return sound_over_; }
  void SetSoundOver(int index) { sound_over_ = index; }
  TabcCustomWaveList* SoundList() const;
  void SetSoundList(TabcCustomWaveList* list);
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing) { Store(spacing_, spacing); }
  TabcButtonStyle Style() const { return style_; }
  void SetStyle(TabcButtonStyle style) { Store(style_, style); }
  TabcTextStyle TextStyle() const { return text_style_; }
  void SetTextStyle(TabcTextStyle style) { Store(text_style_, style); }
  TColor TransparentColor() const { return glyph_.TransparentColor(); }
  void SetTransparentColor(TColor color) { glyph_.SetTransparentColor(color); }

  TAction* Action() const;
  void SetAction(TAction* action, bool checkDefaults = false);

  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  void SetOnMouseEnter(TNotifyEvent handler) { on_mouse_enter_ = std::move(handler); }
  void SetOnMouseLeave(TNotifyEvent handler) { on_mouse_leave_ = std::move(handler); }

  bool MouseInControl() const { return mouse_in_control_; }
  // The toolkit's active default button: the focused button, or, while no button
  // of the window has the focus, the Default one.
  bool IsDefault() const { return is_default_; }
  // Picture, Popup or a highlight style: the look changes when the mouse comes and goes.
  bool LooksDependOnHot() const;
  TabcButtonGlyph& GlyphObject() { return glyph_; }
  // The glyph state the face shows now.
  TabcTBButtonState FaceState() const;

  // The face as paintEvent draws it.
  void DrawButton(WinPainter& wp);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MouseEnter();
  void MouseLeave();
  void Clicked();
  void UpdateIsDefault();
  void PlaySound(int index);
  void WatchWindow();
  template <typename T>
  void Store(T& field, T value) {
    if (StoreIfChanged(field, value)) update();
  }

  TabcButtonGlyph glyph_;
  bool cancel_ = false;
  TColor color_ = clBtnFace;
  bool disabled_shadow_ = false;
  TabcButtonLayout layout_ = ablGlyphLeft;
  int margin_ = -1;
  int modal_result_ = 0;
  bool popup_ = false;
  int sound_down_ = -1;
  int sound_over_ = -1;
  QPointer<TabcCustomWaveList> sound_list_;
  int spacing_ = 4;
  TabcButtonStyle style_ = absAutoDetect;
  TabcTextStyle text_style_ = tsNormal;

  TNotifyEvent on_click_;
  TNotifyEvent on_mouse_enter_;
  TNotifyEvent on_mouse_leave_;
  std::unique_ptr<TabcPicBtnActionLink> action_link_;

  bool mouse_in_control_ = false;
  bool is_default_ = false;
  bool images_built_ = false;
  QPointer<QWidget> watched_window_;
};

}  // namespace tarv

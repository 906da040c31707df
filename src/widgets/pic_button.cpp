#include "widgets/pic_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/win_painter.h"
#include "widgets/action.h"
#include "widgets/form_factory.h"
#include "widgets/sound_list.h"
#include "widgets/toolbar_button_machine.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

constexpr int kNewWidth = 75;
constexpr int kNewHeight = 25;

TRect Moved(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

}  // namespace

// ---- action link

TabcPicBtnActionLink::TabcPicBtnActionLink(TabcPicBtn& client, TAction& action) : client_(client), action_(&action) {
  connection_ = QObject::connect(&action, &TAction::ImageIndexChanging, [this](int value) {
    if (IsImageIndexLinked()) client_.SetImageIndex(value);
  });
}

TabcPicBtnActionLink::~TabcPicBtnActionLink() { QObject::disconnect(connection_); }

bool TabcPicBtnActionLink::IsImageIndexLinked() const {
  return action_ && client_.ImageIndex() == action_->ImageIndex();
}

bool TabcPicBtnActionLink::Execute() { return action_ && action_->Execute(&client_); }

// ---- caption

void DrawPicCaption(WinPainter& wp, const QString& caption, unsigned readingFlags, bool disabledShadow,
                    TabcTextStyle textStyle, TabcTBButtonState state, const TRect& bounds, const QColor& fontColor) {
  if (caption.isEmpty()) return;
  auto at = [&](int dx, int dy, unsigned format, const QColor& color) {
    TRect r = Moved(bounds, dx, dy);
    wp.DrawText(caption, r, format, color);
  };
  if (state == tbsDisabled) {
    if (disabledShadow) {  // engraved
      at(1, 1, readingFlags | DT_CENTER | DT_VCENTER, Qt::white);
      at(0, 0, readingFlags | DT_CENTER | DT_VCENTER, QColor(0x80, 0x80, 0x80));
    } else {
      at(0, 0, 0, wp.Color(clBtnShadow));
    }
    return;
  }
  const unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  const QColor shadow = wp.Color(clBtnShadow);
  const QColor highlight = wp.Color(clBtnHighlight);
  if (textStyle == tsRaised) {
    at(1, 1, format, shadow);
    at(-1, -1, format, highlight);
  } else if (textStyle == tsLowered) {
    at(1, 1, format, highlight);
    at(-1, -1, format, shadow);
  }
  at(0, 0, format, fontColor);
}

// ---- button

TabcPicBtn::TabcPicBtn(QWidget* parent) : QPushButton(parent) {
  resize(kNewWidth, kNewHeight);
  setAutoDefault(false);  // the default button is the one Default names
  glyph_.SetOnChange([this] { update(); });
  connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateIsDefault(); });
}

TabcPicBtn::~TabcPicBtn() { action_link_.reset(); }

void TabcPicBtn::SetColor(TColor color) {
  if (!StoreIfChanged(color_, color)) return;
  glyph_.SetFaceColor(color);
  GuardEntry(this, [this] { glyph_.CreateStateImage(isEnabled() ? tbsUp : tbsDisabled, palette()); });
  update();
}

void TabcPicBtn::SetDefault(bool on) {
  setDefault(on);
  UpdateIsDefault();
}

void TabcPicBtn::SetDisabledShadow(bool on) {
  if (StoreIfChanged(disabled_shadow_, on) && !isEnabled()) update();
}

void TabcPicBtn::SetImageIndex(int index) { glyph_.SetImageIndex(index); }

void TabcPicBtn::SetMargin(int margin) {
  if (margin >= -1) Store(margin_, margin);
}

void TabcPicBtn::SetNumGlyphs(int n) {
  if (n > 5) n = 5;
  if (n == glyph_.NumGlyphs()) return;
  glyph_.SetNumGlyphs(n);
  update();
}

void TabcPicBtn::SetPictureHighlight(TabcGlyphHighlight highlight) {
  glyph_.SetHighlight(highlight);
  if (isVisible()) repaint();
}

TabcCustomWaveList* TabcPicBtn::SoundList() const { return sound_list_; }
void TabcPicBtn::SetSoundList(TabcCustomWaveList* list) { sound_list_ = list; }

TAction* TabcPicBtn::Action() const { return action_link_ ? action_link_->Action() : nullptr; }

void TabcPicBtn::SetAction(TAction* action, bool checkDefaults) {
  action_link_.reset();
  if (!action) return;
  action_link_ = std::make_unique<TabcPicBtnActionLink>(*this, *action);
  if (!checkDefaults || ImageIndex() == -1) SetImageIndex(action->ImageIndex());
}

bool TabcPicBtn::LooksDependOnHot() const {
  switch (style_) {
    case absThinHighlight:
    case absMidHighlight:
    case absThickHighlight:
    case absFramedHighlight:
    case absFramedBlackHighlight:
    case absRecessedHighlight:
    case absRecessedBlackHighlight:
      return true;
    default:
      return popup_ || glyph_.Highlight() != aghNormal;
  }
}

TabcTBButtonState TabcPicBtn::FaceState() const {
  if (!isEnabled()) return tbsDisabled;
  if (isDown()) return tbsPressed;
  if (hasFocus() || mouse_in_control_ || is_default_) return tbsHot;
  return tbsUp;
}

void TabcPicBtn::UpdateIsDefault() {
  const QWidget* focus = QApplication::focusWidget();
  const bool buttonFocused = focus && focus->window() == window() && qobject_cast<const QPushButton*>(focus);
  const bool active = buttonFocused ? focus == this : isDefault();
  if (StoreIfChanged(is_default_, active)) update();
}

void TabcPicBtn::PlaySound(int index) {
  GuardEntry(this, [&] { sound_list_->PlayIndex(index); });
}

void TabcPicBtn::Clicked() {
  GuardEntry(this, [this] {
    if (!(action_link_ && action_link_->Execute()) && on_click_) on_click_(this);
    if (modal_result_ == 0) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) {
      dialog->done(modal_result_);
    } else if (auto* form = qobject_cast<TabcForm*>(window())) {
      form->SetModalResult(modal_result_);
      form->hide();
    }
  });
}

// ---- events

void TabcPicBtn::MouseEnter() {
  const auto& appActive = ToolbarButtonServices().appActive;
  if (mouse_in_control_ || !isEnabled() || QWidget::mouseGrabber() || (appActive && !appActive())) return;
  mouse_in_control_ = true;
  if (LooksDependOnHot()) repaint();
  if (sound_over_ >= 0 && sound_list_) PlaySound(sound_over_);
  if (on_mouse_enter_) GuardEntry(this, [this] { on_mouse_enter_(this); });
}

void TabcPicBtn::MouseLeave() {
  mouse_in_control_ = false;
  if (!isEnabled() || QWidget::mouseGrabber()) return;
  if (LooksDependOnHot()) repaint();
  if (on_mouse_leave_) GuardEntry(this, [this] { on_mouse_leave_(this); });
}

void TabcPicBtn::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  MouseEnter();
}

void TabcPicBtn::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  MouseLeave();
}

void TabcPicBtn::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && isEnabled() && sound_down_ >= 0 && sound_list_) PlaySound(sound_down_);
}

void TabcPicBtn::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
      update();
      break;
    case QEvent::PaletteChange:
      // New system colours: the images are built again.
      glyph_.ReleaseImages();
      update();
      break;
    default:
      break;
  }
  QPushButton::changeEvent(event);
}

void TabcPicBtn::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  WatchWindow();
  UpdateIsDefault();
  if (!images_built_) {
    // As the window is made, the image it shows first is built.
    images_built_ = true;
    GuardEntry(this, [this] { glyph_.CreateStateImage(isEnabled() ? tbsUp : tbsDisabled, palette()); });
  }
}

void TabcPicBtn::WatchWindow() {
  QWidget* w = window();
  if (w == watched_window_) return;
  if (watched_window_) watched_window_->removeEventFilter(this);
  watched_window_ = w != this ? w : nullptr;
  if (watched_window_) watched_window_->installEventFilter(this);
}

bool TabcPicBtn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_window_ && event->type() == QEvent::KeyPress && cancel_ && isVisible() && isEnabled()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click();
      return true;
    }
  }
  return QPushButton::eventFilter(watched, event);
}

// ---- painting

void TabcPicBtn::DrawButton(WinPainter& wp) {
  const TRect client{0, 0, width(), height()};
  const bool hot = isEnabled() && mouse_in_control_;
  const bool pressed = isDown();
  const bool focused = hasFocus();
  const TabcTBButtonState state = FaceState();
  // Tiles that cover the face leave nothing to fill.
  const bool covered =
      layout_ == ablGlyphTiled && glyph_.TransparentColor() == color_ && glyph_.Picture().Graphic() != nullptr;

  TWinFaceCanvas canvas(wp);
  TButtonFaceState face;
  face.fill = !covered;
  face.emphasised = is_default_ || focused;
  face.pressed = pressed;
  face.hot = hot;
  face.popup = popup_;
  DrawButtonFace(canvas, client, style_, color_, face);

  const int shift = pressed ? 1 : 0;
  const TRect area = Moved(TRect{1, 1, client.Right - 1, client.Bottom - 1}, shift, shift);
  const TRect tiles = Moved(client, shift, shift);
  const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
  const TPicGlyphLayout layout =
      CalcPicGlyphLayout(area, glyph_.GlyphSize(), text(), layout_, margin_, spacing_, rightToLeft,
                         [&wp](const QString& s, TRect& r, unsigned format) { wp.DrawText(s, r, format, QColor()); });
  if (layout_ == ablGlyphTiled) {
    glyph_.DrawTiled(wp.painter(), tiles, state, palette());
  } else {
    glyph_.DrawGlyph(wp.painter(), layout.glyphPos, state, palette());
  }
  DrawPicCaption(wp, text(), rightToLeft ? DT_RIGHT : 0, disabled_shadow_, text_style_, state, layout.textBounds,
                 wp.Color(clWindowText));

  // The frame again, over picture and caption.
  face.fill = false;
  face.hot = hot && !focused && !is_default_;
  DrawButtonFace(canvas, client, style_, color_, face);

  if (focused) {
    const TRect& t = layout.textBounds;
    const TRect focus = style_ == absWin31 ? TRect{t.Left - 2, t.Top - 1, t.Right + 2, t.Bottom + 1}
                                           : TRect{4, 4, client.Right - 4, client.Bottom - 4};
    wp.DrawFocusRect(focus);
  }
}

void TabcPicBtn::paintEvent(QPaintEvent*) {
  GuardEntry(this, [this] {
    QPainter p(this);
    p.setFont(font());
    WinPainter wp(p, palette());
    DrawButton(wp);
  });
}

}  // namespace tarv

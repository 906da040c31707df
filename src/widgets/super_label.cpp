/*
 * Paints a caption inside an optional flat or etched border and hands the keyboard to another
 * control through the caption's accelerator. Setters store a value and ask for a repaint only when
 * it changed; those that affect the accelerator also rebuild the shortcut. Painting goes
 * background, border, then text, with the text clipped to the band that TextBand computes.
 */
#include "widgets/super_label.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include "platform/qt/win_painter.h"

namespace tarv {
namespace {

// Counted in UTF-16 units. It limits only what Paint draws; caption_ keeps the full text, and the
// shortcut is taken from that.
constexpr qsizetype kMaxCaption = 255;

}  // namespace

TabcSuperLabel::TabcSuperLabel(QWidget* parent) : QWidget(parent) { resize(100, 25); }

void TabcSuperLabel::SetCaption(const QString& caption) {
  if (!StoreIfChanged(caption_, caption)) return;
  UpdateShortcut();
  update();
}

void TabcSuperLabel::SetAlignment(TAlignment alignment) { Store(alignment_, alignment); }
void TabcSuperLabel::SetVerticalAlignment(TabcVAlignment alignment) {
  Store(vertical_alignment_, alignment);
}
void TabcSuperLabel::SetTopMargin(std::uint8_t margin) { Store(top_margin_, margin); }
void TabcSuperLabel::SetLeftMargin(std::uint8_t margin) { Store(left_margin_, margin); }
void TabcSuperLabel::SetRightMargin(std::uint8_t margin) { Store(right_margin_, margin); }
void TabcSuperLabel::SetBottomMargin(std::uint8_t margin) { Store(bottom_margin_, margin); }
void TabcSuperLabel::SetBorderStyle(TBorderStyle style) { Store(border_style_, style); }
void TabcSuperLabel::SetCtl3D(bool on) { Store(ctl3d_, on); }
void TabcSuperLabel::SetBorderColor(TColor color) { Store(border_color_, color); }
void TabcSuperLabel::SetWordWrap(bool on) { Store(word_wrap_, on); }
void TabcSuperLabel::SetTransparent(bool on) { Store(transparent_, on); }

void TabcSuperLabel::SetShowAccelChar(bool on) {
  if (!StoreIfChanged(show_accel_char_, on)) return;
  UpdateShortcut();
  update();
}

void TabcSuperLabel::SetColor(TColor color) {
  // An equal colour still has to go through while parent_color_ is set, because writing it is what
  // ends the use of the parent's background.
  if (color == color_ && !parent_color_) return;
  color_ = color;
  parent_color_ = false;
  update();
}

void TabcSuperLabel::SetParentColor(bool on) { Store(parent_color_, on); }

void TabcSuperLabel::SetFocusControl(QWidget* control) {
  if (control == focus_control_) return;
  focus_control_ = control;
  UpdateShortcut();
}

// Rebuilds the shortcut from scratch, since its key comes from the caption: "&Name" gives Alt+N. A
// caption without a mnemonic leaves shortcut_ null.
void TabcSuperLabel::UpdateShortcut() {
  delete shortcut_;
  shortcut_ = nullptr;
  if (!focus_control_ || !show_accel_char_) return;
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (key.isEmpty()) return;
  shortcut_ = new QShortcut(key, this);
  connect(shortcut_, &QShortcut::activated, this, [this] {
    // Tested on each activation, as the control may have been disabled, hidden or destroyed since;
    // focus_control_ is a QPointer and turns null in the last case.
    if (isEnabled() && focus_control_ && focus_control_->isEnabled() && focus_control_->isVisible()) {
      focus_control_->setFocus(Qt::ShortcutFocusReason);
    }
  });
}

QColor TabcSuperLabel::Background(const WinPainter& wp) const {
  if (parent_color_ && parentWidget()) {
    return parentWidget()->palette().color(QPalette::Active, parentWidget()->backgroundRole());
  }
  return wp.Color(color_);
}

// A 100 by 25 label with an etched border and the default margins gives left 2, top 4, right 98,
// bottom 23.
TRect TabcSuperLabel::TextBand() const {
  TRect r{0, 0, width(), height()};
  int b = 0;
  int f = 0;
  if (border_style_ == bsSingle) {
    f = 1;
    if (ctl3d_) {
      b = 2;
      r.Right -= 1;
      r.Bottom -= 1;
    } else {
      b = 1;
    }
  }
  TRect t{r.Left + b + left_margin_, r.Top + b + top_margin_, r.Right - right_margin_ - f,
          r.Bottom - f - bottom_margin_};
  // Margins can add up to more than the label's size; the band then collapses to empty and Paint
  // draws no text.
  if (t.Right < t.Left) t.Right = t.Left;
  if (t.Bottom < t.Top) t.Bottom = t.Top;
  return t;
}

void TabcSuperLabel::Paint(WinPainter& wp) const {
  const int w = width();
  const int h = height();
  const QString text = caption_.left(kMaxCaption);
  if (!transparent_) wp.FillRect({0, 0, w, h}, Background(wp));
  if (border_style_ == bsSingle) {
    if (ctl3d_) {
      // The highlight goes first, one pixel down and right, so that the shadow frame wins where
      // the two cross.
      wp.FrameRect({1, 1, w, h}, wp.Color(clBtnHighlight));
      wp.FrameRect({0, 0, w - 1, h - 1}, wp.Color(clBtnShadow));
    } else {
      wp.FrameRect({0, 0, w, h}, wp.Color(border_color_));
    }
  }

  const TRect band = TextBand();
  if (band.IsEmpty()) return;
  const QColor ink = isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText)
                                 : wp.Color(clGrayText);
  unsigned flags = DT_EXPANDTABS;
  if (word_wrap_) flags |= DT_WORDBREAK;
  if (!show_accel_char_) flags |= DT_NOPREFIX;

  TRect t = band;
  if (vertical_alignment_ != vaTop) {
    // An empty text measures as a blank so that it still has a line's height.
    const bool blank = text.isEmpty() || (show_accel_char_ && text == QStringLiteral("&"));
    // Measured on a copy, because DT_CALCRECT rewrites the rectangle and t must keep the band's
    // width.
    TRect calc = t;
    const int textHeight = wp.DrawText(blank ? QStringLiteral(" ") : text, calc, flags | DT_CALCRECT, ink);
    const int oldBottom = t.Bottom;
    t.Bottom = t.Top + textHeight;
    // In a band from 4 to 23, text 13 high leaves a shift of 6: bottom alignment draws at 10 to
    // 23, centred at 7 to 20. Text taller than the band gives a negative shift and starts above
    // it.
    int shift = oldBottom - t.Bottom;
    if (vertical_alignment_ == vaCenter) shift /= 2;
    t.Top += shift;
    t.Bottom += shift;
  }
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (alignment_ == taCenter) flags |= DT_CENTER;

  QPainter& p = wp.painter();
  p.save();
  // Needed because t may reach outside the band. Intersecting keeps a clip the painter already
  // had.
  p.setClipRect(ToQRect(band), Qt::IntersectClip);
  wp.DrawText(text, t, flags, ink);
  p.restore();
}

void TabcSuperLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  WinPainter wp(p, palette());
  Paint(wp);
}

}  // namespace tarv

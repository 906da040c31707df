/*
 * Measures and paints hint text through one routine, RunHint, so both follow the same layout code.
 * ActivateHint measures, stores the text and its size, then places and shows the window;
 * paintEvent draws from those stored values.
 */
#include "grid/hint_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "grid/core/html_render.h"
#include "platform/qt/qt_color.h"

namespace tarv::grid {
namespace {

constexpr int kMaxHintWidth = 1008;

// Lays the hint out (or draws it) in r; answers its size.
TGridSize RunHint(QPainter& painter, QtHtmlMeasurer& measurer, const TFont& font, const std::string& text,
                  const TRect& r, bool measureOnly) {
  QtHtmlCanvas canvas(painter, measurer, nullptr, QGuiApplication::palette());
  canvas.Font = font;
  std::string anchor, id, value, type;
  int w = 0;
  int h = 0;
  TRect control{};
  DrawHtmlCellText(canvas, text, r, nullptr, 0, 0, 1, false, measureOnly, true, true, false, clBlue,
                   RGBColor(128, 128, 128), anchor, w, h, control, id, value, type, nullptr, nullptr);
  return {w, h};
}

}  // namespace

THTMLHintWindow::THTMLHintWindow(QWidget* owner, const QFont& base)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      measurer_(base) {
  setObjectName(QStringLiteral("THTMLHintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  Font.Name = base.family().toStdString();
  // pointSize() is -1 for a font sized in pixels, hence the fallback.
  Font.Size = base.pointSize() > 0 ? base.pointSize() : 8;
}

TRect THTMLHintWindow::CalcHintRect(int maxWidth, const std::string& hint) {
  // Measuring needs an active painter but draws nothing that is kept, so one shared pixel is
  // enough.
  static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  const TGridSize size = RunHint(painter, measurer_, Font, hint, {0, 0, maxWidth, 65535}, true);
  return {0, 0, size.Width, size.Height};
}

void THTMLHintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  const TRect text = CalcHintRect(kMaxHintWidth, hint);
  textWidth_ = text.Right;
  textHeight_ = text.Bottom;
  text_ = hint;
  QRect place(rect.Left, rect.Top, textWidth_ + 16, textHeight_ + 4);
  const QScreen* screen = QGuiApplication::screenAt(place.topLeft());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->geometry();
    // QRect's right() is the last pixel inside: on a screen from 0 to 1919, a window ending past
    // 1917 is moved to end there, leaving 2 pixels free.
    if (place.right() + 1 > area.right() + 1 - 2) place.moveRight(area.right() - 2);
    if (place.bottom() + 1 > area.bottom() + 1 - 2) place.moveBottom(area.bottom() - 2);
  }
  setGeometry(place);
  show();
  raise();
  update();
}

// Does not measure again: the window and the stored text size stay as the last ActivateHint left
// them.
void THTMLHintWindow::SetText(const std::string& text) {
  text_ = text;
  update();
}

void THTMLHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(Color));
  const int w = width();
  const int h = height();
  p.setPen(ToQColor(cl3DLight));
  p.drawLine(0, h - 1, 0, 0);
  p.drawLine(0, 0, w - 1, 0);
  p.setPen(ToQColor(cl3DDkShadow));
  p.drawLine(w - 1, 0, w - 1, h - 1);
  p.drawLine(w - 1, h - 1, 0, h - 1);
  // For a text of 200 by 30 the window is 216 by 34, so top is 2 and the text gets 208 pixels of
  // width, 8 more than measured.
  const int top = (h - textHeight_) / 2;
  RunHint(p, measurer_, Font, text_, {4, top, w - 4, top + textHeight_}, false);
}

}  // namespace tarv::grid

/*
 * Paints two small marker widgets: an arrow whose shape comes from a window mask, and a caption
 * box with an optional gradient and bevel. Both start hidden and let mouse events pass to what
 * lies beneath, so their user has to place, fill and show them.
 */
#include "grid/drop_markers.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <algorithm>

#include "grid/ext_string_grid.h"
#include "platform/qt/qt_color.h"

namespace tarv::grid {

std::array<QPoint, 7> TArrowWindow::ArrowPoints(int direction) {
  static const std::array<QPoint, 7> kPoints[4] = {
      {{{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}}},
      {{{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}}},
      {{{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}}},
      {{{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}}},
  };
  // Out-of-range directions are clamped: -1 gives the up arrow and 7 the left one.
  return kPoints[std::clamp(direction, 0, 3)];
}

TArrowWindow::TArrowWindow(QWidget* parent, int direction) : QWidget(parent), direction_(direction) {
  setObjectName(QStringLiteral("TArrowWindow"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const std::array<QPoint, 7> points = ArrowPoints(direction);
  const QPolygon outline(QList<QPoint>(points.begin(), points.end()));
  // The outlines reach coordinate 10 on both axes, so the window needs 11 pixels each way.
  resize(11, 11);
  setMask(QRegion(outline, Qt::WindingFill));
  hide();
}

void TArrowWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The whole square is filled; the mask set in the constructor leaves only the arrow visible.
  p.fillRect(rect(), QColor(0, 255, 0));
}

TPopupButton::TPopupButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TPopupButton"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void TPopupButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, ToQColor(clBtnFace));
  if (GradFrom != clNone) {
    TExtStringGrid::DrawGradient(p, ToQColor(GradFrom), ToQColor(GradTo), false,
                                 {0, 0, all.width(), all.height()}, 64);
  }
  if (!Flat) {
    const int r = all.width() - 1;
    const int b = all.height() - 1;
    p.setPen(Qt::white);
    p.drawLine(0, b, 0, 0);
    p.drawLine(0, 0, r, 0);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r, 0, r, b);
    p.drawLine(r, b, 0, b);
  }
  // The text gets 4 pixels less than the box; max keeps a very narrow box from giving a negative
  // width.
  const QString text =
      p.fontMetrics().elidedText(QString::fromStdString(Caption), Qt::ElideRight, std::max(all.width() - 4, 0));
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(all, Qt::AlignCenter, text);
}

}  // namespace tarv::grid

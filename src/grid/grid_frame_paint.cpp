// Painting around the cells: the flat frame of the flat looks, the lines of a column
// being sized, and the repaint that keeps a fixed background picture in place.
#include <QPainter>
#include <algorithm>

#include "grid/ext_string_grid.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {

void TExtStringGrid::DrawFlatFrame() {
  if (UpdateCount() > 0 || Flat || frameShape() == QFrame::NoFrame) return;
  if (Look != glSoft && Look != glQBX && Look != glXP) return;
  QPainter p(this);
  WinPainter wp(p, palette());
  const int w = width();
  const int h = height();
  const QColor grey(128, 128, 128);
  auto ring = [&](int in, const QColor& c) {
    wp.MoveTo(in, h - in);
    wp.LineTo(in, in, c);
    wp.LineTo(w - 1 - in, in, c);
    wp.LineTo(w - 1 - in, h - 1 - in, c);
    wp.LineTo(in, h - 1 - in, c);
  };
  // With a one-pixel frame the cells cover the inner ring: the grey line takes the
  // outer one, so that the grid keeps a visible border.
  if (frameWidth() < 2) {
    ring(0, grey);
    return;
  }
  ring(1, grey);
  if (QWidget* parent = parentWidget()) ring(0, parent->palette().color(parent->backgroundRole()));
}

void TExtStringGrid::RepaintFixedBackground(int dx, int dy) {
  if (backGroundPixmap_.isNull() || BackGround.Display != bdFixed) return;
  // The scrolled pixels carry the picture away: its place and where it went.
  const QRect picture(BackGround.Left, BackGround.Top, backGroundPixmap_.width(), backGroundPixmap_.height());
  viewport()->update(picture);
  viewport()->update(picture.translated(dx, dy));
}

}  // namespace tarv::grid

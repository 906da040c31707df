#pragma once
// Small drawing routines the grid shares: glyphs with a key colour, progress bars and
// pies, the combo button and the error underline. GDI conventions as in WinPainter
// (fills exclude the right and bottom edge, lines their end point).
#include <QColor>
#include <QString>

#include "platform/rect.h"

class QImage;
class QPainter;
class QWidget;

namespace tarv::grid {

class ThemeStyle;

// Copies the bitmap to r's top-left at its own size, every pixel of its pixel
// (0, 0)'s colour replaced by `back`.
void DrawBitmapTransparent(QPainter& painter, const QImage& bitmap, const QColor& back, const TRect& r);
// The same with a glyph of the grid's resources (":/grid/<name>.png").
void DrawResourceBitmap(QPainter& painter, const QColor& back, const TRect& r, const char* name);
// A bar of `percent` in r less the margins, its value and "%" centred in the
// painter's font: the filled part in `fill` with the text in `textFill`, the rest in
// `back` with the text in `textBack`; a black frame around, and one in `cellBrush`
// (the cell's background) around that. Fills outside 0 .. 100 stop at the ends.
void DrawProgressBar(QPainter& painter, TRect r, const QColor& fill, int marginY, int marginX, int percent,
                     const QColor& textBack, const QColor& back, const QColor& textFill, const QColor& cellBrush);
// A grey-rimmed disc on `brush` with a slice of `percent` from twelve o'clock,
// clockwise, in `slice`. 0 shows no slice, 100 (or more) the whole disc.
void DrawProgressPie(QPainter& painter, const TRect& r, const QColor& brush, const QColor& slice, int percent);
// The drop-down button at the right of r: themed through `theme` when given, else
// the platform's flat combo button.
void DrawComboButton(QPainter& painter, QWidget& widget, const TRect& r, const ThemeStyle* theme);
// A red zigzag under `length` characters of a one-line text from character `from`,
// the text starting at r's top-left in the painter's font.
void DrawErrorUnderline(QPainter& painter, const QString& text, int length, int from, int textHeight,
                        const TRect& r);

}  // namespace tarv::grid

#pragma once
// Drawing routines shared by the components, on QImage. Bevels of one-pixel rings are
// WinPainter::DrawBevelRings. Pixels are compared exactly as 32-bit values, so the
// device and the exact forms of the colour mask are the same routine here.
#include <QImage>
#include <QList>
#include <QPalette>
#include <QRgb>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"

namespace tarv {

// Bits per pixel of the screen (32 when there is none).
int DisplayBitsPerPixel();
bool IsPaletteDisplay();

// Every pixel becomes the grey whose three components equal its red component;
// alpha is kept. An indexed image has its colour table converted.
void MakeGreyscale(QImage& bitmap);

// A 1-bit mask of w x h (rows padded to 4 bytes; colour 0 black, 1 white) whose
// white pixels are those of the source area at (s.Left, s.Top) whose colour equals
// one of `colors`. -1 stands for the colour of the source's bottom-left pixel;
// system colours are taken from `palette`; clNone and clDefault match nothing.
// Pixels outside the source match nothing; an empty source gives a black mask.
// Null when w or h is not positive.
QImage CreateColorMaskExact(const QImage& source, const TRect& s, const std::vector<TColor>& colors,
                            int w, int h, const QPalette& palette);
QImage CreateColorMaskExact(const QImage& source, const TRect& s, const std::vector<TColor>& colors,
                            int w, int h);
QImage CreateColorMask(const QImage& source, const TRect& s, const std::vector<TColor>& colors, int w,
                       int h);

// Paints `color` onto dest at (r.Left, r.Top), w x h, where the mask is white; the
// other pixels stay. clNone paints nothing.
void DrawMasked(const QImage& mask, QImage& dest, const TRect& r, TColor color, int w, int h,
                const QPalette& palette);
void DrawMasked(const QImage& mask, QImage& dest, const TRect& r, TColor color, int w, int h);

// Deep copies: the pixels and the colour table.
QImage CopyBitmapDIB(const QImage& source);
QList<QRgb> CopyPalette(const QList<QRgb>& palette);

}  // namespace tarv

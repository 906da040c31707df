#pragma once
// Drawing with the conventions of the Windows look, on any QPainter: one-pixel lines
// leave out their end point, rectangle fills and frames leave out the right and
// bottom edges, bevels are rings of one-pixel lines, and text is laid out as the
// platform's DrawText lays it out (top-aligned lines of the font's height, "&"
// prefixes, tab stops every eight average characters). Antialiasing is switched off
// for shapes, so drawings on a QImage are pixel-exact. Colours are already resolved
// (see Color); system colours come from the palette given at construction.
#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

#include "platform/color.h"
#include "platform/rect.h"

class QPainter;

namespace tarv {

// Edge sets: of a bevel, of DrawEdge.
inline constexpr unsigned BF_LEFT = 0x1;
inline constexpr unsigned BF_TOP = 0x2;
inline constexpr unsigned BF_RIGHT = 0x4;
inline constexpr unsigned BF_BOTTOM = 0x8;
inline constexpr unsigned BF_RECT = 0xF;
inline constexpr unsigned BF_MIDDLE = 0x800;   // fill the inside with the button face
inline constexpr unsigned BF_SOFT = 0x1000;    // the softer button look
inline constexpr unsigned BF_ADJUST = 0x2000;  // the rectangle comes back inside the edge
inline constexpr unsigned BF_FLAT = 0x4000;    // rings in one colour: shadow outside, face inside
inline constexpr unsigned BF_MONO = 0x8000;    // rings in one colour: window frame outside, window inside

// Borders of DrawEdge: one ring of one pixel each.
inline constexpr unsigned BDR_RAISEDOUTER = 0x1;
inline constexpr unsigned BDR_SUNKENOUTER = 0x2;
inline constexpr unsigned BDR_RAISEDINNER = 0x4;
inline constexpr unsigned BDR_SUNKENINNER = 0x8;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// DrawFrameControl: the push-button kind, the combo box's drop-down arrow and the
// caption's close button.
inline constexpr unsigned DFC_CAPTION = 1;
inline constexpr unsigned DFC_SCROLL = 3;
inline constexpr unsigned DFC_BUTTON = 4;
inline constexpr unsigned DFCS_CAPTIONCLOSE = 0x0;
inline constexpr unsigned DFCS_SCROLLCOMBOBOX = 0x5;
inline constexpr unsigned DFCS_BUTTONPUSH = 0x10;
inline constexpr unsigned DFCS_INACTIVE = 0x100;
inline constexpr unsigned DFCS_PUSHED = 0x200;
inline constexpr unsigned DFCS_ADJUSTRECT = 0x2000;
inline constexpr unsigned DFCS_FLAT = 0x4000;

// DrawCaption flags.
inline constexpr unsigned DC_ACTIVE = 0x1;
inline constexpr unsigned DC_SMALLCAP = 0x2;
inline constexpr unsigned DC_TEXT = 0x8;
inline constexpr unsigned DC_GRADIENT = 0x20;

// DrawText formats.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;  // with DT_SINGLELINE only
inline constexpr unsigned DT_BOTTOM = 0x8;   // with DT_SINGLELINE only
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

QRect ToQRect(const TRect& r);

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), the end point left
// out, as LineTo sets them; empty when the two points are the same. Callers keep the
// line to a reasonable length.
QPolygon LinePixels(int x0, int y0, int x1, int y1);
// The same pixels as runs along a row or a column, appended to `runs`: a painter
// draws them as short lines of a one-pixel pen, far fewer calls than points.
void AppendLineRuns(QList<QLine>& runs, int x0, int y0, int x1, int y1);
// Images, pixmaps and widgets: devices whose pixels the platform rules fix.
bool IsRasterDevice(const QPainter& p);
TRect ToTRect(const QRect& r);

class WinPainter {
 public:
  WinPainter(QPainter& painter, const QPalette& palette);

  QPainter& painter() const { return painter_; }
  const QPalette& palette() const { return palette_; }
  QColor Color(TColor c, const QColor& ownerColor = QColor()) const;

  // One-pixel lines from the current position; the end point is not drawn and
  // becomes the current position.
  void MoveTo(int x, int y);
  void LineTo(int x, int y, const QColor& color);
  void SetPixel(int x, int y, const QColor& color);

  // Pixels Left to Right - 1 and Top to Bottom - 1; nothing for an empty rectangle.
  void FillRect(const TRect& r, const QBrush& brush);
  // A one-pixel frame on the border of that area.
  void FrameRect(const TRect& r, const QBrush& brush);

  // `width` one-pixel rings inward on the edges in `edges` (BF_LEFT ...): left and
  // top in `topLeft`, right and bottom in `bottomRight`, which also takes the
  // top-right and bottom-left corners. r comes back shrunk by `width` on every side,
  // whatever edges were drawn. Rings that would lie wholly outside r (a width beyond
  // its larger side) are left out.
  void DrawBevelRings(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width,
                      unsigned edges);
  // DrawBevelRings on all four edges.
  void Frame3D(TRect& r, const QColor& topLeft, const QColor& bottomRight, int width);

  // The 3-D edge `edge` (BDR_ and EDGE_ values) on the sides in `flags` (BF_ values):
  // the outer ring on the border of r, the inner ring one pixel inside it (a lone
  // inner ring lies on the border). r changes only with BF_ADJUST.
  void DrawEdge(TRect& r, unsigned edge, unsigned flags);

  // A push button's frame and face (DFC_BUTTON with DFCS_BUTTONPUSH): the soft raised
  // edge, sunken when DFCS_PUSHED, in one colour with DFCS_FLAT, the face filled.
  // DFCS_INACTIVE leaves the frame as it is (it greys only a content). With
  // DFCS_ADJUSTRECT r comes back inside the frame. False, drawing nothing, for the
  // kinds not built here. The combo box's arrow (DFC_SCROLL with DFCS_SCROLLCOMBOBOX)
  // is that button with a down-pointing triangle in its middle, moved one pixel right
  // and down when pushed, greyed with DFCS_INACTIVE. DFC_CAPTION with
  // DFCS_CAPTIONCLOSE: the same button face with the close cross, shifted a pixel
  // down and right while pushed.
  bool DrawFrameControl(TRect& r, unsigned type, unsigned state);

  // A caption bar: the active or inactive caption colour (DC_ACTIVE), running into
  // its gradient colour from left to right with DC_GRADIENT; with DC_TEXT the text,
  // as given, one line, vertically centred, 2 pixels from the left, clipped to r,
  // in the caption text colour of the state.
  void DrawCaption(const TRect& r, const QString& text, unsigned flags);

  // The dotted focus rectangle: every second pixel of r's border inverted, starting
  // at the top-left corner; drawing it twice restores the pixels.
  void DrawFocusRect(const TRect& r);

  // Width of one line of text and the font's height (no prefix or tab handling).
  QSize TextExtent(const QString& text) const;

  // Draws `text` into r (clipped to it) in `color`, with the DT_ formats: alignment,
  // DT_VCENTER and DT_BOTTOM for a single line, DT_SINGLELINE, DT_WORDBREAK,
  // DT_EXPANDTABS, DT_NOPREFIX ("&x" underlines x, "&&" is "&"). With DT_CALCRECT
  // nothing is drawn: r's right and bottom come back bounding the text. Returns the
  // text's height (for a single line with DT_VCENTER or DT_BOTTOM, the distance from
  // r's top to the text's bottom).
  int DrawText(const QString& text, TRect& r, unsigned flags, const QColor& color);

 private:
  void Line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const QColor& color);
  void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const QBrush& brush);

  QPainter& painter_;
  QPalette palette_;
  int x_ = 0;
  int y_ = 0;
  // The pixels of the last sloped line: kept, so that a pass of many lines
  // allocates once.
  QPolygon points_;
};

}  // namespace tarv

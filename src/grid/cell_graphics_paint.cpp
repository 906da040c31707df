// The graphics of cells other than check boxes and radio groups: progress bars and
// pies, comment marks, buttons, rotated text, nodes and tree lines; and the cell
// borders the handlers ask for.
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <memory>

#include "grid/core/view_sizing.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_drawing.h"
#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "platform/rounding.h"

namespace tarv::grid {
namespace {

// A line in a pen of any width and style, its end point left out as GDI does.
void PenLine(QPainter& p, const QPen& pen, int x0, int y0, int x1, int y1) {
  // A line without length must stop here, or the end-point step below would stretch it to a second
  // pixel.
  if (pen.style() == Qt::NoPen || (x0 == x1 && y0 == y1)) return;
  QPen q = pen;
  // Qt's default square cap would extend the line by half the pen width beyond each end.
  q.setCapStyle(Qt::FlatCap);
  // Qt treats width 0 as a cosmetic pen that ignores the painter's scaling; width 1 scales with
  // the rest of the cell.
  if (q.width() < 1) q.setWidth(1);
  if (x0 == x1) y1 += y1 > y0 ? -1 : 1;
  if (y0 == y1) x1 += x1 > x0 ? -1 : 1;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(q);
  p.drawLine(x0, y0, x1, y1);
  p.restore();
}

// The mask clears the alpha bits that the complement flips, and fromRgb gives an opaque colour
// anyway. Navy (0, 0, 128) becomes (255, 255, 127).
QColor Inverted(const QColor& c) { return QColor::fromRgb(~c.rgb() & 0xFFFFFF); }

}  // namespace

void TExtStringGrid::SetCellBitmap(TCellGraphic& graphic, const QImage& bitmap) {
  // The graphic gets a QImage object of its own. Copying one shares the pixels until either side
  // is modified, so this is cheap even for a large bitmap.
  graphic.CellBitmap = std::make_shared<QImage>(bitmap);
  graphic.CellCreated = true;
}

const QImage* TExtStringGrid::CellBitmapImage(const TCellGraphic& graphic) {
  // The cast checks nothing: CellBitmap must be null or hold a QImage, as SetCellBitmap stores it.
  // Null stays null, and callers test for it.
  return static_cast<const QImage*>(graphic.CellBitmap.get());
}

// The level is read from the properties of column 0, whichever column is being drawn. A row
// without properties counts as level 0; at level 2 with a NodeIndent of 12 the result is 24.
int TExtStringGrid::GetCellIndent(int row) const {
  if (!HasNodes()) return 0;
  const TCellProperties* p = PeekCellProperties(0, row);
  return p ? p->NodeLevel * CellNode.NodeIndent() : 0;
}

void TExtStringGrid::DrawCellBorders(WinPainter& wp, int col, int row, TRect r) {
  // Without the handler no cell has borders (and no pen is made per cell).
  if (!OnGetCellBorder) return;
  QPainter& p = wp.painter();
  // The handlers are given the real column, not the displayed one, so their answer follows a
  // column that has been moved or whose neighbours are hidden.
  const int real = DisplayToRealColumn(col);
  QPen pen(Qt::black, 1);
  TCellBorders borders = 0;
  GetCellBorder(real, row, pen, borders);
  if (borders == 0) return;
  // Each side starts as a copy of the common pen, so that OnGetCellBorderProp can change one side
  // alone. Note that this handler takes the row before the column, the reverse of GetCellBorder.
  QPen left = pen, top = pen, right = pen, bottom = pen;
  if (OnGetCellBorderProp) OnGetCellBorderProp(row, real, left, top, right, bottom);
  // Half the common pen's width, rounded up: widths 1 and 2 give 1, width 3 gives 2. Pens changed
  // per side by the handler have no influence on it.
  const int h = (std::max(pen.width(), 1) + 1) / 2;
  if (Options & goVertLine) {
    r.Left += h;
    r.Right -= h;
  }
  if (Options & goHorzLine) {
    r.Top += h;
    r.Bottom -= h;
  }
  // The left line stands one pixel outside the inset rectangle, the right one on its last pixel.
  // For a cell from x 10 to 50 with vertical grid lines and a pen of width 1, the inset gives 11
  // to 49 and the lines fall on 10 and 48.
  if (borders & cbLeft) PenLine(p, left, r.Left - 1, r.Top, r.Left - 1, r.Bottom);
  if (borders & cbRight) PenLine(p, right, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
  if (borders & cbTop) PenLine(p, top, r.Left, r.Top, r.Right, r.Top);
  if (borders & cbBottom) PenLine(p, bottom, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
}

void TExtStringGrid::DrawTreeLines(WinPainter& wp, int row, const TRect& r) {
  if (!CellNode.ShowTree() || row < FixedRows()) return;
  const QColor silver(192, 192, 192);
  // `r.Left` is where the row's indented text starts, so the row's own branch stands half an
  // indent to the left of it.
  const int x0 = r.Left - CellNode.NodeIndent() / 2;
  const int m = r.Top + r.Height() / 2;
  const TCellProperties* p = PeekCellProperties(0, row);
  const int level = p ? p->NodeLevel : 0;
  auto line = [&](int xa, int ya, int xb, int yb) {
    wp.MoveTo(xa, ya);
    wp.LineTo(xb, yb, silver);
  };
  if (level > 0) line(x0, m, r.Right, m);
  const int kind = GetTreeLineKind(row);
  // Kind 1 ends the branch at the middle of the row, where the horizontal line meets it; kind 2
  // carries it on through to the rows below. Any other kind draws no branch at this level.
  if (kind == 1) line(x0, r.Top, x0, m);
  if (kind == 2) line(x0, r.Top, x0, r.Bottom + 4);
  // One vertical for each outer level, an indent further left each time. With `r.Left` 60, an
  // indent of 20 and level 2, x0 is 50 and the verticals stand at 30 and 10.
  for (int k = 1; k <= level; ++k) {
    const int x = x0 - CellNode.NodeIndent() * k;
    line(x, r.Top, x, r.Bottom + 4);
  }
}

void TExtStringGrid::DrawNode(WinPainter& wp, int row, const TRect& r, const TCellGraphic& g, const QColor& brush) {
  // The cell's unindented left is client x 0 of column 0; the node sits one indent
  // left of where the row's text starts.
  const int left = r.Left - CellNode.NodeIndent();
  const bool contracted = g.CellBoolean;
  const TNodeType type = CellNode.NodeType();
  // An expanded node gets a stem down to the bottom of its row, to join the lines of the rows
  // under it; a contracted one has nothing to join.
  if (CellNode.ShowTree() && row >= FixedRows() && !contracted) {
    const int x = left + CellNode.NodeIndent() / 2 - (FixedCols() > 0 ? 1 : 0);
    wp.MoveTo(x, r.Top + 6);
    wp.LineTo(x, r.Bottom, QColor(192, 192, 192));
  }
  // Paints only a raised panel and does not return: the small box at the end of the method is
  // drawn on top of it.
  if (type == cn3D) {
    TRect box{left, r.Top, r.Right, r.Bottom};
    wp.FillRect(box, Q(CellNode.Color));
    wp.Frame3D(box, Qt::white, QColor(128, 128, 128), 1);
  }
  if (type == cnLeaf) {
    DrawResourceBitmap(wp.painter(), brush, {left, r.Top + 2, r.Right, r.Bottom + 2},
                       contracted ? "ESGLEAFCLOSE" : "ESGLEAFOPEN");
    return;
  }
  if (type == cnXP) {
    DrawResourceBitmap(wp.painter(), brush, {left + 4, r.Top + 6, r.Right + 4, r.Bottom + 6},
                       contracted ? "XPNODEC" : "XPNODEO");
    return;
  }
  const QImage& expand = CellNodeGlyphs.ExpandGlyph;
  const QImage& contract = CellNodeGlyphs.ContractGlyph;
  // Both glyphs must be present. If one is missing, the node falls through to the plain box below
  // instead of vanishing in one of its two states.
  if (type == cnGlyph && !expand.isNull() && !contract.isNull()) {
    DrawBitmapTransparent(wp.painter(), contracted ? contract : expand, brush, {left, r.Top, r.Right, r.Bottom});
    return;
  }
  const int x = left + 4;
  // Centres the eight-pixel box in the row: a height of 20 puts it 6 pixels down. A row lower than
  // the box starts it at the top edge instead of above it.
  const int y = r.Top + std::max(0, r.Height() - 8) / 2;
  if (type == cnFlat) {
    const QColor ink = Q(CellNode.NodeColor);
    wp.FillRect({x - 1, y - 1, x + 9, y + 9}, Q(CellNode.Color));
    wp.FrameRect({x - 1, y - 1, x + 9, y + 9}, ink);
    wp.MoveTo(x + 1, y + 3);
    wp.LineTo(x + 6, y + 3, ink);
    // The horizontal stroke is already drawn and reads as a minus; the vertical one makes it a
    // plus for a contracted node.
    if (contracted) {
      wp.MoveTo(x + 3, y + 1);
      wp.LineTo(x + 3, y + 6, ink);
    }
    return;
  }
  wp.FillRect({x, y, x + 8, y + 8}, Q(CellNode.Color));
  TRect edge{x - 1, y - 1, x + 9, y + 9};
  wp.DrawEdge(edge, contracted ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT | BF_SOFT);
}

void TExtStringGrid::DrawCellGraphic(WinPainter& wp, int col, int row, const TRect& r,
                                     const TCellDrawColors& colors, const TCellGraphicLayout& layout,
                                     const TextResult& text) {
  TCellGraphic& g = *layout.Graphic;
  QPainter& painter = wp.painter();
  const int real = DisplayToRealColumn(col);
  const int w = layout.Width;
  const int h = layout.Height;
  // The room the text takes with its margins: a width of 30 gives 34, and no text gives 2. The
  // placements before and after the text use it.
  const int t = text.width + 2 + (text.width > 0 ? 2 : 0);
  int x = r.Left + 1;
  switch (g.CellHAlign) {
    case haRight: x = r.Right - 1 - w; break;
    // A graphic as wide as the cell or wider starts at the left margin, so that its beginning
    // stays visible.
    case haCenter: x = w < r.Width() ? r.Left + (r.Width() - w) / 2 : r.Left + 1; break;
    case haBeforeText:
      // When the text is not left-aligned, the graphic goes directly before it: with the right
      // edge at 100, a text of 30 and a graphic of 16, x is 100 - 34 - 16 = 50. The maximum keeps
      // it from passing the left margin.
      x = colors.HAlign == taLeftJustify ? r.Left + 1 : std::max(r.Right - t - w, r.Left + 1);
      break;
    case haAfterText: x = colors.HAlign == taRightJustify ? r.Right - 1 - w : r.Left + t; break;
    case haFull: x = r.Left; break;
    default: break;
  }
  int y = r.Top + 1;
  switch (g.CellVAlign) {
    case vaBottom: y = r.Bottom - 1 - h; break;
    case vaCenter: y = h < r.Height() ? r.Top + (r.Height() - h) / 2 : r.Top + 1; break;
    case vaUnderText: y = r.Bottom - h; break;
    case vaFull: y = r.Top; break;
    default: break;
  }
  const QColor brush = Q(colors.Brush.Color);
  switch (g.CellType) {
    case ctProgress: {
      const int value = GetInt(real, row);
      const TControlStyle look = ControlLook.ControlStyle;
      if ((look == csWinXP || look == csTheme) && IsWinXP && ControlLook.ProgressXP) {
        TRect bar{r.Left + ControlLook.ProgressMarginX, r.Top + ControlLook.ProgressMarginY,
                  r.Right - ControlLook.ProgressMarginX, r.Bottom - ControlLook.ProgressMarginY};
        theme_->DrawThemeBackground(painter, "Progress", 1, 0, ToQRect(bar));
        bar = {bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2};
        // The value is a percentage of the inner width, kept between empty and full: 25 of 50
        // pixels' width is 12.5 and rounds to 12, while 150 fills the bar. The upper limit is held
        // at 0 or more because std::clamp needs its limits in order, and a narrow cell makes the
        // width negative.
        const int reach = std::clamp(static_cast<int>(RoundHalfEven(value * bar.Width() / 100.0)), 0,
                                     std::max(bar.Width(), 0));
        bar.Right = bar.Left + reach;
        if (!bar.IsEmpty()) theme_->DrawThemeBackground(painter, "Progress", 3, 1, ToQRect(bar));
        break;
      }
      const QColor fill = Q(g.CellColor == clNone ? clHighlight : g.CellColor);
      const QColor back = Q(g.CellColorTo == clNone ? clWindow : g.CellColorTo);
      // In a progress cell CellBoolean says that CellIndex and CellAngle carry colours of their
      // own rather than an index and an angle. Without it, the inverted bar colours are used for
      // contrast.
      const QColor overFill = g.CellBoolean ? Q(g.CellIndex) : Inverted(fill);
      const QColor overBack = g.CellBoolean ? Q(g.CellAngle) : Inverted(back);
      painter.setFont(ToQFont(colors.Font));
      DrawProgressBar(painter, r, fill, ControlLook.ProgressMarginY, ControlLook.ProgressMarginX, value, overBack,
                      back, overFill, brush);
      break;
    }
    case ctProgressPie:
      // The size is fixed at 20 by 20 whatever the layout says, and the amount comes from
      // CellAngle, not from the cell's number as for the bar.
      DrawProgressPie(painter, {x, y, x + 20, y + 20}, brush, Q(g.CellColor == clNone ? clHighlight : g.CellColor),
                      g.CellAngle);
      break;
    case ctComment:
      if (CommentColor != clNone) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Q(CommentColor));
        painter.setBrush(Q(CommentColor));
        const QPoint mark[3] = {{r.Right - 7, r.Top + 1}, {r.Right - 2, r.Top + 1}, {r.Right - 2, r.Top + 6}};
        painter.drawPolygon(mark, 3);
        painter.restore();
      }
      break;
    case ctButton:
    case ctBitButton: {
      // Painting records the button's offset inside the cell, x in the low 16 bits and y above
      // them: 5 across and 3 down give 5 + 3 * 65536 = 196613. The value is therefore current only
      // once the cell has been drawn.
      g.CellValue = static_cast<double>((x - r.Left) | ((y - r.Top) << 16));
      const bool pressed = g.CellBoolean || (PressedControlCell.x() == real && PressedControlCell.y() == row);
      TRect b{x, y, x + w, y + h};
      if (IsWinXP && theme_->IsThemeActive()) {
        theme_->DrawThemeBackground(painter, "button", 1, pressed ? 3 : 1, ToQRect(b));
      } else {
        unsigned state = DFCS_BUTTONPUSH;
        if (ControlLook.FlatButton) state |= DFCS_FLAT;
        if (pressed) state |= DFCS_PUSHED;
        TRect frame = b;
        wp.DrawFrameControl(frame, DFC_BUTTON, state);
      }
      const int in = pressed ? 3 : 2;
      b = {b.Left + in, b.Top + in, b.Right - in, b.Bottom - in};
      const QImage* bitmap = g.CellType == ctBitButton ? CellBitmapImage(g) : nullptr;
      if (bitmap && !bitmap->isNull()) {
        DrawBitmapTransparent(painter, *bitmap, wp.Color(clBtnFace), b);
        // Follows the drawing of the bitmap, which needs the full rectangle; the caption is then
        // centred in what remains.
        b.Left += bitmap->width() + 2;
      }
      const QFont font = ToQFont(colors.Font);
      painter.setFont(font);
      // The inset and the bitmap can leave a narrow button with a negative width, so it is raised
      // to 0 before the caption is shortened.
      const QString caption =
          QFontMetrics(font).elidedText(QString::fromStdString(g.CellText), Qt::ElideRight, std::max(b.Width(), 0));
      wp.DrawText(caption, b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, Q(colors.Font.Color));
      break;
    }
    case ctRotated: {
      const QFont font = ToQFont(colors.Font);
      const QFontMetrics fm(font);
      const QString s = QString::fromStdString(GetCell(real, row));
      // A copy, because RotatedTextOrigin writes the starting point into Left and Top, while the
      // clip below still needs the cell's own rectangle.
      TRect origin = r;
      grid::RotatedTextOrigin(origin, g.CellAngle, colors.HAlign, colors.VAlign, fm.horizontalAdvance(s), fm.height());
      painter.save();
      // Set before the painter is moved and turned, so the clip stays upright on the cell.
      // Intersecting keeps any clip already in force.
      painter.setClipRect(QRect(r.Left + 2, r.Top + 2, r.Width() - 4, r.Height() - 4), Qt::IntersectClip);
      painter.setFont(font);
      painter.setPen(Q(colors.Font.Color));
      painter.translate(origin.Left, origin.Top);
      // QPainter turns clockwise for positive angles; the minus makes a positive CellAngle turn
      // the text counter-clockwise.
      painter.rotate(-g.CellAngle);
      // drawText takes the baseline, so the ascent is added to bring the top of the text to the
      // origin.
      painter.drawText(0, fm.ascent(), s);
      painter.restore();
      break;
    }
    case ctNode:
      // Nodes belong to real column 0, where the levels are stored; a node graphic in another
      // column draws nothing.
      if (real == 0) DrawNode(wp, row, r, g, brush);
      break;
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctDataImage:
    case ctImages:
    case ctPicture:
    case ctFilePicture: DrawPictureGraphic(painter, real, row, r, {x, y, x + w, y + h}, g, colors); break;
    default: break;
  }
}

}  // namespace tarv::grid

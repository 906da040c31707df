// Painting one cell: the base grid's background and lines, then the content (the
// fixed-cell gradient and look, the text, the sort indicator, check boxes and the
// focus rectangle). Colours and alignment come from the store's decisions.
//
// PaintCell                        background, grid lines (GDI conventions)
//   DrawCellContent                gradient of fixed cells, look, graphic, focus
//     DrawCellText                 text rectangle, flags, sort indicator
//       DrawSortIndicator
//     DrawCheckBox                 placement, then DrawCheckBoxGlyph
#include <QHash>
#include <QImage>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <algorithm>

#include "grid/core/html_text.h"
#include "grid/core/text_routines.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_drawing.h"
#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/transparent_image.h"
#include "platform/qt/win_painter.h"
#include "platform/rounding.h"

namespace tarv::grid {
namespace {

// These three types go to DrawCheckBox. There, ctCheckBox takes its mark from the graphic's
// CellBoolean, while the other two compare the cell's text with the checked text.
bool IsCheckType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox;
}

// The picture with every pixel of its bottom-left pixel's colour transparent.
QPixmap TransparentPixmap(const QImage& img) {
  // A null picture has no corner pixel to read, so it gives an empty pixmap, which the drawing
  // code can test with isNull.
  if (img.isNull()) return {};
  return QPixmap::fromImage(BottomLeftTransparent(img));
}

// A glyph of the program's resources, drawn transparently.
const QPixmap& Glyph(const char* name) {
  // The cache lasts as long as the program. A name without a resource is cached as an empty
  // pixmap, so the lookup is not repeated. The returned reference points into the hash and a later
  // insertion may move it, so use it at once and don't keep it.
  static QHash<QString, QPixmap> cache;
  const QString key = QString::fromLatin1(name);
  auto it = cache.find(key);
  if (it == cache.end()) {
    it = cache.insert(key, TransparentPixmap(QImage(QStringLiteral(":/grid/") + key + QStringLiteral(".png"))));
  }
  return *it;
}

// A line as GDI draws it: the end point left out; widths above 1 as bands.
void Line(WinPainter& wp, int x0, int y0, int x1, int y1, const QColor& color, int width) {
  if (width <= 1) {
    wp.MoveTo(x0, y0);
    wp.LineTo(x1, y1, color);
    return;
  }
  // The band is spread around the given line: width 2 gives offsets -1 and 0, width 3 gives -1, 0
  // and 1. Horizontal lines are shifted in y, others in x. Callers must place the line so that the
  // whole band falls where they want it.
  const int lo = -(width / 2);
  for (int k = lo; k < lo + width; ++k) {
    if (y0 == y1) {
      wp.MoveTo(x0, y0 + k);
      wp.LineTo(x1, y1 + k, color);
    } else {
      wp.MoveTo(x0 + k, y0);
      wp.LineTo(x1 + k, y1, color);
    }
  }
}

unsigned HorizontalFlag(TAlignment a) {
  return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

unsigned VerticalFlag(TVAlignment a) {
  return a == vtaBottom ? DT_BOTTOM : a == vtaCenter ? DT_VCENTER : DT_TOP;
}

}  // namespace

// Each channel is halved downwards, so 255 becomes 127. The alpha of the argument is dropped and
// the result is opaque.
QColor TExtStringGrid::HalveColor(const QColor& color) {
  return QColor(color.red() >> 1, color.green() >> 1, color.blue() >> 1);
}

void TExtStringGrid::DrawGradient(QPainter& painter, const QColor& from, const QColor& to, bool horizontal,
                                  const TRect& r, int steps) {
  // At least one step, because the band width and the channel values are divided by it.
  steps = std::max(steps, 1);
  const double band = (horizontal ? r.Width() : r.Height()) / static_cast<double>(steps);
  // The step n stops at steps - 1, so the last band comes close to the end colour without reaching
  // it: from 0 to 255 in 64 steps it is 63 * 255 / 64, rounded to 251.
  auto channel = [&](int a, int b, int n) {
    return static_cast<int>(RoundHalfEven(a + n * static_cast<double>(b - a) / steps));
  };
  // One pixel more than the rounded band, so that neighbouring bands overlap and rounding leaves
  // no gaps. The last band can stick out: 100 pixels in 64 steps give bands of 1.5625, a length of
  // 3 and a last start of 98, so it ends at 101. The cell's clip has to cut that off.
  const int length = static_cast<int>(RoundHalfEven(band)) + 1;
  for (int n = 0; n < steps; ++n) {
    const QColor c(channel(from.red(), to.red(), n), channel(from.green(), to.green(), n),
                   channel(from.blue(), to.blue(), n));
    const int start = static_cast<int>(RoundHalfEven(n * band));
    const QRect q = horizontal ? QRect(r.Left + start, r.Top, length, r.Height())
                               : QRect(r.Left, r.Top + start, r.Width(), length);
    painter.fillRect(q, c);
  }
}

QFont TExtStringGrid::ToQFont(const TFont& font) const {
  // From the widget's font, so that its rendering settings carry over.
  QFont f = this->font();
  f.setFamily(QString::fromStdString(font.Name));
  // The zoom is added to every font here, so measuring and painting agree as long as both go
  // through this method. A strongly negative zoom is held at one point, since Qt refuses sizes of
  // zero or less.
  f.setPointSize(std::max(font.Size + FontZoom, 1));
  f.setBold((font.Style & fsBold) != 0);
  f.setItalic((font.Style & fsItalic) != 0);
  f.setUnderline((font.Style & fsUnderline) != 0);
  f.setStrikeOut((font.Style & fsStrikeOut) != 0);
  return f;
}

// The width a column needs to show the text in one line. The column is a display column, and the
// font is that of fixed cells if the row or the column is fixed.
int TExtStringGrid::TextColumnWidth(int col, int row, std::string_view text) const {
  const bool fixed = col < FixedCols() || row < FixedRows();
  const QFontMetrics fm(ToQFont(fixed ? FixedFont : Font));
  int width = fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // Both margins, the grid line and two spare pixels: a text of 50 with a margin of 2 and a line
  // of 1 needs 57, and 81 in the header of the sort column.
  width += 2 * TextMargin.X + GridLineWidth + 2;
  // The header of the sort column keeps room for the indicator (and its shift of a
  // centred text).
  if (row < FixedRows() && SortSettings.Show && DisplayToRealColumn(col) == SortSettings.Column) width += 24;
  return width;
}

// Widens a column and never narrows it, since the search for the maximum starts at the present
// width. The texts are measured as if in the first row below the fixed ones, so they get neither
// the header's font nor its room for the indicator, unless the column itself is fixed.
void TExtStringGrid::FitColumnToTexts(int col, std::initializer_list<std::string_view> texts) {
  if (col < 0 || col >= ColCount()) return;
  int width = ColWidths(col);
  // The header counts too. GetCell takes the real column, TextColumnWidth the display column.
  if (FixedRows() > 0) width = std::max(width, TextColumnWidth(col, 0, GetCell(DisplayToRealColumn(col), 0)));
  for (std::string_view t : texts) width = std::max(width, TextColumnWidth(col, FixedRows(), t));
  if (width != ColWidths(col)) SetColWidths(col, width);
}

// Paints the background and lines, then hands the inset rectangle to DrawCellContent. The column
// is a display column. Selection and fixed tests use it as it is, while base cells and the current
// cell are compared by the real column.
void TExtStringGrid::PaintCell(QPainter& painter, const QRect& cell, int col, int row) {
  if (UpdateCount() > 0) return;
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  if (hideLastRow_ && !paintingFooter_ && row == RowCount() - 1) {
    painter.fillRect(cell, Q(Color));  // shown in the footer panel instead
    return;
  }
  // Everything that can throw stands inside the try block, so the restore at the end is reached
  // after a failing cell too, and the next cell doesn't inherit its clip, pen or font.
  painter.save();
  // Intersected with the clip already set, so that a cell partly covered by the caller's clip
  // doesn't paint beyond it.
  painter.setClipRect(cell, Qt::IntersectClip);
  try {
    WinPainter wp(painter, palette());
    TRect r = ToTRect(cell);
    const int real = DisplayToRealColumn(col);
    const TGridCoord base = BaseCell(real, row);
    TGridDrawState state = 0;
    if (CellInSelection(col, row)) state |= gdSelected;
    // The comparison goes through BaseCell, so a cell counts as focused when its base cell is the
    // current one, even if its own coordinates differ.
    if (hasFocus() && !SelectionParked() && base.X == RealCol() && base.Y == Row) state |= gdFocused;
    if (IsFixed(col, row)) {
      // A fixed cell never carries the selected flag, even inside the selection. The focused flag
      // is left as it was.
      state &= static_cast<TGridDrawState>(~gdSelected);
      state |= gdFixed;
    }
    // The colour decision returns a state of its own. From here on d.State counts, not the local
    // state, and it is also what DrawCellContent receives.
    const TCellDrawColors d = GetCellDrawColors(col, row, state, true);
    // Without a SelectionColor, selected cells take the platform's highlight. The focused cell is
    // left out and keeps the brush colour.
    const bool highlight = (d.State & gdSelected) && !(d.State & gdFocused) && SelectionColor == clNone;
    const QColor background = Q(highlight ? clHighlight : d.Brush.Color);
    if (d.ColorTo == clNone) {
      wp.FillRect(r, background);
    } else {
      DrawGradient(painter, background, Q(d.ColorTo), true, r, 64);
    }
    const bool fixed = (d.State & gdFixed) != 0;
    // The indent is applied after the background was filled, so the colour still covers the whole
    // cell while the lines and the content begin further right.
    if (col == 0 && row >= FixedRows()) r.Left += GetCellIndent(row);
    QColor line(128, 128, 128);
    int width = 1;
    int b = 1;
    // Fixed cells keep a grey line of one pixel whatever GridLineWidth says. For the others, b
    // places the band so that it ends on the cell's last pixel: with a width of 3, b is 2 and Line
    // covers Bottom - 3 to Bottom - 1. With a width of 0 the line takes the background's colour.
    if (!fixed) {
      line = GridLineWidth > 0 ? Q(GridLineColor) : background;
      width = std::max(GridLineWidth, 1);
      b = (GridLineWidth + 1) / 2;
    }
    // The first column of a grid with nodes gets no horizontal lines; DrawTreeLines works in that
    // column later.
    if ((Options & (fixed ? goFixedHorzLine : goHorzLine)) != 0 && !(base.X == 0 && HasNodes())) {
      Line(wp, r.Left - b + 1, r.Bottom - b, r.Right - b + 1, r.Bottom - b, line, width);
    }
    if ((Options & (fixed ? goFixedVertLine : goVertLine)) != 0) {
      Line(wp, r.Right - b, r.Bottom - b, r.Right - b, r.Top - b, line, width);
    }
    // The content stays clear of the lines on every side. DrawCellContent widens its rectangle by
    // one pixel again for borders and looks, which for a fixed cell gives back the rectangle from
    // before the inset.
    const int inset = fixed ? 1 : GridLineWidth;
    r = {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
    DrawCellContent(wp, col, row, r, d.State);
  } catch (const std::exception&) {
    // A cell whose content cannot be shown stays as far as it got.
  }
  painter.restore();
}

// Draws from back to front: gradient, text, borders and look, graphic, handlers, focus frame. The
// text comes before the graphic because check boxes and other graphics are placed by the text
// width that DrawCellText returns.
void TExtStringGrid::DrawCellContent(WinPainter& wp, int col, int row, TRect r, TGridDrawState state) {
  const int real = DisplayToRealColumn(col);
  TCellDrawColors d = GetCellDrawColors(col, row, state, false);
  const TCellGraphicLayout layout = GetCellGraphicLayout(real, row);
  // The same replacement as for the background in PaintCell, so that content filled with the brush
  // matches the highlight behind it.
  if ((state & gdSelected) && !(state & gdFocused) && SelectionColor == clNone) d.Brush.Color = clHighlight;
  // The row indicator takes room at the left of the current row's first cell.
  int indicator = 0;
  if (col == 0 && row == Row && FixedCols() > 0 && !RowIndicator.isNull()) {
    DrawBitmapTransparent(wp.painter(), RowIndicator, Q(FixedColor), r);
    indicator = RowIndicator.width();
    r.Left += indicator;
  }
  // Cells fixed by count are included here, even where IsFixed says no, so they get the gradient
  // and the raised look as well.
  const bool fixedCell = IsFixed(col, row) || FixedByCount(col, row);
  const bool gradientLook = fixedCell && !Flat && (Look == glXP || Look == glQBX);
  if (gradientLook) DrawGradient(wp.painter(), Q(FixedGradientFrom), Q(FixedGradientTo), false, r, 10);
  TRect textRect = r;
  // The button is shown for cells whose editor would be a combo box, and the text gives up 16
  // pixels at the right for it. The rectangle r itself stays whole, so borders and graphics are
  // not affected.
  if (!IsFixed(col, row) && ControlLook.DropDownAlwaysVisible) {
    TEditorType editor = edNormal;
    GetCellEditor(real, row, editor);
    if (editor == edComboEdit || editor == edComboList) {
      DrawComboButton(wp.painter(), *this, r, IsWinXP ? theme_.get() : nullptr);
      textRect.Right -= 16;
    }
  }
  const TextResult text = DrawCellText(wp, col, row, textRect, state, d, layout);
  // One pixel out on each side, so that borders and looks lie on the cell's edge and not inside
  // the content.
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  DrawCellBorders(wp, col, row, r);
  // The row indicator's room is given back, so that the look and the graphic start at the cell's
  // left edge again.
  r.Left -= indicator;
  if (fixedCell && !Flat) {
    if (rich_.FixedButtonDown && CellRectEx(col, row) == rich_.FixedButtonRect) {
      // A fixed cell held down as a button shows sunken until the release.
      TRect edge = r;
      wp.DrawEdge(edge, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM);
      edge = r;
      wp.DrawEdge(edge, BDR_SUNKENOUTER, BF_LEFT | BF_TOP);
    } else {
      DrawFixedLook(wp, r);
    }
  }
  // True for the last FixedRightCols columns: with 10 columns, none hidden, and a FixedRightCols
  // of 2, real column 8 gives 2 >= 2 and is framed, while column 7 gives 2 >= 3 and is not.
  if (Flat && Look != glClassic && FixedRightCols > 0 && FixedRightCols >= ColCount() - real + NumHiddenColumns()) {
    // The lines lie on the neighbours' edges, outside the cell's clip.
    wp.painter().save();
    wp.painter().setClipping(false);
    auto black = [&](int x0, int y0, int x1, int y1) {
      wp.MoveTo(x0, y0);
      wp.LineTo(x1, y1, Qt::black);
    };
    if (Options & goFixedHorzLine) {
      black(r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1);
      black(r.Left - 1, r.Bottom + 1, r.Right + 1, r.Bottom + 1);
    }
    if (Options & goFixedVertLine) {
      black(r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1);
      black(r.Right + 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    }
    wp.painter().restore();
  }
  if (HasNodes() && real == 0) DrawTreeLines(wp, row, r);
  // Check boxes and radio groups have their own drawing; all other graphics go to DrawCellGraphic.
  // The radio group fetches the cell's text itself and takes just the selected look from the text
  // result.
  if (layout.Graphic && IsCheckType(layout.Graphic->CellType)) {
    DrawCheckBox(wp, col, row, r, d, layout, text);
  } else if (layout.Graphic && layout.Graphic->CellType == ctRadio) {
    DrawRadioGroup(wp, real, row, r, *layout.Graphic, text.selected);
  } else if (layout.Graphic) {
    DrawCellGraphic(wp, col, row, r, d, layout, text);
  }
  // Both handlers run after the grid's own content, so what they draw lies on top of it. The focus
  // frame follows and stays visible over their drawing. They receive the real column.
  if (OnDrawCell) {
    OnDrawCell(real, row, {r.Left + 1, r.Top + 1, r.Right - GridLineWidth, r.Bottom - GridLineWidth}, state);
  }
  if (OnCustomCellDraw) OnCustomCellDraw(&wp.painter(), real, row, state, r, false);
  const TGridCoord base = BaseCell(real, row);
  // With row selection there is no frame, since a frame around one cell would contradict a
  // selection of whole rows.
  if (!HideFocusRect && hasFocus() && !SelectionParked() && base.X == RealCol() && base.Y == Row &&
      (Options & goRowSelect) == 0) {
    const int grow = GridLineWidth - 1;
    const TRect f{r.Left - grow, r.Top - grow, r.Right + grow - 1, r.Bottom + grow - 1};
    // The dotted frame of the platform: every second pixel inverted.
    QPainter& p = wp.painter();
    p.save();
    // White combined by exclusive-or inverts a pixel, so the frame shows on light and dark cells
    // alike. Inverting twice would restore the pixel, which is why no pixel may be drawn twice:
    // the bottom and right sides are skipped when they coincide with the top and left ones.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::white);
    for (int x = f.Left; x < f.Right; x += 2) {
      p.drawPoint(x, f.Top);
      if (f.Bottom - 1 > f.Top) p.drawPoint(x, f.Bottom - 1);
    }
    // Starts two below the top and stops before the bottom row, because the loop above has already
    // inverted the corner pixels.
    for (int y = f.Top + 2; y < f.Bottom - 1; y += 2) {
      p.drawPoint(f.Left, y);
      if (f.Right - 1 > f.Left) p.drawPoint(f.Right - 1, y);
    }
    p.restore();
  }
}

// The raised edge of a fixed cell. Looks other than the classic, XP, QBX and soft ones draw
// nothing here.
void TExtStringGrid::DrawFixedLook(WinPainter& wp, TRect r) {
  if (Look == glClassic) {
    // A fresh copy for each call, so that both edges are drawn from the same rectangle.
    TRect edge = r;
    wp.DrawEdge(edge, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    edge = r;
    wp.DrawEdge(edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
    wp.MoveTo(r.Right - 1, r.Top);
    wp.LineTo(r.Right - 1, r.Bottom - 1, Qt::black);
    // Runs to Left - 1 because a line leaves out its end point; this way the pixel at Left is
    // still black.
    wp.LineTo(r.Left - 1, r.Bottom - 1, Qt::black);
    return;
  }
  if (Look != glXP && Look != glQBX && Look != glSoft) return;
  // One pixel out on every side, the bottom back in by one.
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom};
  const QColor dark = HalveColor(Q(FixedColor));
  // The soft look ties its horizontal and vertical edges to the options for fixed lines. The XP
  // and QBX looks draw this edge regardless of them.
  if (Look != glSoft || (Options & goFixedHorzLine)) {
    wp.MoveTo(r.Left, r.Bottom - 1);
    wp.LineTo(r.Right - 1, r.Bottom - 1, dark);
    wp.MoveTo(r.Right, r.Top + 1);
    wp.LineTo(r.Left + 1, r.Top + 1, Qt::white);
    wp.LineTo(r.Left + 1, r.Bottom - 1, Qt::white);
  }
  // A dark line next to a white one gives the soft look its engraved separator at the right.
  if (Look == glSoft && (Options & goFixedVertLine)) {
    wp.MoveTo(r.Right - 2, r.Top);
    wp.LineTo(r.Right - 2, r.Bottom - 1, dark);
    wp.MoveTo(r.Right - 1, r.Top);
    wp.LineTo(r.Right - 1, r.Bottom - 1, Qt::white);
  }
}

// Returns the text as it fits the room, cut with an ellipsis where needed. The flags may be
// changed to a single line at the left, so the caller must measure and draw with the flags as they
// are afterwards. DrawCellText and ShownCellText share it, so that both arrive at the same text.
QString FitCellText(const QString& text, const QFont& font, const TRect& room, unsigned& flags) {
  const QFontMetrics fm(font);
  const int width = std::max(room.Width(), 0);
  // Painted for every visible cell: a plain scan, not a regular expression.
  const auto breakable = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
           c == QLatin1Char('-');
  };
  // A long number or a word without a space or hyphen counts as not wrapping even with
  // DT_WORDBREAK. It is cut at its end rather than broken in the middle.
  const bool wraps = (flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE) &&
                     std::any_of(text.begin(), text.end(), breakable);
  if (!wraps) {
    // A line that cannot wrap and does not fit is cut at its end with "...", never
    // on both sides of its centre; the hint shows it whole.
    if (fm.horizontalAdvance(text) <= width) return text;
    // One line from the cell's left edge, so that its first digits stay in view.
    flags &= ~static_cast<unsigned>(DT_CENTER | DT_RIGHT | DT_WORDBREAK);
    flags |= DT_SINGLELINE;
    return fm.elidedText(text, Qt::ElideRight, width);
  }
  // Most cells hold one line that fits.
  if (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= width) return text;
  // Measured in a rectangle of nearly unlimited height, so that the result is the height the
  // wrapped text wants. The width is checked as well, since a single long word can stick out
  // although the number of lines fits.
  const QRect whole = fm.boundingRect(QRect(0, 0, std::max(width, 1), 65535), Qt::TextWordWrap | Qt::TextExpandTabs, text);
  if (whole.height() <= room.Height() && whole.width() <= width) return text;
  // The lines that fit the cell's height; the last of them ends in "..." with the
  // rest of the text, so that a cut text never reads as whole.
  QTextLayout layout(text, font);
  QTextOption option;
  // A word longer than the line is broken inside, so every laid-out line keeps to the width.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QList<QPair<int, int>> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(width, 1));
    lines.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  // At least one line is shown, even in a cell lower than the font: a height of 40 with a font
  // height of 15 gives 2 lines. The upper bound can't fall below 1, because a text that gets here
  // holds a breakable character and so has a line.
  const int fit = std::clamp(room.Height() / std::max(fm.height(), 1), 1, static_cast<int>(lines.size()));
  QStringList shown;
  // The lines before the last shown one are taken as laid out, without the spaces at their break.
  for (int i = 0; i + 1 < fit; ++i) {
    QString part = text.mid(lines[i].first, lines[i].second);
    while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
    shown << part;
  }
  // Everything from the last shown line to the end of the text, with line breaks and runs of
  // spaces turned into single spaces, so that it can be cut as one line.
  QString rest = text.mid(lines[fit - 1].first).simplified();
  // The last shown line is cut even when it would fit: lines follow it.
  if (fit < lines.size() && fm.horizontalAdvance(rest + QChar(0x2026)) <= width) rest += QChar(0x2026);
  shown << fm.elidedText(rest, Qt::ElideRight, width);
  // Catches the narrow case in which the rest fits without the ellipsis but not with it. Then
  // elidedText has changed nothing, and characters are taken off until the ellipsis has room.
  if (fit < lines.size() && !shown.back().endsWith(QChar(0x2026))) {
    QString& last = shown.back();
    while (!last.isEmpty() && fm.horizontalAdvance(last + QChar(0x2026)) > width) last.chop(1);
    last += QChar(0x2026);
  }
  return shown.join(QLatin1Char('\n'));
}

// Works out the flags and the room of a plain text for both painting and ShownCellText. It changes
// its arguments: the text may lose everything after its first line, and the room shrinks by the
// sort indicator.
unsigned TExtStringGrid::PlainTextPlace(int real, int row, TAlignment h, TVAlignment v, std::string& text,
                                        TRect& room) const {
  const bool sortColumn = SortSettings.Show && real == SortSettings.Column;
  const int indicator = row == 0 && sortColumn ? 14 : 0;
  unsigned flags = DT_NOPREFIX | DT_EXPANDTABS | HorizontalFlag(h) | VerticalFlag(v);
  if (WordWrap) {
    flags |= DT_WORDBREAK;
  } else if (!Multilinecells || text.find('\r') == std::string::npos) {
    const std::size_t cr = text.find('\r');
    if (cr != std::string::npos) text.erase(cr);
    flags |= DT_SINGLELINE;
  }
  // The indicator stands after a text aligned left, so the room is taken at the right. For other
  // alignments it is taken at the left.
  if (h == taLeftJustify) {
    room.Right -= indicator;
  } else {
    room.Left += indicator;
  }
  return flags;
}

// Repeats the steps of the plain text path in DrawCellText without painting: margins, shift for a
// centred header, PlainTextPlace, FitCellText. A change to one of the two has to be made in the
// other as well, or the result no longer matches what is on the screen.
QString TExtStringGrid::ShownCellText(int col, int row) {
  const int real = DisplayToRealColumn(col);
  std::string text;
  try {
    text = GetFormattedCell(real, row);
  } catch (const std::exception&) {
    // A value that can't be formatted is painted without text, so the shown text is empty too.
    return {};
  }
  // HTML, rich text, wide text and formulas are not cut here; their plain text is returned whole.
  if (CellTextKind(text, EnableHTML) != ctkPlain) return QString::fromStdString(GetCellPlainText(real, row));
  const TCellDrawColors colors = GetCellDrawColors(col, row, 0, true);
  const TRect r = CellRectEx(col, row);
  TRect room{r.Left + TextMargin.X, r.Top + TextMargin.Y, r.Right - TextMargin.X, r.Bottom};
  if (colors.HAlign == taCenter && SortSettings.Show && real == SortSettings.Column && row == SortSettings.Row())
    room.Left += 10;
  unsigned flags = PlainTextPlace(real, row, colors.HAlign, colors.VAlign, text, room);
  return FitCellText(QString::fromStdString(text), ToQFont(colors.Font), room, flags);
}

// Paints the filter button, background picture, selection frame, text and sort indicator. The
// result tells the caller how wide the text is, which is worked out when the cell has a graphic to
// place, and whether the cell has the selected look.
TExtStringGrid::TextResult TExtStringGrid::DrawCellText(WinPainter& wp, int col, int row, const TRect& r,
                                                       TGridDrawState state, const TCellDrawColors& colors,
                                                       const TCellGraphicLayout& layout) {
  const int real = DisplayToRealColumn(col);
  QColor fontColor = Q(colors.Font.Color);
  TColor brush = colors.Brush.Color;
  TColor anchor = URLColor;
  // Either the cell lies in the selection, or its row is flagged while whole rows are selected;
  // fixed columns are excluded from the second case.
  const bool selected = (state & gdSelected) ||
                        ((Options & goRowSelect) && row < RowCount() + NumHiddenRows() && GetRowSelect(row) &&
                         real >= FixedCols());
  // The focused cell looks selected only with goDrawFocusSelected, and ShowSelection switches the
  // look off altogether.
  const bool selectedLook = selected && (!(state & gdFocused) || (Options & goDrawFocusSelected)) && ShowSelection;
  if (selectedLook) {
    if (SelectionTextColor != clNone) fontColor = Q(SelectionTextColor);
    if (SelectionColor != clNone) brush = SelectionColor;
    if (SelectionTextColor != clNone) anchor = SelectionTextColor;
  }
  if (row == 0 && HasFilterButton(real)) {
    DrawResourceBitmap(wp.painter(), Q(FixedColor), {r.Right - 16, r.Top, r.Right, r.Bottom}, "ESGFILT");
  }
  // With a disjunct selection only the flagged rows and columns look selected.
  if (real >= FixedCols() && row >= FixedRows() && !ClearedOnPress) {
    // With persistent row selection the flags belong to real rows, so the display row is
    // translated first.
    const int flagRow = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
    if ((MouseActions.DisjunctRowSelect && !GetRowSelect(flagRow)) ||
        (MouseActions.DisjunctColSelect && !GetColSelect(col))) {
      // Starts again from the grid's own colours and asks GetCellColor, so that an unflagged cell
      // shows the colours it would have without the selection.
      TBrush b = colors.Brush;
      b.Color = Color;
      TFont f = colors.Font;
      f.Color = Font.Color;
      GetCellColor(real, row, state, b, f);
      brush = b.Color;
      fontColor = Q(f.Color);
      anchor = URLColor;
    }
  }
  std::string text;
  try {
    text = GetFormattedCell(real, row);
  } catch (const std::exception&) {
    // A float format that does not apply: the text is left out, the rest is drawn.
  }
  TCellTextKind kind = CellTextKind(text, EnableHTML);
  // A formula is replaced by its display text and then takes the plain text path, as it matches
  // none of the other kinds below.
  if (kind == ctkFormula) text = GetCellForDisplay(real, row);
  bool password = false;
  IsPasswordCell(real, row, password);
  // Comes after formatting and formulas, so that the result is masked and not its source. The kind
  // becomes plain, so the masked text isn't treated as markup.
  if (password) {
    FillWithChar(text, PasswordChar);
    kind = ctkPlain;
  }
  if (!backGroundBitmap_.isNull()) {
    // A cell with a brush colour of its own keeps it and gets no background picture.
    const TCellProperties* own = PeekCellProperties(real, row);
    const bool fixedState = (state & gdFixed) != 0;
    // With bcAll every cell qualifies and with bcFixed the fixed ones. With any other value it is
    // the cells that are not fixed.
    const bool cells = BackGround.Cells == bcAll || (BackGround.Cells == bcFixed) == fixedState;
    const bool drawnSelected =
        (state & gdSelected) && (!(state & gdFocused) || (Options & goDrawFocusSelected));
    if ((own == nullptr || own->BrushColor() == clNone) && cells && (!drawnSelected || !ShowSelection)) {
      DrawBackground(wp.painter(), col, row, r);
    }
  }
  if (SelectionRectangle && col >= Selection.Left && col <= Selection.Right && row >= Selection.Top &&
      row <= Selection.Bottom) {
    DrawSelectionFrame(wp, col, row, r);
  }
  TextResult result;
  result.selected = selectedLook;
  // Leaves only now, because the filter button, background and selection frame belong to cells
  // without text as well.
  if (!layout.DrawText) return result;

  TRect t{r.Left + TextMargin.X, r.Top + TextMargin.Y, r.Right - TextMargin.X, r.Bottom};
  const TAlignment h = colors.HAlign;
  if (layout.Graphic) {
    const bool before = layout.HAlign == haBeforeText;
    const bool after = layout.HAlign == haAfterText;
    // A centred text keeps the full width even beside a graphic; for the other alignments the
    // graphic's side is taken off.
    if (h != taCenter) {
      if (before) t.Left += layout.Width;
      if (after) t.Right -= layout.Width;
    }
    if (layout.VAlign == vaAboveText) t.Top += layout.Height;
    if (layout.VAlign == vaUnderText) t.Bottom -= layout.Height;
  }
  const bool sortColumn = SortSettings.Show && real == SortSettings.Column;
  // Besides the sort column, columns in the sort index can have an indicator. FindIndex gives -1
  // for an unlisted column and 0 for the first listed one, so both pass the last test; further
  // columns need IndexShow.
  const bool indicator = SortSettings.Show && (sortColumn || SortIndexes.FindIndex(real) >= 0) &&
                         row == SortSettings.Row() && RowCount() > 2 && FixedRows() > 0 &&
                         (real >= FixedCols() || SortSettings.FixedCols) &&
                         (SortIndexes.FindIndex(real) < 1 || SortSettings.IndexShow);

  auto indicatorY = [&](const TRect& box) {
    if (colors.VAlign == vtaCenter) return (box.Top + box.Bottom) / 2;
    return colors.VAlign == vtaBottom ? box.Bottom - 8 : box.Top + 8;
  };
  if (kind == ctkHTML) {
    TRect box = t;
    // The indicator's room is taken off before the HTML is laid out, so that its lines break in
    // front of it.
    if (indicator) box.Right -= 10;
    const int width = DrawHtmlCell(wp.painter(), text, box, colors.Font, brush, anchor);
    if (layout.Graphic) result.width = width + 2;
    result.drawn = true;
    if (indicator) DrawSortIndicator(wp, real, box.Right + 2, indicatorY(box));
    return result;
  }
  if (kind == ctkRichText || kind == ctkWideText) {
    // A selected cell without focus and without a SelectionColor isn't filled, so that the
    // highlight painted by PaintCell remains.
    if (!(selected && !(state & gdFocused) && SelectionColor == clNone)) wp.FillRect(t, Q(brush));
    if (kind == ctkRichText) {
      DrawRichTextCell(real, row, r, wp.painter(), selectedLook, &colors.Font);
    } else {
      unsigned flags = DT_NOPREFIX | HorizontalFlag(h) | VerticalFlag(colors.VAlign);
      if (!WordWrap && !Multilinecells) flags |= DT_SINGLELINE;
      if (WordWrap || Multilinecells) flags |= DT_WORDBREAK;
      wp.painter().setFont(ToQFont(colors.Font));
      const std::u16string wide = GetWideCell(real, row);
      QString shown = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
      if (flags & DT_SINGLELINE) {
        // Most texts fit: only a text that may not is laid out to be cut.
        const QFontMetrics fm(wp.painter().font());
        // A cheap upper bound: 5 characters at a maximum width of 20 need at most about 100
        // pixels, so in a room of 120 the text is drawn without being measured.
        if (fm.maxWidth() * shown.size() > t.Width()) {
          shown = fm.elidedText(shown, Qt::ElideRight, std::max(t.Width(), 0));
        }
      }
      TRect out = t;
      wp.DrawText(shown, out, flags, fontColor);
    }
    result.drawn = true;
    return result;
  }

  if (h == taCenter && sortColumn && row == SortSettings.Row()) t.Left += 10;
  // PlainTextPlace narrows this copy. The rectangle t stays as it is, because the indicator is
  // placed by it further down.
  TRect drawn = t;
  unsigned flags = PlainTextPlace(real, row, h, colors.VAlign, text, drawn);
  QFont font = ToQFont(colors.Font);
  // The test looks at the stored cell text, while the scheme is stripped from the formatted text
  // that is shown.
  if (URLShow && IsUrlText(GetCell(real, row))) {
    if (!URLFull) StripUrlScheme(text);
    font.setUnderline(true);
    fontColor = Q(anchor);
  }
  wp.painter().setFont(font);
  const QString shown = FitCellText(QString::fromStdString(text), font, drawn, flags);
  int width = 0;
  // Measured only when a graphic or the indicator needs the width, to spare the other cells a
  // second layout. DT_CALCRECT changes its rectangle, hence the copy.
  if (!text.empty() && (layout.Graphic || indicator)) {
    TRect m = drawn;
    wp.DrawText(shown, m, flags | DT_CALCRECT, fontColor);
    width = m.Width();
    if (layout.Graphic) result.width = width + 2;
  }
  TRect out = drawn;
  wp.DrawText(shown, out, flags, fontColor);
  result.drawn = true;
  // The error range is the graphic's (the layout has looked it up already).
  if (layout.Graphic && layout.Graphic->CellErrLen > 0) {
    // The letters h and g reach above and below the middle, so their box gives a line height that
    // doesn't depend on the cell's text.
    const int hg = QFontMetrics(font).boundingRect(QStringLiteral("hg")).height();
    DrawErrorUnderline(wp.painter(), shown, layout.Graphic->CellErrLen, layout.Graphic->CellErrFrom, hg, drawn);
  }

  if (indicator) {
    // The width is limited so that the indicator stays inside a narrow cell. With t from 4 to 124
    // and a text of 40, the centre lies at 4 + 40 + 10 = 54 for left alignment and at 124 - 40 -
    // 10 = 74 for right alignment. A centred header has it at the left, at 12.
    const int w = std::max(0, std::min(t.Width() - 16, width));
    int x = t.Left + 8;
    if (h == taLeftJustify) {
      const bool graphicLeft = layout.Graphic && (layout.HAlign == haLeft || layout.HAlign == haBeforeText);
      x = t.Left + w + (graphicLeft ? layout.Width : 0) + 10;
    } else if (h == taRightJustify) {
      x = t.Right - w - 10;
    }
    int y = t.Top + 8;
    if (colors.VAlign == vtaCenter) y = (t.Top + t.Bottom) / 2;
    if (colors.VAlign == vtaBottom) y = t.Bottom - 8;
    DrawSortIndicator(wp, real, x, y);
  }
  return result;
}

// Each cell draws just the sides that lie on the border of the selection, so the cells together
// make up one frame. At a width of 2, Line covers the given coordinate and the one before it, so
// the right side takes the pixels Right - 2 and Right - 1.
void TExtStringGrid::DrawSelectionFrame(WinPainter& wp, int col, int row, const TRect& r) {
  const QColor c = Q(SelectionFrameColor);
  const int g = GridLineWidth;
  const int right = col == Selection.Right ? r.Right - 1 : r.Right;
  if (col == Selection.Left) Line(wp, r.Left - g + 1, r.Bottom, r.Left - g + 1, r.Top - g, c, 2);
  if (col == Selection.Right) Line(wp, r.Right - 1, r.Bottom, r.Right - 1, r.Top - g, c, 2);
  if (row == Selection.Top) Line(wp, r.Left - g, r.Top - g + 1, right, r.Top - g + 1, c, 2);
  if (row == Selection.Bottom) Line(wp, r.Left - g, r.Bottom - 1, right, r.Bottom - 1, c, 2);
  if (SelectionResizer && col == Selection.Right && row == Selection.Bottom) {
    wp.FillRect({r.Right - 4, r.Bottom - 4, r.Right, r.Bottom}, c);
  }
}

// The column is the real one, and x and y are the centre of the indicator.
void TExtStringGrid::DrawSortIndicator(WinPainter& wp, int col, int x, int y) {
  const QColor white(255, 255, 255);
  const QColor grey(128, 128, 128);
  QPainter& p = wp.painter();
  // With -1 the plain arrow of the sort direction is drawn, either because positions are not shown
  // or because the column isn't in the index.
  const int position = SortSettings.IndexShow ? SortIndexes.FindIndex(col) : -1;
  if (position >= 0) {
    const bool descending = TSortIndexList::IsDescending(SortIndexes.Items(position));
    const QImage& down = sortGlyphs_[sgIndexDown];
    const QImage& up = sortGlyphs_[sgIndexUp];
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The pictures are used as a pair: if one is missing, both directions are drawn as triangles,
    // so that the two don't differ in style.
    if (!down.isNull() && !up.isNull()) {
      p.drawPixmap(x - 7, y - 7, TransparentPixmap(descending ? down : up));
    } else {
      p.setPen(Qt::black);
      p.setBrush(Q(SortSettings.IndexColor));
      const QPoint desc[3] = {{x - 7, y - 5}, {x + 7, y - 5}, {x, y + 8}};
      const QPoint asc[3] = {{x - 6, y + 8}, {x + 6, y + 8}, {x, y - 4}};
      p.drawPolygon(descending ? desc : asc, 3);
    }
    QFont font = p.font();
    font.setPointSize(6);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    // Positions count from 0, the shown number from 1. The text is placed by its baseline, hence
    // the ascent, and sits two pixels higher in the descending triangle, whose wide side is at the
    // top.
    p.drawText(x - 2, (descending ? y - 4 : y - 2) + fm.ascent(), QString::number(position + 1));
    p.restore();
    return;
  }
  const QImage& glyph = sortGlyphs_[SortSettings.Direction == sdDescending ? sgDown : sgUp];
  if (!sortGlyphs_[sgUp].isNull() && !sortGlyphs_[sgDown].isNull()) {
    p.drawPixmap(x - 4, y - 4, TransparentPixmap(glyph));
    return;
  }
  // Three connected lines, each starting where the last one ended. The mix of white and grey sides
  // makes the arrow look engraved.
  if (SortSettings.Direction == sdDescending) {
    wp.MoveTo(x + 4, y - 4);
    wp.LineTo(x, y + 4, white);
    wp.LineTo(x - 4, y - 4, grey);
    wp.LineTo(x + 4, y - 4, grey);
  } else {
    wp.MoveTo(x - 4, y + 4);
    wp.LineTo(x + 4, y + 4, white);
    wp.LineTo(x, y - 4, white);
    wp.LineTo(x - 4, y + 4, grey);
  }
}

void TExtStringGrid::DrawCheckBox(WinPainter& wp, int col, int row, const TRect& r, const TCellDrawColors& colors,
                                  const TCellGraphicLayout& layout, const TextResult& text) {
  const int real = DisplayToRealColumn(col);
  const TCellGraphic& g = *layout.Graphic;
  const int w = layout.Width;
  const int h = layout.Height;
  // The text width already holds 2 pixels from DrawCellText; with a text, another 4 keep it apart
  // from the box.
  int textWidth = text.width + 2;
  if (text.width > 0) textWidth += 2;
  const bool plain = g.CellType == ctCheckBox;
  int x = r.Left + 1;
  // A ctCheckBox stands in front of the text, the other types at the cell's edge or centre. With a
  // right edge of 100, a text.width of 30 and a box of 15, the box starts at 100 - 34 - 15 - 1 =
  // 50. Centred in 0 to 100 it starts at 33 - 15 = 18.
  if (colors.HAlign == taRightJustify) {
    x = plain ? r.Right - textWidth - w - 1 : r.Right - w - 1;
  } else if (colors.HAlign == taCenter) {
    if (!plain || text.width == 0) {
      x = r.Left + std::max(0, r.Right - w - r.Left) / 2;
    } else {
      x = r.Left + std::max(0, r.Right - textWidth - r.Left) / 2 - w;
    }
  }
  // A wide text would push the box out of the cell at the left, so it is held one pixel inside.
  x = std::max(x, r.Left + 1);
  int y = r.Top + 1;
  int height = h;
  switch (g.CellVAlign) {
    case vaBottom: y = r.Bottom - 1 - h; break;
    // A box higher than the cell is placed at the top instead of being centred, so that its upper
    // part stays visible.
    case vaCenter: y = h < r.Height() ? r.Top + (r.Height() - h) / 2 : r.Top + 1; break;
    case vaUnderText: y = r.Bottom - h; break;
    case vaFull:
      y = r.Top;
      height = r.Height();
      break;
    default: break;
  }
  // Preset because CanEditCell changes it through the reference. A cell that can't be edited shows
  // its box disabled.
  bool enabled = true;
  CanEditCell(real, row, enabled);
  bool checked = g.CellBoolean;
  if (!plain) {
    std::string checkedText;
    GetCheckTrue(real, row, checkedText);
    // These types store their state as text, so anything other than the checked text shows as
    // unchecked, an empty cell included.
    checked = GetCell(real, row) == checkedText;
  }
  DrawCheckBoxGlyph(wp.painter(), {x, y, x + w, y + height}, checked, enabled, ControlLook.ControlStyle);
}

void TExtStringGrid::DrawCheckBoxGlyph(QPainter& painter, const TRect& r, bool checked, bool enabled,
                                       TControlStyle look) {
  const int size = ControlLook.CheckSize;
  switch (look) {
    case csWinXP: {
      const char* name = enabled ? (checked ? "ESGCHK05" : "ESGCHK06") : (checked ? "ESGCHK07" : "ESGCHK08");
      painter.drawPixmap(r.Left, r.Top, Glyph(name));
      break;
    }
    case csClassic:
    case csFlat: {
      QStyleOptionButton o;
      o.initFrom(this);
      o.rect = QRect(r.Left + (r.Width() - size) / 2, r.Top + (r.Height() - size) / 2, size, size);
      // The option was filled from the grid. Its hover and focus states would otherwise show on
      // every box, and whether a box is enabled depends on the cell, not on the grid.
      o.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
      if (enabled) {
        o.state |= QStyle::State_Enabled;
      } else {
        o.state &= ~QStyle::State_Enabled;
      }
      o.state |= checked ? QStyle::State_On : QStyle::State_Off;
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &painter, this);
      break;
    }
    case csTheme:
      if (IsWinXP) {
        const int state = checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4);
        theme_->DrawThemeBackground(painter, "button", 3, state, QRect(r.Left, r.Top, size, size));
      }
      break;
    case csFourthStyle: {
      WinPainter wp(painter, palette());
      wp.FillRect(r, wp.Color(enabled ? clBtnFace : clBtnShadow));
      // Runs around the box from the bottom left: the left and top sides light, the right and
      // bottom ones dark, which makes it look raised.
      wp.MoveTo(r.Left, r.Bottom);
      wp.LineTo(r.Left, r.Top, wp.Color(clBtnHighlight));
      wp.LineTo(r.Right, r.Top, wp.Color(clBtnHighlight));
      wp.LineTo(r.Right, r.Bottom, wp.Color(clBtnShadow));
      wp.LineTo(r.Left, r.Bottom, wp.Color(clBtnShadow));
      if (checked) {
        const QColor mark = enabled ? Q(ControlLook.Color) : QColor(128, 128, 128);
        const int s = size / 2;
        // The check mark is a short downward stroke and a long rising one, each drawn twice one
        // pixel apart for thickness. Its start depends on CheckSize and its ends on the rectangle.
        const int lines[4][4] = {{r.Left + 2, r.Top + s, r.Left + 2, r.Bottom - 2},
                                 {r.Left + 3, r.Top - 1 + s, r.Left + 3, r.Bottom - 3},
                                 {r.Left + 2, r.Bottom - 2, r.Right - 2, r.Top + 2},
                                 {r.Left + 3, r.Bottom - 2, r.Right - 1, r.Top + 2}};
        for (const auto& l : lines) {
          wp.MoveTo(l[0], l[1]);
          wp.LineTo(l[2], l[3], mark);
        }
      }
      break;
    }
    case csQBX: {
      const char* name = enabled ? (checked ? "ESGCHK01" : "ESGCHK02") : (checked ? "ESGCHK03" : "ESGCHK04");
      painter.drawPixmap(r.Left, r.Top, Glyph(name));
      break;
    }
    case csGlyph: {
      const QPixmap& glyph = lookGlyphPixmaps_[checked ? lgChecked : lgUnChecked];
      // No picture has been set for this state, or a null one: nothing is drawn.
      if (!glyph.isNull()) painter.drawPixmap(r.Left, r.Top, glyph);
      break;
    }
    default: break;
  }
}

// Draws one button and caption for each entry of RadioTexts, side by side if CellBoolean is set,
// otherwise one below the other. Whether the cell can be edited applies to the whole group.
void TExtStringGrid::DrawRadioGroup(WinPainter& wp, int real, int row, const TRect& r, const TCellGraphic& g,
                                    bool selected) {
  QPainter& painter = wp.painter();
  const TControlStyle look = ControlLook.ControlStyle;
  const bool platformLook = look == csClassic || look == csFlat;
  const int s = platformLook ? ControlLook.RadioSize : 16;
  bool disabled = false;
  {
    bool editable = true;
    CanEditCell(real, row, editable);
    disabled = !editable;
  }
  const std::string cell = GetCell(real, row);
  // The painter's current font is used, which DrawCellText sets when it draws plain or wide text.
  const QFontMetrics fm(painter.font());
  const int gh = fm.boundingRect(QStringLiteral("gh")).height();
  const int lineHeight = platformLook ? gh : std::max(16, gh);
  // Read before the loop, because drawing the captions changes the painter's pen.
  const QColor textColor = selected && SelectionTextColor != clNone ? Q(SelectionTextColor) : painter.pen().color();
  const int count = static_cast<int>(g.RadioTexts.size());
  int captionsWidth = 0;
  for (int i = 0; i < count; ++i) {
    const QString caption = QString::fromStdString(g.RadioTexts[i]);
    // An index of -1 means that the cell's text decides: every caption equal to it is shown as
    // chosen. With any other index the text is ignored.
    const bool on = g.CellIndex == i || (g.CellIndex == -1 && g.RadioTexts[i] == cell);
    int x = 0;
    int y = 0;
    int captionX = 0;
    if (g.CellBoolean) {
      // Each button follows the captions and buttons before it. With buttons of 16 and captions of
      // 30 and 40 wide, the first three start at 2, 48 and 104 from the left edge.
      x = r.Left + captionsWidth + i * s + 2;
      y = r.Top + (r.Height() - s) / 2;
      captionX = x + s;
      captionsWidth += fm.horizontalAdvance(caption);
    } else if (!caption.isEmpty()) {
      x = r.Left + 2;
      y = r.Top + i * lineHeight + 2;
      captionX = platformLook ? x + s + 4 : x + 18;
    } else {
      x = r.Left + (r.Width() - s) / 2;
      y = r.Top + i * lineHeight + 2;
    }
    if (!caption.isEmpty()) {
      painter.setPen(textColor);
      painter.drawText(captionX, y - 2 + fm.ascent(), caption);
    }
    switch (look) {
      case csClassic:
      case csFlat: {
        const int size = look == csFlat ? s + 2 : s;
        QStyleOptionButton o;
        o.initFrom(this);
        o.rect = QRect(x, y, size, size);
        o.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Enabled);
        if (!disabled) o.state |= QStyle::State_Enabled;
        o.state |= on ? QStyle::State_On : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &painter, this);
        break;
      }
      case csFourthStyle: {
        // The antialiasing setting, pen and brush are restored afterwards, so that the next
        // caption and button start from the usual painter.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wp.Color(clBtnFace));
        const QPoint outer[4] = {{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}};
        painter.drawPolygon(outer, 4);
        // The light and dark sides change places when the button is on, so a chosen button looks
        // pressed in.
        const QColor upper = on ? QColor(128, 128, 128) : QColor(Qt::white);
        const QColor lower = on ? QColor(Qt::white) : QColor(128, 128, 128);
        wp.MoveTo(outer[0].x(), outer[0].y());
        wp.LineTo(outer[1].x(), outer[1].y(), upper);
        wp.LineTo(outer[2].x(), outer[2].y(), lower);
        wp.LineTo(outer[3].x(), outer[3].y(), lower);
        wp.LineTo(outer[0].x(), outer[0].y(), upper);
        if (on) {
          painter.setBrush(Q(ControlLook.Color));
          const QPoint inner[4] = {{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}};
          painter.drawPolygon(inner, 4);
        }
        painter.restore();
        break;
      }
      case csWinXP:
      case csQBX: {
        static const char* const names[2][4] = {{"ESGRAD05", "ESGRAD06", "ESGRAD07", "ESGRAD08"},
                                                {"ESGRAD01", "ESGRAD02", "ESGRAD03", "ESGRAD04"}};
        // The first index picks the look, the second adds 2 for disabled and 1 for off: a disabled
        // button that is off gives 3, the last name of its row.
        painter.drawPixmap(x, y, Glyph(names[look == csQBX][(disabled ? 2 : 0) + (on ? 0 : 1)]));
        break;
      }
      case csGlyph: {
        const QPixmap& glyph = lookGlyphPixmaps_[on ? lgRadioOn : lgRadioOff];
        if (!glyph.isNull()) painter.drawPixmap(x, y, glyph);
        break;
      }
      case csTheme:
        if (IsWinXP) {
          const int state = on ? (disabled ? 8 : 5) : (disabled ? 4 : 1);
          theme_->DrawThemeBackground(painter, "button", 2, state, QRect(x, y, 16, 16));
        }
        break;
    }
  }
}

// The picture is kept as an image and made transparent at each drawing. DrawSortIndicator uses it
// once the picture for the opposite direction is set too.
void TExtStringGrid::SetSortGlyph(TSortGlyph which, const QImage& image) {
  sortGlyphs_[which] = image;
  viewport()->update();
}

void TExtStringGrid::SetControlLookGlyph(TLookGlyph which, const QImage& image) {
  lookGlyphs_[which] = image;
  // Converted once here and not for each painted cell. Image and pixmap must change together, or
  // the csGlyph look would go on showing the old picture.
  lookGlyphPixmaps_[which] = TransparentPixmap(image);
  viewport()->update();
}

}  // namespace tarv::grid

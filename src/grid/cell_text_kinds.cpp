// The text kinds of a cell beyond plain text: HTML through the mini-HTML renderer,
// rich text through the hidden rich editor (a text document fed by the RTF codec),
// wide text; and the measuring of a cell's content for every kind.
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QHeaderView>
#include <algorithm>
#include <cmath>

#include "grid/core/rich_text.h"
#include "grid/core/text_routines.h"
#include "grid/core/text_values.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_view_parts.h"
#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {
namespace {

QString KindQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString WideQString(const std::u16string& wide) {
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// An empty font name, a size of 0 and the colour clNone leave the base font or colour in force.
// Bold, italic, underline and strikeout come from the run even when off, so a bold base does not
// make a plain run bold. Half points keep sizes such as 10.5, stored as 21.
QTextCharFormat RunFormat(const TRichRun& run, const QFont& base) {
  QTextCharFormat f;
  QFont font = base;
  if (!run.FontName.empty()) font.setFamily(KindQString(run.FontName));
  if (run.FontHalfPoints > 0) font.setPointSizeF(run.FontHalfPoints / 2.0);
  font.setBold(run.Bold);
  font.setItalic(run.Italic);
  font.setUnderline(run.Underline);
  font.setStrikeOut(run.StrikeOut);
  f.setFont(font);
  if (run.Color != clNone) f.setForeground(QColor(GetRValue(run.Color), GetGValue(run.Color), GetBValue(run.Color)));
  return f;
}

// Paragraph breaks of the document as CR LF.
std::string DocumentText(const QString& text) {
  QString t = text;
  t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return t.toStdString();
}

}  // namespace

// One document, made on first use, serves both drawing and measuring. Its content belongs to
// whoever loaded it last, so each user has to load its own text before laying it out.
QTextDocument& TExtStringGrid::RichEditor() {
  if (!richEditor_) richEditor_ = std::make_unique<QTextDocument>();
  return *richEditor_;
}

QtHtmlMeasurer& TExtStringGrid::HtmlMeasurer() {
  if (!htmlMeasurer_) htmlMeasurer_ = std::make_unique<QtHtmlMeasurer>(font(), viewport());
  return *htmlMeasurer_;
}

void TExtStringGrid::CellToRichEdit(int col, int row, QTextDocument& richEdit) {
  LoadRichText(richEdit, GetRawCell(col, row), font());
}

// Replaces the whole content of the document. The default font is set even for an empty text, so
// that the empty document still has the cell's font. Text that is not RTF goes in as one plain
// insertion, RTF as one insertion for each run with its own format.
void TExtStringGrid::LoadRichText(QTextDocument& doc, std::string_view text, const QFont& base) {
  doc.clear();
  doc.setDefaultFont(base);
  if (text.empty()) return;
  QTextCursor cursor(&doc);
  if (!IsRtfText(text)) {
    cursor.insertText(KindQString(RemoveCRs(text)));
    return;
  }
  for (const TRichRun& run : ReadRtf(text).Runs) {
    cursor.insertText(KindQString(RemoveCRs(run.Text)), RunFormat(run, base));
  }
}

// The reverse of LoadRichText: walks the paragraphs and their fragments, records each style
// relative to the document's default font and joins neighbours of the same style into one run. A
// paragraph break is added to the text of the run before it.
void TExtStringGrid::RichEditToCellText(const QTextDocument& richEdit, std::string& text) {
  std::vector<TRichRun> runs;
  const QFont base = richEdit.defaultFont();
  for (QTextBlock block = richEdit.begin(); block.isValid(); block = block.next()) {
    if (block != richEdit.begin()) {
      // When the document starts with an empty paragraph there is no run yet to carry the break,
      // so a default one is made for it.
      if (runs.empty()) runs.emplace_back();
      runs.back().Text += "\r\n";
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      const QFont font = f.font();
      TRichRun run;
      run.Text = DocumentText(fragment.text());
      run.Bold = font.bold();
      run.Italic = font.italic();
      run.Underline = font.underline();
      run.StrikeOut = font.strikeOut();
      // Family and size are recorded only where they differ from the base, so the rest of the text
      // follows the cell's font when it is loaded again.
      if (font.family() != base.family()) run.FontName = font.family().toStdString();
      // A font sized in pixels reports a point size of -1; such a run keeps the default size. A
      // size of 10.5 points becomes 21 half points.
      if (font.pointSizeF() > 0 && font.pointSizeF() != base.pointSizeF()) {
        run.FontHalfPoints = static_cast<int>(std::lround(font.pointSizeF() * 2));
      }
      // Only a colour set on the fragment itself is stored; without one the run keeps its default.
      if (f.hasProperty(QTextFormat::ForegroundBrush)) run.Color = ToTColor(f.foreground().color());
      if (!runs.empty() && runs.back().SameStyle(run)) {
        runs.back().Text += run.Text;
      } else {
        runs.push_back(std::move(run));
      }
    }
  }
  // Without any text the cell becomes an empty string, not an RTF frame around nothing. Two empty
  // paragraphs still count as text, as their break sits in a run.
  std::erase_if(runs, [](const TRichRun& r) { return r.Text.empty(); });
  text = runs.empty() ? std::string() : WriteRtf(runs);
}

void TExtStringGrid::DrawRichTextCell(int col, int row, const TRect& r, QPainter& painter, bool selected,
                                      const TFont* cellFont) {
  QTextDocument& doc = RichEditor();
  // The font and text the cell is measured with, so that it fits what was measured.
  const TFont font = cellFont ? *cellFont : GetCellDrawColors(RealToDisplayColumn(col), row, 0, false).Font;
  LoadRichText(doc, GetCell(col, row), ToQFont(font));
  // The text sits inside the cell's text margins, in the device's own pixels.
  const double dpiX = painter.device() != nullptr ? painter.device()->logicalDpiX() : 96.0;
  const double dpiY = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96.0;
  // The margins are given for 96 dpi: a margin of 2 becomes 4 pixels on a device of 192 dpi, such
  // as a printer or a scaled screen.
  const int mx = static_cast<int>(std::lround(TextMargin.X * dpiX / 96.0));
  const int my = static_cast<int>(std::lround(TextMargin.Y * dpiY / 96.0));
  const QRectF area(r.Left + mx, r.Top + my, r.Width() - 2 * mx, r.Height() - 2 * my);
  // A cell no larger than its margins has no room for text, and leaving here comes before the
  // painter's state is touched.
  if (area.width() <= 0 || area.height() <= 0) return;
  doc.setDocumentMargin(0);
  doc.setTextWidth(area.width());
  QAbstractTextDocumentLayout::PaintContext context;
  // The colours of RTF runs override the palette, so the selection colour is merged into the
  // characters as well. This changes only the shared document, which is loaded afresh for the next
  // cell. SelectionRTFKeep leaves the runs their own colours.
  if (selected && !SelectionRTFKeep && SelectionTextColor != clNone) {
    context.palette.setColor(QPalette::Text, Q(SelectionTextColor));
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(Q(SelectionTextColor));
    all.mergeCharFormat(f);
  }
  // The layout draws from its own origin, so the painter is moved to the text area and the clip is
  // given in the document's coordinates.
  context.clip = QRectF(0, 0, area.width(), area.height());
  painter.save();
  painter.translate(area.topLeft());
  painter.setClipRect(context.clip, Qt::IntersectClip);
  doc.documentLayout()->draw(&painter, context);
  painter.restore();
}

// Draws the text and returns the width it took; the height and what the renderer reports about
// anchors and controls are dropped. The zoom is added to the canvas's copy of the font, so the
// caller's font stays as it was.
int TExtStringGrid::DrawHtmlCell(QPainter& painter, std::string_view text, const TRect& r, const TFont& font,
                                 TColor brush, TColor anchorColor) {
  QtHtmlCanvas canvas(painter, HtmlMeasurer(), theme_.get(), palette());
  canvas.Font = font;
  canvas.Font.Size += FontZoom;
  canvas.BrushColor = brush;
  std::string hitAnchor, controlId, controlValue, controlType;
  int xSize = 0;
  int ySize = 0;
  TRect controlRect{};
  DrawHtmlCellText(canvas, text, r, GridImages, r.Left, r.Top, 1, false, false, BlinkPhase, !EnhTextSize,
                   false, anchorColor, RGBColor(128, 128, 128), hitAnchor, xSize, ySize,
                   controlRect, controlId, controlValue, controlType, &PictureCache, PictureContainer, this);
  return xSize;
}

// Takes a display column and turns it into a real one to read the text. Each kind has its own way
// of measuring; a rotation then changes the result, and rich text ends with a real layout. HTML
// returns early and skips both of these steps.
void TExtStringGrid::GetCellTextSize(int col, int row, TGridCoord& size, bool useColumnWidth) {
  const int real = DisplayToRealColumn(col);
  std::string text = GetCell(real, row);
  // The kind is decided on the cell's text before a formula is replaced by its result, so a result
  // that looks like markup is still measured as plain text.
  const TCellTextKind kind = CellTextKind(text, EnableHTML);
  const TCellDrawColors colors = GetCellDrawColors(col, row, 0, true);
  if (kind == ctkFormula) text = GetCellForDisplay(real, row);
  const int mx = TextMargin.X;
  const int my = TextMargin.Y;
  if (kind == ctkHTML) {
    // The canvas needs a painter, and there is no paint event while measuring, so a one-pixel
    // image stands in. It is shared by all calls, and an image can have only one active painter at
    // a time.
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    QtHtmlCanvas canvas(painter, HtmlMeasurer(), theme_.get(), palette());
    canvas.Font = colors.Font;
    canvas.Font.Size += FontZoom;
    // A column of 100 pixels leaves 96 for the text; 65535 lets the text run practically without a
    // limit.
    const int w = useColumnWidth ? ColWidths(col) - 4 : 65535;
    std::string hitAnchor, controlId, controlValue, controlType;
    int xSize = 0;
    int ySize = 0;
    TRect controlRect{};
    DrawHtmlCellText(canvas, text, {0, 0, w, 65535}, GridImages, 0, 0, 1, false, true, true, !EnhTextSize, false,
                     URLColor, RGBColor(128, 128, 128), hitAnchor, xSize, ySize, controlRect, controlId,
                     controlValue, controlType, &PictureCache, PictureContainer, this);
    size = {xSize + 2 * mx + 2, ySize + 2 * my + 2};
    return;
  }
  QFont qfont = ToQFont(colors.Font);
  if (kind == ctkRichText) {
    QTextDocument& doc = RichEditor();
    LoadRichText(doc, text, qfont);
    // Only the width found for this plain text survives: it becomes the layout width in the last
    // step, which works out the height anew.
    text = DocumentText(doc.toPlainText());
  }
  const QFontMetrics fm(qfont, viewport());
  if (kind == ctkWideText) {
    const QString wide = WideQString(WideFromMarkedText(text));
    // Wide text is bound to the column's width whatever useColumnWidth says, and wraps only if the
    // grid allows several lines.
    const int flags = (WordWrap || Multilinecells) ? Qt::TextWordWrap : Qt::TextSingleLine;
    const int room = std::max(ColWidths(col) - 2 * mx, 1);
    const QRect m = fm.boundingRect(QRect(0, 0, room, 65535), flags | Qt::TextExpandTabs, wide);
    size = {m.width() + 2 * mx, m.height()};
  } else if (useColumnWidth) {
    const TRect cell = CellRectEx(col, row);
    const int room = std::max(cell.Width() - 2 * (mx + 2), 1);
    QString shown = KindQString(RemoveCRs(text));
    // While the cell is being edited, a text that ends in a line break gets a letter after it, so
    // that the new, still empty line counts towards the height.
    if (inplaceOpen_ && col == Col && row == Row && shown.endsWith(QLatin1Char('\n'))) shown += QLatin1Char('w');
    const QRect m = fm.boundingRect(QRect(0, 0, room, 65535), Qt::TextWordWrap | Qt::TextExpandTabs, shown);
    size = {m.width() + 2 * mx, m.height() + 2 * my};
  } else {
    int lines = 0;
    int widest = 0;
    std::string rest = text;
    std::string line;
    // The body runs once even for an empty text, which therefore takes the height of one line.
    // SplitFirstLine has to shorten the rest on each pass, or the loop would not end.
    do {
      SplitFirstLine(rest, Multilinecells, line);
      if (URLShow && !URLFull) StripUrlScheme(line);
      widest = std::max(widest, fm.horizontalAdvance(KindQString(line)));
      ++lines;
    } while (!rest.empty());
    // Each line counts with the height of the same sample text, whatever it holds: 3 lines of 15
    // pixels with a margin of 2 give 49.
    size = {widest + 2 * mx, fm.boundingRect(QStringLiteral("gh")).height() * lines + 2 * my};
  }
  int angle = 0;
  if (GetRotatedAngle(real, row, angle)) {
    const double a = angle * M_PI / 180.0;
    const long c = std::lround(std::cos(a) * 1e6);  // exact at the right angles
    const double cs = c / 1e6;
    const double sn = std::lround(std::sin(a) * 1e6) / 1e6;
    const int x = size.X;
    const int y = size.Y;
    // At 90 degrees a text of 100 by 20 gives 20 + 12 = 32 wide and 100 + 12 = 112 high.
    size.X = std::abs(static_cast<int>(std::lround(sn * y)) - static_cast<int>(std::lround(cs * x))) + 12;
    size.Y = std::abs(static_cast<int>(std::lround(cs * y)) - static_cast<int>(std::lround(sn * x))) + 12;
  }
  if (kind == ctkRichText) {
    QTextDocument& doc = RichEditor();
    doc.setDocumentMargin(0);
    // The document still holds the text loaded above, so nothing in between may load another cell
    // into it. Wrapped to the width found, it gives the height it needs, and one more line of the
    // font is added.
    doc.setTextWidth(size.X);
    const QSizeF needed = doc.size();
    size = {static_cast<int>(std::ceil(needed.width())), static_cast<int>(std::ceil(needed.height())) + fm.height()};
  }
}

// Keeps the image for its size and a pixmap for drawing, so the two have to change together. A
// null image empties both.
void TExtStringGrid::SetBackGroundBitmap(const QImage& image) {
  backGroundBitmap_ = image;
  backGroundPixmap_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
  viewport()->update();
}

// Finds which point of the bitmap falls on the cell's top left corner, so that the pattern runs on
// from cell to cell. With bcNormal it starts at the first cell that is not fixed, otherwise at the
// first cell of the grid.
QPoint TExtStringGrid::BackgroundTileOffset(int col, int row) const {
  const int firstCol = BackGround.Cells == bcNormal ? FixedCols() : 0;
  const int firstRow = BackGround.Cells == bcNormal ? FixedRows() : 0;
  // Fixed columns and rows are few and summed; the header views keep the positions
  // of the others, so no paint walks every column or row before the cell.
  auto offset = [](int first, int index, int fixed, const auto& size, const auto& position) {
    // With bcNormal the first index equals the fixed count, so the sum stays empty and only the
    // distance from the first scrolling cell counts.
    int sum = 0;
    for (int k = first; k < std::min(index, fixed); ++k) sum += size(k);
    if (index > fixed) sum += position(index) - position(fixed);
    return sum;
  };
  const int x = offset(
      firstCol, col, FixedCols(), [this](int c) { return ColWidths(c); },
      [this](int c) { return columnHeader_->sectionPosition(DisplayToRealColumn(c)); });
  const int y = offset(
      firstRow, row, FixedRows(), [this](int r) { return RowHeights(r); },
      [this](int r) { return rowHeader_->sectionPosition(r); });
  // At least 1, because an empty bitmap would make the remainders below divide by zero.
  const int w = std::max(backGroundBitmap_.width(), 1);
  const int h = std::max(backGroundBitmap_.height(), 1);
  // The second remainder brings negative offsets into range: with a width of 64, 250 gives 58 and
  // -10 gives 54.
  return {((x % w) + w) % w, ((y % h) + h) % h};
}

void TExtStringGrid::DrawBackground(QPainter& painter, int col, int row, const TRect& r) {
  // A fixed background has one place for the whole grid, so the cell's position and rectangle play
  // no part in it.
  if (BackGround.Display == bdFixed) {
    painter.drawPixmap(BackGround.Left, BackGround.Top, backGroundPixmap_);
    return;
  }
  painter.drawTiledPixmap(QRect(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1), backGroundPixmap_,
                          BackgroundTileOffset(col, row));
}

}  // namespace tarv::grid

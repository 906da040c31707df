// Sizing of the grid widget: content sizing through a (font, text) width cache, the
// user's sizing through the headers with its veto and proportional handling, stored
// widths, stretching, the window's and the owner window's size, and the scroll hints.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "grid/ext_string_grid.h"
#include "grid/core/text_routines.h"
#include "grid/core/text_values.h"
#include "grid/footer_panel.h"
#include "grid/hint_window.h"
#include "grid/inplace_edit.h"
#include "platform/ini_file.h"
#include "platform/qt/user_settings.h"

namespace tarv::grid {
namespace {

// Qt's own width of text in a font (the zoom applied by the caller's font).
int AdvanceOf(const QFont& font, const QWidget* device, std::string_view text) {
  const QFontMetrics fm(font, device);
  return fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// The stored-widths place of clIniFile: a bare name lives in the settings folder.
std::filesystem::path ColumnSizeIniPath(const std::string& key) {
  std::filesystem::path p(key);
  if (p.has_parent_path()) return p;
  return SettingsFilePath().parent_path() / p;
}

}  // namespace

TTextWidthCache& TExtStringGrid::TextWidths() {
  if (!textWidths_) {
    textWidths_ = std::make_unique<TTextWidthCache>(
        [this](const TFont& font, std::string_view text) { return AdvanceOf(ToQFont(font), viewport(), text); });
  }
  // A zoom changes every measured width.
  if (textWidthsZoom_ != FontZoom) {
    textWidths_->Clear();
    textWidthsZoom_ = FontZoom;
  }
  return *textWidths_;
}

// The width a cell's text needs, margins included, as GetCellTextSize measures it;
// plain one-font texts through the width cache. `text` stands in for the cell's own.
int TExtStringGrid::CellContentWidth(int col, int row, const std::string* text) {
  const int real = DisplayToRealColumn(col);
  const std::string own = text ? std::string() : GetCell(real, row);
  const std::string& t = text ? *text : own;
  int angle = 0;
  const bool plain = CellTextKind(t, EnableHTML) == ctkPlain && !(URLShow && !URLFull) &&
                     !GetRotatedAngle(real, row, angle);
  if (!plain) {
    TGridCoord size{0, 0};
    GetCellTextSize(col, row, size, false);
    return size.X;
  }
  TFont font = FixedByCount(col, row) ? FixedFont : Font;
  TBrush brush;
  GetCellColor(real, row, 0, brush, font);
  TTextWidthCache& widths = TextWidths();
  // Lines end at CR (an LF after it belongs to the break), as painting splits them;
  // a single-line cell shows its text up to the first CR.
  int widest = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = t.find('\r', start);
    const std::string_view line(t.data() + start, (end == std::string::npos ? t.size() : end) - start);
    widest = std::max(widest, widths.Width(font, line));
    if (end == std::string::npos || !Multilinecells) break;
    start = end + 1;
    if (start < t.size() && t[start] == '\n') ++start;
    if (start >= t.size()) break;
  }
  return widest + 2 * TextMargin.X;
}

void TExtStringGrid::SetAutoSize(bool value) {
  AutoSize = value;
  if (value) AutoSizeColumns(false, 10);
}

void TExtStringGrid::AutoSizeColumns(bool doFixedCols, int extraWidth) {
  for (int c = doFixedCols ? 0 : FixedCols(); c < ColCount(); ++c) {
    AutoSizeColumn(c);
    if (extraWidth != 0) SetColWidths(c, ClampToLimits(ColWidths(c) + extraWidth, AutoMinColWidth, AutoMaxColWidth));
  }
}

void TExtStringGrid::AutoSizeColumn(int col) { SizeColumnToContent(col, false); }

void TExtStringGrid::SizeColumnToContent(int col, bool onlyGrow) {
  if (col < 0 || col >= ColCount()) return;
  const int real = DisplayToRealColumn(col);
  const int lw = GridLineWidth;
  int widest = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (IsXMergedCell(real, r)) continue;
    const TGridSize graphic = GetCellGraphicSize(real, r);
    const TCellProperties* own = PeekCellProperties(real, r);
    const TCellGraphic* g = own ? own->GraphicObject() : nullptr;
    int need = graphic.Width + CellContentWidth(col, r, nullptr);
    if (g && g->CellVAlign == vaFull) need = FullGraphicNeed(graphic.Width, lw, TextMargin.X);
    widest = std::max(widest, need);
  }
  int w = ContentColumnWidth(widest, lw, TextMargin.X);
  if (onlyGrow && ColWidths(col) >= w) return;
  UpdateAutoColumnSize(real, w);
  SetColWidths(col, ClampToLimits(w, AutoMinColWidth, AutoMaxColWidth));
}

void TExtStringGrid::AutoSizeRow(int row) { SizeRowToContent(row, false); }

void TExtStringGrid::SizeRowToContent(int row, bool onlyGrow) {
  if (row < 0 || row >= RowCount()) return;
  const int lw = GridLineWidth;
  int tallest = 0;
  for (int c = 0; c < ColCount(); ++c) {
    const int real = DisplayToRealColumn(c);
    if (IsYMergedCell(real, row)) continue;
    if (IsMergedCell(real, row) && !IsBaseCell(real, row)) continue;
    const TGridSize graphic = GetCellGraphicSize(real, row);
    const TCellProperties* own = PeekCellProperties(real, row);
    const TCellGraphic* g = own ? own->GraphicObject() : nullptr;
    TGridCoord size{0, 0};
    GetCellTextSize(c, row, size, WordWrap);
    int need = graphic.Height + size.Y;
    if (g && g->CellVAlign == vaFull) need = FullGraphicNeed(graphic.Height, lw, TextMargin.Y);
    tallest = std::max(tallest, need);
  }
  const int h = ContentRowHeight(tallest, lw, TextMargin.Y);
  const bool typing = VisibleRowCount() == RowCount() && EditorShown && SizeWhileTyping.Height;
  if (!onlyGrow || RowHeights(row) < h) SetRowHeights(row, ClampToLimits(h, AutoMinRowHeight, AutoMaxRowHeight));
  if (typing && VisibleRowCount() != RowCount()) {
    ShowInplaceEdit();
    if (inplace_) inplace_->CaretToEnd();
  }
}

void TExtStringGrid::SetRowHeightForLines(int row, int lines, int extra) {
  const QFontMetrics fm(GridFont(), viewport());
  const int gh = fm.boundingRect(QStringLiteral("gh")).height();
  SetRowHeights(row, RowHeightForLines(gh, lines, extra, AutoMinRowHeight, AutoMaxRowHeight));
}

int TExtStringGrid::MaxLinesInRow(int row) const {
  if (ColCount() == 0 || !Multilinecells) return 1;
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(ColCount()));
  for (int c = 0; c < ColCount(); ++c) texts.push_back(GetCell(DisplayToRealColumn(c), row));
  return MaxLinesOfTexts(texts, true);
}

void TExtStringGrid::RotatedTextOrigin(TRect& r, int angle, TAlignment hAlign, TVAlignment vAlign,
                                       const std::string& text) const {
  const QFontMetrics fm(GridFont(), viewport());
  const QString s = QString::fromStdString(text);
  grid::RotatedTextOrigin(r, angle, hAlign, vAlign, fm.horizontalAdvance(s), fm.height());
}

// ---- Stored widths and stretching

void TExtStringGrid::SaveColumnSizes() {
  if (ColumnSize.Key.empty() || ColumnSize.Section.empty()) return;
  if (ColumnSize.Location == clIniFile) {
    IniFile ini(ColumnSizeIniPath(ColumnSize.Key));
    for (int c = 0; c < ColCount(); ++c) {
      const Status s = ini.WriteInteger(ColumnSize.Section, "Col" + std::to_string(c), ColWidths(c));
      if (!s.ok()) throw EExtGridError(s.message());
    }
    return;
  }
  // Through the checks of the program's store: a file of it the toolkit cannot open
  // is named, and left alone.
  const QString group = QString::fromStdString(ColumnSize.Key + "/" + ColumnSize.Section) + QLatin1Char('/');
  std::vector<std::pair<QString, QVariant>> widths;
  for (int c = 0; c < ColCount(); ++c) widths.emplace_back(group + QStringLiteral("Col%1").arg(c), ColWidths(c));
  if (const Status s = StoreUserSettings(widths); !s.ok()) throw EExtGridError(s.message());
}

void TExtStringGrid::LoadColumnSizes() {
  if (ColumnSize.Key.empty() || ColumnSize.Section.empty()) return;
  std::vector<int> widths;
  if (ColumnSize.Location == clIniFile) {
    const IniFile ini(ColumnSizeIniPath(ColumnSize.Key));
    for (int c = 0; c < ColCount(); ++c)
      widths.push_back(ini.ReadInteger(ColumnSize.Section, "Col" + std::to_string(c), DefaultColWidth));
  } else {
    const std::unique_ptr<QSettings> reg = OpenUserSettings();
    reg->beginGroup(QString::fromStdString(ColumnSize.Key + "/" + ColumnSize.Section));
    for (int c = 0; c < ColCount(); ++c) {
      bool ok = false;
      const int w = reg->value(QStringLiteral("Col%1").arg(c), DefaultColWidth).toInt(&ok);
      widths.push_back(ok ? w : DefaultColWidth);
    }
  }
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
    if (widths[static_cast<std::size_t>(c)] != ColWidths(c)) SetColWidths(c, widths[static_cast<std::size_t>(c)]);
  }
}

void TExtStringGrid::StretchColumn(int col) {
  if (col >= ColCount()) throw EExtGridError("Stretch column index out of range");
  if (ColCount() == 0 || !ColumnSize.Stretch()) return;
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(ColCount()));
  for (int c = 0; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  const int target = StretchColumnIndex(col, ColCount());
  const int w = StretchedWidth(widths, target, viewport()->width(), DefaultColWidth);
  stretchEnabled_ = false;
  if (w != ColWidths(target)) SetColWidths(target, w);
  stretchEnabled_ = true;
  RepaintFooter();
}

void TExtStringGrid::SetIntegralHeight(bool value) {
  IntegralHeight = value;
  integralHeight_ = -1;
  ApplyIntegralHeight();
}

void TExtStringGrid::ApplyIntegralHeight() {
  // The snap is applied once per requested height: snapping a snapped height again
  // would take another row off.
  if (!IntegralHeight || UpdateCount() > 0 || height() == integralHeight_) return;
  const bool allFit = VisibleColCount() + FixedCols() >= ColCount();
  const int h = IntegralGridHeight(height(), DefaultRowHeight(), allFit,
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  if (h <= 0) return;
  integralHeight_ = h;
  if (h != height()) resize(width(), h);
}

void TExtStringGrid::QueueIntegralHeight() {
  // A resize from inside the resize event may be lost: it follows the event.
  if (!IntegralHeight || integralQueued_ || height() == integralHeight_) return;
  integralQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        integralQueued_ = false;
        ApplyIntegralHeight();
      },
      Qt::QueuedConnection);
}

// ---- The user's sizing

bool TExtStringGrid::SizingAllowed(const QPoint& client) const {
  bool allow = true;
  const TGridCoord left = GridCellAtPixel(client.x() - 6, client.y());
  if (left.X >= 0 && left.Y >= 0 && left.Y < FixedRows() && OnColumnSize) OnColumnSize(left.X, allow);
  if (!allow) return false;
  const TGridCoord above = GridCellAtPixel(client.x(), client.y() - 6);
  if (above.X >= 0 && above.Y >= 0 && RealToDisplayColumn(above.X) < FixedCols() && OnRowSize)
    OnRowSize(above.Y, allow);
  return allow;
}

bool TExtStringGrid::SizingPressAt(const QPoint& client) const {
  return IsSizingZone(client.x(), client.y()) && SizingAllowed(client);
}

void TExtStringGrid::UserColumnSized(int col, int oldWidth, int newWidth) {
  if (stretchEnabled_) StretchColumn(ColumnSize.StretchColumn);
  if (MouseActions.AllColumnSize && oldWidth > 0) {
    stretchEnabled_ = false;
    for (int c = FixedCols(); c < ColCount(); ++c) {
      if (c != col) SetColWidths(c, ProportionalSize(ColWidths(c), newWidth, oldWidth));
    }
    stretchEnabled_ = true;
  }
  const int real = DisplayToRealColumn(col);
  if (OnEndColumnSize) OnEndColumnSize(real);
  int w = ColWidths(col);
  UpdateColumnSize(real, w);
  if (w != ColWidths(col)) SetColWidths(col, w);  // no second proportional pass
  RepaintFooter();
}

void TExtStringGrid::UserRowSized(int row, int oldHeight, int newHeight) {
  if (MouseActions.AllRowSize && oldHeight > 0) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (r != row) SetRowHeights(r, ProportionalSize(RowHeights(r), newHeight, oldHeight));
    }
  }
  if (OnEndRowSize) OnEndRowSize(row);
}

void TExtStringGrid::BorderDoubleClick(int col) {
  if (col < FixedCols() || col >= ColCount()) return;
  bool allow = true;
  if (OnColumnSize) OnColumnSize(DisplayToRealColumn(col), allow);
  if (!allow) return;
  AutoSizeColumn(col);
  if (OnEndColumnSize) OnEndColumnSize(DisplayToRealColumn(col));
}

// ---- Typing

void TExtStringGrid::SizeWhileTypingStep(const std::string& editorText) {
  if (SizeWhileTyping.Width && Col >= 0 && Col < ColCount()) {
    // The editor's text may not be in the cell yet: it counts as the cell's.
    const int typed = CellContentWidth(Col, Row, &editorText);
    const int need = ContentColumnWidth(typed + GetCellGraphicSize(DisplayToRealColumn(Col), Row).Width,
                                        GridLineWidth, TextMargin.X);
    if (ColWidths(Col) < need) SizeColumnToContent(Col, true);
    if (ColWidths(Col) < need) {
      int w = need;
      UpdateAutoColumnSize(DisplayToRealColumn(Col), w);
      SetColWidths(Col, ClampToLimits(w, AutoMinColWidth, AutoMaxColWidth));
    }
  }
  if (SizeWhileTyping.Height && WordWrap) {
    SizeRowToContent(Row, false);
    if (OnEndRowSize) OnEndRowSize(Row);
  }
}

void TExtStringGrid::GrowRowForLineBreak(const std::string& editorText) {
  if (!SizeWhileTyping.Height || !Multilinecells) return;
  // The editor breaks lines with LF, cells with CR LF: every break counts once, and
  // the line being opened once more.
  int lines = 2;
  for (std::size_t i = 0; i < editorText.size(); ++i) {
    if (editorText[i] == '\n' || (editorText[i] == '\r' && (i + 1 == editorText.size() || editorText[i + 1] != '\n')))
      ++lines;
  }
  if (MaxLinesInRow(Row) > lines)
    SizeRowToContent(Row, false);
  else
    SetRowHeightForLines(Row, lines, 2 * TextMargin.Y);
  if (OnEndRowSize) OnEndRowSize(Row);
}

// ---- The window's and the owner window's size

void TExtStringGrid::FollowForm(QWidget* form) {
  if (followedForm_) followedForm_->removeEventFilter(this);
  followedForm_ = form;
  if (form) {
    rememberedForm_ = form->size();
    form->installEventFilter(this);
  }
}

void TExtStringGrid::FormResize(QWidget* form) {
  if (SizeWithForm && form) {
    const TFormFollow f = FollowFormSize(width(), height(), form->width(), form->height(), rememberedForm_.width(),
                                         rememberedForm_.height());
    if (f.apply) {
      resize(f.Width, f.Height);
      rememberedForm_ = form->size();
    }
  }
  StretchColumn(ColumnSize.StretchColumn);
}

// ---- Scroll hints

void TExtStringGrid::ScrollThumbTracked(bool vertical, int position) {
  const bool wanted = vertical ? (ScrollHints == shVertical || ScrollHints == shBoth)
                               : (ScrollHints == shHorizontal || ScrollHints == shBoth);
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  // The bar's range mapped onto the 0..127 scale of the thumb.
  const int span = bar->maximum() - bar->minimum();
  const int scaled = span > 0 ? GridMulDiv(position - bar->minimum(), 127, span) : 0;
  const int cell = vertical ? ScrollPositionToCell(scaled, RowCount(), VisibleRowCount(), FixedRows())
                            : ScrollPositionToCell(scaled, ColCount(), VisibleColCount(), FixedCols());
  if (wanted) {
    std::string text = ScrollHintText(vertical, cell);
    if (OnScrollHint) OnScrollHint(cell, text);
    const QPoint at = QCursor::pos() + QPoint(kScrollHintOffset, 0);
    if (ShowScrollHint) ShowScrollHint(text, at);
    scrollHintShown_ = true;
  }
  if (ScrollSynch) {
    // The bar follows the thumb (tracking); the cell number is where it stands.
    bar->setValue(position);
  }
}

void TExtStringGrid::ScrollThumbReleased() {
  if (!scrollHintShown_) return;
  if (HideScrollHint) HideScrollHint();
  scrollHintShown_ = false;
}

void TExtStringGrid::InstallSizing() {
  footerPanel_ = new TFooterPanel(*this);
  InstallFrozenParts();
  // The row or column number shows in the grid's hint window, at most 100 wide.
  ShowScrollHint = [this](const std::string& text, const QPoint& screen) {
    THTMLHintWindow& hint = HintWindow();
    hint.Color = HintColor;
    const TRect size = hint.CalcHintRect(kScrollHintMaxWidth, text);
    hint.ActivateHint({screen.x(), screen.y(), screen.x() + size.Right, screen.y() + size.Bottom}, text);
  };
  HideScrollHint = [this] { HintWindow().ReleaseHandle(); };
  for (const bool vertical : {true, false}) {
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    connect(bar, &QScrollBar::sliderMoved, this,
            [this, vertical](int value) { RunGuarded([&] { ScrollThumbTracked(vertical, value); }); });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { ScrollThumbReleased(); });
  }
  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // While the user drags a border the store follows; the release finishes the sizing.
  connect(columns, &QHeaderView::sectionResized, this, [this](int real, int oldSize, int newSize) {
    if (!headerSizing_ || real >= StoredColCount() || RealColWidths(real) == newSize) return;
    const int col = RealToDisplayColumn(real);
    if (sizingCol_ != col) {
      sizingCol_ = col;
      sizingStart_ = oldSize;
    }
    RunGuarded([&] { SetColWidths(col, newSize); });
  });
  // The table view updates a resized section from a timer of no delay, which it keeps
  // running while a header border is held and lays the view out after the release:
  // a border held still took a whole core. While the user holds one, the view is
  // repainted at each change here, and laid out once after the release.
  // (The view connects them by name or by member, as its version does.)
  if (!disconnect(columns, SIGNAL(sectionResized(int, int, int)), this, SLOT(columnResized(int, int, int))))
    disconnect(columns, &QHeaderView::sectionResized, this, &TExtStringGrid::columnResized);
  connect(columns, &QHeaderView::sectionResized, this, [this](int real, int oldSize, int newSize) {
    if (!headerSizing_) {
      columnResized(real, oldSize, newSize);
      return;
    }
    heldSection_ = {real, -1};
    viewport()->update();
    updateEditorGeometries();
  });
  if (!disconnect(verticalHeader(), SIGNAL(sectionResized(int, int, int)), this, SLOT(rowResized(int, int, int))))
    disconnect(verticalHeader(), &QHeaderView::sectionResized, this, &TExtStringGrid::rowResized);
  connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int oldSize, int newSize) {
    if (!headerSizing_) {
      rowResized(row, oldSize, newSize);
      return;
    }
    heldSection_ = {-1, row};
    viewport()->update();
    updateEditorGeometries();
  });
  connect(columns, &QHeaderView::sectionHandleDoubleClicked, this,
          [this](int real) { RunGuarded([&] { BorderDoubleClick(RealToDisplayColumn(real)); }); });
  connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int oldSize, int newSize) {
    if (!headerSizing_ || row >= RowCount() || RowHeights(row) == newSize) return;
    if (sizingRow_ != row) {
      sizingRow_ = row;
      sizingStart_ = oldSize;
    }
    RunGuarded([&] { SetRowHeights(row, newSize); });
  });
}

}  // namespace tarv::grid

namespace tarv::grid {

void TExtStringGrid::WindowResized(int newWidth) {
  if (ColumnSize.Stretch() && ColCount() > 0) {
    const int target = StretchColumnIndex(ColumnSize.StretchColumn, ColCount());
    long long others = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != target) others += ColWidths(c);
    if (others < width()) {
      StretchColumn(ColumnSize.StretchColumn);
      return;
    }
  }
  const int before = SynchWidth;
  // Recorded first: a wider fixed column resizes the viewport, which comes back here.
  SynchWidth = newWidth;
  if (before > 0 && ColumnSize.SynchWithGrid && newWidth != before) {
    HideSpecialEditor();
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, ProportionalSize(ColWidths(c), newWidth, before));
  }
}

bool TExtStringGrid::HeaderSizingEvent(QWidget* header, int type, const QPoint& client) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!SizingPressAt(client)) return false;
      headerSizing_ = type == QEvent::MouseButtonPress;
      sizingCol_ = -1;
      sizingRow_ = -1;
      return true;
    case QEvent::MouseButtonRelease: {
      if (!headerSizing_) return false;
      headerSizing_ = false;
      // The view is laid out for the sized section once the header has taken the
      // release (it holds its sizing state until then).
      if (heldSection_ != QPoint(-1, -1)) {
        const QPoint held = heldSection_;
        heldSection_ = QPoint(-1, -1);
        QMetaObject::invokeMethod(
            this,
            [this, held] {
              if (held.x() >= 0) columnResized(held.x(), 0, 0);
              if (held.y() >= 0) rowResized(held.y(), 0, 0);
            },
            Qt::QueuedConnection);
      }
      const int col = sizingCol_;
      const int row = sizingRow_;
      sizingCol_ = sizingRow_ = -1;
      // Released past the grid's edge: the sizing is cancelled.
      if (col >= 0) {
        if (client.x() > width())
          SetColWidths(col, sizingStart_);
        else
          RunGuarded([&] { UserColumnSized(col, sizingStart_, ColWidths(col)); });
      } else if (row >= 0) {
        if (client.y() > height())
          SetRowHeights(row, sizingStart_);
        else
          RunGuarded([&] { UserRowSized(row, sizingStart_, RowHeights(row)); });
      }
      return true;
    }
    case QEvent::MouseMove: {
      if (headerSizing_) return true;
      // Over a border the header shows its sizing cursor only where sizing is allowed.
      const bool allowed = SizingPressAt(client);
      // The header's sizing cursor from an allowed border does not stay over a refused one.
      // (The header view keeps that cursor on itself, its viewport inherits it.)
      QWidget* view = header->parentWidget();
      const Qt::CursorShape shape = view ? view->cursor().shape() : Qt::ArrowCursor;
      if (!allowed && (shape == Qt::SplitHCursor || shape == Qt::SplitVCursor)) view->unsetCursor();
      return allowed;
    }
    default: return false;
  }
}

}  // namespace tarv::grid

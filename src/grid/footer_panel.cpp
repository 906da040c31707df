// The floating footer: its panel, its setters and its painting.
#include "grid/footer_panel.h"

#include <QPainter>
#include <QScrollBar>

#include "grid/core/cell_properties.h"
#include "grid/ext_string_grid.h"

namespace tarv::grid {

// The grid is the Qt parent and so owns the panel. It starts hidden and is shown by
// SetFooterVisible.
TFooterPanel::TFooterPanel(TExtStringGrid& grid) : QWidget(&grid), grid_(grid) {
  setObjectName(QStringLiteral("FooterPanel"));
  hide();
}

void TFooterPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The whole rectangle is passed rather than the event's, because PaintFooter lays the columns
  // out from the panel's left edge and uses its full height.
  grid_.PaintFooter(painter, rect());
}

void TExtStringGrid::PlaceFooterPanel() {
  if (!footerPanel_) return;
  const int h = FloatingFooter.Visible ? footerPanel_->height() : 0;
  if (FloatingFooter.Visible) {
    // Under the viewport, across the fixed column and the scrolling ones.
    const QRect vp = viewport()->geometry();
    const int left = verticalHeader()->isVisible() ? verticalHeader()->geometry().left() : vp.left();
    // QRect's right() and bottom() name the last pixel inside, hence the added ones. With the row
    // header at 0 and a viewport spanning 40 to 339, the panel is 340 wide and starts on the first
    // line below the viewport.
    footerPanel_->setGeometry(left, vp.bottom() + 1, vp.right() + 1 - left, h);
    footerPanel_->raise();
  }
}

void TExtStringGrid::SetFooterVisible(bool value) {
  FloatingFooter.Visible = value;
  // The height has to be set before the layout is updated, because PlaceFooterPanel takes it from
  // the panel itself. A FloatingFooter.Height of 22 gives a panel 21 high.
  footerPanel_->resize(footerPanel_->width(), value ? FloatingFooter.Height - 1 : 0);
  footerPanel_->setVisible(value);
  const bool lastRow = FloatingFooter.FooterStyle == fsFixedLastRow;
  // FixedFooters is overwritten in either case: 1 when the panel shows the last row, 0 otherwise.
  // hideLastRow_ makes FrozenFooterRowCount return 0, so that the frozen strip does not show that
  // row a second time.
  FixedFooters = value && lastRow ? 1 : 0;
  hideLastRow_ = value && lastRow;
  updateGeometries();
  viewport()->update();
}

void TExtStringGrid::SetFooterStyle(TFooterStyle value) {
  FloatingFooter.FooterStyle = value;
  // FixedFooters follows at the next change of Visible.
  hideLastRow_ = value == fsFixedLastRow && FloatingFooter.Visible;
  viewport()->update();
  RepaintFooter();
}

void TExtStringGrid::SetFooterColor(TColor value) {
  FloatingFooter.Color = value;
  RepaintFooter();
}

// The value is a real column number; PaintFooter converts it to a display column, so the preview
// follows the column when the display order changes.
void TExtStringGrid::SetFooterColumn(int value) {
  FloatingFooter.Column = value;
  RepaintFooter();
}

void TExtStringGrid::SetFooterTemplate(const std::string& value) {
  // The template is stored unexpanded and filled in at each paint, so it takes the values of
  // whichever row is current then.
  FloatingFooter.CustomTemplate = value;
  RepaintFooter();
}

void TExtStringGrid::SetGridDefaultRowHeight(int value) {
  SetDefaultRowHeight(value);
  FloatingFooter.Height = value;
  if (FloatingFooter.Visible && footerPanel_) {
    footerPanel_->resize(footerPanel_->width(), value);
    updateGeometries();
  }
}

void TExtStringGrid::RepaintFooter() {
  if (footerPanel_ && footerPanel_->isVisible()) footerPanel_->update();
}

// Applies only while the panel shows the last row. With 10 rows, a changed range matters once its
// Bottom reaches 9.
void TExtStringGrid::FooterCellsChanged(const TGridRect& cells) {
  if (hideLastRow_ && cells.Bottom >= RowCount() - 1) RepaintFooter();
}

// Without a valid current row there are no values to insert, and the template is returned with its
// placeholders untouched.
std::string TExtStringGrid::FooterPreviewText() const {
  if (Row < 0 || Row >= RowCount()) return FloatingFooter.CustomTemplate;
  return ExpandFooterTemplate(FloatingFooter.CustomTemplate, StoredColCount(),
                              [this](int col) { return GetCell(col, Row); });
}

void TExtStringGrid::PaintFooter(QPainter& painter, const QRect& area) {
  // Set for the whole drawing and cleared after RunGuarded. The early return for an empty grid
  // leaves only the lambda, so the flag is still cleared.
  paintingFooter_ = true;
  RunGuarded([&] {
    // The fixed columns, then the scrolling ones from the left column.
    std::vector<int> cols;
    for (int c = 0; c < FixedCols() && c < ColCount(); ++c) cols.push_back(c);
    // Starts at the first scrolled column but never repeats a fixed one: with 1 fixed column,
    // LeftCol 4 and 8 columns, the list is 0, 4, 5, 6, 7. It runs to the last column, so the
    // summed width can exceed the panel's.
    for (int c = std::max(LeftCol(), FixedCols()); c < ColCount(); ++c) cols.push_back(c);
    int w = 0;
    for (const int c : cols) w += ColWidths(c);
    painter.fillRect(QRect(0, 0, w, area.height()), Q(FloatingFooter.Color));
    painter.fillRect(QRect(w, 0, area.width() - w, area.height()), Q(Color));
    const QRect strip(0, 0, w, area.height());
    const auto frame = [&] {
      painter.setPen(QColor(128, 128, 128));
      painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
      painter.drawLine(strip.right(), strip.top(), strip.right(), strip.bottom());
      painter.setPen(Qt::white);
      painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
      painter.drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
    };
    switch (FloatingFooter.FooterStyle) {
      case fsFixedLastRow: {
        const int last = RowCount() - 1;
        if (last < 0) return;
        // The columns' edges first, as fixed cells show them; the cells then draw in
        // the fixed state (the footer row counts as fixed).
        const bool soft = Look == glSoft && !Flat;
        int x = 0;
        for (const int c : cols) {
          const int cw = ColWidths(c);
          const QRect edge(x, 0, cw, area.height());
          painter.setPen(Qt::white);
          if (soft && (Options & goFixedHorzLine) != 0) painter.drawLine(edge.topLeft(), edge.topRight());
          if (soft && (Options & goFixedVertLine) != 0) painter.drawLine(edge.topLeft(), edge.bottomLeft());
          painter.setPen(QColor(128, 128, 128));
          if ((Options & goFixedVertLine) != 0) painter.drawLine(edge.topRight(), edge.bottomRight());
          x += cw;
        }
        x = 0;
        for (const int c : cols) {
          const int cw = ColWidths(c);
          const int real = DisplayToRealColumn(c);
          const TGridCoord base = BaseCell(real, last);
          // A cell covered by a merge is skipped, as its base cell draws the whole span.
          if (base.X == real && base.Y == last) {
            const TRect cell = CellRectEx(c, last);
            // A merged cell takes the full width from CellRectEx, while x still advances by one
            // column's width. If columns of 60 and 80 are merged, the cell is 140 wide and the
            // next column starts at 60, where the base test skips it.
            const int span = IsMergedCell(real, last) ? cell.Width() : cw;
            const QRect r(x, 0, span, area.height());
            const TCellProperties* props = PeekCellProperties(real, last);
            // Only scrolling columns get their own brush colour here, and clNone means that none
            // is set. The fill comes before PaintCell so that the cell's content lands on top of
            // it.
            if (c >= FixedCols() && props && props->BrushColor() != clNone) painter.fillRect(r, Q(props->BrushColor()));
            PaintCell(painter, r, c, last);
          }
          x += cw;
        }
        break;
      }
      case fsColumnPreview: {
        frame();
        // SelectionTextColor belongs to the grid and is only borrowed for this one cell, so it
        // must be put back before the viewport paints again.
        const TColor saved = SelectionTextColor;
        SelectionTextColor = clBlack;
        const int col = RealToDisplayColumn(FloatingFooter.Column);
        // A column that is out of range leaves just the empty framed strip.
        if (col >= 0 && col < ColCount()) PaintCell(painter, strip, col, Row);
        SelectionTextColor = saved;
        break;
      }
      case fsCustomPreview: {
        frame();
        // The top offset of 2 keeps the text clear of the frame's white line.
        const TRect r{0, 2, w, area.height()};
        DrawHtmlCell(painter, FooterPreviewText(), r, Font, FloatingFooter.Color, URLColor);
        break;
      }
    }
  });
  paintingFooter_ = false;
}

}  // namespace tarv::grid

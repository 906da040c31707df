/*
 * Shows the points of one chart series, or of the series of a whole chart, in an editable table,
 * with a row of buttons that steers it. The layout object decides rows, columns and cell texts; it
 * reaches the engine through adapters, while the Qt model and delegate ask the layout. An edit
 * runs from setData through ApplyText, the layout and an adapter into the series, then RowsChanged
 * refreshes the view. Chart events return through a listener and are ignored while the grid itself
 * writes. A new binding or option rebuilds the lot in Relayout. The navigator follows the grid by
 * two callbacks.
 */
#include "chart_editors/chart_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/chart.h"
#include "chart/chart_controls.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/series_types.h"
#include "platform/qt/qt_color.h"
#include "platform/scope_guard.h"
#include "widgets/view_editor_focus.h"

namespace tarv::chart {

namespace {

// A series of the engine as the grid rules see it.
class EngineGridSeries : public GridSeries {
 public:
  // Holds a bare reference and owns nothing. The adapters live in shown_ and are made anew by
  // Relayout, so a pointer to one must not be kept across a relayout.
  explicit EngineGridSeries(TChartSeries& s) : s_(s) {}
  int ListCount() const override { return s_.ValueLists().Count(); }
  bool Horizontal() const override { return !s_.YMandatory(); }
  int PointCount() const override { return s_.PointCount(); }
  double Value(int list, int index) const override { return s_.GetList(list).Value(index); }
  bool ListIsDateTime(int list) const override { return s_.GetList(list).DateTime(); }
  std::string ListName(int list) const override { return s_.GetList(list).Name(); }
  std::string ValueFormat() const override { return s_.ValueFormat; }
  TColor PointColor(int index) const override { return s_.ValueColor(index); }
  std::string Label(int index) const override { return s_.PointLabel(index); }
  int LabelCount() const override { return s_.HasPointLabels() ? s_.PointCount() : 0; }
  // Copies the whole X list to ask the question, so the cost grows with the number of points;
  // avoid calling it once per cell.
  bool HasXValues() const override {
    const TChartValueList& x = s_.XValues();
    return SeriesHasXValues(s_.MayHaveXValues,
                            std::vector<double>(x.Data(), x.Data() + x.Count()));
  }
  bool HasDataSource() const override { return s_.DataSource() != nullptr; }
  bool HasGrid3DData() const override { return s_.HasGrid3DData(); }
  // Finds the position of the Z list by comparing addresses, because the layout addresses lists by
  // number. If no list of the series is that very object, list 1 is used.
  int ZList() const override {
    const TChartValueList& z = s_.ValueListByName("Z");
    for (int i = 0; i < s_.ValueLists().Count(); ++i) {
      if (&s_.GetList(i) == &z) return i;
    }
    return 1;
  }
  // AddNoValueXY has no argument for Z, so the Z travels in the list's temp value while the point
  // is added. The former temp value is put back afterwards, or points added later would find this
  // Z there.
  int AddGridPoint(double x, double z) override {
    TChartValueList& list = s_.GetList(ZList());
    const double kept = list.TempValue();
    list.SetTempValue(z);
    const int index = s_.AddNoValueXY(x, 0);
    list.SetTempValue(kept);
    return index;
  }
  void SetManualData() override { s_.ManualData = true; }
  void AppendNullPoint() override {
    const int n = s_.PointCount();
    // Past the last X, so that the point is appended even where the X values
    // are the series' own.
    double x = n;
    // With X values 0, 1, 2 the count is 3 and the last X is 2, so the new point gets X 3. With
    // 10, 20, 30 the last X is not below 3, so the new point gets 31.
    if (n > 0 && s_.XValue(n - 1) >= x) x = s_.XValue(n - 1) + 1;
    s_.AddNoValueXY(x, 0);
  }
  void SetValue(int list, int index, double value) override {
    TChartValueList& l = s_.GetList(list);
    l.SetValue(index, value);
    l.SetModified();
  }
  void SetPointColor(int index, TColor color) override { s_.PutValueColor(index, color); }
  void SetLabel(int index, const std::string& text) override { s_.PutLabel(index, text); }
  void DeletePoint(int index, bool renumberX) override { s_.DeleteValues(index, 1, renumberX); }
  void Refresh() override { s_.RefreshSeries(); }
  // The way back from an adapter to its series, used by TChartGrid::EngineSeries.
  TChartSeries& Engine() const { return s_; }

 private:
  TChartSeries& s_;
};

// Separators become spaces, one character for one, so that a title of several lines can be drawn
// in the single line of the header cell.
std::string TitleText(const TChartSeries& series) {
  std::string text = SeriesDisplayTitle(series);
  std::replace(text.begin(), text.end(), ChartLineSeparator, ' ');
  std::replace(text.begin(), text.end(), '\x06', ' ');
  return text;
}

}  // namespace

// ---- Model: texts on demand from the layout.

class TChartGrid::Model : public QAbstractTableModel {
 public:
  explicit Model(TChartGrid& grid) : grid_(grid) {}
  // A table has no child rows, so Qt expects 0 for a valid parent. The answer is the cached count
  // and not the layout's own, which may already have moved on.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : columns_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const ChartGridLayout& l = grid_.layout_;
    if (role == Qt::DisplayRole) {
      return QString::fromStdString(l.CellText(index.column(), index.row()));
    }
    if (role == Qt::EditRole) {
      // A null cell opens empty.
      const GridSeries* s = l.SeriesOfColumn(index.column());
      const int point = l.PointOfCell(index.column(), index.row());
      if (s && point >= 0 && s->IsNull(point)) return QString();
      return QString::fromStdString(l.CellText(index.column(), index.row()));
    }
    return {};
  }
  // Column 0 and the header rows get no flags at all, so they can be neither selected nor made
  // current by the user. TChartGrid::edit relies on the editable flag set here.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const ChartGridLayout& l = grid_.layout_;
    if (index.column() < 1 || !l.IsDataRow(index.row())) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (l.CanEditCell(index.column(), index.row())) f |= Qt::ItemIsEditable;
    return f;
  }
  // No dataChanged is emitted here: with a series shown, ApplyText ends in RowsChanged, which
  // announces it. An engine error is also reported there, so the edit counts as handled and true
  // is returned.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    grid_.ApplyText(index.column(), index.row(), value.toString().toStdString());
    return true;
  }
  // For changes of columns or of the binding. A reset makes the view drop its current cell,
  // selection and open editor, which is why Relayout sets the current cell again afterwards.
  void Reset() {
    beginResetModel();
    rows_ = grid_.layout_.RowCount();
    columns_ = grid_.layout_.ColumnCount();
    endResetModel();
  }
  // Rows added or removed at the end.
  void SyncRows() {
    // Unlike a reset, this keeps the current cell and an open editor. The difference is always
    // reported at the end: if the layout falls from 8 rows to 7, row 7 is announced as removed,
    // whichever point was deleted, and the dataChanged below refreshes the texts that moved up.
    // Columns are not compared, so a change in their number needs Reset.
    const int now = grid_.layout_.RowCount();
    if (now > rows_) {
      beginInsertRows({}, rows_, now - 1);
      rows_ = now;
      endInsertRows();
    } else if (now < rows_) {
      beginRemoveRows({}, now, rows_ - 1);
      rows_ = now;
      endRemoveRows();
    }
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
  }

 private:
  TChartGrid& grid_;
  // The counts the view has been told about. They may change only between the matching begin and
  // end calls, since Qt requires the model to answer with the old numbers until then.
  int rows_ = 0;
  int columns_ = 0;
};

// ---- Delegate: fixed cells, series titles with their symbols, colour cells.

class TChartGrid::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(TChartGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const ChartGridLayout& l = grid_.layout_;
    const int c = index.column(), row = index.row();
    const QRect r = option.rect;
    const GridColumn& column = l.Column(c);
    // Without a chart or series there is no title to paint, so the header cells fall through to
    // the plain text branch.
    const bool bound = grid_.chart_ || grid_.series_;
    painter->save();
    const QPalette& pal = grid_.palette();
    // The fixed look wins over the selection, both for the background here and for the pen below,
    // so a selected fixed cell looks like an unselected one.
    if (l.IsFixedCell(c, row)) painter->fillRect(r, pal.color(QPalette::Button));
    else if (option.state & QStyle::State_Selected) painter->fillRect(r, pal.color(QPalette::Highlight));
    painter->setPen(pal.color((option.state & QStyle::State_Selected) && !l.IsFixedCell(c, row)
                                  ? QPalette::HighlightedText
                                  : QPalette::Text));
    if (bound && row == 0 && column.kind == GridColumnKind::Value) {
      PaintTitle(*painter, r, c, column);
    } else if (column.kind == GridColumnKind::Colors && l.IsDataRow(row)) {
      // Serves as a marker: a cell for which the layout hands this value back is filled with the
      // view's base colour, and any other colour is converted with the series colour at hand.
      const TColor gridColor = 0x1FFFFFFF;
      const TColor color = l.CellColor(row, gridColor);
      painter->fillRect(r, color == gridColor ? pal.color(QPalette::Base)
                                              : ToQColor(color, grid_.EngineSeriesColor(c)));
    } else {
      const QString text = index.data(Qt::DisplayRole).toString();
      const QRect inner = r.adjusted(2, 2, -2, 0);
      // For the colours column only cells outside the data rows get here, as its data cells were
      // filled above.
      const bool left = column.kind == GridColumnKind::Labels || column.kind == GridColumnKind::Colors;
      painter->drawText(inner, (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop, text);
    }
    painter->restore();
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // OpenEditor finds the editor by this name. Under another name, the refusal of invalid texts
    // would no longer see it.
    editor->setObjectName(QStringLiteral("CellEditor"));
    return editor;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The keyboard gone to another control or window ends the edit as Enter does:
    // the text is applied, or refused with the old text back in the editor.
    if (auto* editor = qobject_cast<QWidget*>(watched);
        editor && EndEditOnFocusLoss(grid_, *editor, *event, [this] { grid_.StopEditing(false); }))
      return false;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The base filter would commit the text and close the editor on these keys, so the check has
      // to come first. Returning true swallows the key and the editor stays open on the refused
      // cell.
      const bool ending = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
      if (ending && grid_.RefuseEditorText()) return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  // Draws a header cell in one of two ways. A single bound series with one header row gets the
  // name of the value list over each column; otherwise the cell gets the series symbol and title.
  // The text starts 18 pixels from the left in both, clear of the symbol, which takes pixels 4 to
  // 16.
  void PaintTitle(QPainter& painter, const QRect& r, int c, const GridColumn& column) const {
    const ChartGridLayout& l = grid_.layout_;
    TChartSeries* series = grid_.EngineSeries(l.SeriesOfColumn(c));
    if (!series) return;
    const QPoint text(r.left() + 18, r.top() + 4);
    const QRect textRect(text, QPoint(r.right(), r.bottom()));
    if (grid_.series_ && l.HeaderRows() == 1) {
      painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(l.Series()[column.series]->ListName(column.list)));
      return;
    }
    // In a chart the title belongs to the first column of its series, the cell that Relayout spans
    // over the others, so the remaining columns draw nothing.
    if (!grid_.series_ && l.FirstColumnOfSeries(column.series) != c) return;
    DrawSeriesSymbol(*series, painter, TRect{r.left() + 4, r.top() + 4, r.left() + 16, r.top() + 16},
                     grid_.chart_ ? grid_.chart_.data() : nullptr);
    painter.setPen(grid_.palette().color(QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(TitleText(*series)));
  }
  TChartGrid& grid_;
};

// The colour handed to ToQColor for cells of the colours column. That column need not belong to a
// series, so the next one is taken, then the first one shown; with no series the result is an
// invalid QColor.
QColor TChartGrid::EngineSeriesColor(int column) const {
  const TChartSeries* s = EngineSeries(layout_.SeriesAtOrNext(column));
  if (!s && !shownSeries_.empty()) s = shownSeries_.front();
  return s ? ToQColor(s->GetSeriesColor()) : QColor();
}

TChartGrid::TChartGrid(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("ChartGrid1"));
  model_ = new Model(*this);
  setModel(model_);
  // The view does not take ownership of a delegate; the delegate is a child of the grid through
  // its constructor and goes with it.
  setItemDelegate(new Delegate(*this));
  KeepKeysInOpenEditor(*this);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(16);
  // A minimum of 1 lets the row height and the column widths below be taken as given, where the
  // style's own minimum could enlarge them.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setMinimumSectionSize(1);
  setSelectionMode(ContiguousSelection);
  setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
  setTabKeyNavigation(true);
  // Without tracking, mouseMoveEvent would arrive only with a button held down, and the hand
  // cursor over colour cells would not appear.
  setMouseTracking(true);
  listener_ = std::make_shared<ForwardingChartListener<TChartGrid>>(this);
  Relayout(true);
}

TChartGrid::~TChartGrid() {
  // The order matters. The flag stops the destroyed handlers and ChartEvent from laying out a
  // half-destroyed grid, and clearing the owner cuts the listener off from the grid even if
  // someone else still holds it. Only then is the binding undone.
  destroying_ = true;
  listener_->owner = nullptr;
  Unbind();
}

// Undoes Bind. The listener hangs on chart_ or, when a single series is bound, on that series'
// chart, so it must be detached before the pointers that tell which one are cleared.
void TChartGrid::Unbind() {
  TCustomChart* listened = chart_ ? chart_.data() : seriesChart_.data();
  if (listened) listened->DetachListener(listener_.get());
  QObject::disconnect(chartGone_);
  QObject::disconnect(seriesGone_);
  chart_ = nullptr;
  series_ = nullptr;
  seriesChart_ = nullptr;
}

// Binds either a chart or a single series; the setters pass null for the other. A series is
// followed through its parent chart, which sends the events. A series without such a chart is
// still shown, but no events arrive for it.
void TChartGrid::Bind(TCustomChart* chart, TChartSeries* series) {
  Unbind();
  chart_ = chart;
  series_ = series;
  if (series) seriesChart_ = dynamic_cast<TCustomChart*>(series->ParentChart());
  TCustomChart* listened = chart ? chart : seriesChart_.data();
  if (listened) {
    listened->AddListener(listener_);
    // When destroyed is emitted the chart is already down to its QObject part, so the handler only
    // forgets the pointers and lays out again, without calling the chart.
    chartGone_ = connect(listened, &QObject::destroyed, this, [this] {
      chart_ = nullptr;
      seriesChart_ = nullptr;
      if (!destroying_) Relayout(true);
    });
  }
  if (series) {
    seriesGone_ = connect(series, &QObject::destroyed, this, [this] {
      series_ = nullptr;
      if (!destroying_) Relayout(true);
    });
  }
  Relayout(true);
}

void TChartGrid::SetChart(TCustomChart* chart) {
  // The same chart is skipped only if no series is bound. Setting a chart, even null, releases a
  // bound series.
  if (chart == chart_ && !series_) return;
  Bind(chart, nullptr);
}

void TChartGrid::SetSeries(TChartSeries* series) {
  // Setting null while a chart is bound changes nothing, because series_ is null already; setting
  // null while a series is bound empties the grid.
  if (series == series_) return;
  Bind(nullptr, series);
}

void TChartGrid::SetShowColors(bool v) {
  if (options_.showColors == v) return;
  options_.showColors = v;
  Relayout(true);
}

void TChartGrid::SetShowLabels(bool v) {
  if (options_.showLabels == v) return;
  options_.showLabels = v;
  Relayout(true);
}

void TChartGrid::SetMatrixMode(bool on) {
  if (options_.matrixMode == on) return;
  options_.matrixMode = on;
  Relayout(true);
}

// Lays out again even for an unchanged value, which also takes the current cell back to the first
// data row.
void TChartGrid::SetShowXValues(TChartGridShow v) {
  options_.showXValues = v;
  Relayout(true);
}

void TChartGrid::SetFieldNameRow(bool v) {
  options_.fieldNameRow = v;
  Relayout(true);
}

// Rebuilds the grid but keeps the current cell as near as it can to where it was.
void TChartGrid::RecalcGrid() { Relayout(false); }

// Rebuilds adapters, layout, model, spans and widths from the bound chart or series. With
// moveCurrent the current cell goes to the first data row, otherwise it returns to its old place.
// The old position is read first, because the model reset further down makes the current index
// invalid.
void TChartGrid::Relayout(bool moveCurrent) {
  const int oldColumn = CurrentColumn(), oldRow = CurrentRow();
  // From here until Recalc the layout still holds the addresses of the old adapters, so nothing in
  // between may ask it about its series.
  shown_.clear();
  shownSeries_.clear();
  if (series_) {
    shownSeries_.push_back(series_);
  } else if (chart_) {
    for (PanelSeries* p : chart_->SeriesList()) {
      // Entries of the chart's list that are no TChartSeries are left out, so a series number in
      // the layout is an index into shownSeries_ and not into the chart's own list.
      if (auto* s = dynamic_cast<TChartSeries*>(p)) shownSeries_.push_back(s);
    }
  }
  std::vector<GridSeries*> rules;
  for (TChartSeries* s : shownSeries_) {
    shown_.push_back(std::make_unique<EngineGridSeries>(*s));
    rules.push_back(shown_.back().get());
  }
  // The adapters go in the order of shownSeries_; the span loop below and the titles depend on
  // both using the same numbers. The model copies the new counts, so its reset has to follow.
  layout_.Recalc(std::move(rules), options_);
  model_->Reset();
  clearSpans();
  // With two header rows in a chart, the title in row 0 stretches over the value columns of its
  // series. If these are columns 2, 3 and 4, first is 2, count reaches 3 and the span covers all
  // three. A series without a column gives a negative first and is passed over.
  if (layout_.HeaderRows() == 2 && !series_) {
    for (int s = 0; s < static_cast<int>(shownSeries_.size()); ++s) {
      const int first = layout_.FirstColumnOfSeries(s);
      int count = 0;
      while (first >= 0 && layout_.Column(first + count).series == s &&
             layout_.Column(first + count).kind == GridColumnKind::Value) {
        ++count;
      }
      // Qt rejects a span of a single cell with a warning, so one column is left as it is.
      if (count > 1) setSpan(0, first, 1, count);
    }
  }
  for (int c = 0; c < layout_.ColumnCount(); ++c) {
    const int w = layout_.ColumnWidth(c);
    setColumnWidth(c, w > 0 ? w : 64);
  }
  setRowHeight(0, 20);
  if (moveCurrent) {
    // With a single column that one is taken instead of column 1. With no columns the index is
    // invalid and SetCurrentCell does nothing.
    SetCurrentCell(std::min(layout_.ColumnCount() - 1, 1), layout_.HeaderRows());
  } else {
    // Keeps the row within the data rows: with 2 header rows and 10 rows in all, an old row 14
    // becomes 9, and -1, meaning no current cell, becomes 2.
    SetCurrentCell(std::max(oldColumn, 1), std::clamp(oldRow, layout_.HeaderRows(), layout_.RowCount() - 1));
  }
  GridChanged();
}

// The light refresh after the grid's own edits: adapters, columns and an open editor stay, where
// Relayout would rebuild them.
void TChartGrid::RowsChanged() {
  model_->SyncRows();
  GridChanged();
}

void TChartGrid::GridChanged() {
  if (OnGridChanged) OnGridChanged();
}

TChartSeries* TChartGrid::EngineSeries(GridSeries* series) const {
  // The static_cast holds because Relayout gives the layout nothing but EngineGridSeries objects.
  // Another kind of GridSeries would break this.
  return series ? &static_cast<EngineGridSeries*>(series)->Engine() : nullptr;
}

int TChartGrid::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int TChartGrid::CurrentColumn() const {
  return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TChartGrid::SetCurrentCell(int column, int row) {
  const QModelIndex index = model_->index(row, column);
  if (!index.isValid()) return;
  // Leaving an edited cell ends its edit: a text the cell refuses keeps it there.
  if (index != currentIndex() && RefuseEditorText()) return;
  setCurrentIndex(index);
}

// A closed editor can remain a child of the viewport until Qt deletes it later, so only a visible
// one counts as open.
QLineEdit* TChartGrid::OpenEditor() const {
  if (!EditorOpen()) return nullptr;
  for (auto* editor : viewport()->findChildren<QLineEdit*>(QStringLiteral("CellEditor"))) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

// Returns true if the open editor holds a text its cell will not take; the caller must then give
// up whatever would have ended the edit. False means that nothing stands in the way, which
// includes having no editor open.
bool TChartGrid::RefuseEditorText() {
  QLineEdit* editor = OpenEditor();
  const QModelIndex index = currentIndex();
  if (!editor || !index.isValid()) return false;
  if (!layout_.RefusesText(index.column(), index.row(), editor->text().toStdString())) return false;
  // Refused as the other grids refuse: the old text back in the editor, which
  // stays open on its cell.
  editor->setText(index.data(Qt::DisplayRole).toString());
  editor->selectAll();
  editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void TChartGrid::ChartEvent(TVuzEvent& event) {
  // The engine reports the grid's own writes as well. Without the applying_ check such a report
  // could reset the model in the middle of an edit, closing the editor that is just being
  // committed.
  if (destroying_ || applying_) return;
  auto* e = dynamic_cast<TVuzSeriesEvent*>(&event);
  if (!e) return;
  switch (e->kind) {
    case TVuzSeriesEvent::TitleChanged:
    case TVuzSeriesEvent::Changed:
    case TVuzSeriesEvent::ActiveChanged:
      // These kinds leave rows and columns as they are, so a repaint is enough. Other series
      // events may change the structure and lead to a relayout that keeps the current cell.
      viewport()->update();
      break;
    default:
      Relayout(false);
  }
}

void TChartGrid::ApplyText(int column, int row, const std::string& text) {
  if (shownSeries_.empty()) return;
  {
    // The inner block ends the hold before RowsChanged and the callback run, so chart events
    // caused by the callback are heard again. Restore puts back the former value, which also holds
    // when an exception leaves the block.
    const Restore<bool> hold(applying_, true);
    try {
      layout_.ApplyText(column, row, text);
    } catch (const std::exception& error) {
      // After an error the refresh below still runs, so the cell shows what the series really
      // holds.
      ShowEngineError(error.what());
    }
  }
  RowsChanged();
  if (OnSetEditText) OnSetEditText(*this, column, row, text);
}

void TChartGrid::AppendRow() {
  if (shownSeries_.empty()) return;
  {
    const Restore<bool> hold(applying_, true);
    if (!layout_.AppendRow()) return;
  }
  RowsChanged();
  // Goes to the new last row, in column 1 at least, since column 0 cannot be edited.
  SetCurrentCell(std::max(CurrentColumn(), 1), layout_.RowCount() - 1);
}

void TChartGrid::DeleteRow() {
  {
    const Restore<bool> hold(applying_, true);
    if (!layout_.DeleteRow(CurrentRow())) return;
  }
  RowsChanged();
}

void TChartGrid::StartEditing() {
  if (EditorOpen()) return;
  const int c = CurrentColumn();
  // Checked beforehand because Qt prints a warning when asked to open a cell that will not edit.
  if (c < 1 || !layout_.CanEditCell(c, CurrentRow())) return;
  QTableView::edit(currentIndex());
  GridChanged();
}

// With restore the typed text is dropped. Otherwise it is written to the series, unless the cell
// refuses it, in which case the editor stays open and callers must not take the edit as finished.
void TChartGrid::StopEditing(bool restore) {
  if (!EditorOpen()) return;
  if (!restore && RefuseEditorText()) return;
  // For a cell being edited, indexWidget returns the delegate's editor.
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  // Committing has to come before closing, as closing releases the editor without writing its
  // text.
  if (!restore) commitData(editor);
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  GridChanged();
}

// Reached when the delegate ends an edit, for example by Enter or Escape, so that the navigator
// learns of it. StopEditing calls the base version directly and reports the change itself.
void TChartGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  GridChanged();
}

// The single gate to cell editors. The colours column has a colour dialog instead, cells without
// the editable flag are turned down, and OnEditingCell may veto. Qt also comes here for clicks and
// keys that match no edit trigger, so OnEditingCell can be asked without an editor opening; only
// the result of the base call tells.
bool TChartGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid() || index.column() == layout_.ColorsColumn()) return false;
  if (!(model_->flags(index) & Qt::ItemIsEditable)) return false;
  if (OnEditingCell) {
    bool allow = true;
    OnEditingCell(*this, index.column(), index.row(), allow);
    if (!allow) return false;
  }
  const bool opened = QTableView::edit(index, trigger, event);
  if (opened) GridChanged();
  return opened;
}

void TChartGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid() && OnCellSelected) OnCellSelected(current.column(), current.row());
}

void TChartGrid::EditCellColor() {
  const int c = CurrentColumn(), row = CurrentRow();
  if (!layout_.IsPointColorCell(c, row)) return;
  TChartSeries* s = EngineSeries(layout_.SeriesAtOrNext(c));
  if (!s) s = shownSeries_.front();
  TColor color = s->ValueColor(layout_.PointOfCell(c, row));
  // A cancelled choice leaves the point as it was.
  if (!PickColor(this, color)) return;
  SetCurrentColor(color);
}

// Returns false outside the colours column and on rows without a stored point, and leaves both
// arguments untouched then.
bool TChartGrid::CurrentColor(TChartSeries*& series, TColor& color) const {
  const int c = CurrentColumn(), row = CurrentRow();
  if (c < 0 || c != layout_.ColorsColumn() || !layout_.IsDataRow(row)) return false;
  TChartSeries* s = EngineSeries(layout_.SeriesAtOrNext(c));
  if (!s && !shownSeries_.empty()) s = shownSeries_.front();
  const int point = layout_.PointOfRow(row);
  if (!s || point >= s->PointCount()) return false;
  series = s;
  color = s->StoredPointColor(point);
  return true;
}

void TChartGrid::SetCurrentColor(TColor color) {
  TChartSeries* s = EngineSeries(layout_.SeriesAtOrNext(CurrentColumn()));
  if (!s && !shownSeries_.empty()) s = shownSeries_.front();
  // In the matrix the current cell names its point by X and Z.
  const int point = layout_.MatrixMode() ? layout_.PointOfCell(CurrentColumn(), CurrentRow())
                                         : layout_.PointOfRow(CurrentRow());
  if (!s || point < 0 || point >= s->PointCount()) return;
  {
    // Holds off the grid's own ChartEvent while colouring, so the cell keeps its place and
    // selection; the update below repaints it instead.
    const Restore<bool> hold(applying_, true);
    s->PutValueColor(point, color);
    s->ManualData = true;
    s->Repaint();
  }
  viewport()->update();
  if (OnChangeColor) OnChangeColor(*this);
}

// Adds to the view's keys: colour cells open the dialog, Down on the last row appends a point, Up
// removes an empty last row, Insert appends, and Ctrl+Delete deletes the row. The cases that do
// not return end in the view's own handling.
void TChartGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // A key an open editor hands on moves to another cell: a text the cell refuses
  // keeps the edit on it.
  const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                     key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (moves && EditorOpen() && RefuseEditorText()) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int c = CurrentColumn(), row = CurrentRow();
  const bool onColors = options_.showColors && c == layout_.ColorsColumn();
  const bool lastRow = row == layout_.RowCount() - 1;
  // Other Ctrl combinations go straight to the view, so Ctrl+Down on the last row, for instance,
  // appends nothing.
  if (ctrl && key != Qt::Key_Delete) return QTableView::keyPressEvent(event);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (onColors) return EditCellColor();
      break;
    case Qt::Key_F2:
      if (onColors) return EditCellColor();
      return StartEditing();
    case Qt::Key_Escape:
      return StopEditing(true);
    case Qt::Key_Up:
      if (lastRow && !EditorOpen()) {
        bool removed = false;
        {
          const Restore<bool> hold(applying_, true);
          // The counterpart of Down: an empty row just appended disappears when the user moves up
          // from it. If nothing was removed, the key is an ordinary move.
          removed = layout_.RemoveEmptyLastRow(c);
        }
        if (removed) {
          RowsChanged();
          SetCurrentCell(c, layout_.RowCount() - 1);
          return;
        }
      }
      break;
    case Qt::Key_Down:
      if (lastRow && !EditorOpen()) {
        {
          const Restore<bool> hold(applying_, true);
          // This break leaves the whole switch, so if no point could be added the key goes on to
          // the view.
          if (!layout_.AppendPoint(c)) break;
        }
        RowsChanged();
        SetCurrentCell(c, layout_.RowCount() - 1);
        return;
      }
      break;
    case Qt::Key_Insert:
      return AppendRow();
    case Qt::Key_Delete:
      if (ctrl) return DeleteRow();
      // Opens the editor if need be and hands the key on to it, so that Delete acts on the text in
      // the cell. If no editor opens, the view gets the key.
      if (!EditorOpen()) StartEditing();
      if (QWidget* editor = indexWidget(currentIndex())) {
        QApplication::sendEvent(editor, event);
        return;
      }
      break;
    default:
      break;
  }
  QTableView::keyPressEvent(event);
}

void TChartGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A click on another cell ends the edit: a text the cell refuses keeps it there.
  if (EditorOpen() && index != currentIndex() && RefuseEditorText()) return;
  const int first = layout_.HeaderRows(), last = layout_.RowCount() - 1;
  // A click on a header cell from column 2 on selects the data cells of that column. At least one
  // data row is needed, or there would be no top cell.
  if (index.isValid() && index.row() < first && index.column() > 1 && last >= first) {
    const QModelIndex top = model_->index(first, index.column());
    // NoUpdate makes the top cell current without touching the selection, which the next call then
    // sets in one step.
    selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(top, model_->index(last, index.column())),
                             QItemSelectionModel::ClearAndSelect);
    return;
  }
  QTableView::mousePressEvent(event);
}

void TChartGrid::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (editTriggers() != NoEditTriggers && index.isValid() &&
      layout_.IsPointColorCell(index.column(), index.row())) {
    viewport()->setCursor(Qt::PointingHandCursor);
  } else {
    viewport()->unsetCursor();
  }
  QTableView::mouseMoveEvent(event);
}

void TChartGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A read-only grid keeps its colours too.
  if (options_.showColors && editTriggers() != NoEditTriggers && index.isValid() &&
      index.column() == layout_.ColorsColumn()) {
    // EditCellColor works on the current cell, so the clicked one has to become current first.
    setCurrentIndex(index);
    return EditCellColor();
  }
  QTableView::mouseDoubleClickEvent(event);
}

// ---- Navigators.

namespace {

// Indexed by TVuzNavigateBtn, so the order must follow that enumeration.
const char* const kNavNames[kNavButtonCount] = {"First", "Prior",  "Next", "Last",  "Insert",
                                                "Delete", "Edit", "Post", "Cancel"};

// Our own two-state glyphs ("VuzNav_" + name): enabled in black, disabled grey.
QIcon NavGlyph(TVuzNavigateBtn b) {
  QIcon icon;
  for (const bool enabled : {true, false}) {
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
    p.setPen(ink);
    p.setBrush(ink);
    // Both draw a triangle five pixels wide starting at x: left has its tip at x, right at x + 4.
    // For nbFirst the bar fills columns 1 and 2 and left(4) fills 4 to 8, which leaves a gap of
    // one column.
    auto left = [&](int x) { p.drawPolygon(QPolygon({QPoint(x + 4, 1), QPoint(x, 5), QPoint(x + 4, 9)})); };
    auto right = [&](int x) { p.drawPolygon(QPolygon({QPoint(x, 1), QPoint(x + 4, 5), QPoint(x, 9)})); };
    switch (b) {
      case nbFirst: p.fillRect(1, 1, 2, 9, ink); left(4); break;
      case nbPrior: left(3); break;
      case nbNext: right(3); break;
      case nbLast: right(2); p.fillRect(8, 1, 2, 9, ink); break;
      case nbInsert: p.fillRect(4, 1, 2, 9, ink); p.fillRect(1, 4, 8, 2, ink); break;
      case nbDelete: p.fillRect(1, 4, 8, 2, ink); break;
      case nbEdit: p.drawLine(2, 9, 9, 2); p.drawLine(1, 9, 3, 9); break;
      case nbPost: p.drawLine(1, 5, 4, 8); p.drawLine(4, 8, 9, 2); break;
      case nbCancel: p.drawLine(1, 1, 9, 9); p.drawLine(1, 9, 9, 1); break;
    }
    // The painter must finish before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
  }
  return icon;
}

TextId NavHintText(TVuzNavigateBtn b) {
  // Adds the button's number to EngineText::First, so the hint texts must follow one another there
  // in the order of the buttons. A text inserted between them would shift the hints.
  return static_cast<EngineText>(static_cast<int>(EngineText::First) + static_cast<int>(b));
}

}  // namespace

TVuzNavButton::TVuzNavButton(QWidget* parent, TVuzNavigateBtn index)
    : QToolButton(parent), index_(index) {
  setObjectName(QStringLiteral("VuzNav_") + QString::fromLatin1(kNavNames[index]));
  setAutoRaise(true);
  setAutoRepeat(true);
  setAutoRepeatDelay(kNavRepeatDelay);
  setAutoRepeatInterval(kNavRepeatInterval);
  setIcon(NavGlyph(index));
  // The keyboard focus belongs to the navigator as a whole; the buttons only draw its frame,
  // through FocusRect.
  setFocusPolicy(Qt::NoFocus);
  // Stays disabled until the navigator's EnableButtons finds that the button has something to do.
  setEnabled(false);
  resize(kNavMinButtonWidth, kNavMinButtonHeight);
}

// Empty unless the navigator has the keyboard and this is its focused button. The frame moves by
// one pixel with the face of a pressed button.
QRect TVuzNavButton::FocusRect() const {
  const auto* navigator = dynamic_cast<const TCustomVuzNavigator*>(parentWidget());
  if (!navigator || !navigator->hasFocus() || navigator->FocusedButton() != index_) return {};
  QRect r = rect().adjusted(3, 3, -3, -3);
  if (isDown()) r.translate(1, 1);
  return r;
}

void TVuzNavButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  const QRect r = FocusRect();
  if (r.isEmpty()) return;
  // A dotted frame, every other pixel, as the system draws a focus rectangle.
  QPainter p(this);
  p.setPen(palette().color(QPalette::ButtonText));
  for (int x = r.left(); x <= r.right(); x += 2) {
    p.drawPoint(x, r.top());
    p.drawPoint(x, r.bottom());
  }
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    p.drawPoint(r.left(), y);
    p.drawPoint(r.right(), y);
  }
}

TCustomVuzNavigator::TCustomVuzNavigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VuzNavigator"));
  for (int i = 0; i < kNavButtonCount; ++i) {
    const auto index = static_cast<TVuzNavigateBtn>(i);
    auto* button = new TVuzNavButton(this, index);
    buttons_[static_cast<size_t>(i)] = button;
    // Exceptions are caught in the slot because Qt does not support throwing through its signal
    // delivery.
    QObject::connect(button, &QToolButton::clicked, this, [this, index] {
      try {
        ClickButton(index);
      } catch (const std::exception& error) {
        // A failing click stops the repeat.
        buttons_[index]->setDown(false);
        ShowEngineError(error.what());
      }
    });
    QObject::connect(button, &QToolButton::pressed, this, [this, i] { FocusButton(i); });
  }
  // Only the four moving buttons show at first; the others wait for SetButtonVisible. They are
  // hidden before LayOut, which shares the width among the buttons that are not hidden.
  for (TVuzNavigateBtn hidden : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel}) {
    buttons_[hidden]->setVisible(false);
  }
  RefreshHints();
  setFocusPolicy(Qt::NoFocus);
  resize(241, 25);
  LayOut();
}

void TCustomVuzNavigator::SetTabStop(bool v) { setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus); }

void TCustomVuzNavigator::FocusButton(int index) {
  const int old = focused_;
  focused_ = index;
  // Taking the focus is enough here: without it no button had a frame, and focusInEvent repaints
  // the new one. Otherwise the old and the new button are both repainted.
  if (TabStop() && !hasFocus()) {
    setFocus(Qt::MouseFocusReason);
  } else {
    buttons_[static_cast<size_t>(old)]->update();
    buttons_[static_cast<size_t>(index)]->update();
  }
}

void TCustomVuzNavigator::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  buttons_[static_cast<size_t>(focused_)]->update();
}

void TCustomVuzNavigator::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  buttons_[static_cast<size_t>(focused_)]->update();
}

void TCustomVuzNavigator::SetButtonVisible(TVuzNavigateBtn index, bool visible) {
  buttons_[index]->setVisible(visible);
  LayOut();
}

void TCustomVuzNavigator::SetUserHints(const std::vector<std::string>& hints) {
  userHints_ = hints;
  RefreshHints();
}

void TCustomVuzNavigator::RefreshHints() {
  for (int i = 0; i < kNavButtonCount; ++i) {
    std::string hint = Text(NavHintText(static_cast<TVuzNavigateBtn>(i)));
    // An empty or absent user hint leaves the standard text: the hints "" and "Back" change only
    // the second button.
    if (i < static_cast<int>(userHints_.size()) && !userHints_[static_cast<size_t>(i)].empty()) {
      hint = userHints_[static_cast<size_t>(i)];
    }
    buttons_[static_cast<size_t>(i)]->setToolTip(QString::fromStdString(hint));
  }
}

void TCustomVuzNavigator::LayOut() {
  std::array<bool, kNavButtonCount> visible{};
  for (int i = 0; i < kNavButtonCount; ++i) {
    // isHidden reads the button's own flag. isVisible would be false for all of them as long as
    // the navigator itself is not on screen, and they would get no room.
    visible[static_cast<size_t>(i)] = !buttons_[static_cast<size_t>(i)]->isHidden();
  }
  const NavigatorPlaces p = LayOutNavigator(width(), height(), visible, Aligned, false);
  for (int i = 0; i < kNavButtonCount; ++i) {
    buttons_[static_cast<size_t>(i)]->setGeometry(p.left[static_cast<size_t>(i)], 0,
                                                  p.buttonWidth[static_cast<size_t>(i)],
                                                  p.buttonHeight);
  }
  // The resize brings resizeEvent and so LayOut again, which stops once the computed size equals
  // the actual one. An aligned navigator only sets its minimum, because its container decides the
  // size.
  if (p.width != width() || p.height != height()) {
    if (Aligned) setMinimumSize(p.width, p.height);
    else resize(p.width, p.height);
  }
}

void TCustomVuzNavigator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TCustomVuzNavigator::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The derived navigator switches its buttons by its own enabled state, so they have to be worked
  // out again when that changes.
  if (event->type() == QEvent::EnabledChange) EnableButtons();
  if (event->type() == QEvent::LanguageChange) RefreshHints();
}

void TCustomVuzNavigator::keyPressEvent(QKeyEvent* event) {
  auto step = [&](int delta) {
    // Skips hidden buttons and stops at the ends without wrapping: with only the first four
    // visible, Right on the last of them finds nothing and the focus stays.
    for (int i = focused_ + delta; i >= 0 && i < kNavButtonCount; i += delta) {
      if (!buttons_[static_cast<size_t>(i)]->isHidden()) {
        FocusButton(i);
        break;
      }
    }
  };
  switch (event->key()) {
    case Qt::Key_Space:
      if (buttons_[static_cast<size_t>(focused_)]->isEnabled()) {
        buttons_[static_cast<size_t>(focused_)]->click();
      }
      return;
    case Qt::Key_Left: return step(-1);
    case Qt::Key_Right: return step(1);
    default: QWidget::keyPressEvent(event);
  }
}

void TCustomVuzNavigator::ClickButton(TVuzNavigateBtn index) { ButtonClick(index); }

void TCustomVuzNavigator::ButtonClick(TVuzNavigateBtn index) {
  // The states are brought up to date before the callback, so that its receiver sees the buttons
  // as they are after the click.
  EnableButtons();
  if (OnButtonClicked) OnButtonClicked(index);
}

TChartGridNavigator::TChartGridNavigator(QWidget* parent) : TCustomVuzNavigator(parent) {
  setObjectName(QStringLiteral("ChartGridNavigator1"));
}

// Takes over the grid's OnGridChanged and OnCellSelected, so handlers set there by others are
// replaced, and cleared again when another grid is set.
void TChartGridNavigator::SetGrid(TChartGrid* grid) {
  if (grid_ == grid) return;
  if (grid_) {
    grid_->OnGridChanged = nullptr;
    grid_->OnCellSelected = nullptr;
    grid_->AttachedNavigator = nullptr;
  }
  grid_ = grid;
  if (grid) {
    grid->OnGridChanged = [this] { EnableButtons(); };
    grid->OnCellSelected = [this](int, int row) { EnableButtonsAt(row); };
    grid->AttachedNavigator = this;
    QObject::connect(grid, &QObject::destroyed, this, [this] {
      grid_ = nullptr;
      EnableButtons();
    });
  }
  EnableButtons();
}

void TChartGridNavigator::EnableButtons() {
  // Row -1 stands for no grid or no current cell.
  EnableButtonsAt(grid_ ? grid_->CurrentRow() : -1);
}

void TChartGridNavigator::EnableButtonsAt(int row) {
  // Starts with every button off, which is the result when there is no grid or the navigator is
  // disabled.
  std::array<bool, kNavButtonCount> on{};
  if (grid_ && isEnabled()) {
    const ChartGridLayout& l = grid_->Layout();
    GridNavigatorState s;
    s.row = row;
    s.firstDataRow = l.HeaderRows();
    s.rowCount = l.RowCount();
    // A grid without edit triggers counts as read-only.
    s.editing = grid_->editTriggers() != QAbstractItemView::NoEditTriggers;
    s.editorOpen = grid_->EditorOpen();
    s.chartHasSeries = grid_->Chart() && !l.Series().empty();
    s.seriesBound = grid_->Series() != nullptr;
    s.shownSeriesHavePoints = std::any_of(l.Series().begin(), l.Series().end(),
                                          [](const GridSeries* g) { return g->PointCount() > 0; });
    on = GridNavigatorEnabled(s);
  }
  for (int i = 0; i < kNavButtonCount; ++i) {
    buttons_[static_cast<size_t>(i)]->setEnabled(on[static_cast<size_t>(i)]);
  }
}

// Moves stay within the data rows: with 1 header row and 6 rows in all, first is 1 and last is 5,
// so Next on row 5 stays there. A move or Post can be refused by the grid while the open editor
// holds an invalid text.
void TChartGridNavigator::ButtonClick(TVuzNavigateBtn index) {
  if (TChartGrid* g = grid_) {
    const int first = g->Layout().HeaderRows();
    const int last = g->Layout().RowCount() - 1;
    const int row = g->CurrentRow();
    const int column = std::max(g->CurrentColumn(), 1);
    switch (index) {
      case nbFirst: g->SetCurrentCell(column, first); break;
      case nbPrior: g->SetCurrentCell(column, std::max(first, row - 1)); break;
      case nbNext: g->SetCurrentCell(column, std::min(last, row + 1)); break;
      case nbLast: g->SetCurrentCell(column, last); break;
      case nbInsert: g->AppendRow(); break;
      case nbDelete: g->DeleteRow(); break;
      case nbEdit:
        g->setFocus();
        g->StartEditing();
        break;
      case nbPost: g->StopEditing(false); break;
      case nbCancel: g->StopEditing(true); break;
    }
  }
  // Comes after the action, because the base call sets the button states from the grid's new
  // position.
  TCustomVuzNavigator::ButtonClick(index);
}

// Fills the parent with a grid and a navigator below it. Both are children of the parent, which
// deletes them, so the returned pointers must not be deleted by the caller.
ChartGridPage EmbedChartGridPage(QWidget& parent, TChartSeries* series) {
  ChartGridPage page;
  // A container with a vertical layout of its own keeps it.
  auto* box = qobject_cast<QVBoxLayout*>(parent.layout());
  if (!box) {
    // A widget can have only one layout, so another kind is deleted before the new one is made;
    // the widgets it arranged remain children of the parent.
    delete parent.layout();
    box = new QVBoxLayout(&parent);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  page.grid = new TChartGrid(&parent);
  page.grid->SetShowColors(true);
  page.navigator = new TChartGridNavigator(&parent);
  page.navigator->setFixedHeight(25);
  box->addWidget(page.grid, 1);
  box->addWidget(page.navigator);
  // Connected before the binding below, so that the relayouts it causes already reach the buttons.
  page.navigator->SetGrid(page.grid);
  if (series) {
    page.grid->SetChart(dynamic_cast<TCustomChart*>(series->ParentChart()));
    // Binding the series releases the chart set just before: the page shows this series alone and
    // follows it through its parent chart.
    page.grid->SetSeries(series);
  }
  return page;
}

}  // namespace tarv::chart

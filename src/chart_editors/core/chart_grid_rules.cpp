/*
 * Turns a set of series into a table of cells and writes cell edits back into them. Recalc keeps
 * borrowed series pointers and builds the column map that the cell queries read, so it has to run
 * first, and again when the series or the options change. Edits such as ApplyText and DeleteRow
 * change the series and then bring the row count or the matrix map up to date. The matrix view
 * takes its own branch, finding points by X and Z instead of by row. The navigator functions at
 * the end work from their arguments alone.
 */
#include "chart_editors/core/chart_grid_rules.h"

#include <algorithm>

#include "chart/core/chart_texts.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart_editors/core/axis_format_rules.h"

namespace tarv::chart {

namespace {
// The list whose values fill the matrix cells: X for a horizontal series, else Y.
int MandatoryList(const GridSeries& s) { return s.Horizontal() ? 0 : 1; }
}  // namespace

// Sorting has to come before unique, which drops equal neighbours only: {3, NaN, 1, 3} gives {1,
// 3}.
std::vector<double> DistinctValues(std::vector<double> values) {
  // NaN alone differs from itself. It has to go before the sort, whose ordering it would break.
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v != v; }),
               values.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

void ChartGridLayout::Recalc(std::vector<GridSeries*> series, const ChartGridOptions& options) {
  series_ = std::move(series);
  // Stored before the columns are built, because ColorsColumn, LabelsColumn and MatrixMode all
  // read options_.
  options_ = options;
  columns_.clear();
  // The push order has to match the fixed positions: index at 0, colours at 1, labels at 2, or at
  // 1 when the colours are hidden.
  columns_.push_back({GridColumnKind::Index, -1, -1});
  if (ColorsColumn() > 0) columns_.push_back({GridColumnKind::Colors, -1, -1});
  if (LabelsColumn() > 0) columns_.push_back({GridColumnKind::Labels, -1, -1});
  const int n = static_cast<int>(series_.size());
  seriesXColumns_.assign(static_cast<size_t>(n), false);
  firstColumn_.assign(static_cast<size_t>(n), -1);
  matrix_ = -1;
  matrixX_.clear();
  matrixZ_.clear();
  matrixCells_.clear();
  if (MatrixMode()) {
    // The first series with grid data wins. Without one matrix_ stays -1 and the index column is
    // the only column.
    for (int s = 0; s < n && matrix_ < 0; ++s) {
      if (series_[static_cast<size_t>(s)]->HasGrid3DData()) matrix_ = s;
    }
    RecalcMatrix();
    const int list = matrix_ < 0 ? -1 : MandatoryList(*series_[static_cast<size_t>(matrix_)]);
    for (size_t x = 0; x < matrixX_.size(); ++x) {
      columns_.push_back({GridColumnKind::Value, matrix_, list});
    }
    // The matrix has no colour or label column, so its values start right after the index column.
    // A filled matrixX_ implies that matrix_ is set.
    if (!matrixX_.empty()) firstColumn_[static_cast<size_t>(matrix_)] = 1;
    RecalcRows();
    return;
  }
  for (int s = 0; s < n; ++s) {
    const GridSeries& one = *series_[static_cast<size_t>(s)];
    // In the automatic mode each series decides for itself, so one may show its X list while its
    // neighbour does not.
    const bool x = options_.showXValues == cgsYes ||
                   (options_.showXValues == cgsAuto && one.HasXValues());
    seriesXColumns_[static_cast<size_t>(s)] = x;
    const int lists = one.ListCount();
    // Without its X column a horizontal series starts at its first list and
    // leaves out its last.
    int first = 0, last = lists - 1;
    // With the lists 0, 1 and 2 and no X column, a horizontal series shows 0 and 1, any other
    // shows 1 and 2.
    if (!x) {
      if (one.Horizontal()) {
        last = lists - 2;
      } else {
        first = 1;
      }
    }
    // ColumnCount is still the position of the next column to be pushed. A series left without
    // columns, such as one with a single list and no X column, keeps -1.
    if (first <= last) firstColumn_[static_cast<size_t>(s)] = ColumnCount();
    for (int l = first; l <= last; ++l) columns_.push_back({GridColumnKind::Value, s, l});
  }
  RecalcRows();
}

// Builds the two axes from the distinct X and Z values of the points, then maps each filled place
// to a point index. The map holds indexes, so it goes stale when points are added or moved.
void ChartGridLayout::RecalcMatrix() {
  matrixCells_.clear();
  if (matrix_ < 0) {
    matrixX_.clear();
    matrixZ_.clear();
    return;
  }
  const GridSeries& s = *series_[static_cast<size_t>(matrix_)];
  const int n = s.PointCount(), zList = s.ZList();
  std::vector<double> xs(static_cast<size_t>(n)), zs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[static_cast<size_t>(i)] = s.Value(0, i);
    zs[static_cast<size_t>(i)] = s.Value(zList, i);
  }
  matrixX_ = DistinctValues(xs);
  matrixZ_ = DistinctValues(zs);
  // Finds a value's position on its sorted axis by exact comparison. NaN is on neither axis and
  // gives -1, so such a point gets no cell.
  const auto place = [](const std::vector<double>& values, double v) {
    const auto at = std::lower_bound(values.begin(), values.end(), v);
    return at != values.end() && *at == v ? static_cast<std::int64_t>(at - values.begin()) : -1;
  };
  // The key is row * columns + column: with 4 columns, row 2 and column 1 give 9. 64 bits keep the
  // product from overflowing, and PointOfCell has to build the same key.
  const auto columns = static_cast<std::int64_t>(matrixX_.size());
  for (int i = 0; i < n; ++i) {
    const std::int64_t c = place(matrixX_, xs[static_cast<size_t>(i)]);
    const std::int64_t r = place(matrixZ_, zs[static_cast<size_t>(i)]);
    // The first point at a place is the one shown.
    if (c >= 0 && r >= 0) matrixCells_.emplace(r * columns + c, i);
  }
}

GridSeries* ChartGridLayout::MatrixSeries() const {
  return matrix_ < 0 ? nullptr : series_[static_cast<size_t>(matrix_)];
}

int ChartGridLayout::PointOfCell(int c, int row) const {
  if (!IsDataRow(row)) return -1;
  const int point = PointOfRow(row);
  if (MatrixMode()) {
    // The data row kept for an empty matrix has no Z value, hence the check against matrixZ_.
    if (c < 1 || c >= ColumnCount() || point >= static_cast<int>(matrixZ_.size())) return -1;
    // Column 0 is the index, so column c stands for the X value at c - 1.
    const auto at = matrixCells_.find(static_cast<std::int64_t>(point) *
                                          static_cast<std::int64_t>(matrixX_.size()) +
                                      (c - 1));
    return at == matrixCells_.end() ? -1 : at->second;
  }
  if (c < 1) return -1;
  const GridSeries* s = SeriesAtOrNext(c);
  // When the label column follows the colour column, no value column is next to it, and the
  // colours are those of the first series.
  if (!s && c == ColorsColumn() && !series_.empty()) s = series_.front();
  if (!s || (c != ColorsColumn() && Column(c).kind != GridColumnKind::Value)) return -1;
  // The row count follows the longest series, so a shorter one has no point in the lower rows.
  return point < s->PointCount() ? point : -1;
}

// A hidden colour column is -1; PointOfCell turns that down too, so c = -1 is no match.
bool ChartGridLayout::IsPointColorCell(int c, int row) const {
  return c == ColorsColumn() && PointOfCell(c, row) >= 0;
}

// At least one data row remains even without points, which gives ApplyText a row for the first
// one. Two header rows and series of 3 and 5 points make 7 rows.
void ChartGridLayout::RecalcRows() {
  if (MatrixMode()) {
    rowCount_ = HeaderRows() + std::max<int>(1, static_cast<int>(matrixZ_.size()));
    return;
  }
  int most = 0;
  for (const GridSeries* s : series_) most = std::max(most, s->PointCount());
  rowCount_ = HeaderRows() + std::max(1, most);
}

// Any position is accepted: one outside the grid gives a shared entry of kind Index with series
// -1. Other references point into columns_ and last until the next Recalc.
const GridColumn& ChartGridLayout::Column(int c) const {
  static const GridColumn none;
  if (c < 0 || c >= ColumnCount()) return none;
  return columns_[static_cast<size_t>(c)];
}

GridSeries* ChartGridLayout::SeriesOfColumn(int c) const {
  // The kind is checked before indexing, since the other columns carry -1 as their series.
  const GridColumn& column = Column(c);
  return column.kind == GridColumnKind::Value ? series_[static_cast<size_t>(column.series)]
                                              : nullptr;
}

GridSeries* ChartGridLayout::SeriesAtOrNext(int c) const {
  return c == ColorsColumn() ? SeriesOfColumn(c + 1) : SeriesOfColumn(c);
}

bool ChartGridLayout::SeriesXColumn(int series) const {
  return series >= 0 && series < static_cast<int>(seriesXColumns_.size()) &&
         seriesXColumns_[static_cast<size_t>(series)];
}

int ChartGridLayout::FirstColumnOfSeries(int series) const {
  if (series < 0 || series >= static_cast<int>(firstColumn_.size())) return -1;
  return firstColumn_[static_cast<size_t>(series)];
}

int ChartGridLayout::ColumnWidth(int c) const {
  if (c == 0) return kGridIndexColumnWidth;
  if (c == ColorsColumn()) return kGridColorsColumnWidth;
  return 0;
}

bool ChartGridLayout::IsFixedCell(int c, int row) const {
  return c == 0 || row < HeaderRows();
}

std::string GridValueText(double value, bool dateTime, std::string_view valueFormat) {
  // The whole part of a date-time counts days, so 0.5 is written as a time alone and 1.5 as date
  // and time.
  if (dateTime) return FormatDateTime(value >= 1 ? "c" : "tt", value);
  return FormatFloat(valueFormat, value);
}

// Numbers go to ReadNumber as typed, while date texts are trimmed first and then told apart by
// their form. `value` is written on success only.
bool ReadGridValue(std::string_view text, bool dateTime, double& value) {
  const NumberLocale& locale = EngineNumberLocale();
  std::optional<double> read;
  if (!dateTime) {
    read = ReadNumber(text, locale);
  } else {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // After the trimming a blank can only lie inside the text, and the first one parts the date
    // from the time.
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
      read = ReadDateTimeLimit(text.substr(0, blank), text.substr(blank + 1), true, locale);
    } else if (text.find(locale.timeSeparator) != std::string_view::npos) {
      // Without a blank, the locale's time separator marks a time alone; anything else is read as
      // a date.
      read = ReadTime(text, locale);
    } else {
      read = ReadDate(text, locale);
    }
  }
  if (!read) return false;
  value = *read;
  return true;
}

std::string ChartGridLayout::CellText(int c, int row) const {
  const GridColumn& column = Column(c);
  if (MatrixMode()) {
    const GridSeries* s = MatrixSeries();
    // Row 0 stays empty in the matrix. Without a series to show, \"#\" is the only text left.
    if (!s || row == 0 || row >= rowCount_) return c == 0 && row == NameRow() ? "#" : "";
    if (row == NameRow()) {
      return c == 0 ? "#"
                    : GridValueText(matrixX_[static_cast<size_t>(c - 1)], s->ListIsDateTime(0),
                                    s->ValueFormat());
    }
    const int point = PointOfRow(row);
    // Column 0 shows the row's Z value here, not the point number.
    if (c == 0) {
      if (point >= static_cast<int>(matrixZ_.size())) return {};
      return GridValueText(matrixZ_[static_cast<size_t>(point)], s->ListIsDateTime(s->ZList()),
                           s->ValueFormat());
    }
    const int p = PointOfCell(c, row);
    // A pair of X and Z that no point has shows as an empty cell.
    if (p < 0) return {};
    return GridValueText(s->Value(column.list, p), s->ListIsDateTime(column.list),
                         s->ValueFormat());
  }
  if (row < HeaderRows()) {
    if (row != NameRow()) return {};
    switch (column.kind) {
      case GridColumnKind::Index: return "#";
      case GridColumnKind::Labels: return Text(EngineText::Text);
      case GridColumnKind::Colors: return Text(EngineText::Colors);
      case GridColumnKind::Value: {
        // With a single header row the value columns have no list names.
        if (!options_.fieldNameRow) return {};
        if (column.list == 0) return Text(EngineText::X);
        if (column.list == 1) return Text(EngineText::Y);
        return series_[static_cast<size_t>(column.series)]->ListName(column.list);
      }
    }
    return {};
  }
  const int point = PointOfRow(row);
  switch (column.kind) {
    case GridColumnKind::Index: return std::to_string(point);
    case GridColumnKind::Colors: return {};
    case GridColumnKind::Labels:
      // The first series whose labels reach this row supplies the text, even if that label is
      // empty. With 2 labels in the first series and 5 in the second, point 3 takes the second's.
      for (const GridSeries* s : series_) {
        if (s->LabelCount() > point) return s->Label(point);
      }
      return {};
    case GridColumnKind::Value: {
      const GridSeries& s = *series_[static_cast<size_t>(column.series)];
      if (point >= s.PointCount()) return {};
      return GridValueText(s.Value(column.list, point), s.ListIsDateTime(column.list),
                           s.ValueFormat());
    }
  }
  return {};
}

TColor ChartGridLayout::CellColor(int row, TColor gridColor) const {
  const int c = ColorsColumn();
  const int point = PointOfCell(c, row);
  if (point < 0) return gridColor;
  const GridSeries* s = SeriesAtOrNext(c);
  // Falls back to the same series as PointOfCell. A point was found, so series_ is not empty.
  if (!s) s = series_.front();
  return s->IsNull(point) ? gridColor : s->PointColor(point);
}

bool ChartGridLayout::CanEditCell(int c, int row) const {
  if (!IsDataRow(row) || series_.empty()) return false;
  const GridColumn& column = Column(c);
  // A Value column exists in the matrix only when a series was found, so MatrixSeries is not null
  // by the last test.
  if (MatrixMode()) {
    return column.kind == GridColumnKind::Value &&
           PointOfRow(row) < static_cast<int>(matrixZ_.size()) &&
           !MatrixSeries()->HasDataSource();
  }
  if (column.kind == GridColumnKind::Index || column.kind == GridColumnKind::Colors) return false;
  if (column.kind == GridColumnKind::Labels) {
    // ApplyText stores a label in each shown series, so a single one with a data source blocks the
    // edit.
    return std::none_of(series_.begin(), series_.end(),
                        [](const GridSeries* s) { return s->HasDataSource(); });
  }
  return !SeriesOfColumn(c)->HasDataSource();
}

namespace {
// Makes index `point` exist: a series of 3 points asked for point 5 gets three null points. The
// loop ends only if AppendNullPoint raises PointCount.
void AppendNullsUpTo(GridSeries& s, int point) {
  while (s.PointCount() <= point) s.AppendNullPoint();
}
}  // namespace

namespace {
// An empty text counts as blank; a tab does not.
bool BlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

ChartGridLayout::EditResult ChartGridLayout::ApplyMatrixText(int c, int row, std::string_view text) {
  GridSeries* s = MatrixSeries();
  const int point = PointOfRow(row);
  if (!s || Column(c).kind != GridColumnKind::Value || point >= static_cast<int>(matrixZ_.size())) {
    return EditResult::Ignored;
  }
  const int list = Column(c).list;
  const bool blank = BlankText(text);
  double value = 0;
  // Converted before SetManualData and any change, so a rejected text leaves the series alone.
  if (!blank && !ReadGridValue(text, s->ListIsDateTime(list), value)) return EditResult::Rejected;
  int p = PointOfCell(c, row);
  // A blank over an empty place has no point to make null.
  if (p < 0 && blank) return EditResult::Ignored;
  s->SetManualData();
  const bool added = p < 0;
  if (added) {
    // The new point takes an X and a Z already on the axes, so the columns and the row count stay
    // valid. It starts as a null point, which the code below recolours once a value is stored.
    p = s->AddGridPoint(matrixX_[static_cast<size_t>(c - 1)], matrixZ_[static_cast<size_t>(point)]);
    if (p < 0) return EditResult::Ignored;
  }
  if (blank) {
    s->SetPointColor(p, clNone);
  } else {
    s->SetValue(list, p, value);
    if (s->IsNull(p)) s->SetPointColor(p, clDefault);
  }
  s->Refresh();
  // The new point may have moved others along.
  if (added) RecalcMatrix();
  return blank ? EditResult::MadeNull : EditResult::Stored;
}

// Repeats the tests of ApplyText and ApplyMatrixText without changing anything, so the three have
// to stay in step. A blank is not refused, as it means a null point.
bool ChartGridLayout::RefusesText(int c, int row, std::string_view text) const {
  if (series_.empty() || row < HeaderRows() || c < 0 || c >= ColumnCount() || BlankText(text)) return false;
  const GridColumn& column = Column(c);
  if (column.kind != GridColumnKind::Value) return false;
  // The matrix's rows past its last Z take no text at all.
  if (MatrixMode() && PointOfRow(row) >= static_cast<int>(matrixZ_.size())) return false;
  const GridSeries* s = MatrixMode() ? MatrixSeries() : series_[static_cast<size_t>(column.series)];
  double value = 0;
  return s && !ReadGridValue(text, s->ListIsDateTime(column.list), value);
}

ChartGridLayout::EditResult ChartGridLayout::ApplyText(int c, int row, std::string_view text) {
  if (series_.empty() || row < HeaderRows()) return EditResult::Ignored;
  if (MatrixMode()) return ApplyMatrixText(c, row, text);
  const GridColumn& column = Column(c);
  const int point = PointOfRow(row);
  if (column.kind == GridColumnKind::Labels) {
    // Done for all series in a loop of its own, because the Refresh calls below can reach
    // dependent series.
    for (GridSeries* s : series_) s->SetManualData();
    for (GridSeries* s : series_) {
      AppendNullsUpTo(*s, point);
      s->SetLabel(point, std::string(text));
      s->Refresh();
    }
    RecalcRows();
    return EditResult::Stored;
  }
  if (column.kind != GridColumnKind::Value) return EditResult::Ignored;
  GridSeries& s = *series_[static_cast<size_t>(column.series)];
  const bool blank = BlankText(text);
  double value = 0;
  if (!blank && !ReadGridValue(text, s.ListIsDateTime(column.list), value)) {
    return EditResult::Rejected;
  }
  for (GridSeries* each : series_) each->SetManualData();
  // Text below the end of a shorter series fills the gap with null points first. This happens for
  // a blank too, unlike in the matrix, where a blank over an empty place is ignored.
  AppendNullsUpTo(s, point);
  if (blank) {
    s.SetPointColor(point, clNone);
  } else {
    s.SetValue(column.list, point, value);
    // Null is marked by the colour clNone alone, so storing a value would leave the point null. A
    // point with another colour keeps it.
    if (s.IsNull(point)) s.SetPointColor(point, clDefault);
  }
  s.Refresh();
  RecalcRows();
  return blank ? EditResult::MadeNull : EditResult::Stored;
}

bool ChartGridLayout::AppendRow() {
  if (MatrixMode()) return false;
  // Each series grows at its own end: lengths 3 and 5 become 4 and 6, so the new points need not
  // share a row.
  for (GridSeries* s : series_) s->AppendNullPoint();
  RecalcRows();
  return true;
}

bool ChartGridLayout::AppendPoint(int c) {
  if (MatrixMode()) return false;
  GridSeries* s = SeriesAtOrNext(c);
  if (!s) return false;
  s->AppendNullPoint();
  // The row count grows only if this series was already as long as the longest one.
  RecalcRows();
  return true;
}

bool ChartGridLayout::RemoveEmptyLastRow(int c) {
  if (MatrixMode()) return false;
  GridSeries* s = SeriesAtOrNext(c);
  const int point = PointOfRow(rowCount_ - 1);
  // A series shorter than the longest has no point in the last row, so nothing is removed.
  if (!s || point < 0 || point >= s->PointCount()) return false;
  if (!s->IsNull(point) || !s->Label(point).empty()) return false;
  // Taking the last point leaves no gap in the X values, so no renumbering is needed. The row
  // itself stays while another series still reaches it.
  s->DeletePoint(point, false);
  s->Refresh();
  RecalcRows();
  return true;
}

bool ChartGridLayout::DeleteRow(int row) {
  if (MatrixMode() || !IsDataRow(row)) return false;
  const int point = PointOfRow(row);
  for (size_t i = 0; i < series_.size(); ++i) {
    GridSeries& s = *series_[i];
    if (point >= s.PointCount()) continue;
    // X values of the series' own stay as they are; an index-like X list
    // closes the gap.
    const bool renumber = !seriesXColumns_[i] && !s.HasXValues();
    s.DeletePoint(point, renumber);
    s.Refresh();
  }
  RecalcRows();
  return true;
}

NavigatorPlaces LayOutNavigator(int width, int height,
                                const std::array<bool, kNavButtonCount>& visible, bool aligned,
                                bool singleBorder) {
  NavigatorPlaces out;
  // At least 1, so that the divisions below work with no button visible.
  const int n = std::max<int>(1, static_cast<int>(std::count(visible.begin(), visible.end(), true)));
  out.width = std::max(width, n * kNavMinButtonWidth);
  out.height = std::max(height, kNavMinButtonHeight);
  out.buttonHeight = singleBorder ? out.height - 4 : out.height;
  const int w = out.width / n;
  int extra = out.width - n * w;
  // Four buttons in 102 pixels are 25 wide with 2 left over. An unaligned navigator drops those 2
  // and becomes 100 wide.
  if (!aligned) {
    out.width = n * w;
    extra = 0;
  }
  // Spreads the left-over pixels evenly: each visible button takes `extra` off the counter, and
  // one that drives it below zero gets a pixel and adds n back. With n = 4 and extra = 2 the
  // counter starts at 2, and the widths are 25, 26, 25, 26.
  int counter = n / 2;
  int x = 0;
  for (int i = 0; i < kNavButtonCount; ++i) {
    // Set before the skip, so hidden buttons have a width as well.
    out.buttonWidth[static_cast<size_t>(i)] = w;
    if (!visible[static_cast<size_t>(i)]) continue;
    counter -= extra;
    if (counter < 0) {
      counter += n;
      ++out.buttonWidth[static_cast<size_t>(i)];
    }
    out.left[static_cast<size_t>(i)] = x;
    x += out.buttonWidth[static_cast<size_t>(i)];
  }
  for (int i = 0; i < kNavButtonCount; ++i) {
    if (!visible[static_cast<size_t>(i)]) out.left[static_cast<size_t>(i)] = out.width + 1;
  }
  return out;
}

std::array<bool, kNavButtonCount> GridNavigatorEnabled(const GridNavigatorState& s) {
  std::array<bool, kNavButtonCount> on{};
  on[nbFirst] = on[nbPrior] = s.row > s.firstDataRow;
  on[nbNext] = on[nbLast] = s.row < s.rowCount - 1;
  // An open editor turns insertion off unless seriesBound is set, which overrides the other
  // conditions.
  on[nbInsert] = (s.editing && !s.editorOpen && s.chartHasSeries) || s.seriesBound;
  // Reads the insert state, so it has to follow the line above.
  on[nbDelete] = s.rowCount > 1 && on[nbInsert] && s.shownSeriesHavePoints;
  on[nbEdit] = on[nbInsert];
  on[nbPost] = on[nbCancel] = s.editorOpen;
  return on;
}

}  // namespace tarv::chart

#include "chart_editors/core/chart_grid_rules.h"

#include <algorithm>

#include "chart/core/chart_texts.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart_editors/core/axis_format_rules.h"

namespace tarv::chart {

void ChartGridLayout::Recalc(std::vector<GridSeries*> series, const ChartGridOptions& options) {
  series_ = std::move(series);
  options_ = options;
  columns_.clear();
  columns_.push_back({GridColumnKind::Index, -1, -1});
  if (options_.showColors) columns_.push_back({GridColumnKind::Colors, -1, -1});
  if (options_.showLabels) columns_.push_back({GridColumnKind::Labels, -1, -1});
  const int n = static_cast<int>(series_.size());
  seriesXColumns_.assign(static_cast<size_t>(n), false);
  firstColumn_.assign(static_cast<size_t>(n), -1);
  for (int s = 0; s < n; ++s) {
    const GridSeries& one = *series_[static_cast<size_t>(s)];
    const bool x = options_.showXValues == cgsYes ||
                   (options_.showXValues == cgsAuto && one.HasXValues());
    seriesXColumns_[static_cast<size_t>(s)] = x;
    const int lists = one.ListCount();
    // Without its X column a horizontal series starts at its first list and
    // leaves out its last.
    int first = 0, last = lists - 1;
    if (!x) {
      if (one.Horizontal()) {
        last = lists - 2;
      } else {
        first = 1;
      }
    }
    if (first <= last) firstColumn_[static_cast<size_t>(s)] = ColumnCount();
    for (int l = first; l <= last; ++l) columns_.push_back({GridColumnKind::Value, s, l});
  }
  RecalcRows();
}

void ChartGridLayout::RecalcRows() {
  int most = 0;
  for (const GridSeries* s : series_) most = std::max(most, s->PointCount());
  rowCount_ = HeaderRows() + std::max(1, most);
}

const GridColumn& ChartGridLayout::Column(int c) const {
  static const GridColumn none;
  if (c < 0 || c >= ColumnCount()) return none;
  return columns_[static_cast<size_t>(c)];
}

GridSeries* ChartGridLayout::SeriesOfColumn(int c) const {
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
  if (dateTime) return FormatDateTime(value >= 1 ? "c" : "tt", value);
  return FormatFloat(valueFormat, value);
}

bool ReadGridValue(std::string_view text, bool dateTime, double& value) {
  const NumberLocale& locale = EngineNumberLocale();
  std::optional<double> read;
  if (!dateTime) {
    read = ReadNumber(text, locale);
  } else {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
      read = ReadDateTimeLimit(text.substr(0, blank), text.substr(blank + 1), true, locale);
    } else if (text.find(locale.timeSeparator) != std::string_view::npos) {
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
  if (row < HeaderRows()) {
    if (row != NameRow()) return {};
    switch (column.kind) {
      case GridColumnKind::Index: return "#";
      case GridColumnKind::Labels: return Text(EngineText::Text);
      case GridColumnKind::Colors: return Text(EngineText::Colors);
      case GridColumnKind::Value: {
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
  const GridSeries* s = series_.empty() ? nullptr : SeriesOfColumn(ColorsColumn() + 1);
  if (!s) s = series_.empty() ? nullptr : series_.front();
  const int point = PointOfRow(row);
  if (!s || point < 0 || point >= s->PointCount() || s->IsNull(point)) return gridColor;
  return s->PointColor(point);
}

bool ChartGridLayout::CanEditCell(int c, int row) const {
  if (!IsDataRow(row) || series_.empty()) return false;
  const GridColumn& column = Column(c);
  if (column.kind == GridColumnKind::Index || column.kind == GridColumnKind::Colors) return false;
  if (column.kind == GridColumnKind::Labels) {
    return std::none_of(series_.begin(), series_.end(),
                        [](const GridSeries* s) { return s->HasDataSource(); });
  }
  return !SeriesOfColumn(c)->HasDataSource();
}

namespace {
void AppendNullsUpTo(GridSeries& s, int point) {
  while (s.PointCount() <= point) s.AppendNullPoint();
}
}  // namespace

ChartGridLayout::EditResult ChartGridLayout::ApplyText(int c, int row, std::string_view text) {
  if (series_.empty() || row < HeaderRows()) return EditResult::Ignored;
  const GridColumn& column = Column(c);
  const int point = PointOfRow(row);
  if (column.kind == GridColumnKind::Labels) {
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
  const bool blank = text.find_first_not_of(' ') == std::string_view::npos;
  double value = 0;
  if (!blank && !ReadGridValue(text, s.ListIsDateTime(column.list), value)) {
    return EditResult::Rejected;
  }
  for (GridSeries* each : series_) each->SetManualData();
  AppendNullsUpTo(s, point);
  if (blank) {
    s.SetPointColor(point, clNone);
  } else {
    s.SetValue(column.list, point, value);
    if (s.IsNull(point)) s.SetPointColor(point, clDefault);
  }
  s.Refresh();
  RecalcRows();
  return blank ? EditResult::MadeNull : EditResult::Stored;
}

void ChartGridLayout::AppendRow() {
  for (GridSeries* s : series_) s->AppendNullPoint();
  RecalcRows();
}

bool ChartGridLayout::AppendPoint(int c) {
  GridSeries* s = SeriesAtOrNext(c);
  if (!s) return false;
  s->AppendNullPoint();
  RecalcRows();
  return true;
}

bool ChartGridLayout::RemoveEmptyLastRow(int c) {
  GridSeries* s = SeriesAtOrNext(c);
  const int point = PointOfRow(rowCount_ - 1);
  if (!s || point < 0 || point >= s->PointCount()) return false;
  if (!s->IsNull(point) || !s->Label(point).empty()) return false;
  s->DeletePoint(point, false);
  s->Refresh();
  RecalcRows();
  return true;
}

bool ChartGridLayout::DeleteRow(int row) {
  if (!IsDataRow(row)) return false;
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
  const int n = std::max<int>(1, static_cast<int>(std::count(visible.begin(), visible.end(), true)));
  out.width = std::max(width, n * kNavMinButtonWidth);
  out.height = std::max(height, kNavMinButtonHeight);
  out.buttonHeight = singleBorder ? out.height - 4 : out.height;
  const int w = out.width / n;
  int extra = out.width - n * w;
  if (!aligned) {
    out.width = n * w;
    extra = 0;
  }
  int counter = n / 2;
  int x = 0;
  for (int i = 0; i < kNavButtonCount; ++i) {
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
  on[nbInsert] = (s.editing && !s.editorOpen && s.chartHasSeries) || s.seriesBound;
  on[nbDelete] = s.rowCount > 1 && on[nbInsert] && s.shownSeriesHavePoints;
  on[nbEdit] = on[nbInsert];
  on[nbPost] = on[nbCancel] = s.editorOpen;
  return on;
}

}  // namespace tarv::chart

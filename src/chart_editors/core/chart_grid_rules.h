#pragma once
// The plain rules of the chart's point grid and of the navigators: which series
// and value list a column shows, the header rows, the row count, the cell texts,
// what an applied cell text, an appended or a deleted row does to the series, the
// navigator's button places and which grid navigator buttons are enabled.
//
// The grid reads and edits its series through GridSeries, so these rules run on
// plain fakes in tests and on the engine's series in the program.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/color.h"

namespace tarv::chart {

using tarv::TColor;

enum TChartGridShow : std::uint8_t { cgsAuto, cgsNo, cgsYes };

// One series as the grid sees it. Lists: 0 the X list, 1 the Y list, extra after.
class GridSeries {
 public:
  virtual ~GridSeries() = default;
  virtual int ListCount() const = 0;
  // The X list is the mandatory one.
  virtual bool Horizontal() const = 0;
  virtual int PointCount() const = 0;
  virtual double Value(int list, int index) const = 0;
  virtual bool ListIsDateTime(int list) const = 0;
  virtual std::string ListName(int list) const = 0;
  virtual std::string ValueFormat() const = 0;
  virtual TColor PointColor(int index) const = 0;
  bool IsNull(int index) const { return PointColor(index) == clNone; }
  virtual std::string Label(int index) const = 0;
  virtual int LabelCount() const = 0;
  // The X values are other than 0, 1, 2 ...
  virtual bool HasXValues() const = 0;
  virtual bool HasDataSource() const = 0;
  // Kinds whose points form a grid over X and a Z list offer the matrix view.
  virtual bool HasGrid3DData() const { return false; }
  virtual int ZList() const { return 2; }

  virtual void SetManualData() = 0;
  // A null point at X = PointCount, Y = 0.
  virtual void AppendNullPoint() = 0;
  // Stores the value; the list is marked modified.
  virtual void SetValue(int list, int index, double value) = 0;
  virtual void SetPointColor(int index, TColor color) = 0;
  virtual void SetLabel(int index, const std::string& text) = 0;
  // renumberX: the X values become 0 .. n-1 afterwards.
  virtual void DeletePoint(int index, bool renumberX) = 0;
  // A null point at (x, z) of a 3-D grid; its index, or -1 when the kind has
  // no grid.
  virtual int AddGridPoint(double x, double z) {
    (void)x;
    (void)z;
    return -1;
  }
  // Dependent series and the chart hear of the change.
  virtual void Refresh() = 0;
};

enum class GridColumnKind : std::uint8_t { Index, Colors, Labels, Value };

struct GridColumn {
  GridColumnKind kind = GridColumnKind::Index;
  int series = -1;  // position among the shown series
  int list = -1;
};

struct ChartGridOptions {
  bool showColors = false;
  bool showLabels = true;
  TChartGridShow showXValues = cgsAuto;
  // Two header rows (series titles, list names); else one.
  bool fieldNameRow = true;
  // The first series with 3-D grid data as a matrix: a column per X, a row per Z.
  bool matrixMode = false;
};

inline constexpr int kGridIndexColumnWidth = 30;
inline constexpr int kGridColorsColumnWidth = 40;

class ChartGridLayout {
 public:
  // Binds the shown series (not owned; the caller recalculates when they change)
  // and lays the grid out. The column map is built here once.
  void Recalc(std::vector<GridSeries*> series, const ChartGridOptions& options);
  // Only the row count, after points were added or deleted.
  void RecalcRows();

  const ChartGridOptions& Options() const { return options_; }
  const std::vector<GridSeries*>& Series() const { return series_; }
  int HeaderRows() const { return options_.fieldNameRow || options_.matrixMode ? 2 : 1; }
  bool MatrixMode() const { return options_.matrixMode; }
  // The series the matrix shows, else none.
  GridSeries* MatrixSeries() const;
  // The row that shows the value-list names and "#".
  int NameRow() const { return HeaderRows() - 1; }
  int RowCount() const { return rowCount_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int ColorsColumn() const { return options_.showColors && !MatrixMode() ? 1 : -1; }
  int LabelsColumn() const {
    if (!options_.showLabels || MatrixMode()) return -1;
    return options_.showColors ? 2 : 1;
  }
  // An index column for a column outside the grid.
  const GridColumn& Column(int c) const;
  // The series of a value column, else none.
  GridSeries* SeriesOfColumn(int c) const;
  // The series of the column, or of the next one on the colour column.
  GridSeries* SeriesAtOrNext(int c) const;
  // Whether the series at that position shows its X list.
  bool SeriesXColumn(int series) const;
  // 30 for column 0, 40 for the colour column, else 0 (the grid's default).
  int ColumnWidth(int c) const;
  int PointOfRow(int row) const { return row - HeaderRows(); }
  bool IsDataRow(int row) const { return row >= HeaderRows() && row < rowCount_; }
  // The point a value or colour cell shows (in the matrix: the one at the
  // column's X and the row's Z), else -1.
  int PointOfCell(int c, int row) const;
  // A colour cell of an existing point: the hand cursor, the colour dialog.
  bool IsPointColorCell(int c, int row) const;
  // Column 0 and, with two header rows, the name row are painted as fixed.
  bool IsFixedCell(int c, int row) const;
  // The first value column of the series at that position, else -1.
  int FirstColumnOfSeries(int series) const;

  // The text a cell shows and edits; value texts through the engine's formats.
  std::string CellText(int c, int row) const;
  // The colour of a colour cell: the point's, or gridColor for a null or missing
  // point.
  TColor CellColor(int row, TColor gridColor) const;
  // A cell opens an editor: not column 0, not a header row, not the colour
  // column, and not a series fed by a data source.
  bool CanEditCell(int c, int row) const;

  enum class EditResult : std::uint8_t {
    Ignored,   // header, index or colour cell, or no series
    Stored,    // a value or a label was stored
    MadeNull,  // a blank made the point a null point
    Rejected,  // not a number (date): nothing changed
  };
  // A cell text applied with its editor closed. The text is converted before
  // anything changes, so a rejected text leaves the series as they were.
  EditResult ApplyText(int c, int row, std::string_view text);
  // Whether ApplyText would reject the text (a value cell's text that is no number
  // or date), so that the editor can keep it and nothing is applied.
  bool RefusesText(int c, int row, std::string_view text) const;
  // Every shown series gets a null point. Not in the matrix, whose points are
  // placed by X and Z, not by row: false there.
  bool AppendRow();
  // The series of the column (the next one on the colour column) gets a null
  // point; false when there is none or in the matrix.
  bool AppendPoint(int c);
  // Up on the last row: when that row's point of the column's series is a null
  // point without a label, it is removed; true then.
  bool RemoveEmptyLastRow(int c);
  // Each shown series loses its point of that row; a series without X values of
  // its own has them renumbered. False for a header row and in the matrix.
  bool DeleteRow(int row);

 private:
  void RecalcMatrix();
  EditResult ApplyMatrixText(int c, int row, std::string_view text);
  std::vector<GridSeries*> series_;
  ChartGridOptions options_;
  std::vector<GridColumn> columns_;
  std::vector<int> firstColumn_;
  // Grows with the chart: one flag per shown series.
  std::vector<bool> seriesXColumns_;
  int rowCount_ = 0;
  // The matrix: its series' position, the distinct X (columns) and Z (rows)
  // values, and the point of each filled cell by row * columns + column.
  int matrix_ = -1;
  std::vector<double> matrixX_, matrixZ_;
  std::unordered_map<std::int64_t, int> matrixCells_;
};

// The distinct values of a list, ascending, compared exactly; NaN left out.
std::vector<double> DistinctValues(std::vector<double> values);

// Reads a cell text of a value list: a number in the engine's locale, or a date
// and time for a date-time list; false when it is not one.
bool ReadGridValue(std::string_view text, bool dateTime, double& value);
// The text of a value: date-time lists as date and time (time alone below 1),
// others through the series' value format.
std::string GridValueText(double value, bool dateTime, std::string_view valueFormat);

// ---- Navigators.

enum TVuzNavigateBtn : std::uint8_t {
  nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel
};
inline constexpr int kNavButtonCount = 9;
inline constexpr int kNavMinButtonWidth = 20;
inline constexpr int kNavMinButtonHeight = 18;
// The auto-repeat of a held button.
inline constexpr int kNavRepeatDelay = 400;
inline constexpr int kNavRepeatInterval = 100;

struct NavigatorPlaces {
  int width = 0;
  int height = 0;
  int buttonHeight = 0;
  std::array<int, kNavButtonCount> left{};
  std::array<int, kNavButtonCount> buttonWidth{};
};
// The navigator's size and its buttons' places: the width shared out, the pixels
// left over spread one at a time over the visible buttons (aligned navigators
// keep their width; others shrink to the buttons); hidden buttons sit past the
// right edge.
NavigatorPlaces LayOutNavigator(int width, int height,
                                const std::array<bool, kNavButtonCount>& visible, bool aligned,
                                bool singleBorder);

struct GridNavigatorState {
  int row = 0;
  int firstDataRow = 1;
  int rowCount = 0;
  bool editing = true;  // the grid allows editing
  bool editorOpen = false;
  bool chartHasSeries = false;
  bool seriesBound = false;
  bool shownSeriesHavePoints = false;
};
std::array<bool, kNavButtonCount> GridNavigatorEnabled(const GridNavigatorState& state);

}  // namespace tarv::chart

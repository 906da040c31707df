#pragma once
// The point grid of a series or of a whole chart, and the navigators.
//
// TChartGrid is a QTableView over a model that makes cell texts on demand from
// ChartGridLayout (the plain rules); the header rows and column 0 are model cells
// painted as fixed. Edits go through the rules, which convert a text before they
// change a series. The grid listens to its chart and lays itself out again when
// series come, go or change their points.
//
// TCustomVuzNavigator is a row of nine auto-repeating tool buttons placed by the
// navigator layout rules; TChartGridNavigator moves through and edits a grid.
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/panel_link.h"
#include "chart_editors/core/chart_grid_rules.h"

class QLineEdit;

namespace tarv::chart {

// Hands the chart's events to an editor while it lives (owner cleared then).
template <class Owner>
class ForwardingChartListener : public IChartEventListener {
 public:
  explicit ForwardingChartListener(Owner* o) : owner(o) {}
  void ChartEvent(TVuzEvent& event) override {
    if (owner) owner->ChartEvent(event);
  }
  Owner* owner;
};

class TChartSeries;
class TCustomChart;
class TVuzEvent;
class TChartGridNavigator;

class TChartGrid : public QTableView {
 public:
  explicit TChartGrid(QWidget* parent = nullptr);
  ~TChartGrid() override;

  TCustomChart* Chart() const { return chart_; }
  TChartSeries* Series() const { return series_; }
  // Every series of the chart.
  void SetChart(TCustomChart* chart);
  // This series only; the grid listens to its chart.
  void SetSeries(TChartSeries* series);
  bool ShowColors() const { return options_.showColors; }
  bool ShowLabels() const { return options_.showLabels; }
  TChartGridShow ShowXValues() const { return options_.showXValues; }
  void SetShowColors(bool v);
  void SetShowLabels(bool v);
  void SetShowXValues(TChartGridShow v);
  void SetFieldNameRow(bool v);
  // The matrix view of the first series that carries 3-D grid data.
  bool MatrixMode() const { return options_.matrixMode; }
  void SetMatrixMode(bool on);

  const ChartGridLayout& Layout() const { return layout_; }
  void RecalcGrid();
  void AppendRow();
  void DeleteRow();
  // F2 and the navigator's Edit: the current cell's editor opens.
  void StartEditing();
  // Closes an open editor: restore drops its text, else it is applied.
  void StopEditing(bool restore);
  bool EditorOpen() const { return state() == EditingState; }
  // The open editor's text, when the cell refuses it (a value that is no number):
  // the editor shows the cell's text again and stays open; true then.
  bool RefuseEditorText();
  // The colour dialog on the current colour cell.
  void EditCellColor();
  // 0x20000000 the default colour; 0x1FFFFFFF makes the point a null point.
  void SetCurrentColor(TColor color);
  // The series and stored colour of the current cell when it is the colour cell
  // of an existing point; false otherwise.
  bool CurrentColor(TChartSeries*& series, TColor& color) const;
  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrentCell(int column, int row);

  std::function<void(TChartGrid&)> OnChangeColor;
  std::function<void(TChartGrid&, int column, int row, bool& allow)> OnEditingCell;
  std::function<void(TChartGrid&, int column, int row, const std::string& text)> OnSetEditText;
  // For the navigator.
  std::function<void()> OnGridChanged;
  std::function<void(int column, int row)> OnCellSelected;
  TChartGridNavigator* AttachedNavigator = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // A press on a header cell past column 1 selects that column's data rows.
  void mousePressEvent(QMouseEvent* event) override;
  // The hand over a colour cell of a point while editing is on.
  void mouseMoveEvent(QMouseEvent* event) override;
  using QTableView::edit;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  class Model;
  class Delegate;
  friend class ForwardingChartListener<TChartGrid>;
  friend class Model;
  friend class Delegate;
  void Bind(TCustomChart* chart, TChartSeries* series);
  void Unbind();
  void ChartEvent(TVuzEvent& event);
  void Relayout(bool moveCurrent);
  void RowsChanged();
  void GridChanged();
  void ApplyText(int column, int row, const std::string& text);
  QLineEdit* OpenEditor() const;
  TChartSeries* EngineSeries(GridSeries* series) const;
  QColor EngineSeriesColor(int column) const;

  QPointer<TCustomChart> chart_;
  QPointer<TChartSeries> series_;
  QPointer<TCustomChart> seriesChart_;
  ChartGridOptions options_;
  ChartGridLayout layout_;
  std::vector<std::unique_ptr<GridSeries>> shown_;
  std::vector<TChartSeries*> shownSeries_;
  Model* model_;
  std::shared_ptr<ForwardingChartListener<TChartGrid>> listener_;
  QMetaObject::Connection chartGone_, seriesGone_;
  bool destroying_ = false;
  // While the grid itself changes series, their events do not lay it out again.
  bool applying_ = false;
};

// A navigator button: repeats its click while held (400 ms, then every 100 ms).
class TVuzNavButton : public QToolButton {
 public:
  TVuzNavButton(QWidget* parent, TVuzNavigateBtn index);
  TVuzNavigateBtn Index() const { return index_; }
  // The focus frame: inset by 3 (1,1 further while down) on the focused button
  // of a navigator that has the focus; empty otherwise.
  QRect FocusRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TVuzNavigateBtn index_;
};

class TCustomVuzNavigator : public QWidget {
 public:
  explicit TCustomVuzNavigator(QWidget* parent = nullptr);
  TVuzNavButton* Button(TVuzNavigateBtn index) const { return buttons_[index]; }
  // Aligned navigators keep the width they are given.
  bool Aligned = true;
  // Replaces the default hints line by line (empty lines keep them).
  void SetUserHints(const std::vector<std::string>& hints);
  void RefreshHints();
  virtual void EnableButtons() {}
  void ClickButton(TVuzNavigateBtn index);
  std::function<void(TVuzNavigateBtn)> OnButtonClicked;
  // Places the buttons for the current size.
  void LayOut();
  // Takes the keyboard focus (Tab, a press); off by default.
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool v);
  int FocusedButton() const { return focused_; }

 protected:
  // A pressed button becomes the focused one.
  void FocusButton(int index);
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  virtual void ButtonClick(TVuzNavigateBtn index);
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void SetButtonVisible(TVuzNavigateBtn index, bool visible);
  std::array<TVuzNavButton*, kNavButtonCount> buttons_{};
  std::vector<std::string> userHints_;
  int focused_ = 0;
};

class TChartGridNavigator : public TCustomVuzNavigator {
 public:
  explicit TChartGridNavigator(QWidget* parent = nullptr);
  TChartGrid* Grid() const { return grid_; }
  void SetGrid(TChartGrid* grid);
  void EnableButtons() override;
  void EnableButtonsAt(int row);

 protected:
  void ButtonClick(TVuzNavigateBtn index) override;

 private:
  QPointer<TChartGrid> grid_;
};

// The series editor's "Manual" content: a grid with colours (ShowColors on) over
// a navigator at the bottom, filling `parent`, bound to the series.
struct ChartGridPage {
  TChartGrid* grid = nullptr;
  TChartGridNavigator* navigator = nullptr;
};
ChartGridPage EmbedChartGridPage(QWidget& parent, TChartSeries* series);

}  // namespace tarv::chart

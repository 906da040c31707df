#pragma once
// The error-distribution window ("Распределение ошибок"): the bars of the mean
// errors or of the electrode dispersion, a threshold line the operator drags, a
// title counting the bars above it, a button that selects the rows behind those
// bars and, by measurement, click markers for the rows a bar was compared with.
// Made once at start, non-modal and always on top; closing hides it.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/panel_link.h"
#include "processing/error_distribution.h"

class QToolButton;
class QToolBar;
class QFrame;

namespace tarv::chart {
class TChart;
class TBarSeries;
class TPointSeries;
class TColorLineTool;
}  // namespace tarv::chart

namespace tarv {

class ProcessingHost;
class QtTranslatorHost;
class TtrLang;

class TForm6 final : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "TForm6";
  static constexpr int kWidth = 481, kHeight = 309;

  explicit TForm6(ProcessingHost& host, QWidget* parent = nullptr);
  ~TForm6() override;

  chart::TChart& Chart1() const { return *chart1_; }
  chart::TBarSeries& Series1() const { return *series1_; }
  chart::TPointSeries& Series2() const { return *series2_; }
  chart::TPointSeries& Series3() const { return *series3_; }
  chart::TColorLineTool& ChartTool1() const { return *chartTool1_; }
  QToolButton& SpeedButton1() const { return *speedButton1_; }
  TtrLang& translator() const { return *trLang1_; }

  // The bars shown (grouping, title prefix and, by measurement, the row lists).
  const ErrorDistribution& Distribution() const { return d_; }
  ErrorGrouping GroupBy() const { return d_.groupBy; }
  const std::string& TitlePrefix() const { return d_.titlePrefix; }
  const ararofintM& RowLists() const { return d_.rowLists; }

  // Before a mean-error command: the series locked, markers and bars cleared.
  void PrepareForMeanErrors(ErrorGrouping grouping);
  // Before the dispersion command: bars cleared, markers too when the grouping
  // changes (locks stay).
  void PrepareForDispersion();
  // Fills the bars, puts the line at the overall mean, writes the title and shows
  // the window.
  void ShowDistribution(ErrorDistribution d);
  // The rows the bars and lists name are gone or moved: the window forgets them,
  // and its title's count with them.
  void RowSetChanged();

  // Handlers by their design names.
  void ChartTool1EndDragLine();
  void SpeedButton1Click();
  void Chart1ClickSeries(int valueIndex, chart::TMouseButton button, int x, int y);
  // The protocol grid's new current row, followed while the window is visible.
  void FollowGridRow(int row);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ClearBars();
  // The rows changed since the bars were made (count or electrodes of a row).
  bool RowsChangedSinceFill() const;

  ProcessingHost& host_;
  QToolBar* toolBar1_ = nullptr;
  QToolButton* speedButton1_ = nullptr;
  QFrame* panel1_ = nullptr;
  chart::TChart* chart1_ = nullptr;
  chart::TBarSeries* series1_ = nullptr;
  chart::TPointSeries* series2_ = nullptr;
  chart::TPointSeries* series3_ = nullptr;
  chart::TColorLineTool* chartTool1_ = nullptr;
  ErrorDistribution d_;
  // The electrodes of every row when the bars were made, to notice a changed table.
  std::vector<std::array<double, 4>> filledRows_;
  bool settingGridRow_ = false;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv

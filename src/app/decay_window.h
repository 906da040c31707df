#pragma once
// The IP decay window of the main window: the tool window abcToolWindow1 with the
// unit buttons, the status label and Chart2. It draws one measurement's windows,
// steps through the grid with the wheel, deletes windows and runs the decay
// correction; the values come from display/decay_view.h.
#include <QObject>
#include <functional>

#include "display/decay_grid_link.h"
#include "display/decay_view.h"

class QLabel;
class QToolButton;

namespace tarv {

class TForm1;
class TabcToolWindow;
namespace chart {
class TCustomAxisPanel;
class TLineSeries;
}  // namespace chart

class DecayWindow : public QObject {
  Q_OBJECT

 public:
  explicit DecayWindow(TForm1& form);

  // The protocol grid; nothing reaches the grid while it is unset.
  void setGridLink(DecayGridLink* link) { grid_ = link; }
  // Whether the data have IP values (the IP window list is enabled).
  std::function<bool()> ipWindowsEnabled;
  // Whether an instrument is connected (the electrode count is disabled) and the
  // measurement run it then starts on a grid double click.
  std::function<bool()> instrumentConnected;
  std::function<void()> runMeasurements;

  void ShowIPDecay(int row);
  // The protocol grid's new current row: redraws for its measurement while the
  // window is visible.
  void GridRowChanged(int gridRow);
  // Row `row` got new values (a measurement): a shown decay of it is drawn anew.
  void RowValuesChanged(int row);
  // The survey's rows were replaced: a shown window draws the current grid row's
  // decay anew, or closes where there is none to draw.
  void RowsReplaced(int gridRow);

  // Handlers by their design names.
  void ExtStringGrid1DblClick();
  void Chart2MouseWheel(bool down);
  void Chart2DblClick();
  void Chart2MouseDown(bool ctrl, bool alt);
  void Chart2ClickSeries(int valueIndex, bool rightButton, bool ctrl);
  // True when the rectangle deleted windows instead of zooming.
  bool Chart2Zoom(double xa, double ya, double xb, double yb);
  void SpeedButton29Click();
  void SpeedButton30Click();
  void SpeedButton31Click();
  // Ctrl+Alt press: every row corrected, the grid and the curve refreshed once.
  void CorrectAllRows();

  DecayUnit unit() const { return unit_; }
  TabcToolWindow* toolWindow() const { return window_; }
  chart::TCustomAxisPanel* chart() const { return chart2_; }
  chart::TLineSeries* decaySeries() const { return series3_; }
  // How often the curve was drawn (the correction of every row draws once).
  int drawCount() const { return drawCount_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool DecayRowValid() const;
  void AfterWindowEdit();
  void SetUnit(DecayUnit unit);

  TForm1& form_;
  DecayGridLink* grid_ = nullptr;
  TabcToolWindow* window_ = nullptr;
  QToolButton* percent_ = nullptr;
  QToolButton* volt_ = nullptr;
  QToolButton* correct_ = nullptr;
  QLabel* status_ = nullptr;
  chart::TCustomAxisPanel* chart2_ = nullptr;
  chart::TLineSeries* series3_ = nullptr;
  chart::TLineSeries* series4_ = nullptr;
  DecayUnit unit_ = DecayUnit::Percent;
  bool lastCtrl_ = false;
  int drawCount_ = 0;
};

}  // namespace tarv

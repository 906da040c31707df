#pragma once
// The cable tab of the main window: the split with the input controls, the cable
// grid ExtStringGrid3 and the cable chart's pane; the electrode grid ExtStringGrid2
// of the protocol tab; the relief import and the elevation popup PopupMenu3; the
// profile buttons and box; the undo timer Timer2 and its button abcToolbarButton5.
// Handlers gather the control states, call the cable, profile, relief and undo
// rules of the model and refresh what the returned ModelChanges name. The cable
// chart is planned here (CableChartPlan); calls into the protocol grid go through
// the hooks below until the protocol tab fills them.
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "model/cable.h"
#include "model/cable_chart.h"
#include "model/cable_edit.h"
#include "model/change.h"
#include "model/profiles.h"

class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTimer;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tarv {

class TForm1;
class TabcTriSplit;
namespace grid {
class TExtStringGrid;
}
namespace chart {
class TCustomAxisPanel;
class TPointSeries;
}

class CableTab : public QObject {
  Q_OBJECT

 public:
  CableTab(TForm1& form, QWidget* cablePage, QWidget* protocolPage);

  // The protocol tab's work the cable commands call: a refill of the protocol grid
  // (mode 0 keeps its rows, 1 refills them), the protocol sort command and the
  // refresh command. No-ops until the protocol tab sets them.
  std::function<void(int mode)> fillProtocolGrid;
  std::function<void()> sortProtocol;
  std::function<void()> refreshView;
  // The pane beside the protocol the chart goes into (the protocol page's
  // electrode list pane); the protocol page itself until the protocol tab sets it.
  std::function<QWidget*()> protocolChartPane;
  // Each redraw of the cable: the protocol's current row marked where its
  // electrodes stand now.
  std::function<void()> cableRedrawn;

  // Handlers by their design names.
  void SpeedButton18Click();
  void SpeedButton19Click();
  void SpeedButton20Click();
  void SpeedButton27Click();
  void SpeedButton10Click();
  void SpeedButton11Click();
  void SpeedButton21Click();
  void ComboBox1Change();
  void ComboBox8Change();
  void abcToolbarButton5Click();
  void abcToolbarButton9Click();
  void abcToolbarButton10Click();
  void TabSheet2Show();
  // The protocol page is shown: its electrode list is filled and, with the cable
  // shown as a chart, the chart moves beside the protocol and is redrawn.
  void ProtocolPageShown();
  // The undo snapshot: compares the model with the newest snapshot and takes one
  // when they differ.
  void Timer2Timer();
  // A command that changes the survey starts: the survey as it is now, when the
  // timer has not seen it yet, becomes a step of its own, so that undo takes back
  // the command alone and not the change before it too. Nothing while a command
  // runs (its half-done change is no step).
  void TakeUndoStep();
  // Timer2's tick. The comparison walks every row, so a tick of the running timer
  // makes it only when an event has reached the program since the last one: an
  // idle window costs nothing whatever the survey's size. A tick from elsewhere
  // (a direct call) always compares.
  void Timer2Tick();
  // Stops the undo timer for good (the window closes): no event wakes it again.
  void StopUndoTimer();
  void N67Click();
  void N87Click();
  void N01Click();
  // The cable grid's events (real columns).
  void ExtStringGrid3CellValidate(int col, int row, std::string& value, bool& valid);
  void ExtStringGrid3CheckBoxClick(int col, int row, bool state);
  void ExtStringGrid3MouseDown(int button, int shift, int x, int y);
  // The cable chart's events in data coordinates: a click on electrode `index`,
  // a dragged rectangle (true when it marked electrodes, so the chart undoes the
  // zoom), the mouse position.
  void Chart1ClickSeries(int index, bool rightButton);
  bool Chart1Zoom(const MarkRect& rect);
  void Chart1MouseMove(double x, double y);

  void FillCableGrid();
  void FillProfileElectrodeGrid();
  void DrawCable(int marked);
  // After a loader replaced the survey: grids, chart, profile box, status.
  void SurveyReplaced();
  // On the switch to the VIV-IRO mode and at the start of measuring: a cable
  // numbered from 0 (the RUD modes' numbering) is offered to be numbered 1..n,
  // since the instrument has no electrode 0; Yes renumbers it and shows it anew.
  void OfferNumberingFromOne();
  // After a writer numbered the cable anew (the ZUDe64 file): grids, chart, status.
  void ShowRenumberedCable();

  const CableChartPlan& chartPlan() const { return plan_; }
  chart::TCustomAxisPanel* chart() const { return chart1_; }
  chart::TPointSeries* electrodeSeries() const { return series1_; }
  // Series2: the markers of the protocol's current row.
  chart::TPointSeries* currentRowSeries() const { return series2_; }
  const MarkingButtons& markingButtons() const { return marking_; }
  // The relief file the next import reads instead of asking (tests).
  void setReliefFileName(std::filesystem::path p) { reliefFileName_ = std::move(p); }

 private:
  struct Busy;
  CableControls GatherCableControls() const;
  CableEditControls GatherEditControls() const;
  bool Locked() const;
  int SurveyType() const;
  int CurrentGridRow() const;
  void ApplyChanges(ModelChanges changes, int electrodeCount = -1);
  // The height of an electrode number's box on the chart, in pixels.
  int ElectrodeNumberHeight();
  void AfterCableChange();
  void RefillProfileBox(int index);
  void ColourProfileBox(bool hasRows);
  void ShowProfileResult(const ProfileResult& r);
  void FillProtocol(int mode);
  void BuildControls(QWidget* cablePage, QWidget* protocolPage);
  void BuildChart();
  void PlotCable();
  void PlaceChart(QWidget* pane);
  QWidget* ProtocolChartPane() const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TForm1& form_;
  TabcTriSplit* split_ = nullptr;
  grid::TExtStringGrid* grid3_ = nullptr;
  grid::TExtStringGrid* grid2_ = nullptr;
  QMenu* popup3_ = nullptr;
  QComboBox* surveyTypes_ = nullptr;
  QComboBox* profiles_ = nullptr;
  QSpinBox* electrodeCount_ = nullptr;
  QToolButton* viewButton_ = nullptr;  // abcToolbarButton9: image 7 or 8
  QWidget* chartPane_ = nullptr;
  // What the chart stands in for beside the protocol (the electrode list), shown
  // again when the chart goes back.
  std::vector<QPointer<QWidget>> covered_;
  // The status panel the chart's pointer position goes to, found once: the pointer
  // moves often.
  QPointer<QLabel> pointerPanel_;
  chart::TCustomAxisPanel* chart1_ = nullptr;
  chart::TPointSeries* series1_ = nullptr;
  chart::TPointSeries* series2_ = nullptr;
  QWidget* protocolPage_ = nullptr;
  MarkingButtons marking_;
  DuplicateElectrodes duplicates_;
  CableChartPlan plan_;
  std::size_t popupElectrode_ = 0;
  int busy_ = 0;  // commands running: the undo timer waits
  // Set by every event that can run a command, cleared by the comparison.
  bool modelMayDiffer_ = true;
  bool timerFired_ = false;  // the running Timer2 is delivering this tick
  QTimer* undoTimer_ = nullptr;
  // Timer2 stopped by a tick with nothing to compare; the next such event starts it.
  bool undoTimerAsleep_ = false;
  QObject* activity_ = nullptr;
  std::optional<std::filesystem::path> reliefFileName_;
};

}  // namespace tarv

#pragma once
// The quality-control commands of the processing menu "Опции" and of the electrode
// list's popup: they gather the control states through the host, run the plain
// commands and show the results in the error-distribution and histogram windows,
// the spacing-merge dialog and the main window's views.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "processing/error_distribution.h"
#include "processing/effects.h"
#include "processing/selection.h"

class QAction;
class QDialog;
class QMenu;
class QSpinBox;
class QWidget;

namespace tarv {

class ProcessingHost;
class TForm6;

// What the spacing merge says when no row of spacing `spacing` (1-based, as the
// dialog shows it) found a neighbour to merge with, in the program's language.
std::string NothingMergedText(int spacing);

class Tdistrfrm;

class ProcessingCommands : public QObject {
  Q_OBJECT
 public:
  // Makes the two windows (children of `mainWindow`, which may be null in tests)
  // and the electrode popup.
  ProcessingCommands(ProcessingHost& host, QWidget* mainWindow);
  ~ProcessingCommands() override;

  TForm6& Form6() const { return *form6_; }
  Tdistrfrm& Distrfrm() const { return *distrfrm_; }
  QMenu& PopupMenu2() const { return *popupMenu2_; }

  // Runs a modal dialog (the histogram, the spacing merge); exec() unless a test
  // scripts it.
  std::function<int(QDialog&)> RunDialog;
  // Opens the electrode popup; at the mouse cursor unless a test replaces it.
  std::function<void(QMenu&)> OpenPopup;

  // Connects the menu items of the main window found by their names (N46, N47,
  // N48, N65, N49, C1, N38, N39, N41, N64, N52) to the handlers.
  void ConnectMenuItems(QWidget& mainWindow);

  // Handlers by their design names.
  void N46Click() { ShowMeanErrors(ErrorGrouping::Spacing); }
  void N47Click() { ShowMeanErrors(ErrorGrouping::Electrode); }
  void N48Click() { ShowMeanErrors(ErrorGrouping::Measurement); }
  void N65Click() { ShowElectrodeDispersion(); }
  void N49Click() { MarkEffect(EffectKind::P); }
  void C1Click() { MarkEffect(EffectKind::C); }
  void N38Click();
  void N39Click();
  void N41Click();
  void N64Click();
  void N52Click();
  // Mouse press on the electrode list: a right press on a data cell opens the popup.
  void ExtStringGrid2MouseDown(int gridRow, int gridColumn, bool rightButton);
  void N61Click() { SelectByElectrode(ElectrodeRole::Any); }
  void N62Click() { SelectByElectrode(ElectrodeRole::Source); }
  void N63Click() { SelectByElectrode(ElectrodeRole::Receiver); }

  void ShowMeanErrors(ErrorGrouping grouping);
  void ShowElectrodeDispersion();
  void MarkEffect(EffectKind kind);

  // The grid's new current row, for the error-distribution window.
  void ProtocolRowChanged(int row);
  // Another survey is open: the error distribution of the last one goes away.
  void SurveyReplaced();
  // The survey's rows were replaced: the error distribution forgets the rows it names.
  void SurveyRowsReplaced();

  // The electrode the popup acts on; -1 none.
  int PopupElectrode = -1;
  // The merge dialog and its spin while the merge command asks; null otherwise.
  QPointer<QDialog> SpacingMergeDialog;
  QPointer<QSpinBox> SpacingMergeSpin;
  // The spacing group the point styles draw as triangles; -1 while no dialog.
  int MergeHighlightGroup() const;

 private:
  // Runs `handler` when the action is triggered; a command that changes the survey
  // takes its undo step first.
  void Bind(QAction* action, void (ProcessingCommands::*handler)(), bool changesSurvey);
  void SelectByElectrode(ElectrodeRole role);
  // After rows went: regroup in the graphs view, re-mark the errors, refill.
  void AfterRowsDeleted();

  ProcessingHost& host_;
  TForm6* form6_ = nullptr;
  Tdistrfrm* distrfrm_ = nullptr;
  QMenu* popupMenu2_ = nullptr;
  std::unique_ptr<TForm6> ownForm6_;         // without a main window
  std::unique_ptr<Tdistrfrm> ownDistrfrm_;
  std::unique_ptr<QMenu> ownPopup_;
};

}  // namespace tarv

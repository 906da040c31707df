#pragma once
// The protocol page of the main window: the protocol grid with its events, the row
// and current commands of its toolbar, the lock, the current popup menu with its
// source-pair dialog, and the page's three-pane split. The rules live in the model;
// this class gathers control states, calls them and refreshes what they changed.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <exception>
#include <span>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/change.h"
#include "model/protocol_generation.h"
#include "model/protocol_table.h"
#include "platform/ini_file.h"
#include "platform/status.h"

#include <QDialog>
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace tarv {

class CableTab;
class DecayGridLink;
class DecayWindow;
class TForm1;
struct ProtocolEditContext;
enum class CurrentStep;
class TForm9;
class TabcTriSplit;
namespace grid {
class TExtStringGrid;
}

class ProtocolTab : public QObject {
  Q_OBJECT

 public:
  // The fourteen configuration buttons the lock disables.
  static const std::vector<const char*>& LockedButtons();

  // Builds the page's split, grid and popup menu into TabSheet1 and wires the
  // page's toolbar and the lock.
  explicit ProtocolTab(TForm1& form);
  ~ProtocolTab() override;

  grid::TExtStringGrid& Grid() const { return *grid_; }
  TabcTriSplit& Split() const { return *split_; }
  QMenu& CurrentMenu() const { return *popup_; }
  const ProtocolRowIndex& RowIndex() const { return index_; }
  // The source-pair dialog while it is open, else null.
  QDialog* SourcePairDialog() const { return pairDialog_; }
  // The status line's row part shows the current row again, or nothing without
  // one: a refusal's reason shown there goes.
  void ShowCurrentRowStatus();

  // The split position the user chose, kept in the settings file; a window that
  // never had one fits the grid's pane to its columns.
  void ReadSplitPlace(const IniFile& ini);
  [[nodiscard]] Status WriteSplitPlace(IniFile& ini) const;

  void FillProtocolGrid(int mode);
  // The grid rows of table rows whose values or selection changed: their check
  // boxes, their columns grown to their longest texts, and one repaint.
  void RefreshProtocolRow(std::size_t tableIndex);
  void RefreshProtocolRows(const std::vector<std::size_t>& rows) { AfterRowChanges(rows); }
  // The value column holds one quantity for the whole table (U/I or voltage); its
  // header and texts follow the table as it is now.
  void FollowValueColumn();
  // The grid's headers in the language the window shows now.
  void LanguageApplied();
  // The current column's drop-down items, from the switch mode's current list.
  void SetCurrentItems(const std::vector<std::string>& items);

  // Handlers by their design names.
  void SpeedButton12Click();
  void SpeedButton13Click();
  void SpeedButton14Click();
  void SpeedButton15Click();
  void SpeedButton16Click();
  void SpeedButton17Click();
  void SpeedButton3Click();
  void SpeedButton24Click();
  void SpeedButton28Click();
  void TabSheet1Show();
  void ExtStringGrid1ComboChange(int col, int row, int item);
  void ExtStringGrid1CheckBoxClick(int col, int row, bool state);
  void ExtStringGrid1KeyDown(int key, int shift);
  void N1Click();
  void N2Click();
  void N4Click();
  void N5Click();
  void N7Click();

  // The cable tab's electrode list goes into the split's third pane; the cable
  // commands refill, sort and redraw through this tab, and showing the page fills
  // the electrode list.
  void JoinCableTab(CableTab& cable);
  // The IP decay window reads and moves through the protocol grid.
  void JoinDecayWindow(DecayWindow& decay);

  bool Locked() const;
  // Locked: the status line says so, and the command refused does nothing.
  bool RefusedByLock() const;
  // The lock as file commands leave it (they switch it on): the buttons follow.
  void ApplyLock(bool locked);

  // "Добавить установку в протокол", "Задать новый протокол" and the controls they read.
  void SpeedButton6Click();
  void SpeedButton7Click();
  GenerationParams GatherGenerationParams() const;
  // The fine-tuning dialog's open buttons (array kinds 0, 1, 2).
  void SpeedButton32Click();
  void SpeedButton33Click();
  void SpeedButton34Click();
  // The limits the array pages' spin edits keep among themselves.
  void SpinEdit2Change();
  void SpinEdit3Change();
  void SpinEdit12Change();
  void SpinEdit4Change();
  void SpinEdit5Change();
  void SpinEdit6Change();
  void SpinEdit7Change();
  void SpinEdit8Change();
  void SpinEdit9Change();
  void SpinEdit10Change();
  void SpinEdit11Change();
  void SpinEdit15Change();
  void SpinEdit16Change();
  TForm9& FineTuningDialog() const { return *form9_; }

  // Called by TabSheet1Show for the cable tab's part (electrode list, cable chart).
  std::function<void()> onPageShown;
  // The grid's current row moved to another row.
  std::function<void(int gridRow)> onRowChanged;
  // The profile box's change handler (the cable tab's), run after a generation.
  std::function<void()> onProfileChanged;
  // The fine-tuning dialog as a row source; null while there is none.
  std::function<const ManualRowSource*()> manualRows;

 private:
  void Wire();
  // Runs `handler` on a click of the named toolbar button or menu item; a command
  // that changes the survey takes its undo step first.
  void Bind(const char* name, void (ProtocolTab::*handler)(), bool changesSurvey = false);
  void WireGenerationControls();
  int Spin(const char* name) const;
  // Sets the spin edit to `value` when it shows another.
  void KeepSpin(const char* name, int value);
  void AfterGeneration();
  void OpenFineTuning(int kind);
  void WireGrid();
  ProtocolCellContext CellContext() const;
  ProtocolEditContext EditContext() const;
  std::span<const double> Currents() const;
  bool ErrorDisplay() const;
  int ActiveProfile() const;
  ProtocolChecks Checks() const;
  void AfterRowChanges(const std::vector<std::size_t>& rows);
  void AfterRowSetChanged();
  void StepBelow(CurrentStep step);
  void StepSelected(CurrentStep step);
  void SyncIndexWithGrid();
  // The cells show the model's values: the texts the grid stored for the editable
  // cells of a grid row (typed, or put back by Esc) are dropped.
  void ForgetTypedTexts(int gridRow);
  void RowStatus(int gridRow);
  // The cable chart's marks follow the current row after the rows or the electrodes
  // changed.
  void CableMarksFollow();
  // The status line's row text for the current row, after its values changed.
  void CurrentRowStatusText();
  // The value column shows `values`: its header, and its width for the new texts.
  void ShowValueColumn(ProtocolValueColumn values);
  void SelectionStatus();
  template <class F>
  void Guard(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportError(e.what());
    }
  }
  void ReportError(const char* text);

  TForm1& form_;
  grid::TExtStringGrid* grid_ = nullptr;
  TabcTriSplit* split_ = nullptr;
  QMenu* popup_ = nullptr;
  QPointer<QDialog> pairDialog_;
  // The shell controls the cell callbacks read on every paint, found once.
  mutable QPointer<QToolButton> errorButton_;
  mutable QPointer<QLineEdit> resistivityEdit_;
  TForm9* form9_ = nullptr;
  ProtocolRowIndex index_;
  std::vector<std::string> currentItems_;
  ProtocolValueColumn values_ = ProtocolValueColumn::Planned;
  std::unique_ptr<DecayGridLink> decayLink_;
  bool shift_ = false;
  int clickedRow_ = 1;  // grid row under the last mouse-down
};

}  // namespace tarv

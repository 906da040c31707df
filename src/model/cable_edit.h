#pragma once
// Editing the electrodes one by one in the cable grid: cell validation per column
// and switch mode, the remote check box, and the right-click commands (increments
// for the following rows, consecutive renumbering, elevation averaging). Grid row
// r (r >= 1) is electrode r - 1; columns are real column numbers (cablecol).
#include <optional>
#include <string>
#include <string_view>

#include "model/cable.h"
#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// The controls the cable grid's rules read.
struct CableEditControls {
  int surveyType = 0;             // ComboBox1
  int switchMode = 0;             // ComboBox21
  std::string spacingText = "5";  // Edit1
  bool locked = false;            // SpeedButton14, the edit lock
};

// Column 2 (Y) only for 3-D surveys; every other column but "#".
bool CanEditCableCell(int realColumn, int surveyType);

// Smallest number a switched electrode may be given by typing (empty: any whole
// number, ZUDe64) and by an increment.
std::optional<int> SmallestTypedLabel(int switchMode);
int SmallestIncrementLabel(int switchMode);

struct CellEditResult {
  bool accepted = false;
  ModelChanges changes;
  // The protocol grid shows labels: refill it after any label cell, accepted or not.
  bool refillProtocolGrid = false;
  // Why a refused value was refused, for the status line (empty when accepted).
  std::string reason;
};

// What the window says of a negative depth typed into "Z", in the chosen language.
std::string NegativeDepthNote();

// Validates and stores the text typed into a cable cell, read as a typed number
// (typed_number.h). Texts that are no such number, values beyond its limit, labels
// that break the rule of the switch mode and a negative depth are refused with
// their reason and change nothing: a typed value is stored as typed or not at all.
// `beforeChange` runs right before a value that differs from the electrode's is
// stored. Throws std::out_of_range for a row without an electrode or a mode outside
// 0..3.
CellEditResult ValidateCableCell(SurveyModel& model, int gridRow, int realColumn, std::string_view text,
                                 const CableEditControls& controls, const BeforeChange& beforeChange = {});

// The remote check box of grid row r was set to `remote`. Setting it raises the
// label to at least 1 and, with rows in the table, shows message 55. Throws
// std::out_of_range for a row without an electrode.
ModelChanges SetElectrodeRemote(SurveyModel& model, int gridRow, bool remote, Prompt& prompt);

struct RightClickResult {
  bool handled = false;            // false while locked: the click is ignored
  bool openElevationPopup = false;  // open PopupMenu3 for popupElectrode
  std::size_t popupElectrode = 0;
  ModelChanges changes;
  int electrodeCount = -1;  // SpinEdit1 := this (all electrodes) unless -1
};

// A right-click on cell (gridRow, realColumn) of the cable grid, with or without
// Shift. The increment questions go through `prompt` (message 14).
RightClickResult CableGridRightClick(SurveyModel& model, int gridRow, int realColumn, bool shift,
                                     const CableEditControls& controls, Prompt& prompt);

}  // namespace tarv

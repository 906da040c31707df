#pragma once
// Switch modes: which switch or instrument the survey is planned for. A mode fixes
// the selectable currents and generator frequencies, the array tabs, the transfer
// commands and the bare window caption. Nothing here touches a widget: the main
// window copies a SwitchModeSetup onto its controls.
#include <optional>
#include <string>
#include <vector>

#include "model/survey.h"
#include "model/switch_mode_tables.h"
#include "platform/prompt.h"

namespace tarv {

inline constexpr int kSwitchRudMn = 0;      // RUD switch, receiver electrodes switched
inline constexpr int kSwitchRudAbmn = 1;    // RUD switch, current and receiver electrodes
inline constexpr int kSwitchZude64 = 2;     // ZUDe64 switch through its loader program
inline constexpr int kSwitchUniversal = 3;  // universal; drives VIV-IRO in that variant
inline constexpr int kSwitchModeCount = 4;

// The lists and defaults of a mode. Throws std::out_of_range outside 0..3.
SwitchModeTables SwitchModeTablesFor(int mode);

// Item text of the mode list in the given language (0 Russian, 1 English); the
// fourth item reads "VIV-IRO" in the VIV-IRO variant. Range errors for bad
// arguments.
std::string SwitchModeItemText(int mode, int language, bool vivIroVariant);
std::vector<std::string> SwitchModeItems(int language, bool vivIroVariant);

// The bare window caption a mode sets.
std::string SwitchModeCaption(int mode, bool vivIroVariant);

// Default base name of a protocol: "<switched>_<remote>_<mode + 1>", e.g. "46_2_1".
std::string DefaultProtocolName(const elecarray& electrodes, int mode);

// What applying a mode does to the main window, as plain data.
struct SwitchModeSetup {
  SwitchModeTables tables;

  // Array pages.
  bool showWenner = true;    // TabSheet7
  bool showGradient = true;  // TabSheet8
  bool showVes = false;      // TabSheet13
  bool showVesM = false;     // TabSheet14
  bool turnArrayPagesToFirst = false;
  // Main pages: the VIV-IRO instrument tab (TabSheet9).
  bool showVivIroTab = false;

  bool showFirstCurrentElectrode = false;  // Label48, SpinEdit14
  bool resetRemoteElectrodeCount = false;  // SpinEdit13 := 0

  // Toolbar hints as message numbers; an empty download hint is cleared.
  int uploadHintMessage = 0;                 // SpeedButton8
  std::optional<int> downloadHintMessage;    // SpeedButton25
  bool downloadEnabled = true;               // SpeedButton25

  bool showSerialPort = false;    // Label43, ComboBox20
  bool showProtocolName = false;  // Label44, Edit9
  bool openVivIroDevice = false;  // mode 3 in the VIV-IRO variant

  std::string caption;

  // Items of the generator-frequency list (ComboBox5), of the current lists in mA
  // (ComboBox3, ComboBox4, ComboBox15) and of the protocol grid's current column.
  // The lists select tables.DefaultFrequencyIndex and tables.DefaultCurrentIndex.
  std::vector<std::string> frequencyItems;
  std::vector<std::string> currentItems;
  std::vector<std::string> gridCurrentItems;
};

// Everything applying `mode` sets. Throws std::out_of_range outside 0..3.
SwitchModeSetup MakeSwitchModeSetup(int mode, bool vivIroVariant);

// The guard of a mode change chosen in the mode list.
struct SwitchModeDecision {
  bool apply = false;  // run the setup of `mode` and remember it as the previous mode
  int mode = 0;        // the index the mode list shows afterwards
};

// An empty table applies at once; otherwise the user confirms message 58 (Yes
// applies, No returns to `previousMode`). The rows are never altered. A requested
// mode outside 0..3 throws std::out_of_range before anything is asked.
SwitchModeDecision DecideSwitchModeChange(int requestedMode, int previousMode,
                                          const MeasurementTable& rows, Prompt& prompt);

// The switch mode the main window keeps: the mode last applied and its tables.
class SwitchModeState {
 public:
  SwitchModeState() : tables_(SwitchModeTablesFor(kSwitchRudMn)) {}

  int Mode() const { return tables_.mode; }
  const SwitchModeTables& Tables() const { return tables_; }

  // Applies a mode unconditionally (start-up, project reader).
  SwitchModeSetup Apply(int mode, bool vivIroVariant);

  // The user chose `requestedMode` in the list. Returns the setup to copy onto the
  // window when the change goes ahead; empty when it was refused, leaving the state
  // as it was (the list goes back to Mode()).
  std::optional<SwitchModeSetup> Change(int requestedMode, const MeasurementTable& rows,
                                        Prompt& prompt, bool vivIroVariant);

 private:
  SwitchModeTables tables_;
};

}  // namespace tarv

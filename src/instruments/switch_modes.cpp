/*
 * Derives from a switch mode number its current and frequency tables, its names and the set of
 * controls the program shows for it. MakeSwitchModeSetup gathers these into one record, with the
 * list texts built from the tables. A change goes through SwitchModeState: Change asks for a
 * decision, and on approval Apply builds the record and keeps its tables as the current ones. A
 * mode out of range throws before a table is chosen or state is altered.
 */
#include "instruments/switch_modes.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "model/messages.h"
#include "model/number_text.h"

namespace tarv {

namespace {

// The switches below treat their default branch as universal, so without this check a mode such as
// 7 would pass as universal; it also protects the array index in SwitchModeItemText.
void CheckMode(int mode) {
  if (mode < 0 || mode >= kSwitchModeCount) {
    throw std::out_of_range("switch mode must be 0..3, got " + std::to_string(mode));
  }
}

// Generator frequencies are 625 Hz divided by powers of two.
double Divided625(int k) { return std::ldexp(625.0, -k); }

// Includes both ends, so lastK = 12 yields 13 values, from 625 Hz down to about 0.15 Hz.
arofdoubleM FrequenciesDownTo(int lastK) {
  arofdoubleM f;
  for (int k = 0; k <= lastK; ++k) f.push_back(Divided625(k));
  return f;
}

}  // namespace

// Currents are in amperes and frequencies in hertz. The default indexes count from 0 and depend on
// the order of the lists, so inserting an entry ahead of a default means moving its index too.
SwitchModeTables SwitchModeTablesFor(int mode) {
  CheckMode(mode);
  SwitchModeTables t;
  t.mode = mode;
  switch (mode) {
    case kSwitchRudMn:
    case kSwitchRudAbmn:
      t.CurrentList = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
      t.DefaultCurrentIndex = 1;
      t.FrequencyList = {625.0};
      // Skips from 625 Hz straight to 19.53 Hz and ends at 1.22 Hz. Default index 3 is therefore
      // 625/128 = 4.88 Hz, the same frequency that index 7 selects in the unbroken lists of the
      // other modes.
      for (int k = 5; k <= 9; ++k) t.FrequencyList.push_back(Divided625(k));
      t.DefaultFrequencyIndex = 3;
      break;
    case kSwitchZude64:
      // Not sorted: the switch's own order, 14.1 mA and 2 mA come last.
      t.CurrentList = {0.0005, 0.001, 0.005, 0.01, 0.02,  0.0316, 0.05,   0.0707, 0.1,
                       0.141,  0.2,   0.316, 0.5,  0.704, 1.0,    0.0141, 0.002};
      t.DefaultCurrentIndex = 1;
      t.FrequencyList = FrequenciesDownTo(12);
      t.DefaultFrequencyIndex = 7;
      break;
    default:  // universal
      // The order matters beyond display: the simulated instrument looks up the generator's
      // current level (from 1) and frequency index (from 0) in these two lists.
      t.CurrentList = {0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4,
                       0.5,   0.6,   0.7,  0.8,  0.9,  1.0, 1.5, 2.0};
      t.DefaultCurrentIndex = 0;
      t.FrequencyList = FrequenciesDownTo(15);
      t.DefaultFrequencyIndex = 7;
      break;
  }
  return t;
}

std::string SwitchModeItemText(int mode, int language, bool vivIroVariant) {
  CheckMode(mode);
  if (language < 0 || language > 1) {
    throw std::out_of_range("language must be 0 or 1, got " + std::to_string(language));
  }
  // Indexed by mode, then language (0 Russian, 1 English), so the rows must stay in the order of
  // the mode numbers.
  static const std::array<std::array<const char*, 2>, kSwitchModeCount> items = {{
      {"Коммутация MN RAZ", "Switching MN RUD"},
      {"Коммутация ABMN RAZ", "Switching ABMN RUD"},
      {"ZUDe64", "ZUDe64"},
      {"Универсальная", "Universal"},
  }};
  // The variant's name replaces the universal entry in both languages.
  if (mode == kSwitchUniversal && vivIroVariant) return "VIV-IRO";
  return items[static_cast<std::size_t>(mode)][static_cast<std::size_t>(language)];
}

std::vector<std::string> SwitchModeItems(int language, bool vivIroVariant) {
  std::vector<std::string> items;
  for (int mode = 0; mode < kSwitchModeCount; ++mode) {
    items.push_back(SwitchModeItemText(mode, language, vivIroVariant));
  }
  return items;
}

std::string SwitchModeCaption(int mode, bool vivIroVariant) {
  CheckMode(mode);
  switch (mode) {
    case kSwitchRudMn:
    case kSwitchRudAbmn:
      return "Brelvane-TARV";
    case kSwitchZude64:
      return "ZUDe64";
    default:
      return vivIroVariant ? "SGD-TARV" : "TarvProtocol";
  }
}

// Joins the count of ordinary electrodes, the count of remote ones and the mode counted from 1: 49
// electrodes, one of them remote, in mode 0 give "48_1_1".
std::string DefaultProtocolName(const elecarray& electrodes, int mode) {
  std::size_t remote = 0;
  for (const elecrec& e : electrodes) {
    if (e.remote != 0) ++remote;
  }
  return std::to_string(electrodes.size() - remote) + "_" + std::to_string(remote) + "_" +
         std::to_string(mode + 1);
}

// Settings common to the modes come first and the branches override them, so the assignments
// before the switch must stay ahead of it.
SwitchModeSetup MakeSwitchModeSetup(int mode, bool vivIroVariant) {
  SwitchModeSetup s;
  s.tables = SwitchModeTablesFor(mode);
  s.showWenner = true;
  s.showGradient = true;
  s.showFirstCurrentElectrode = mode == kSwitchRudAbmn;

  switch (mode) {
    case kSwitchRudMn:
    case kSwitchRudAbmn:
      s.uploadHintMessage = msg::UploadProtocol;
      s.downloadHintMessage = msg::DownloadData;
      s.downloadEnabled = true;
      s.showVivIroTab = false;
      // The two modes sharing this branch differ here: the first hides the array pages, while the
      // second shows them and resets the remote electrode count.
      if (mode == kSwitchRudMn) {
        s.turnArrayPagesToFirst = true;
        s.showWenner = s.showGradient = s.showVes = s.showVesM = false;
      } else {
        s.resetRemoteElectrodeCount = true;
        s.showVes = s.showVesM = true;
      }
      s.showSerialPort = true;
      s.showProtocolName = true;
      break;
    case kSwitchZude64:
      s.turnArrayPagesToFirst = true;
      s.uploadHintMessage = msg::UploadProtocol;
      s.downloadHintMessage = msg::DownloadData;
      s.downloadEnabled = true;
      s.showVivIroTab = false;
      s.showWenner = s.showGradient = s.showVes = s.showVesM = false;
      s.showSerialPort = true;
      s.showProtocolName = false;
      break;
    default:  // universal
      // Opening the device and showing its tab both depend on the variant; the rest of this branch
      // holds for universal mode either way.
      s.openVivIroDevice = vivIroVariant;
      s.uploadHintMessage = msg::StartMeasurements;
      // Downloading is disabled in this mode, so there is no hint to show.
      s.downloadHintMessage.reset();
      s.downloadEnabled = false;
      s.showVes = true;
      s.showVesM = false;
      s.showVivIroTab = vivIroVariant;
      s.resetRemoteElectrodeCount = true;
      s.showSerialPort = false;
      s.showProtocolName = false;
      break;
  }
  s.caption = SwitchModeCaption(mode, vivIroVariant);

  // The texts are added in table order, so item i of a list belongs to entry i of its table.
  // Currents are converted to mA: 0.0015 A is shown from 1.5.
  for (double f : s.tables.FrequencyList) s.frequencyItems.push_back(FloatToStrDigits(f, 2, 1));
  for (double c : s.tables.CurrentList) {
    s.currentItems.push_back(FloatToStrDigits(c * 1000.0, 1, 1));
    s.gridCurrentItems.push_back(FloatToStrDigits(c * 1000.0, 2, 1));
  }
  return s;
}

// Asks just when there are rows; an empty table short-circuits the prompt and approves the change.
// A refusal returns the previous mode with apply false, so the caller can restore its selection.
SwitchModeDecision DecideSwitchModeChange(int requestedMode, int previousMode,
                                          const MeasurementTable& rows, Prompt& prompt) {
  CheckMode(requestedMode);
  if (rows.empty() || prompt.YesNoKeepByDefault(Message(msg::SwitchModeChange))) {
    return {true, requestedMode};
  }
  return {false, previousMode};
}

// The tables are stored after the setup has been built, so an invalid mode throws and leaves the
// current ones in place.
SwitchModeSetup SwitchModeState::Apply(int mode, bool vivIroVariant) {
  SwitchModeSetup setup = MakeSwitchModeSetup(mode, vivIroVariant);
  tables_ = setup.tables;
  return setup;
}

// An empty result means the user declined and the stored tables are unchanged; otherwise the
// caller gets the setup to put into effect.
std::optional<SwitchModeSetup> SwitchModeState::Change(int requestedMode,
                                                       const MeasurementTable& rows,
                                                       Prompt& prompt, bool vivIroVariant) {
  const SwitchModeDecision d = DecideSwitchModeChange(requestedMode, Mode(), rows, prompt);
  if (!d.apply) return std::nullopt;
  return Apply(d.mode, vivIroVariant);
}

}  // namespace tarv

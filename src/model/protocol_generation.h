#pragma once
// Protocol generation for the active profile: the frame around the array generators.
// It checks the inputs, builds the working copy of the profile's electrodes, takes the
// rows of the page in front (or of the fine-tuning dialog), turns positions into
// electrode indices, sorts the new rows, computes their geometry, appends them or
// replaces the table, and marks protocol errors. The protocol grid refill and the
// redraw belong to the main window, which learns from the result what changed.
#include <span>
#include <string>

#include "model/change.h"
#include "model/protocol_checks.h"
#include "model/protocol_generators.h"
#include "model/survey.h"
#include "model/switch_mode_tables.h"
#include "platform/prompt.h"

namespace tarv {

// Array pages, in page order.
inline constexpr int kPagePoleDipole = 0;
inline constexpr int kPageDipoleDipole = 1;
inline constexpr int kPageWenner = 2;
inline constexpr int kPageGradient = 3;
inline constexpr int kPageVes = 4;
inline constexpr int kPageVesM = 5;  // no generator: yields no rows

// Array kinds of the fine-tuning dialog.
inline constexpr int kManualPoleDipole = 0;
inline constexpr int kManualDipoleDipole = 1;
inline constexpr int kManualSounding = 2;

// What the fine-tuning dialog needs to build its rows.
struct ManualRowRequest {
  int order = 0;                        // the page's side item (pole-dipole, dipole-dipole)
  int maxCurrentIndex = 0;              // every row gets it
  int profileIndex = 0;                 // column 11
  std::span<const elecrec> electrodes;  // the cable
  std::span<const std::int32_t> profileElectrodes;  // the active profile's, ascending
};

// The fine-tuning dialog as a source of rows. Rows carry positions (1-based) in the
// active profile's sorted electrode list in columns 1..4 (-1 absent), which the
// frame turns into electrode indices.
class ManualRowSource {
 public:
  virtual ~ManualRowSource() = default;
  virtual int ArrayKind() const = 0;  // kManualPoleDipole, kManualDipoleDipole, kManualSounding
  virtual void BuildRows(const ManualRowRequest& request, MeasurementTable& rows) const = 0;
};

// Everything the frame reads from the main window.
struct GenerationParams {
  int page = kPagePoleDipole;  // PageControl2

  PoleDipoleSettings poleDipole;      // ComboBox2, SpinEdit2, SpinEdit3, SpinEdit12, CheckBox21
  bool poleDipoleManual = false;      // CheckBox11
  DipoleDipoleSettings dipoleDipole;  // ComboBox6, SpinEdit4, SpinEdit5, SpinEdit6, CheckBox22
  bool dipoleDipoleManual = false;    // CheckBox14
  WennerSettings wenner;              // ComboBox7, SpinEdit7, SpinEdit8
  GradientSettings gradient;          // ComboBox10, SpinEdit9, SpinEdit10, SpinEdit11
  VesSettings ves;                    // SpinEdit15, SpinEdit16
  bool vesManual = false;             // CheckBox23

  int minCurrentIndex = 0;               // ComboBox3
  int maxCurrentIndex = 0;               // ComboBox4
  std::string resistivityText = "500";   // Edit2, ohm m
  std::string minSignalText = "1";       // Edit3, mV
  std::string maxSignalText = "2000";    // Edit10, mV

  SwitchModeTables switchMode;  // the mode (2 switches the receiver parity rule on) and its currents
  int activeProfile = 0;        // ComboBox8
  bool errorDisplay = true;     // SpeedButton17 flat
  ProtocolChecks checks;        // CheckBox2, CheckBox3

  const ManualRowSource* manual = nullptr;  // the fine-tuning dialog; null: the generators only
};

struct GenerationResult {
  bool generated = false;     // false: a message was shown and the model is unchanged
  std::size_t rowsAdded = 0;  // new rows appended (all rows of the table with replace)
  ModelChanges changes;
};

// Generates the rows of the page in front for the active profile and appends them
// (replace false) or makes them the whole table (replace true), then marks the
// whole table. Shows message 15 without electrodes, 16 without profiles, and a
// message naming the field for resistivity or signal text that is no number; the
// model is then untouched. A page setting, current index or profile outside its
// range, or dialog rows naming a position outside the profile, throw
// std::out_of_range before anything changes.
GenerationResult GenerateProtocol(SurveyModel& model, const GenerationParams& params, bool replace,
                                  Prompt& prompt);

// "Add array to protocol": GenerateProtocol(false), then the receiver-length classes.
GenerationResult AddArrayToProtocol(SurveyModel& model, const GenerationParams& params,
                                    Prompt& prompt);

// "Create new protocol": GenerateProtocol(true), then the receiver-length classes; the
// undo history is cleared only when the generation went ahead, so that a refused
// generation loses neither the protocol nor its history.
GenerationResult CreateNewProtocol(SurveyModel& model, const GenerationParams& params,
                                   Prompt& prompt);

// The limits the array pages keep among their spin edits. Each takes the new value
// of the edit that changed and the values it is held against (read at that moment
// only), and returns the value the edit keeps, within the edits' own range 1..100.
int LimitMnStart(int start, int mnMax);                            // SpinEdit2, SpinEdit4
int LimitMnMax(int mnMax, int start);                              // SpinEdit3, SpinEdit5
int LimitSourceStep(int step, int electrodeCount);                 // SpinEdit12
int LimitDipoleLength(int ab, int electrodeCount);                 // SpinEdit6
int LimitSymmetricStart(int start, int mnMax, int electrodeCount); // SpinEdit7, SpinEdit15
int LimitSymmetricMax(int mnMax, int start, int electrodeCount);   // SpinEdit8, SpinEdit16
int LimitGradientStart(int start, int mnMax, int ab);              // SpinEdit9
int LimitGradientMax(int mnMax, int start, int ab);                // SpinEdit10
int LimitGradientLength(int ab, int electrodeCount);               // SpinEdit11

// The text shown for a generation input that is no number. `field` 0 resistivity,
// 1 minimal signal, 2 maximal signal; in the current message language.
std::string InvalidGenerationInputText(int field, const std::string& text);
// Why a generation gave no row: the fine-tuning dialog has no spacing ticked
// (`manual`), or the array and signal settings give none.
std::string NothingGeneratedText(bool manual);

}  // namespace tarv

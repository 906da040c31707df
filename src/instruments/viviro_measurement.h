#pragma once
// The VIV-IRO tab of the main window and the measurement run window, as logic: the
// connect, generator and pulse buttons, the registration, the load test, the
// measurement of one protocol row, the grounding-resistance tests, and the run
// window's raw record file and replay. The windows copy their controls into the
// plain structs below and show what the handlers leave there; every wait for the
// instrument polls the result code every 50 ms on the caller's (user-interface)
// thread without handling other input.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instruments/command_sgd.h"
#include "instruments/raw_record.h"
#include "instruments/recording.h"
#include "model/survey.h"
#include "model/switch_mode_tables.h"
#include "platform/prompt.h"

namespace tarv {

// Items of "Количество накоплений" (ComboBox13).
inline constexpr std::array<int, 9> kStackCounts = {1, 2, 3, 4, 5, 10, 15, 20, 25};
inline constexpr int kDefaultStackItem = 4;  // 5 stacks

// Image indices that tell the two states of the VIV-IRO buttons.
inline constexpr int kImageNotConnected = 2;
inline constexpr int kImageConnected = 9;
inline constexpr int kImageGeneratorOff = 5;
inline constexpr int kImageGeneratorOn = 6;
inline constexpr int kImagePulsesStopped = 3;
inline constexpr int kImagePulsesRunning = 4;

// Rows whose load-test resistance is at most this do not enter the grounding
// estimate from data (ohm).
inline constexpr double kGroundingMinResistance = 10.0;

struct ToolbarButtonState {
  int imageIndex = -1;  // -1: the button has no two states
  bool enabled = true;
  std::string caption;
};

struct ListState {
  std::vector<std::string> items;
  int itemIndex = -1;  // -1 nothing selected
};

// The controls of the VIV-IRO tab that the logic reads and writes.
struct VivIroControls {
  ToolbarButtonState abcToolbarButton2{kImageNotConnected, true, "Подключение"};  // connect
  ToolbarButtonState abcToolbarButton4{kImageGeneratorOff, false, "ВКЛ"};         // generator
  ToolbarButtonState abcToolbarButton3{kImagePulsesStopped, false, "Старт"};      // pulses
  ToolbarButtonState abcToolbarButton6{-1, false, "Регистрация"};                 // registration
  ToolbarButtonState abcToolbarButton7{-1, false, "Назначить"};                   // does nothing
  // Electrode lists A, B, M, N: item 0 none, item k electrode k.
  ListState ComboBox16, ComboBox17, ComboBox18, ComboBox19;
  int ComboBox15 = 0;  // current: universal CurrentList index, -1 none
  int ComboBox5 = 7;   // frequency: universal FrequencyList index
  int ComboBox13 = kDefaultStackItem;
  int RadioGroup1 = 1;      // 0 "С паузой", 1 "Без паузы"
  bool CheckBox15 = true;   // "Пауза если нет стабилизации"
  bool CheckBox19 = false;  // "В файл"
  std::string Edit11 = "Out.bin";
  std::string Label34;  // load voltage
  std::string Label35;  // load resistance
  // The cable page's electrode count; disabled while the instrument is connected.
  int SpinEdit1 = 0;
  bool SpinEdit1Enabled = true;
};

// The measurement run window's state (TForm3).
struct RunWindowState {
  bool stopFlag = false;
  RawRecordFile rawFile;
  std::string statusPanel0;  // the row's electrodes
  std::string statusPanel1;  // its results
};

// What the windows do for the logic; every hook may be left empty.
struct VivIroHooks {
  std::function<void(std::size_t row)> refreshProtocolRow;  // one grid line
  std::function<void()> fillProtocolGrid;                   // the whole grid
  std::function<void()> processMessages;  // let the user interface handle pending input
  // A recording (or replayed record) and its evaluation are ready to be charted.
  std::function<void(const vdata&, const RecordingEvaluation&)> recordingShown;
  // The live grounding test measured `done` of its `total` pairs (0 as it starts).
  std::function<void(int done, int total)> groundingProgress;
};

enum class GroundingColour { Black, Blue, Red };
GroundingColour GroundingBarColour(double ohms);

struct GroundingBar {
  double x = 0.0;     // electrode number
  double ohms = 0.0;  // exp of the solved logarithm
  GroundingColour colour = GroundingColour::Black;
};

// The grounding resistance of every electrode of the model from the load-test
// resistances (column 24) of its rows: each row above 10 ohm ties its current
// electrodes' logarithms to ln R; the least-squares system is solved by SVD.
// Electrodes that no such row names get no bar.
std::vector<GroundingBar> GroundingFromData(const SurveyModel& model);
// The bars of a solved set of logarithms of the system `g`: electrodes that no
// equation of `g` ties get no bar.
std::vector<GroundingBar> GroundingBars(const arofdoubleM& logs, const ararofdoubleM& g);

// Why row `row` of `model` cannot be measured by an instrument whose electrode
// lists hold 1..`electrodeCount` (0: not connected yet, every number from 1 on) and
// whose current list has `currentCount` entries, in the program's language, after
// the row's number and electrodes; empty when it can. Whether the row is ticked for
// measuring does not matter: a double click names the row it measures.
std::string VivIroRowProblem(const SurveyModel& model, std::size_t row, int electrodeCount,
                             int currentCount);
// The rows marked for measuring that cannot be measured, each with its reason (the
// first ten, then how many more), under one heading; empty when every row can.
std::string VivIroUnmeasurableRows(const SurveyModel& model, int electrodeCount, int currentCount);

// Whether a double click on column `gridColumn` of the protocol grid measures the
// row it is on (with the instrument connected): on the chargeability cell of a
// measured row it is a look at the row's IP decay and measures nothing.
bool ProtocolDoubleClickMeasures(const MeasurementRow& row, int gridColumn);

// The question a replay asks before its records replace the values of `rows`
// measured rows, in the current language; its default is No.
std::string ReplayOverMeasuredRowsQuestion(std::size_t rows);

// A cable whose switched electrodes are numbered from 0, as the RUD modes number
// them: the VIV-IRO instrument numbers its electrodes from 1.
bool CableNumberedFromZero(const elecarray& electrodes);
// Numbers such a cable as the universal mode lays one out: every label one up, so
// the switched electrodes are 1..n and the leading remote ones end at 0.
void NumberCableFromOne(elecarray& electrodes);
// The offer to do so, in the program's language, for a cable of `switched`
// switched electrodes.
std::string NumberCableFromOneQuestion(std::size_t switched);
// Asks that offer when the cable is numbered from 0 and numbers it from 1 on Yes;
// true when it did. The step that asked goes on with the cable either way.
bool OfferNumberingFromOne(elecarray& electrodes, Prompt& prompt);
// Whether the start of measuring is to make that offer: the cable is numbered from
// 0 and a row marked for measuring names its electrode 0, which the instrument
// lacks.
bool MarkedRowsNeedNumberingFromOne(const SurveyModel& model);

class VivIroTab {
 public:
  VivIroTab(CommandSGD& device, TickSource& clock, SurveyModel& model, Prompt& prompt,
            SgdMessageSink& messages, RunWindowState& run, VivIroHooks hooks = {});

  VivIroControls& controls() { return c_; }
  const VivIroControls& controls() const { return c_; }
  const vdata& recording() const { return vdata_; }
  const RecordingEvaluation& evaluation() const { return evaluation_; }
  const SwitchModeTables& tables() const { return tables_; }

  // Main-window values.
  int DeviceElectrodeCount() const { return deviceElectrodeCount_; }
  double LastLoadResistance() const { return lastLoadResistance_; }
  bool LoadTestFailed() const { return loadTestFailed_; }
  double GeneratorCurrent() const { return generatorCurrent_; }  // A
  int GeneratorCurrentIndex() const { return generatorCurrentIndex_; }
  bool Connected() const { return !c_.SpinEdit1Enabled; }

  void abcToolbarButton2Click();  // connect
  void abcToolbarButton4Click();  // generator on/off
  void abcToolbarButton3Click();  // pulses start/stop
  // Registration: true when the recording succeeded and could be evaluated.
  bool abcToolbarButton6Click();

  // True when the load test did not end well (then the last load resistance is
  // MissingValue, never an older value).
  bool MeasureLoadResistance(double& resistance);
  // Measures row `row` of the model (a range error outside the table); true when
  // the row got a new measurement. A row not ticked for measuring is passed over,
  // and a row that holds measured values is measured again only after
  // `MeasuredRowMeasureQuestion`, No by default: No stops the run and leaves the
  // row. `chosen`: the user named this row and has answered for its values, so
  // neither holds. The new values replace all of the last measurement.
  bool MeasureRow(std::size_t row, bool chosen = false);

  // Grounding resistances: only in switch mode 3 of the VIV-IRO variant (empty
  // otherwise); the live test when connected, else from the measured rows.
  std::optional<std::vector<GroundingBar>> SpeedButton23Click(int switchMode, bool vivIroVariant);
  std::vector<GroundingBar> TestGroundingLive();

 private:
  int WaitResult(int maxPolls = -1);
  bool PulsesRunning() const { return c_.abcToolbarButton3.imageIndex == kImagePulsesRunning; }
  bool GeneratorOn() const { return c_.abcToolbarButton4.imageIndex == kImageGeneratorOn; }
  void SetPulsesStopped();
  void StopPulsesIfRunning();
  void WriteRawRecord();
  void Hook(const std::function<void()>& f) {
    if (f) f();
  }

  CommandSGD& device_;
  TickSource& clock_;
  SurveyModel& model_;
  Prompt& prompt_;
  SgdMessageSink& messages_;
  RunWindowState& run_;
  VivIroHooks hooks_;
  SwitchModeTables tables_;
  VivIroControls c_;

  int deviceElectrodeCount_ = 0;
  double lastLoadResistance_ = MissingValue;
  bool loadTestFailed_ = false;
  double generatorCurrent_ = 0.0;
  int generatorCurrentIndex_ = 0;
  vdata vdata_;
  RecordingEvaluation evaluation_;
};

// One line of the protocol grid as the run window reads it.
struct ProtocolGridLine {
  int number = 0;                    // column 0: measurement index + 1
  std::array<std::string, 4> cells;  // columns 1..4: A, B, M, N
};

// The measurement run window's commands (TForm3).
class MeasurementRun {
 public:
  // `folder`: the program's folder, where raw files are written.
  MeasurementRun(VivIroTab& tab, RunWindowState& run, SurveyModel& model, Prompt& prompt,
                 SgdMessageSink& messages, std::filesystem::path folder, VivIroHooks hooks = {});

  // Measures the grid's current row, ticked for measuring or not: the double click
  // names it. A row the instrument cannot take says why, and a row that holds
  // measured values asks `MeasuredRowMeasureQuestion` once, No by default; either
  // ends the run before anything is switched, shown or written. `starting` is
  // called once the row is to be measured (the window clears its charts and shows).
  void RunMeasurements(const ProtocolGridLine& line, const std::function<void()>& starting = {});
  void abcToolbarButton1Click();  // new (empty) raw file
  void abcToolbarButton2Click();  // stop
  // Replays a raw file into the measurement table: each record's values replace
  // all of the last measurement of its row. Rows that hold measured values are
  // written only after one question for all of them, No by default (No writes the
  // other rows). On a file error nothing changes and the error is shown and
  // returned.
  Status abcToolbarButton3Click(const std::filesystem::path& file);

 private:
  // Opens the raw file under the name rule; false (message shown) on a file error.
  bool OpenRawFile();

  VivIroTab& tab_;
  RunWindowState& run_;
  SurveyModel& model_;
  Prompt& prompt_;
  SgdMessageSink& messages_;
  std::filesystem::path folder_;
  VivIroHooks hooks_;
};

}  // namespace tarv

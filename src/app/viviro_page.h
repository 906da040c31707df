#pragma once
// The VIV-IRO page of the main window (TabSheet9) and what hangs on it: the
// instrument layer, the connect, generator, pulse and registration buttons, the
// grounding button SpeedButton23 and its results window, the mode-3 upload
// command, and the measurement run window TForm3. The handlers copy the page's
// controls into the logic's plain state, run it, and show what it left there.
// Instrument waits run a local event loop in which only the run window's Stop
// acts; a command started while another one waits is refused.
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "instruments/sgd_transport.h"
#include "instruments/viviro_measurement.h"

namespace tarv {

class CommandSGD;
class EventLoopTickSource;
class GroundingWindow;
class SgdMessageQueue;
class TForm1;
class TForm3;
class TickSource;

class VivIroPage : public QObject {
  Q_OBJECT

 public:
  explicit VivIroPage(TForm1& form);
  ~VivIroPage() override;

  // Test seam, before the device opens: the instrument and the layer's ticks.
  // `ticksPace`: the ticks are given by the waits themselves (hand-given ticks).
  void UseInstrument(SgdDeviceOpener opener, TickSource& ticks, bool ticksPace);
  // The folder of the raw record files (the program's folder by default).
  void SetRawFolder(std::filesystem::path folder) { rawFolder_ = std::move(folder); }
  // Chooses the raw file to replay; a file dialog by default.
  std::function<std::optional<std::filesystem::path>()> chooseReplayFile;
  // The protocol grid's line `row` of the measurement table, and the whole grid,
  // shown anew (the protocol tab sets them).
  std::function<void(std::size_t row)> refreshProtocolRow;
  std::function<void()> fillProtocolGrid;

  // Switch mode 3 of the variant: the layer is made and the device opened once.
  void OpenDevice();

  // Handlers by their design names.
  void abcToolbarButton2Click();  // connect (also the start-up timer)
  void abcToolbarButton4Click();  // generator
  void abcToolbarButton3Click();  // pulses
  void abcToolbarButton6Click();  // registration
  void abcToolbarButton7Click() {}
  void SpeedButton23Click();  // grounding resistances
  // The upload command's mode-3 branch: the run window shown for the protocol.
  void SpeedButton8Click();
  // The protocol grid's double click: a run of its current row while the
  // instrument is connected. False (nothing done) otherwise.
  bool ProtocolGridDoubleClick();
  // Switch mode 3 is left: its run window measures only there. A measurement that
  // runs is stopped first if the user agrees; false: it runs on and the mode stays.
  bool MayLeaveUniversalMode();
  // The mode was left: the run window closes.
  void LeftUniversalMode();
  // Another survey was opened: the run window shows nothing of the one before, and
  // a run caption counts the new rows.
  void SurveyReplaced();

  // The run window's commands.
  void ShowRunCaption();
  void RunMeasurements();
  void NewRawFile();  // TForm3.abcToolbarButton1Click
  void Stop();        // TForm3.abcToolbarButton2Click
  void Replay();      // TForm3.abcToolbarButton3Click

  TForm3& runWindow() const { return *form3_; }
  GroundingWindow& groundingWindow() const { return *grounding_; }
  RunWindowState& runState() { return runState_; }
  // Null until the device was opened.
  VivIroTab* logic() const { return tab_.get(); }
  EventLoopTickSource* waits() const { return waits_.get(); }
  bool Busy() const { return busy_; }

 private:
  bool EnsureLayer();
  // Runs a command with the page's controls copied in and its results shown; false
  // when another command is still waiting for the instrument.
  template <class F>
  // `f` as one command of the page; a measuring one (`stoppable`) has the run
  // window's "Стоп" enabled while it runs, the only time it has something to stop.
  // One that writes rows (a measurement, a replayed recording) takes its undo step
  // first.
  bool Command(F&& f, bool stoppable = false, bool writesRows = false);
  void Gather();
  void Apply();
  void ShowProgress(int done, int total);
  void ProcessPending();
  int SwitchModeIndex() const;

  TForm1& form_;
  TForm3* form3_ = nullptr;
  GroundingWindow* grounding_ = nullptr;
  SgdDeviceOpener opener_;
  std::unique_ptr<TickSource> ownTicks_;
  TickSource* ticks_ = nullptr;
  bool ticksPace_ = false;
  std::unique_ptr<EventLoopTickSource> waits_;
  std::unique_ptr<SgdMessageQueue> messages_;
  RunWindowState runState_;
  std::unique_ptr<CommandSGD> layer_;
  std::unique_ptr<VivIroTab> tab_;
  std::unique_ptr<MeasurementRun> run_;
  std::filesystem::path rawFolder_;
  bool busy_ = false;
  bool measuring_ = false;  // a stoppable command runs
  bool closeRunWindow_ = false;  // the mode was left while a command ran
};

}  // namespace tarv

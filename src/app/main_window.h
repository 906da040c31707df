#pragma once
// The main window: owns the survey model and the working objects of the program.
// It creates its controls under their design names, reads the settings file while
// it is created and writes it when it closes; the logic it calls gets the control
// states as plain structs (main_settings.h, the switch-mode setup, file controls).
#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_services.h"
#include "app/main_settings.h"
#include "app/recent_files.h"
#include "files/file_context.h"
#include "files/project_file.h"
#include "model/messages.h"
#include "model/survey.h"
#include "platform/file_chooser.h"
#include "platform/process_start.h"
#include "platform/prompt.h"
#include "widgets/window_controls.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QCheckBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class QCloseEvent;

namespace tarv {

class ProtocolTab;
class CableTab;
class CommandGate;
class DecayWindow;  // IP decay window and SP-data window
class TFormSP;
class FileCommands;
class QtTranslatorHost;
class TtrLang;
class UpdateChecker;
class VivIroPage;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TForm1";

  // `vivIroVariant` shows the instrument tab; `prompt` answers the questions the
  // commands ask (dialogs when null); `services` stands for the windows built
  // elsewhere (no-ops when null); `recent` keeps the recent files (the user's
  // settings when null).
  explicit TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt = nullptr,
                  QWidget* parent = nullptr);
  TForm1(bool vivIroVariant, std::unique_ptr<Prompt> prompt, MainWindowServices* services,
         std::unique_ptr<RecentFileStore> recent = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The names of the serial ports `ComboBox20` lists; its entry n is port n + 1 of
  // the opener. Set before a window is built (tests list fake devices); null
  // restores the system's devices (ListSerialPorts()).
  using SerialPortLister = std::function<std::vector<std::string>()>;
  static void SetSerialPortLister(SerialPortLister lister);

  // A control of this window by its design name. The windows of their own that
  // are parented here (the run window, dialogs, processing windows) share some
  // design names; their controls are never returned for ours.
  template <class T>
  T findChild(const QString& name = QString()) const {
    return FindWindowControl<T>(*this, name);
  }

  SurveyModel& model() { return model_; }
  const SurveyModel& model() const { return model_; }
  Prompt& prompt() { return *prompt_; }
  bool isVivIroVariant() const { return vivIroVariant_; }

  QTabWidget* mainPages() const { return pageControl1_; }
  TtrLang& translator() const { return *trLang1_; }
  MainWindowServices& services() { return *services_; }
  RecentFileStore& recentFiles() { return *recent_; }
  const SwitchModeState& switchMode() const { return fileControls_.switchMode; }
  // Protocol tab: its controller and the controls the file commands share with it.
  ProtocolTab& protocolTab() const { return *protocolTab_; }
  FileControls& fileControls() { return fileControls_; }
  const FileControls& fileControls() const { return fileControls_; }
  // VIV-IRO page: the instrument, its buttons and the run window.
  VivIroPage& vivIroPage() const { return *vivIroPage_; }

  // The program block after the window was created: the project file type registered
  // with the desktop, switch mode 0 applied through the mode list, then the one-shot
  // start-up timer with the command line.
  void StartUp(const std::vector<std::string>& arguments);

  // The language read at start (MessageLanguage): Qt's texts, the chart texts and
  // every window made so far take it.
  void ApplyProgramLanguage();

  // Handlers by their design names.
  void FormClose();  // writes the settings file
  void Timer1Timer();
  void ComboBox3Change();
  void ComboBox4Change();
  void ComboBox21Change();
  void ApplySwitchMode(const SwitchModeSetup& setup);
  void FileMenuOpens1Action(const std::string& path);
  void RebuildRecentMenu();
  void Russian1Click();
  void English1Click();
  void N6Click();
  void N10Click();
  void N11Click();
  void N74Click();
  void N14Click();
  void N72Click();
  void N88Click();
  void SpeedButton17Click();
  // Menu, toolbar and check box commands (main_window_commands.cpp). Most forward
  // to the toolbar handler of their tab; the rest run small jobs of their own.
  void N12Click();
  void N13Click();
  void N15Click();
  void N25Click();
  void MenuCloseClick();
  void N16Click();
  void N17Click();
  void N18Click();
  void N19Click();
  void N20Click();
  void N21Click();
  void N22Click();
  void N23Click();
  void N24Click();
  void N26Click();
  void N27Click();
  void N33Click();
  void N34Click();
  void abcToolbarButton1Click();
  void N28Click();
  void N30Click();
  void N31Click();
  void N32Click();
  void N35Click();
  void N86Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox11Click();
  void CheckBox14Click();
  void CheckBox23Click();
  void ToolBar1Click();
  void abcToolbarButton8Click();
  // The comparison window (main_window_comparison.cpp).
  void N44Click();
  void N45Click();
  void N54Click();
  void Dtrans1Click();
  void ShowTransforms();
  // Panel 0 of StatusBar1: electrodes of the active profile and rows to measure.
  void UpdateStatusLine();
  // The protocol grid shows a new row set (an open, a new survey, a deletion, an
  // undo): every window that shows rows of the survey shows the current grid row
  // `gridRow` anew or closes: the status line, the decay, SP and processing windows.
  void SurveyRowsReplaced(int gridRow);
  // The rows, their selection or the electrodes changed: the status line follows
  // once the running command returns to the event loop, however many rows it
  // touched.
  void StatusLineStale();

  // A text of this window's own (the translation data's Strings) in its language.
  std::string Text(std::string_view name) const;

  // The current-entry dialog ("Ввод тока"), read-only; null while it is closed.
  QWidget* currentEntryDialog() const { return currentEntry_; }

  // Test seams: the shell's editor start, the update address and its delay, the
  // browser, the save step of a close that the user confirmed.
  void setEditorStarter(std::function<StartResult(const std::filesystem::path&)> starter) {
    editorStarter_ = std::move(starter);
  }
  void setUpdateAddress(std::string url, int delayMs) {
    updateUrl_ = std::move(url);
    updateDelayMs_ = delayMs;
  }
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  void setOpenDialogFileName(std::filesystem::path p) { openDialogFileName_ = std::move(p); }
  void setSaveForClose(std::function<bool()> save) { saveForClose_ = std::move(save); }
  UpdateChecker* updateChecker() const { return updateChecker_; }

  // File and switch commands (file_commands.h).
  FileCommands& fileCommands() { return *fileCommands_; }
  // The survey's name as a save dialog offers it: the file it was opened from or
  // saved to last, else the protocol's name, without folder or extension.
  std::string SurveyName() const;

  // The controls' states as the settings logic sees them.
  MainSettingsControls GatherSettingsControls() const;
  void ApplySettingsControls(const MainSettingsControls& c);

  // Marks the open survey as the saved or opened one (the close question compares
  // against it).
  void MarkSurveySaved();
  // After an import (a data file opened or downloaded, a project added or its data
  // set loaded): the survey is no file's as written, so the close and the next
  // open ask until it is saved, whatever it is compared with.
  void MarkSurveyImported();
  // Whatever the project file keeps differs from what was opened or saved: the
  // electrodes, profiles and rows, and the header the lists hold (survey type,
  // switch mode, frequency), however it was changed. ChangeSinceSave says whether
  // the protocol's rows are among the changes.
  bool SurveyChangedSinceSave() const { return ChangeSinceSave() != SurveyChange::None; }
  SurveyChange ChangeSinceSave() const;
  // The rows as last opened or saved, for the undo history to share.
  const SharedRows& SavedRows() const { return saved_.rows; }
  // Every command that changes the survey calls this as it starts: the survey as it
  // is now becomes an undo step of its own when the undo timer has not seen it yet,
  // so that undo takes back the command alone.
  void TakeUndoStep();
  // Before the survey is replaced or the window closed: unsaved changes are asked
  // about ("save changes?"). False when the user cancelled or the save failed.
  bool AskToKeepChanges();
  // Ends the edits open in this window's grids as Enter ends them, but the one in
  // the grid that holds `target` (that grid ends it itself as the input reaches it;
  // null: none is left open). False when a value was refused: its editor stays open
  // on its cell with the old text. Every command of the user's passes here first
  // (the command gate).
  bool EndOpenEdits(const QWidget* target = nullptr);
  // Whether an edit is open in a grid of this window.
  bool EditOpen() const;

  // Cable tab: its controller, and the configuration lock its commands respect.
  CableTab* cableTab() const { return cableTab_; }
  bool ProtocolLocked() const { return fileControls_.locked; }
  // An edit or command the lock refused: the status line says why and where the
  // lock is released.
  void SayProtocolLocked();
  // Why an edit was refused, on the status line's row part, which the next row's
  // status replaces.
  void SayEditRefused(const std::string& why);
  // An edited value was stored: a refusal's reason still shown goes, and the row
  // part shows the current protocol row again.
  void EditAccepted();
  // Esc took an edit back: a refusal's reason still shown goes too, as after a stored
  // value (the value it named is no longer in any editor).
  void EditDropped();

  // IP decay window (abcToolWindow1) and its SP-data command.
  DecayWindow* decayWindow() const { return decayWindow_; }
  void N66Click();
  TFormSP* spWindow() const { return spWindow_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void BuildMenus();
  void TickShownView();
  void BuildCablePage(QWidget* page);
  void BuildArrayPages(QWidget* page);
  void BuildProtocolPage(QWidget* page);
  void BuildSettingsPage(QWidget* page);
  void BuildInstrumentPage(QWidget* page);
  void BuildToolbar();
  void WireCommands();
  void FormCreate();
  // The texts this window writes itself, again in the language now shown.
  void LanguageApplied();
  void ApplyUploadHints();
  // After a mode change: the rows' currents from the old list onto the one in force,
  // their values recomputed, and a word on the currents that changed. Returns
  // whether any row moved (the history then started again).
  bool MoveRowsToCurrentList(const arofdoubleM& oldCurrents);
  QWidget* AddPage(const char* objectName, const QString& caption);
  void GatherFileControls();
  void ApplyFileResult(const FileCommandResult& r);
  void OpenProject(const std::filesystem::path& path, bool fullOpen);
  void FillProtocolCurrentItems();

  bool vivIroVariant_;
  std::unique_ptr<Prompt> prompt_;
  std::unique_ptr<MainWindowServices> ownServices_;  // the program's windows (AppServices)
  MainWindowServices* services_ = nullptr;
  std::unique_ptr<RecentFileStore> recent_;
  SurveyModel model_;
  FileControls fileControls_;
  FileSettings fileSettings_;
  int previousSwitchMode_ = 0;
  // The messages of the upload and download buttons' hints in the switch mode.
  int uploadHint_ = msg::UploadProtocol;
  std::optional<int> downloadHint_;
  std::vector<std::string> gridCurrentItems_;

  QTabWidget* pageControl1_ = nullptr;
  QTabWidget* pageControl2_ = nullptr;
  QMenu* n50_ = nullptr;  // "Последние.."
  std::vector<QAction*> recentActions_;
  QTimer* timer1_ = nullptr;
  std::vector<std::string> commandLine_;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
  UpdateChecker* updateChecker_ = nullptr;
  QPointer<QWidget> currentEntry_;
  CommandGate* commandGate_ = nullptr;
  bool statusLinePending_ = false;
  // The status line's row part shows why an edit was refused.
  bool refusalShown_ = false;
  ProtocolTab* protocolTab_ = nullptr;  // protocol tab
  CableTab* cableTab_ = nullptr;  // cable tab, owned as a child
  VivIroPage* vivIroPage_ = nullptr;  // VIV-IRO page
  DecayWindow* decayWindow_ = nullptr;  // IP decay window, owned as a child
  TFormSP* spWindow_ = nullptr;         // SP-data window, made on first use

  std::filesystem::path openDialogFileName_;
  std::filesystem::path lastProjectPath_;
  std::filesystem::path surveyFile_;  // opened from or saved to last
  std::filesystem::path readFrom_;    // opened from last
  // The file the survey was read from and its project, kept by every save.
  SurveyFilesSource surveyFiles_{[this] { return SurveyFiles{readFrom_, lastProjectPath_}; }};
  std::function<StartResult(const std::filesystem::path&)> editorStarter_;
  std::function<void(const std::string&)> urlOpener_;
  std::function<bool()> saveForClose_;
  bool settingsWritten_ = false;  // FormClose ran
  std::optional<MainSettingsControls> startSettings_;  // read at start, until StartUp
  std::string updateUrl_;
  int updateDelayMs_ = 500;

  // File and switch commands.
  friend class FileCommands;
  FileCommands* fileCommands_ = nullptr;

  // The survey as last opened or saved; its rows in the undo history's compact form.
  struct SavedState {
    elecarray electrodes;
    SharedRows rows;
    arpr profiles;
    ProjectFileHead head;
    // A mode change gave rows other currents (possibly through the same indices).
    bool currentsMoved = false;
    // An import since: the survey is no file's (MarkSurveyImported).
    bool imported = false;
  } saved_;
  // The project file's head as a save now would write it.
  ProjectFileHead ShownProjectHead() const;
};

}  // namespace tarv

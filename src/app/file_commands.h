#pragma once
// The main window's file and switch commands: open (SpeedButton1) and save
// (SpeedButton2) with their dialogs, "open in the inversion program" (SpeedButton9),
// the 1-D IP export window (N1d1), protocol upload (SpeedButton8) and data download
// (SpeedButton25) with the measurement-set window. The logic lives in the files
// library; this class gathers the window's controls, runs it and shows the result.
#include <QObject>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/link_progress.h"
#include "app/open_progress.h"
#include "files/open_save.h"
#include "instruments/serial_port.h"
#include "platform/file_chooser.h"
#include "platform/process_start.h"

namespace tarv {

class TForm1;
class TForm2;
class TForm5;

class FileCommands final : public QObject {
  Q_OBJECT
 public:
  explicit FileCommands(TForm1& form);
  ~FileCommands() override;

  // Seams: the file dialogs, the shell's "open" of a document (false: no program
  // found), the loader's start, the serial ports, the program's folder.
  void setChooser(FileChooser* chooser) { chooser_ = chooser; }
  // The file dialogs of the main window's commands.
  FileChooser& chooser() const { return *chooser_; }
  void setDocumentOpener(std::function<bool(const std::filesystem::path&)> open) {
    openDocument_ = std::move(open);
  }
  void setLoaderStarter(ProgramStarter* starter) { loaderStarter_ = starter; }
  void setSerialOpener(SerialOpener opener) { serialOpener_ = std::move(opener); }
  void setLinkOptions(EraLinkOptions options) { linkOptions_ = options; }
  void setProgramFolder(std::filesystem::path folder);
  const std::filesystem::path& programFolder() const { return programFolder_; }
  // Fixed "now" for the download's file name (the clock when unset).
  void setClock(std::function<std::tm()> now) { now_ = std::move(now); }

  // Hooks of the tabs built elsewhere, called after a successful open: the
  // protocol grid cut back to its header with sort column 0, the protocol grid's
  // column 10 header (message 4 or 5), the active profile applied (ComboBox8Change).
  std::function<void()> cutBackProtocolGrid;
  std::function<void(const std::string&)> setValueHeader;
  std::function<void()> applyActiveProfile;
  // The survey type's change handler (ComboBox1Change) after a generic-filter read.
  std::function<void()> applySurveyType;

  LinkProgressRunner& linkRunner() { return linkRunner_; }
  // The progress window of long opens.
  OpenProgress& openProgress() { return openProgress_; }
  TForm2& form2();
  TForm5& form5();

  // Handlers by their design names.
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton9Click();
  void SpeedButton8Click();
  void SpeedButton25Click();
  void N1d1Click();
  void Tarv1Click();
  // The project file commands of the menu "Файл" through the open dialog
  // OpenDialog2 ("Второй сет", "Добавить в проект"), and the 2-D IP export of the
  // menu "Опции" through the save dialog SaveDialog2 (main_window_files.cpp).
  void N53Click();
  void N55Click();
  void TarvIP2d1Click();
  // OpenDataFile with the window's steps; `command` runs the open command's steps
  // (history cleared, array codes and re-measure flags).
  bool OpenDataFile(const std::filesystem::path& file, int filter, bool command);

  int openFilterIndex() const { return openFilterIndex_; }
  const std::string& saveFileName() const { return saveFileName_; }

 private:
  FileContext Context();
  void AfterOpenDialog();
  // The window's steps after an open committed the survey read: the controls, the
  // tabs, the view and the status line show it.
  void ShowOpenedSurvey(const FileCommandResult& r);
  // Commits the survey the open replaced again, its history too where the open
  // started it again, and shows it; called as the failure is caught.
  void GiveBackSurvey(FileCommandResult& r);
  // Why the window could not show the survey read from `file`, and that the one
  // before is left as it was.
  static std::string OpenNotShownText(const std::filesystem::path& file, const std::exception& e);
  void ApplyLock();

  TForm1& form_;
  std::unique_ptr<FileChooser> ownChooser_;
  FileChooser* chooser_ = nullptr;
  std::function<bool(const std::filesystem::path&)> openDocument_;
  DetachedStarter detachedStarter_;
  ProgramStarter* loaderStarter_ = &detachedStarter_;
  SerialOpener serialOpener_;
  EraLinkOptions linkOptions_;
  std::filesystem::path programFolder_;
  std::function<std::tm()> now_;
  UiThreadPrompt* linkPrompt_ = nullptr;
  LinkProgressRunner linkRunner_;
  OpenProgress openProgress_;
  ReaderTable readers_;
  TForm2* form2_ = nullptr;
  TForm5* form5_ = nullptr;

  int openFilterIndex_ = 1;
  int openFilterMode_ = 0;  // the switch mode whose list openFilterIndex_ indexes
  std::string openInitialDir_;
  std::string saveFileName_;
};

}  // namespace tarv

#include "app/file_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QLineEdit>
#include <QDesktopServices>
#include <QTabWidget>
#include <QUrl>
#include <cerrno>
#include <ctime>
#include <new>
#include <stdexcept>
#include <unistd.h>

#include "app/cable_tab.h"
#include "app/form_text.h"
#include "app/main_window.h"
#include "app/measurement_set_form.h"
#include "app/protocol_tab.h"
#include "app/ip1d_export_window.h"
#include "files/inversion_export.h"
#include "files/rud_link_commands.h"
#include "instruments/era_link.h"
#include "model/messages.h"
#include "model/undo_history.h"
#include "platform/big_block_allocator.h"
#include "platform/file_io.h"
#include "platform/memory_return.h"
#include "platform/ini_file.h"
#include "platform/scope_guard.h"
#include "platform/system_errors.h"
#include "platform/ui_language.h"
#include "platform/qt/qt_file_chooser.h"
#include "app/recent_files.h"

namespace tarv {
namespace {

constexpr std::string_view kInversionProgramNotFound = "File not found - TarvRes2D.exe";

// The executable's folder when it is writable, else the user's data folder.
std::filesystem::path DefaultProgramFolder() {
  std::filesystem::path folder = ExecutablePath().parent_path();
  if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) return folder;
  return UserDataHome() / "TarvProtocol";
}

bool Enabled(const TForm1& form, const char* name) {
  auto* c = form.findChild<QCheckBox*>(name);
  return c != nullptr && c->isEnabled();
}

}  // namespace

FileCommands::FileCommands(TForm1& form) : QObject(&form), form_(form) {
  ownChooser_ = std::make_unique<QtFileChooser>(&form);
  chooser_ = ownChooser_.get();
  serialOpener_ = SystemSerialOpener();
  linkPrompt_ = new UiThreadPrompt(*form_.prompt_, this);
  setProgramFolder(DefaultProgramFolder());
  linkRunner_.onError = [this](const std::string& text) { form_.prompt_->Error(text); };
  linkRunner_.text = [this](const char* name) { return U(form_.Text(name)); };
  openProgress_.text = [this](const char* name) { return U(form_.Text(name)); };
  readers_ = DefaultReaderTable();

  // The toolbar buttons and menu items of these commands. One that changes the
  // survey takes its undo step first: the imports into the open survey, the
  // download, and the save and the upload, which may number the cable anew (the
  // ZUDe64 file). The open replaces the survey and starts the history again.
  struct Command {
    const char* name;
    void (FileCommands::*handler)();
    bool changesSurvey;
  };
  auto guarded = [this](const Command& c) {
    return [this, handler = c.handler, changes = c.changesSurvey] {
      try {
        if (changes) form_.TakeUndoStep();
        (this->*handler)();
      } catch (const std::exception& e) {
        form_.prompt_->Message(e.what());
      }
    };
  };
  const Command buttons[] = {{"SpeedButton1", &FileCommands::SpeedButton1Click, false},
                             {"SpeedButton2", &FileCommands::SpeedButton2Click, true},
                             {"SpeedButton8", &FileCommands::SpeedButton8Click, true},
                             {"SpeedButton9", &FileCommands::SpeedButton9Click, false},
                             {"SpeedButton25", &FileCommands::SpeedButton25Click, true}};
  for (const Command& c : buttons)
    connect(form_.findChild<QToolButton*>(c.name), &QToolButton::clicked, this, guarded(c));
  // The project file commands and the 2-D IP export; "Открыть" and "Сохранить" reach
  // the buttons through the main window's N12Click and N13Click.
  const Command items[] = {{"N53", &FileCommands::N53Click, true},
                           {"N55", &FileCommands::N55Click, true},
                           {"TarvIP2d1", &FileCommands::TarvIP2d1Click, false}};
  for (const Command& c : items) {
    if (auto* a = form_.findChild<QAction*>(c.name)) connect(a, &QAction::triggered, this, guarded(c));
  }
  if (auto* options = form_.findChild<QMenu*>("N11")) {
    auto* tarv1 = new QAction(QStringLiteral("Открыть в TarvRes"), options);
    tarv1->setObjectName("Tarv1");
    auto* n1d1 = new QAction(QStringLiteral("Экспорт в TarvIP1d"), options);
    n1d1->setObjectName("N1d1");
    options->addAction(tarv1);
    options->addAction(n1d1);
    connect(tarv1, &QAction::triggered, this, guarded({"Tarv1", &FileCommands::Tarv1Click, false}));
    connect(n1d1, &QAction::triggered, this, guarded({"N1d1", &FileCommands::N1d1Click, false}));
  }
}

FileCommands::~FileCommands() = default;

void FileCommands::setProgramFolder(std::filesystem::path folder) {
  programFolder_ = std::move(folder);
  form_.fileSettings_.workFolder = programFolder_;
}

TForm2& FileCommands::form2() {
  if (form2_ == nullptr) {
    form2_ = new TForm2(
        [this] { return MakeSwitchModeSetup(form_.fileControls_.switchMode.Mode(), form_.vivIroVariant_); },
        &form_);
    readers_.rudData = MakeRudDataReader(form2_->state(), *form2_);
    readers_.zire24Data = MakeZire24DataReader(form2_->state(), *form2_);
  }
  return *form2_;
}

TForm5& FileCommands::form5() {
  if (form5_ == nullptr) form5_ = new TForm5(form_.model_, *chooser_, *form_.prompt_, &form_);
  return *form5_;
}

FileContext FileCommands::Context() {
  form2();  // the imports show the program's one measurement-set window
  form_.GatherFileControls();
  InversionExportChoices& x = form_.fileControls_.inversionExport;
  if (auto* c = form_.findChild<QCheckBox*>("CheckBox13")) x.skipRemeasured = c->isChecked();
  if (auto* c = form_.findChild<QCheckBox*>("CheckBox17")) x.skipSelected = c->isChecked();
  return FileContext{form_.model_, form_.fileControls_, *form_.prompt_, form_.fileSettings_, &readers_,
                     nullptr};
}

// ---------------------------------------------------------------- open

void FileCommands::SpeedButton1Click() {
  FileDialogRequest request;
  request.Kind = FileDialogKind::Open;
  const int mode = form_.fileControls_.switchMode.Mode();
  request.Filter = OpenFilterText(mode);
  // The filter chosen last, in the list of the mode shown now (an open may have
  // changed it).
  openFilterIndex_ = CarryOpenFilter(openFilterIndex_, openFilterMode_, mode);
  openFilterMode_ = mode;
  request.FilterIndex = openFilterIndex_;
  request.InitialDir = openInitialDir_;
  const FileDialogResult r = chooser_->Execute(request);
  if (r.Accepted && !r.Files.empty()) {
    openFilterIndex_ = r.FilterIndex;
    const std::filesystem::path file = r.Files.front();
    openInitialDir_ = file.parent_path().string();
    form_.setOpenDialogFileName(file);
    OpenDataFile(file, r.FilterIndex, true);
  }
  AfterOpenDialog();
}

bool FileCommands::OpenDataFile(const std::filesystem::path& named, int filter, bool command) {
  // A timer that fires while a long open lets the window paint does not start
  // another over it.
  if (openProgress_.Running()) return false;
  // A name relative to the folder the program was started in (the command line) is
  // kept whole: the recent files, the save dialogs and the survey's own files name
  // this file wherever the program runs next.
  const std::filesystem::path file = WholePath(named);
  // Every open replaces the survey: the dialog, the recent files, the command line.
  if (!form_.AskToKeepChanges()) return false;
  FileContext ctx = Context();
  // A long read shows its progress; the window goes before anything is asked or shown.
  ProgressPrompt prompt(ctx.prompt, openProgress_);
  FileContext open{ctx.model, ctx.controls, prompt, ctx.settings, ctx.readers, ctx.writers, &openProgress_};
  openProgress_.Begin(&form_);
  FileCommandResult r;
  {
    // Whatever ends the read, a failure included, the window goes and later opens run.
    Finally endProgress([this] { openProgress_.End(); });
    r = command ? OpenCommand(open, file, filter) : tarv::OpenDataFile(open, file, filter);
  }
  if (!r.done) return false;  // the reader has shown why; window and grids stay as they were
  try {
    ShowOpenedSurvey(r);
  } catch (const std::exception& e) {
    // The window could not take the survey read over (the memory ran out filling a
    // grid, a view failed): the survey before comes back whole, with its history,
    // and the window shows it again, so that nothing reports a change not made.
    GiveBackSurvey(r);
    form_.prompt_->Message(OpenNotShownText(file, e));
    return false;
  }
  // The open dialog next starts where the opened file lies, however it was opened
  // (command line, recent files, dialog).
  if (file.has_parent_path()) openInitialDir_ = file.parent_path().string();
  form_.readFrom_ = file;
  // After the open's last recomputation: the tabs and the view have taken the
  // survey over. Data completing the open survey's rows are an import into it,
  // which only a save keeps, and the survey is still its project's: the save and
  // the question at the exit name that project. Any other file read is the survey
  // as the file holds it, no change until an edit.
  if (r.intoOpenSurvey) {
    form_.MarkSurveyImported();
  } else {
    form_.lastProjectPath_ = LowerExtension(file) == ".qkp" ? file : std::filesystem::path();
    form_.surveyFile_ = file;
    // The save dialog offers the opened survey's name, not the one saved before.
    saveFileName_ = std::filesystem::path(file).filename().replace_extension(".qkp").string();
    form_.MarkSurveySaved();
  }
  r.replaced.reset();
  // A convenience: a list that cannot be kept leaves the survey opened as it is.
  try {
    if (r.recentFile && AddRecentFile(*form_.recent_, r.recentFile->string())) form_.RebuildRecentMenu();
    if (const std::string refusal = form_.recent_->TakeRefusal(); !refusal.empty()) form_.prompt_->Message(refusal);
  } catch (const std::exception&) {
  }
  // The previous survey's tables, snapshots and views have been freed: given back
  // aside, so that the window shows the survey without waiting for the kernel.
  big_block::ReturnFreeMemoryAside();
  return true;
}

// An open whose survey the window could not show: why, and that nothing changed.
std::string FileCommands::OpenNotShownText(const std::filesystem::path& file, const std::exception& e) {
  const bool memory =
      dynamic_cast<const std::bad_alloc*>(&e) != nullptr || dynamic_cast<const std::length_error*>(&e) != nullptr;
  return FileActionText(FileAction::Open, file) + ": " + (memory ? SystemErrorText(ENOMEM) : std::string(e.what())) +
         std::string(InUiLanguage(". Открытые ранее данные остались как были.",
                                  ". The survey open before is left as it was."));
}

void FileCommands::ShowOpenedSurvey(const FileCommandResult& r) {
  form_.ApplyFileResult(r);
  // The taskbar's text of the window.
  form_.setWindowIconText(U(form_.fileControls_.applicationTitle));
  if (cutBackProtocolGrid) cutBackProtocolGrid();
  if (r.surveyTypeApplied && applySurveyType) applySurveyType();
  if (r.valueHeaderMessage >= 0 && setValueHeader) setValueHeader(Message(r.valueHeaderMessage));
  if (applyActiveProfile) applyActiveProfile();
  form_.services_->FillIPWindowList();
  form_.services_->RedrawDataView(form_.model_.ViewMode, form_.model_.DisplayParameter, false);
  form_.UpdateStatusLine();
}

void FileCommands::GiveBackSurvey(FileCommandResult& r) {
  // Called as the failure is caught: without the survey before, the failure goes on.
  if (!r.replaced) throw;
  SurveyDraft& before = *r.replaced;
  const int readMode = form_.fileControls_.switchMode.Mode();
  CommitDraft(std::move(before), form_.model_, form_.fileControls_);
  // The open command started the history again; the one before went with the survey.
  if (r.changes.Has(Change::HistoryCleared)) {
    std::swap(form_.model_.History, before.model.History);
    std::swap(form_.model_.HistoryStartedAt, before.model.HistoryStartedAt);
  }
  // The survey read goes now: showing the one before needs its memory.
  r.replaced.reset();
  FileCommandResult back;
  // The mode lists of the survey before, where the file's mode replaced them.
  if (r.switchModeSetup || form_.fileControls_.switchMode.Mode() != readMode) {
    SwitchModeState mode = form_.fileControls_.switchMode;
    back.switchModeSetup = mode.Apply(mode.Mode(), form_.vivIroVariant_);
  }
  back.surveyTypeApplied = r.surveyTypeApplied;
  // The value column's header follows the rows given back (the hook reads them).
  back.valueHeaderMessage = 4;
  // The mode's lists set their defaults: the survey's own current comes back.
  const int defaultCurrent = form_.model_.DefaultCurrentIndex;
  ShowOpenedSurvey(back);
  form_.model_.DefaultCurrentIndex = defaultCurrent;
}

void FileCommands::AfterOpenDialog() {
  form_.services_->EnableArrayChecks();
  auto checked = [this](const char* name) {
    auto* c = form_.findChild<QCheckBox*>(name);
    return c != nullptr && c->isChecked();
  };
  if (checked("CheckBox8") || checked("CheckBox10")) {
    form_.model_.GraphGrouping = 0;
    if (auto* normalise = form_.findChild<QCheckBox*>("CheckBox20")) normalise->setEnabled(false);
  }
  form_.services_->PlaceLegend();
  form_.services_->GraphicsPageShown();
}

// ---------------------------------------------------------------- save

void FileCommands::SpeedButton2Click() {
  FileContext ctx = Context();
  const std::string suggested = SuggestedSaveName(ctx);
  if (!suggested.empty()) saveFileName_ = suggested;
  FileDialogRequest request;
  request.Kind = FileDialogKind::Save;
  request.Filter = SaveFilterText();
  request.FileName = saveFileName_;
  // The folder of the file opened or saved last; at first the open dialog's.
  request.InitialDir = form_.fileControls_.saveFolder.string();
  if (request.InitialDir.empty()) request.InitialDir = openInitialDir_;
  // What each filter's writer writes: the project under the first.
  request.Writes = SaveCommandWrites(ctx.controls.surveyType);
  const FileDialogResult r = chooser_->Execute(request);
  if (!r.Accepted || r.Files.empty()) return;
  const std::filesystem::path file = r.Files.front();
  saveFileName_ = file.string();
  form_.fileControls_.saveFolder = file.parent_path();
  const FileCommandResult result = SaveCommand(ctx, file, r.FilterIndex, r.ReplaceAgreed);
  if (result.changes.Has(Change::Electrodes)) form_.cableTab()->ShowRenumberedCable();
  if (!result.done) return;
  // The writers put their own extension in place of the one typed: what was
  // written is what the dialog, the questions and later saves name.
  if (!result.written.empty()) saveFileName_ = result.written.string();
  if (r.FilterIndex == 1) {
    const std::filesystem::path project = result.written.empty() ? file : result.written;
    form_.lastProjectPath_ = project;
    form_.surveyFile_ = project;
    form_.MarkSurveySaved();
    if (result.recentFile && AddRecentFile(*form_.recent_, result.recentFile->string()))
      form_.RebuildRecentMenu();
    if (const std::string refusal = form_.recent_->TakeRefusal(); !refusal.empty()) form_.prompt_->Message(refusal);
  }
  form_.setWindowTitle(U(form_.fileControls_.caption));
}

// ---------------------------------------------------------------- inversion program

void FileCommands::SpeedButton9Click() {
  if (form_.model_.Measurements.empty()) return;
  FileContext ctx = Context();
  std::filesystem::path written;
  const FileCommandResult r =
      ExportForInversionProgram(programFolder_, ctx.model, ctx.controls.surveyType,
                                ctx.controls.inversionExport, ctx.prompt, written);
  if (!r.done) return;
  // The file written, whatever extension the survey type gave it.
  const bool opened = openDocument_ ? openDocument_(written)
                                    : QDesktopServices::openUrl(QUrl::fromLocalFile(U(written.string())));
  if (!opened) ctx.prompt.Message(kInversionProgramNotFound);
}

void FileCommands::Tarv1Click() { SpeedButton9Click(); }

// ---------------------------------------------------------------- 1-D IP export

void FileCommands::N1d1Click() {
  IP1dPage page;
  const char* names[] = {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox24", "CheckBox25"};
  bool all = true;
  for (const char* n : names) all = all && form_.findChild<QCheckBox*>(n) != nullptr;
  if (all) {
    page = IP1dPageFromChecks({Enabled(form_, "CheckBox4"), Enabled(form_, "CheckBox5"),
                               Enabled(form_, "CheckBox6"), Enabled(form_, "CheckBox7"),
                               Enabled(form_, "CheckBox24"), Enabled(form_, "CheckBox25")});
  } else {
    page = DefaultIP1dPage(form_.model_);  // the view's array check boxes are not there
  }
  TForm5& f = form5();
  const int index = static_cast<int>(page);
  if (f.pages()->currentIndex() == index && page == IP1dPage::DipoleDipole) f.TabSheet3Show();
  f.pages()->setCurrentIndex(index);
  f.exec();
}

// ---------------------------------------------------------------- switch link

void FileCommands::ApplyLock() {
  // The button, the menu and every control the lock governs, as one.
  form_.protocolTab().ApplyLock(form_.fileControls_.locked);
}

void FileCommands::SpeedButton8Click() {
  FileContext ctx = Context();
  if (ctx.model.Measurements.empty()) return;
  if (ctx.controls.switchMode.Mode() == kSwitchUniversal) return;  // the VIV-IRO tab's
  FileContext linkCtx{ctx.model, ctx.controls, *linkPrompt_, ctx.settings, &readers_, nullptr};
  SwitchLinkPlace place{programFolder_, serialOpener_,
                        form_.findChild<QComboBox*>("ComboBox20")->currentIndex() + 1, linkOptions_};
  std::unique_ptr<EraUploadJob> job;
  {
    // The upload locks the protocol whatever becomes of it.
    Finally showLock([this] { ApplyLock(); });
    // The ZUDe64 file may number the cable anew: the tab shows what was written.
    std::vector<double> labels;
    for (const elecrec& e : ctx.model.Electrodes) labels.push_back(e.label);
    job = StartProtocolUpload(linkCtx, place, *loaderStarter_);
    for (std::size_t i = 0; i < labels.size() && i < ctx.model.Electrodes.size(); ++i) {
      if (labels[i] != ctx.model.Electrodes[i].label) {
        form_.cableTab()->ShowRenumberedCable();
        break;
      }
    }
  }
  // The upload may have put the default name in place of a blank one.
  form_.findChild<QLineEdit*>("Edit9")->setText(QString::fromStdString(form_.fileControls_.protocolName));
  if (!job) return;
  const LinkRunResult r = linkRunner_.Run(*job, LinkKind::Upload, &form_);
  // A cancel shows nothing by itself: the switch may hold half a protocol.
  if (r.cancelled && r.state != EraJobState::Done)
    form_.prompt_->Warning(EraUploadCancelledText(job->ProtocolStarted(), job->Confirmed(), job->progress().done,
                                                  job->progress().total));
}

void FileCommands::SpeedButton25Click() {
  // Without rows the download brings a survey of its own in place of this one.
  if (form_.model_.Measurements.empty() && !form_.AskToKeepChanges()) return;
  FileContext ctx = Context();
  FileContext linkCtx{ctx.model, ctx.controls, *linkPrompt_, ctx.settings, &readers_, nullptr};
  SwitchLinkPlace place{programFolder_, serialOpener_,
                        form_.findChild<QComboBox*>("ComboBox20")->currentIndex() + 1, linkOptions_};
  std::tm now{};
  if (now_) {
    now = now_();
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
  }
  std::unique_ptr<EraDownloadJob> job = StartDataDownload(linkCtx, place, now);
  if (!job) return;
  linkRunner_.Run(*job, LinkKind::Download, &form_);
  // Imported only after a download that read every record.
  const FileCommandResult r = FinishDataDownload(ctx, *job);
  if (!r.done) return;
  form_.ApplyFileResult(r);
  form_.MarkSurveyImported();
  ApplyLock();
  if (cutBackProtocolGrid) cutBackProtocolGrid();
  if (applyActiveProfile) applyActiveProfile();
  form_.services_->RedrawDataView(form_.model_.ViewMode, form_.model_.DisplayParameter, false);
  form_.UpdateStatusLine();
}

}  // namespace tarv

// The project file commands of the menu "Файл" ("Второй сет", "Добавить в проект")
// with their open dialog OpenDialog2, and the 2-D IP export of the menu "Опции"
// with its save dialog SaveDialog2.
#include <optional>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "files/file_types.h"
#include "files/inversion_export.h"
#include "files/project_file.h"
#include "model/messages.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// The file the user chose, none when cancelled; a save writes `writes`.
std::optional<std::filesystem::path> ChooseFile(FileChooser& chooser, FileDialogKind kind, std::string filter,
                                                FileKind writes = FileKind::Unknown) {
  FileDialogRequest request;
  request.Kind = kind;
  request.Filter = std::move(filter);
  request.Writes.Kind = SaveWrites::Always(writes);
  const FileDialogResult r = chooser.Execute(request);
  if (!r.Accepted || r.Files.empty()) return std::nullopt;
  return std::filesystem::path(r.Files.front());
}

// OpenDialog2's filter.
std::string ProjectFilter() {
  return std::string(InUiLanguage("Файл проекта|*.qkp", "Project file|*.qkp"));
}

}  // namespace

void FileCommands::N53Click() {
  const std::optional<std::filesystem::path> file = ChooseFile(*chooser_, FileDialogKind::Open, ProjectFilter());
  if (!file) return;
  // The values appear where the second data set is shown; nothing else changes.
  const FileCommandResult r = LoadSecondSet(*file, form_.model_, *form_.prompt_);
  if (r.done && r.changes.Any()) form_.MarkSurveyImported();
}

void FileCommands::N55Click() {
  const std::optional<std::filesystem::path> file = ChooseFile(*chooser_, FileDialogKind::Open, ProjectFilter());
  if (!file) return;
  FileContext ctx = Context();
  FileCommandResult r = AddProjectFile(*file, ctx.model, ctx.controls, ctx.prompt, ctx.settings);
  if (!r.done) return;
  try {
    form_.ApplyFileResult(r);
    if (applyActiveProfile) applyActiveProfile();
    form_.services_->RedrawDataView(form_.model_.ViewMode, form_.model_.DisplayParameter, false);
    form_.UpdateStatusLine();
    form_.MarkSurveyImported();
  } catch (const std::exception& e) {
    // As an open the window cannot show: the survey before the addition comes back.
    GiveBackSurvey(r);
    form_.prompt_->Message(OpenNotShownText(*file, e));
  }
}

void FileCommands::TarvIP2d1Click() {
  const std::optional<std::filesystem::path> file =
      ChooseFile(*chooser_, FileDialogKind::Save, ProgramFileFilter(".ip2", MessageLanguage()), FileKind::IP2d);
  if (!file) return;
  FileContext ctx = Context();
  ExportIP2d(*file, ctx.model, ctx.controls.inversionExport, ctx.prompt);
}

}  // namespace tarv

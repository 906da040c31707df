#pragma once
// Choosing files through the platform's file dialog. Components and window commands
// ask through this interface, so tests answer with a script; the dialog itself
// lives in the Qt layer.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv {

class Prompt;

// The open-dialog options as forms store them.
enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = std::uint32_t;
constexpr TOpenOptions OpenOptions(std::initializer_list<TOpenOption> options) {
  TOpenOptions set = 0;
  for (TOpenOption o : options) set |= TOpenOptions{1} << o;
  return set;
}
constexpr bool HasOption(TOpenOptions set, TOpenOption o) { return (set >> o) & 1u; }

enum TOpenOptionEx { ofExNoPlacesBar };
using TOpenOptionsEx = std::uint32_t;

// What the dialog reports while it is open. OnCanClose may refuse the user's
// choice (the dialog then stays open); OnIncludeItem (only with
// ofEnableIncludeNotify) may hide a file from the listing.
struct FileDialogEvents {
  std::function<void()> OnShow;
  std::function<void()> OnClose;
  std::function<void(bool& canClose)> OnCanClose;
  std::function<void()> OnFolderChange;
  std::function<void(const std::string& path, bool& include)> OnIncludeItem;
  std::function<void()> OnSelectionChange;
  std::function<void()> OnTypeChange;
};

enum class FileDialogKind { Open, Save };

// What a save writes, for the rule every save dialog keeps: it offers no name whose
// file is one of the open survey's files (SurveyFiles) that it would replace with
// something else, and before it replaces one of them, or a file that holds another
// kind of content than it writes, the user is asked (No keeps the dialog open).
struct SaveWrites {
  // The file written for the name chosen under filter `filterIndex` (the save's own
  // extension in place of the one typed); empty: the name chosen.
  std::function<std::string(const std::string& chosen, int filterIndex)> File;
  // The filter under which the save writes the survey's project, which it may offer
  // and replace as its own; 0: none.
  int ProjectFilter = 0;
  // Whether the existing `file` holds what the save writes under `filterIndex`;
  // empty: its extension is one of that filter's patterns.
  std::function<bool(const std::string& file, int filterIndex)> Holds;
};

// Texts are UTF-8. Filter is "description|patterns|description|patterns...",
// patterns separated by ";"; FilterIndex counts from 1.
struct FileDialogRequest {
  FileDialogKind Kind = FileDialogKind::Open;
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;
  std::string DefaultExt;
  TOpenOptions Options = OpenOptions({ofHideReadOnly});
  FileDialogEvents Events;
  SaveWrites Writes;  // saves only
};

struct FileDialogResult {
  bool Accepted = false;
  // The chosen files (several only with ofAllowMultiSelect); the first is the file name.
  std::vector<std::string> Files;
  int FilterIndex = 1;
};

// The files the open survey came from: the file it was read from (of any format)
// and the project file it is kept in. No save of another kind offers them or
// replaces them unasked.
struct SurveyFiles {
  std::filesystem::path readFrom;
  std::filesystem::path project;
};

// The main window names them while it lives: each save asks `files` when it runs.
// The source made last is the one asked; when it goes, the one before it again.
class SurveyFilesSource {
 public:
  explicit SurveyFilesSource(std::function<SurveyFiles()> files);
  ~SurveyFilesSource();
  SurveyFilesSource(const SurveyFilesSource&) = delete;
  SurveyFilesSource& operator=(const SurveyFilesSource&) = delete;

 private:
  std::function<SurveyFiles()> files_;
  SurveyFilesSource* before_;
  friend SurveyFiles CurrentSurveyFiles();
};
// None while no source lives.
SurveyFiles CurrentSurveyFiles();

// Why a save asks before it writes over an existing file.
enum class ReplaceReason {
  None,       // a new file, one that holds what the save writes, or the project re-saved
  SurveyData, // the file the open survey was read from
  Project,    // the open survey's project file
  OtherKind,  // a file that holds another kind of content
};

// The file a save writes for the name `chosen` under `filterIndex`.
std::string SaveWrittenFile(const FileDialogRequest& request, const std::string& chosen, int filterIndex);
// Why the save `request` must ask before it writes `written` under `filterIndex`.
ReplaceReason SaveReplaceReason(const FileDialogRequest& request, const std::string& written, int filterIndex,
                                const SurveyFiles& files);
// The question for `reason`, in the current language: the file, what it is, the
// kind the save writes (the filter's description).
std::string SaveReplaceQuestion(ReplaceReason reason, const std::string& written, const FileDialogRequest& request,
                                int filterIndex);
// The name the save dialog offers: the request's, or none when the file the save
// would write for it is one of `files` that the save may not replace. A name
// without a folder in a dialog without one is taken for any folder's file.
std::string OfferedSaveName(const FileDialogRequest& request, const SurveyFiles& files);

// What a save dialog does with a choice the user confirms.
enum class SaveChoice {
  Write,       // nothing to ask: the dialog closes on it, asking its own question if any
  WriteAsked,  // the user has said Yes to replacing the file: no second question
  Keep,        // the user said No: the dialog stays open for another choice
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Runs the dialog modally. A save keeps the rule of SaveWrites against the files
  // CurrentSurveyFiles names.
  FileDialogResult Execute(const FileDialogRequest& request);

 protected:
  using SaveCheck = std::function<SaveChoice(const std::string& chosen, int filterIndex, Prompt& asker)>;
  // The dialog itself. `check` (saves only, else empty) is called with each choice
  // the user confirms, before the dialog closes on it; it asks through `asker`.
  virtual FileDialogResult Run(const FileDialogRequest& request, const SaveCheck& check) = 0;
};

struct FileFilter {
  std::string Description;
  std::vector<std::string> Patterns;
};

// The pairs of a filter text; blanks around patterns are dropped, empty patterns
// skipped, and a description without patterns at the end is left out.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// One pair as the Qt dialog names it: "desc|*.a;*.b" gives "desc (*.a *.b)". "*.*"
// stands for every file there, as it does on the platform, and becomes "*".
std::string NameFilter(const FileFilter& filter);
std::vector<std::string> NameFilters(std::string_view filter);

// Whether `file`'s extension is one of the patterns of the pair `filterIndex` of
// `filter` (0: of any pair); a pair of every file takes every file, and so does a
// filter without that pair.
bool FilterTakes(std::string_view filter, const std::string& file, int filterIndex);

// A chooser that answers from a script and records the requests as shown. Each
// answer is a choice or a cancel; a choice that a save's question or OnCanClose
// refuses is passed over for the next answer, as the user would choose again. A
// save's questions go to `SetPrompt`'s prompt. Running out of answers, or a question
// without a prompt, is a test error, reported through `unexpected`, and cancels (the
// question: No).
class ScriptedFileChooser : public FileChooser {
 public:
  ScriptedFileChooser& AnswerFile(std::string file, int filterIndex = 0);
  ScriptedFileChooser& AnswerFiles(std::vector<std::string> files, int filterIndex = 0);
  ScriptedFileChooser& AnswerCancel();
  ScriptedFileChooser& SetPrompt(Prompt* prompt) {
    prompt_ = prompt;
    return *this;
  }

  const std::vector<FileDialogRequest>& requests() const { return requests_; }
  int unexpected() const { return unexpected_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 protected:
  FileDialogResult Run(const FileDialogRequest& request, const SaveCheck& check) override;

 private:
  struct Answer {
    bool cancel = true;
    std::vector<std::string> files;
    int filterIndex = 0;  // 0: the request's
  };
  std::deque<Answer> answers_;
  std::vector<FileDialogRequest> requests_;
  int unexpected_ = 0;
  Prompt* prompt_ = nullptr;
};

}  // namespace tarv

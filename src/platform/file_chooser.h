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

// What an existing file holds, as far as the program tells it from its first bytes
// (SetFileKindTeller); Unknown where it cannot.
enum class FileKind {
  Unknown,
  Project,         // the program's project file
  TarvText,        // the inversion text (.q2d, .q3d, .cht)
  Res2dInv,        // a Res2dInv data file
  IP2d,            // the 2-D IP file
  IP1d,            // the 1-D IP file
  TimeWindowText,  // an IP time-window text
  SyscalText,      // a Syscal instrument export
  AbemText,        // an ABEM instrument export
  CsvTable,        // a comma-separated table of measurements
  RudProtocol,     // an RUD (Brelvane) switch protocol
  RudData,         // RUD switch data
  Zire24Data,      // ZIRE-24 data
  SwiProtocol,     // a ZUDe64 (COM64) switch protocol
  SectionNodes,    // a pseudosection's XYZ node file
  Picture,         // a picture of any format
  PdfDocument,     // a PDF document
  ChartFile,       // a chart's own file
};

struct ToldFileKind {
  FileKind kind = FileKind::Unknown;
  // As a sentence names it, in the current language ("a Syscal instrument export");
  // empty where the kind is not known.
  std::string name;
};

// The program's look at what a file holds; none installed: every file is Unknown.
using FileKindTeller = std::function<ToldFileKind(const std::filesystem::path& file)>;
void SetFileKindTeller(FileKindTeller teller);
ToldFileKind TellFileKind(const std::filesystem::path& file);

// What a save writes, for the rule every save keeps: a save that would replace an
// existing file asks first, saying what the file holds, except the open survey's
// project saved over its own project file (No keeps the dialog open and the file as
// it was); the name it offers is no file of the survey (SurveyFiles) that it would
// replace with something else, nor an existing file of another kind.
struct SaveWrites {
  // The file written for the name chosen under filter `filterIndex` (the save's own
  // extension in place of the one typed); empty: the name chosen.
  std::function<std::string(const std::string& chosen, int filterIndex)> File;
  // The filter under which the save writes the survey's project, which it may offer
  // and replace as its own; 0: none.
  int ProjectFilter = 0;
  // The kind of file the save writes under `filterIndex`; empty or Unknown: a kind
  // the program does not tell, so that no existing file is of it.
  std::function<FileKind(int filterIndex)> Kind;
  // Whether the writer of `filterIndex` asks its own question before it replaces
  // the existing `file`: the rule then asks none. Where the rule asked, the writer
  // asks nothing more (FileDialogResult::ReplaceAgreed).
  std::function<bool(const std::string& file, int filterIndex)> AsksItself;

  // Kind for a save that writes `kind` under every filter.
  static std::function<FileKind(int)> Always(FileKind kind) {
    return [kind](int) { return kind; };
  }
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
  // A save's: the user said Yes to the rule's question before the file it writes is
  // replaced, so its writer replaces that file without a question of its own.
  bool ReplaceAgreed = false;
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
  None,        // a new file, the project saved over its own file, or one the writer asks about itself
  SurveyData,  // the file the open survey was read from
  Project,     // the open survey's project file, saved as another kind
  Existing,    // any other existing file
};

// The file a save writes for the name `chosen` under `filterIndex`.
std::string SaveWrittenFile(const FileDialogRequest& request, const std::string& chosen, int filterIndex);
// Why the save `request` must ask before it writes `written` under `filterIndex`.
ReplaceReason SaveReplaceReason(const FileDialogRequest& request, const std::string& written, int filterIndex,
                                const SurveyFiles& files);
// The question for `reason`, in the current language: the file, what it is (for an
// existing file, what it holds as TellFileKind tells it), the kind the save writes
// (the filter's description).
std::string SaveReplaceQuestion(ReplaceReason reason, const std::string& written, const FileDialogRequest& request,
                                int filterIndex);
// The question before `written`, an existing file, is replaced by a file of `kind`
// (a kind's name; empty: not said), for a writer without a dialog.
std::string ExistingFileQuestion(const std::string& written, const std::string& kind);
// Whether the save dialog may show `name` (a name typed or offered; relative to
// the request's folder) under `filterIndex`: not when the file the save would
// write for it is one of `files` that it may not replace, or an existing file that
// holds another kind than the save writes (or a kind the program cannot tell). A
// name without a folder in a dialog without one is taken for any folder's file.
bool MayOfferSaveName(const FileDialogRequest& request, const std::string& name, int filterIndex,
                      const SurveyFiles& files);
// The name the save dialog offers: the request's, or none where MayOfferSaveName
// refuses it under the request's filter.
std::string OfferedSaveName(const FileDialogRequest& request, const SurveyFiles& files);

// What a save dialog does with a choice the user confirms.
enum class SaveChoice {
  Write,       // nothing to ask: the dialog closes on it
  WriteAsked,  // the user has said Yes to replacing the file
  Keep,        // the user said No: the dialog stays open for another choice
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Runs the dialog modally. A save keeps the rule of SaveWrites against the files
  // CurrentSurveyFiles names; the dialog's own question before a file is replaced
  // is never asked (the rule's is).
  FileDialogResult Execute(const FileDialogRequest& request);

 protected:
  // A save's rule as the dialog applies it (saves only; empty for an open).
  struct SaveRule {
    // Called with each choice the user confirms, before the dialog closes on it;
    // asks through `asker`. The result's ReplaceAgreed is whether it said
    // WriteAsked for the choice the dialog closed on.
    std::function<SaveChoice(const std::string& chosen, int filterIndex, Prompt& asker)> check;
    // Whether the name field may keep `name` (with its folder) after the user chose
    // the filter `filterIndex` (a dialog that puts the filter's extension in the
    // name): a name it may not keep is taken out.
    std::function<bool(const std::string& name, int filterIndex)> mayShow;
  };
  // The dialog itself.
  virtual FileDialogResult Run(const FileDialogRequest& request, const SaveRule& rule) = 0;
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
  FileDialogResult Run(const FileDialogRequest& request, const SaveRule& rule) override;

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

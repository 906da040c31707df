#pragma once
// Choosing files through the platform's file dialog. Components and window commands
// ask through this interface, so tests answer with a script; the dialog itself
// lives in the Qt layer.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv {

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
};

struct FileDialogResult {
  bool Accepted = false;
  // The chosen files (several only with ofAllowMultiSelect); the first is the file name.
  std::vector<std::string> Files;
  int FilterIndex = 1;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Runs the dialog modally.
  virtual FileDialogResult Execute(const FileDialogRequest& request) = 0;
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

// A chooser that answers from a script and records the requests. Each answer is a
// choice or a cancel; a choice that OnCanClose refuses is passed over for the next
// answer, as the user would choose again. Running out of answers is a test error,
// reported through `unexpected`, and cancels.
class ScriptedFileChooser : public FileChooser {
 public:
  ScriptedFileChooser& AnswerFile(std::string file, int filterIndex = 0);
  ScriptedFileChooser& AnswerFiles(std::vector<std::string> files, int filterIndex = 0);
  ScriptedFileChooser& AnswerCancel();

  FileDialogResult Execute(const FileDialogRequest& request) override;

  const std::vector<FileDialogRequest>& requests() const { return requests_; }
  int unexpected() const { return unexpected_; }
  bool AllAnswersUsed() const { return answers_.empty(); }

 private:
  struct Answer {
    bool cancel = true;
    std::vector<std::string> files;
    int filterIndex = 0;  // 0: the request's
  };
  std::deque<Answer> answers_;
  std::vector<FileDialogRequest> requests_;
  int unexpected_ = 0;
};

}  // namespace tarv

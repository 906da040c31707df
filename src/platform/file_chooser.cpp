/*
 * Decides what a save dialog may do with files that already exist, and parses the filter strings
 * that name the file kinds. A save request passes through FileChooser::Execute, which takes one
 * snapshot of the open survey's files, clears a default name that would endanger one of them, and
 * hands Run a rule to call back for each chosen name. That rule turns a choice into the name
 * really written, looks for a reason to ask, and asks through the given prompt. Two process-wide
 * registrations feed it: a chain of survey sources, of which the latest living one is asked, and
 * one teller of file kinds. ScriptedFileChooser runs the same rule against queued answers instead
 * of a window.
 */
#include "platform/file_chooser.h"

#include <system_error>
#include <utility>

#include "platform/prompt.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Yields one part more than there are separators, empty ones included, so an empty text gives one
// empty part. The parts are views into s and must not outlive its characters.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

namespace fs = std::filesystem;

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 letters outside ASCII pass
// through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerAscii(c);
  return s;
}

// Two names of one file: the same file where both exist (links and relative names
// included), else the same absolute name.
bool SameFile(const fs::path& a, const fs::path& b) {
  // An empty path means there is no such file. Without this test two empty paths could both become
  // the current folder and count as the same.
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  // With an error code, equivalent reports false instead of throwing when a file is missing, and
  // the comparison by name below then decides. There "out/../a.bmp" and "a.bmp" match, because the
  // normal form folds the "..".
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ea, eb;
  const fs::path x = fs::absolute(a, ea), y = fs::absolute(b, eb);
  return !ea && !eb && x.lexically_normal() == y.lexically_normal();
}

// Filter indexes count from 1, so index 2 is filters[1]; 0 and anything past the end give null.
// The result points into the caller's vector, which has to stay alive while it is used.
const FileFilter* ChosenFilter(const std::vector<FileFilter>& filters, int filterIndex) {
  if (filterIndex < 1 || static_cast<std::size_t>(filterIndex) > filters.size()) return nullptr;
  return &filters[static_cast<std::size_t>(filterIndex - 1)];
}

// The extension must come in lower case with its dot, as FilterTakes prepares it: "*.BMP" loses
// its star, becomes ".bmp" and matches ".bmp".
bool Takes(const FileFilter& f, const std::string& extension) {
  for (const std::string& p : f.Patterns) {
    if (p == "*" || p == "*.*") return true;
    if (p.size() > 1 && p[0] == '*' && LowerAscii(p.substr(1)) == extension) return true;
  }
  return false;
}

// The filter's description without the patterns it may repeat in brackets.
std::string KindName(const FileDialogRequest& request, int filterIndex) {
  const std::vector<FileFilter> filters = ParseFileFilter(request.Filter);
  const FileFilter* f = ChosenFilter(filters, filterIndex);
  if (f == nullptr) return {};
  std::string_view name = f->Description;
  // "Bitmap (*.bmp)" becomes "Bitmap", while "Plan (old)" stays whole because no "*." follows its
  // bracket. A description that starts with its only bracket is kept too, since cutting it would
  // leave nothing.
  if (const std::size_t open = name.find_last_of("[("); open != std::string_view::npos && open > 0 &&
      name.find("*.", open) != std::string_view::npos)
    name = name.substr(0, open);
  return std::string(TrimBlanks(name));
}

// A static inside a function is built at its first use, so a teller can be registered even while
// other globals are still being initialised.
FileKindTeller& Teller() {
  static FileKindTeller teller;
  return teller;
}

SurveyFilesSource*& LatestSource() {
  static SurveyFilesSource* latest = nullptr;
  return latest;
}

}  // namespace

// The new source remembers the one before it and becomes the head, which makes the living sources
// a linked list from newest to oldest. The list holds the address of the object itself, so a
// source must stay where it was built.
SurveyFilesSource::SurveyFilesSource(std::function<SurveyFiles()> files)
    : files_(std::move(files)), before_(LatestSource()) {
  LatestSource() = this;
}

SurveyFilesSource::~SurveyFilesSource() {
  // A source made later and still living stays the one asked; this one leaves the chain.
  for (SurveyFilesSource** at = &LatestSource(); *at != nullptr; at = &(*at)->before_) {
    // The loop walks the links rather than the sources, so head and middle are removed the same
    // way. With A, B and C made in that order, destroying B sets C's link to A and C is still
    // asked; destroying C makes B the head.
    if (*at == this) {
      *at = before_;
      break;
    }
  }
}

SurveyFiles CurrentSurveyFiles() {
  const SurveyFilesSource* source = LatestSource();
  return source != nullptr && source->files_ ? source->files_() : SurveyFiles{};
}

bool FilterTakes(std::string_view filter, const std::string& file, int filterIndex) {
  const std::vector<FileFilter> filters = ParseFileFilter(filter);
  const std::string extension = LowerAscii(fs::path(file).extension().string());
  // Index 0 asks whether any of the kinds takes the file; an empty filter list restricts nothing
  // and so takes every file.
  if (filterIndex == 0) {
    for (const FileFilter& f : filters)
      if (Takes(f, extension)) return true;
    return filters.empty();
  }
  const FileFilter* f = ChosenFilter(filters, filterIndex);
  // No kind named: nothing to tell the file by.
  return f == nullptr || Takes(*f, extension);
}

// The writer may put its output under another name than the chosen one. Checks for replacement
// must use this result, or they would look at the wrong file.
std::string SaveWrittenFile(const FileDialogRequest& request, const std::string& chosen, int filterIndex) {
  return request.Writes.File ? request.Writes.File(chosen, filterIndex) : chosen;
}

void SetFileKindTeller(FileKindTeller teller) { Teller() = std::move(teller); }

ToldFileKind TellFileKind(const std::filesystem::path& file) {
  const FileKindTeller& teller = Teller();
  return teller ? teller(file) : ToldFileKind{};
}

ReplaceReason SaveReplaceReason(const FileDialogRequest& request, const std::string& written, int filterIndex,
                                const SurveyFiles& files) {
  std::error_code ec;
  // A folder in the way is the writer's failure to report; nothing is replaced.
  if (written.empty() || !fs::is_regular_file(written, ec)) return ReplaceReason::None;
  const bool project = request.Writes.ProjectFilter != 0 && filterIndex == request.Writes.ProjectFilter;
  // The project is compared before the data file, because a survey can have been read from its own
  // project file. Saving that project again then asks nothing, while any other kind written over
  // it gives the stronger warning.
  if (SameFile(written, files.project)) return project ? ReplaceReason::None : ReplaceReason::Project;
  if (SameFile(written, files.readFrom)) return ReplaceReason::SurveyData;
  // Reached only for files that are not the open survey's own: a writer that asks for itself
  // spares the user a second question here, but cannot silence the two warnings above.
  if (request.Writes.AsksItself && request.Writes.AsksItself(written, filterIndex)) return ReplaceReason::None;
  return ReplaceReason::Existing;
}

std::string ExistingFileQuestion(const std::string& written, const std::string& kind) {
  const std::string saved = kind.empty() ? std::string() : " (" + kind + ")";
  const ToldFileKind held = TellFileKind(written);
  std::string text = written + "\n";
  // The question must stay truthful when the kind is not recognised, so it then says so instead of
  // naming one.
  if (held.name.empty()) {
    text += InUiLanguage("Этот файл уже есть; что в нём, программа не распознала.",
                         "This file exists already; the program cannot tell what it holds.");
  } else {
    text += std::string(InUiLanguage("Этот файл уже есть. Это ", "This file exists already. It is ")) + held.name +
            ".";
  }
  text += std::string(InUiLanguage(" Сохраняемый файл", " The file being saved")) + saved +
          std::string(InUiLanguage(" заменит его, и то, что в нём, будет потеряно.\nЗаменить его?",
                                   " would replace it, and what it holds would be lost.\nReplace it?"));
  return text;
}

std::string SaveReplaceQuestion(ReplaceReason reason, const std::string& written, const FileDialogRequest& request,
                                int filterIndex) {
  const std::string kind = KindName(request, filterIndex);
  const std::string saved = kind.empty() ? std::string() : " (" + kind + ")";
  std::string text = written + "\n";
  switch (reason) {
    case ReplaceReason::SurveyData:
      text += std::string(InUiLanguage("Это файл, из которого прочитаны открытые данные. Сохраняемый файл",
                                       "This is the file the open survey was read from. The file being saved")) +
              saved +
              std::string(InUiLanguage(" заменит его, и прочитанное из него будет потеряно.\nЗаменить его?",
                                       " would replace it, and what was read from it would be lost.\n"
                                       "Replace it?"));
      break;
    case ReplaceReason::Project:
      text += std::string(InUiLanguage("Это файл проекта открытых данных. Сохраняемый файл",
                                       "This is the open survey's project file. The file being saved")) +
              saved +
              std::string(InUiLanguage(" заменит его, и проект будет потерян.\nЗаменить его?",
                                       " would replace it, and the project would be lost.\nReplace it?"));
      break;
    case ReplaceReason::Existing:
    case ReplaceReason::None:
      return ExistingFileQuestion(written, kind);
  }
  return text;
}

// Stricter than the check after a choice: that one may ask, while this one simply withholds a
// default name that would lead to replacing something of value. An empty name offers nothing and
// passes.
bool MayOfferSaveName(const FileDialogRequest& request, const std::string& name, int filterIndex,
                      const SurveyFiles& files) {
  if (name.empty()) return true;
  fs::path offered(name);
  if (offered.is_relative() && !request.InitialDir.empty()) offered = fs::path(request.InitialDir) / offered;
  const fs::path written(SaveWrittenFile(request, offered.string(), filterIndex));
  const bool project = request.Writes.ProjectFilter != 0 && filterIndex == request.Writes.ProjectFilter;
  std::vector<fs::path> kept{files.readFrom};
  // Writing the project over itself is the normal save, so the project file is protected only from
  // the other kinds.
  if (!project) kept.push_back(files.project);
  for (const fs::path& file : kept) {
    if (file.empty()) continue;
    // In a folder the dialog chooses itself, the name alone would name that file.
    const bool taken = written.is_relative() ? written.filename() == file.filename() : SameFile(written, file);
    // When the data were read from the project file itself, readFrom names the project too; the
    // second test lets a project save keep that name.
    if (taken && !(project && SameFile(file, files.project))) return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(written, ec) || (project && SameFile(written, files.project))) return true;
  // An existing file is offered only where it holds what the save writes.
  const FileKind writes = request.Writes.Kind ? request.Writes.Kind(filterIndex) : FileKind::Unknown;
  // Two unknown kinds do not count as a match, so a file nobody can identify is not offered for
  // replacement.
  return writes != FileKind::Unknown && TellFileKind(written).kind == writes;
}

std::string OfferedSaveName(const FileDialogRequest& request, const SurveyFiles& files) {
  return MayOfferSaveName(request, request.FileName, request.FilterIndex, files) ? request.FileName : std::string();
}

FileDialogResult FileChooser::Execute(const FileDialogRequest& request) {
  // Dialogs that do not save get an empty rule, which means no check on the chosen file.
  if (request.Kind != FileDialogKind::Save) return Run(request, {});
  const SurveyFiles files = CurrentSurveyFiles();
  FileDialogRequest shown = request;
  shown.FileName = OfferedSaveName(request, files);
  SaveRule rule;
  // Both functions hold references to locals of this call, so Run may use the rule only until it
  // returns and must not store it. The index is passed in each time because the user can change
  // the kind while the dialog is open.
  rule.check = [&shown, &files](const std::string& chosen, int filterIndex, Prompt& asker) {
    const std::string written = SaveWrittenFile(shown, chosen, filterIndex);
    const ReplaceReason why = SaveReplaceReason(shown, written, filterIndex, files);
    if (why == ReplaceReason::None) return SaveChoice::Write;
    return asker.YesNoKeepByDefault(SaveReplaceQuestion(why, written, shown, filterIndex)) ? SaveChoice::WriteAsked
                                                                                          : SaveChoice::Keep;
  };
  rule.mayShow = [&shown, &files](const std::string& name, int filterIndex) {
    return MayOfferSaveName(shown, name, filterIndex, files);
  };
  return Run(shown, rule);
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> out;
  if (filter.empty()) return out;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // Parts are taken in pairs of description and patterns: "Bitmap|*.bmp;*.dib|All|*.*" gives two
  // filters, the first with two patterns. A last description without patterns is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f;
    f.Description = std::string(parts[i]);
    for (std::string_view p : Split(parts[i + 1], ';')) {
      p = TrimBlanks(p);
      if (!p.empty()) f.Patterns.emplace_back(p);
    }
    out.push_back(std::move(f));
  }
  return out;
}

std::string NameFilter(const FileFilter& filter) {
  std::string out = filter.Description + " (";
  for (std::size_t i = 0; i < filter.Patterns.size(); ++i) {
    if (i > 0) out += ' ';
    // "*.*" is shown as "*", so a filter "All" with that pattern reads "All (*)".
    out += filter.Patterns[i] == "*.*" ? std::string("*") : filter.Patterns[i];
  }
  out += ')';
  return out;
}

std::vector<std::string> NameFilters(std::string_view filter) {
  std::vector<std::string> out;
  for (const FileFilter& f : ParseFileFilter(filter)) out.push_back(NameFilter(f));
  return out;
}

ScriptedFileChooser& ScriptedFileChooser::AnswerFile(std::string file, int filterIndex) {
  return AnswerFiles({std::move(file)}, filterIndex);
}

ScriptedFileChooser& ScriptedFileChooser::AnswerFiles(std::vector<std::string> files, int filterIndex) {
  answers_.push_back({false, std::move(files), filterIndex});
  return *this;
}

ScriptedFileChooser& ScriptedFileChooser::AnswerCancel() {
  answers_.push_back({});
  return *this;
}

// Plays the queued answers through the events and the rule in dialog order: type change, selection
// change, replace check, then permission to close. An answer refused at either of the last two
// steps leaves the dialog open and the next answer is taken.
FileDialogResult ScriptedFileChooser::Run(const FileDialogRequest& request, const SaveRule& rule) {
  const auto& check = rule.check;
  requests_.push_back(request);
  const FileDialogEvents& ev = request.Events;
  if (ev.OnShow) ev.OnShow();
  FileDialogResult result;
  result.FilterIndex = request.FilterIndex;
  while (true) {
    // Running out of answers counts as unexpected and ends the dialog unaccepted, since waiting
    // for more would never end.
    if (answers_.empty()) {
      ++unexpected_;
      break;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.cancel) break;
    // An index of 0 leaves the kind as it is, and a type change is reported only when the kind
    // really differs. The new index is kept for later answers in the same dialog.
    if (a.filterIndex > 0 && a.filterIndex != result.FilterIndex) {
      result.FilterIndex = a.filterIndex;
      if (ev.OnTypeChange) ev.OnTypeChange();
    }
    if (ev.OnSelectionChange) ev.OnSelectionChange();
    SaveChoice choice = SaveChoice::Write;
    if (check && !a.files.empty()) {
      choice = SaveChoice::Keep;
      if (prompt_ != nullptr) {
        choice = check(a.files.front(), result.FilterIndex, *prompt_);
      } else {
        // A question nobody can answer: the test did not expect one.
        ScriptedPrompt silent;
        choice = check(a.files.front(), result.FilterIndex, silent);
        if (!silent.asked().empty()) ++unexpected_;
      }
      if (choice == SaveChoice::Keep) continue;
    }
    bool canClose = true;
    if (ev.OnCanClose) ev.OnCanClose(canClose);
    if (canClose) {
      result.Accepted = true;
      result.Files = std::move(a.files);
      // Tells the caller that the user has already agreed to the replacement, as opposed to a
      // choice that needed no question.
      result.ReplaceAgreed = choice == SaveChoice::WriteAsked;
      break;
    }
  }
  if (ev.OnClose) ev.OnClose();
  return result;
}

}  // namespace tarv

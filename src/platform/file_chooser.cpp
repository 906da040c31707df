#include "platform/file_chooser.h"

#include <utility>

namespace tarv {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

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

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> out;
  if (filter.empty()) return out;
  const std::vector<std::string_view> parts = Split(filter, '|');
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

FileDialogResult ScriptedFileChooser::Execute(const FileDialogRequest& request) {
  requests_.push_back(request);
  const FileDialogEvents& ev = request.Events;
  if (ev.OnShow) ev.OnShow();
  FileDialogResult result;
  result.FilterIndex = request.FilterIndex;
  while (true) {
    if (answers_.empty()) {
      ++unexpected_;
      break;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.cancel) break;
    if (a.filterIndex > 0 && a.filterIndex != result.FilterIndex) {
      result.FilterIndex = a.filterIndex;
      if (ev.OnTypeChange) ev.OnTypeChange();
    }
    if (ev.OnSelectionChange) ev.OnSelectionChange();
    bool canClose = true;
    if (ev.OnCanClose) ev.OnCanClose(canClose);
    if (canClose) {
      result.Accepted = true;
      result.Files = std::move(a.files);
      break;
    }
  }
  if (ev.OnClose) ev.OnClose();
  return result;
}

}  // namespace tarv

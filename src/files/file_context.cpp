#include "files/file_context.h"

#include <algorithm>
#include <system_error>

#include "files/file_texts.h"
#include "model/cable.h"
#include "platform/file_io.h"
#include "platform/system_errors.h"
#include "platform/text_lines.h"

namespace tarv {

SurveyDraft StartDraft(const SurveyModel& model, const FileControls& controls, bool withRows) {
  SurveyDraft d;
  SurveyModel& m = d.model;
  m.TopoHeader = model.TopoHeader;
  m.TopoExtraLine = model.TopoExtraLine;
  m.Electrodes = model.Electrodes;
  if (withRows) m.Measurements = model.Measurements;
  m.Profiles = model.Profiles;
  m.ViewMode = model.ViewMode;
  m.DisplayParameter = model.DisplayParameter;
  m.SelectedAbPair = model.SelectedAbPair;
  m.GraphGrouping = model.GraphGrouping;
  m.Spacings = model.Spacings;
  m.MnPairs = model.MnPairs;
  m.AbPairs = model.AbPairs;
  m.PseudoSectionDirty = model.PseudoSectionDirty;
  m.RegroupPending = model.RegroupPending;
  m.HighlightMode = model.HighlightMode;
  m.DefaultCurrentIndex = model.DefaultCurrentIndex;
  m.IPWindows = model.IPWindows;
  m.DecayRow = model.DecayRow;
  m.MnClasses = model.MnClasses;
  m.WatchedColumns = model.WatchedColumns;
  d.controls = controls;
  return d;
}

void CommitDraft(SurveyDraft&& draft, SurveyModel& model, FileControls& controls) {
  SurveyModel& d = draft.model;
  model.TopoHeader = std::move(d.TopoHeader);
  model.TopoExtraLine = std::move(d.TopoExtraLine);
  model.Electrodes = std::move(d.Electrodes);
  model.Measurements = std::move(d.Measurements);
  model.Profiles = std::move(d.Profiles);
  model.DisplayParameter = d.DisplayParameter;
  model.GraphGrouping = d.GraphGrouping;
  model.Spacings = std::move(d.Spacings);
  model.MnPairs = std::move(d.MnPairs);
  model.AbPairs = std::move(d.AbPairs);
  model.PseudoSectionDirty = true;
  model.RegroupPending = d.RegroupPending;
  model.DefaultCurrentIndex = d.DefaultCurrentIndex;
  model.IPWindows = std::move(d.IPWindows);
  model.MnClasses = std::move(d.MnClasses);
  // The decay window must not point past the new table.
  if (model.DecayRow >= static_cast<int>(model.Measurements.size())) model.DecayRow = -1;
  controls = std::move(draft.controls);
}

void ApplySwitchModeInDraft(SurveyDraft& draft, int mode, bool vivIroVariant) {
  SwitchModeSetup setup = draft.controls.switchMode.Apply(mode, vivIroVariant);
  draft.model.DefaultCurrentIndex = setup.tables.DefaultCurrentIndex;
  draft.controls.frequencyIndex = setup.tables.DefaultFrequencyIndex;
  if (setup.resetRemoteElectrodeCount) draft.controls.remotePairs = 0;
  draft.switchModeSetup = std::move(setup);
}

namespace {

// Judges an input text as its file is read: the marks and zeros ahead of it, a
// UTF-16 text, a line longer than any record, and at the end a text of nothing but
// blanks. The first fault stops the read where it is met: a binary file or one
// line of gigabytes costs the bytes up to the fault, not the file.
class InputTextCheck {
 public:
  explicit InputTextCheck(const std::filesystem::path& file) : file_(file) {}

  bool operator()(std::string_view soFar, std::size_t from, bool atEnd) {
    if (!started_) {
      std::string_view text = soFar;
      if (!TakeTextStart(text)) return Fault(FileProblem(FileText::CannotRead, file_, 0, FileText::Utf16Text));
      if (text.empty() && !atEnd) {
        // Zeros and marks only so far: a run longer than a line is no text's start.
        if (soFar.size() > kMaxInputLineBytes + 1) return LongerThan(soFar.size() - 1);
        return true;
      }
      started_ = true;
      textStart_ = lineStart_ = soFar.size() - text.size();
      from = textStart_;
    }
    for (std::size_t at = std::max(from, lineStart_);;) {
      const std::size_t end = soFar.find('\n', at);
      if (end == std::string_view::npos) break;
      if (Length(soFar, end) > kMaxInputLineBytes) return TooLong(Length(soFar, end));
      lineStart_ = at = end + 1;
      ++line_;
    }
    if (atEnd) {
      if (Length(soFar, soFar.size()) > kMaxInputLineBytes) return TooLong(Length(soFar, soFar.size()));
      if (soFar.find_first_not_of(std::string_view(" \t\r\n\f\v\0", 7), textStart_) == std::string_view::npos) {
        return Fault(FileProblem(FileText::CannotRead, file_, 0, FileText::EmptyFile));
      }
    } else if (soFar.size() - lineStart_ > kMaxInputLineBytes + 1) {
      // A CR may end what was read of it.
      return LongerThan(soFar.size() - lineStart_ - 1);
    }
    return true;
  }

  std::size_t TextStart() const { return textStart_; }
  const std::string& Problem() const { return problem_; }

 private:
  // The bytes of the line from lineStart_ to `end`, without a CR before its end.
  std::size_t Length(std::string_view text, std::size_t end) const {
    return end - lineStart_ - (end > lineStart_ && text[end - 1] == '\r' ? 1 : 0);
  }
  bool TooLong(std::size_t length) {
    return Fault(FileProblemWith(FileText::CannotRead, file_, line_, FileText::LineTooLong,
                                 {std::to_string(length), std::to_string(kMaxInputLineBytes)}));
  }
  bool LongerThan(std::size_t bytes) {
    return Fault(FileProblemWith(FileText::CannotRead, file_, line_, FileText::LineLongerThan,
                                 {std::to_string(bytes), std::to_string(kMaxInputLineBytes)}));
  }
  bool Fault(std::string text) {
    problem_ = std::move(text);
    return false;
  }

  const std::filesystem::path& file_;
  bool started_ = false;
  std::size_t textStart_ = 0;
  std::size_t lineStart_ = 0;
  std::size_t line_ = 1;
  std::string problem_;
};

Status CannotReadStatus(const std::filesystem::path& file, int error) {
  // One prefix: the reason alone follows the file's name.
  return Status::Error(FileTextFor(FileText::CannotRead) + file.filename().string() + ": " + SystemErrorText(error));
}

}  // namespace

namespace {

// ReadInputFile, going on after the head `readAlready` when it holds one.
Status ReadInput(const std::filesystem::path& file, std::string& bytes, std::string* readAlready) {
  FileAction action = FileAction::Read;
  int error = 0;
  InputTextCheck check(file);
  std::string read;
  if (!ReadWholeFile(file, read, action, error, std::ref(check), readAlready)) {
    if (!check.Problem().empty()) return Status::Error(check.Problem());
    return CannotReadStatus(file, error);
  }
  read.erase(0, check.TextStart());
  bytes = std::move(read);
  return Status::Ok();
}

// The head of `file` as read (`raw`) and where the whole lines of its text lie in it.
Status ReadInputHead(const std::filesystem::path& file, std::string& raw, std::size_t& from, std::size_t& to,
                     bool& whole) {
  FileAction action = FileAction::Read;
  int error = 0;
  if (!ReadFileHead(file, kReadHeadBytes + 1, raw, action, error)) return CannotReadStatus(file, error);
  whole = raw.size() <= kReadHeadBytes;
  InputTextCheck check(file);
  if (!check(raw, 0, whole)) return Status::Error(check.Problem());
  from = check.TextStart();
  // Whole lines only: the last one read may go on.
  to = whole ? raw.size() : raw.rfind('\n') + 1;
  return Status::Ok();
}

}  // namespace

Status ReadInputFile(const std::filesystem::path& file, std::string& bytes) {
  return ReadInput(file, bytes, nullptr);
}

Status ReadCallFile(ReaderCall& call, std::string_view& text) {
  if (call.readProblem) return Status::Error(*call.readProblem);
  if (!call.text) {
    std::string bytes;
    // The head a reader looked at is read no second time.
    Status s = ReadInput(call.file, bytes, call.head ? &*call.head : nullptr);
    call.head.reset();
    if (!s) {
      call.readProblem = s.message();
      return s;
    }
    call.text = std::move(bytes);
  }
  text = *call.text;
  return Status::Ok();
}

Status ReadCallHead(ReaderCall& call, std::string_view& head, bool& whole) {
  if (call.readProblem) return Status::Error(*call.readProblem);
  if (!call.text && !call.head) {
    std::string raw;
    bool all = false;
    if (Status s = ReadInputHead(call.file, raw, call.headFrom, call.headTo, all); !s) {
      call.readProblem = s.message();
      return s;
    }
    if (all) {
      // A short file is read once.
      raw.erase(0, call.headFrom);
      call.text = std::move(raw);
    } else {
      call.head = std::move(raw);
    }
  }
  whole = call.text.has_value();
  head = whole ? std::string_view(*call.text)
               : std::string_view(*call.head).substr(call.headFrom, call.headTo - call.headFrom);
  return Status::Ok();
}

void ReleaseCallText(ReaderCall& call) {
  call.text.reset();
  call.head.reset();
}

Status TakeTextBytes(std::string_view& bytes, const std::filesystem::path& file) {
  if (!TakeTextStart(bytes)) {
    return Status::Error(FileProblem(FileText::CannotRead, file, 0, FileText::Utf16Text));
  }
  return Status::Ok();
}

Status WriteWorkFile(const FileSettings& settings, std::string_view name, std::string_view bytes,
                     std::filesystem::path& path) {
  std::error_code ec;
  if (!settings.workFolder.empty()) std::filesystem::create_directories(settings.workFolder, ec);
  path = settings.workFolder / std::filesystem::path(std::string(name));
  // A scratch file: whole or not at all, but not worth a wait for the disk.
  return WriteFileAtomic(path, bytes, Durability::Scratch);
}

std::string FileCaption(int switchMode, bool vivIroVariant, const std::filesystem::path& file) {
  std::string prefix;
  switch (switchMode) {
    case kSwitchRudMn:
    case kSwitchRudAbmn:
      prefix = "Brelvane-TARV - ";
      break;
    case kSwitchZude64:
      prefix = "COM-TARV - ";
      break;
    default:
      prefix = vivIroVariant ? "SGD-TARV - " : "TarvProtocol - ";
      break;
  }
  return prefix + file.filename().string();
}

void SetElectrodeCountBoxes(const elecarray& electrodes, FileControls& controls) {
  const CableCountBoxes boxes = CountBoxesOf(electrodes);
  controls.electrodeCount = boxes.electrodeCount;
  controls.remotePairs = boxes.remotePairs;
}

}  // namespace tarv

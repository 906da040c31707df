/*
 * Moves a file's text into the open survey in two stages: bytes are read and checked into a
 * ReaderCall, and a SurveyDraft copied from the open survey is exchanged with it once a reader has
 * filled the draft. Both ways of reading, whole or head first, run a TextFileCheck, so a fault
 * gives the same message by either. The call keeps the head, the text or the reason for failure,
 * and later readers get views into those strings. Such a view lasts only until its string is
 * reset.
 */
#include "files/file_context.h"

#include <algorithm>
#include <system_error>

#include "files/file_texts.h"
#include "model/cable.h"
#include "platform/file_io.h"
#include "platform/system_errors.h"
#include "platform/text_lines.h"

namespace tarv {

// Copied field by field, so a field of SurveyModel not named here starts at its default in the
// draft. A new field that a reader must find or keep needs a line here, and one in CommitDraft to
// reach the model.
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
  // Exchanged, not moved: the draft keeps what the model held, for a caller that
  // gives it back.
  SurveyModel& d = draft.model;
  using std::swap;
  // ViewMode, SelectedAbPair, HighlightMode and WatchedColumns are in StartDraft but not exchanged
  // here: the model keeps its own, whatever a reader sets in the draft.
  swap(model.TopoHeader, d.TopoHeader);
  swap(model.TopoExtraLine, d.TopoExtraLine);
  swap(model.Electrodes, d.Electrodes);
  swap(model.Measurements, d.Measurements);
  swap(model.Profiles, d.Profiles);
  swap(model.DisplayParameter, d.DisplayParameter);
  swap(model.GraphGrouping, d.GraphGrouping);
  swap(model.Spacings, d.Spacings);
  swap(model.MnPairs, d.MnPairs);
  swap(model.AbPairs, d.AbPairs);
  swap(model.PseudoSectionDirty, d.PseudoSectionDirty);
  // Set after the exchange, so the draft takes the model's former flag while the model is marked
  // dirty whatever the reader left in the draft.
  model.PseudoSectionDirty = true;
  swap(model.RegroupPending, d.RegroupPending);
  swap(model.DefaultCurrentIndex, d.DefaultCurrentIndex);
  swap(model.IPWindows, d.IPWindows);
  swap(model.MnClasses, d.MnClasses);
  d.DecayRow = model.DecayRow;
  // The decay window must not point past the new table.
  if (model.DecayRow >= static_cast<int>(model.Measurements.size())) model.DecayRow = -1;
  swap(controls, draft.controls);
}

// Remote pairs change only when the setup asks for a reset; the current and frequency defaults are
// overwritten each time, so a reader with values of its own sets them after this call.
void ApplySwitchModeInDraft(SurveyDraft& draft, int mode, bool vivIroVariant) {
  SwitchModeSetup setup = draft.controls.switchMode.Apply(mode, vivIroVariant);
  draft.model.DefaultCurrentIndex = setup.tables.DefaultCurrentIndex;
  draft.controls.frequencyIndex = setup.tables.DefaultFrequencyIndex;
  if (setup.resetRemoteElectrodeCount) draft.controls.remotePairs = 0;
  // Moved last, because the lines above still read the setup.
  draft.switchModeSetup = std::move(setup);
}

namespace {

// What ReadInputFile says of the fault TextFileCheck found.
std::string FaultText(const TextFileCheck& check, const std::filesystem::path& file) {
  switch (check.fault()) {
    case TextFileCheck::Fault::Utf16:
      return FileProblem(FileText::CannotRead, file, 0, FileText::Utf16Text);
    case TextFileCheck::Fault::Empty:
      return FileProblem(FileText::CannotRead, file, 0, FileText::EmptyFile);
    case TextFileCheck::Fault::Zeros:
      return FileProblemWith(FileText::CannotRead, file, 0, FileText::ZeroBytesOnly, {std::to_string(check.length())});
    case TextFileCheck::Fault::LongLine:
      // Both wordings get the same two numbers, the length counted and the limit of 64 * 1024 =
      // 65536 bytes; endRead() only picks between them.
      return FileProblemWith(FileText::CannotRead, file, check.line(),
                             check.endRead() ? FileText::LineTooLong : FileText::LineLongerThan,
                             {std::to_string(check.length()), std::to_string(kMaxInputLineBytes)});
    case TextFileCheck::Fault::None:
      break;
  }
  return {};
}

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
  TextFileCheck check(kMaxInputLineBytes);
  std::string read;
  // Passed by std::ref so that the fault and the text start are found in this very object
  // afterwards; a copy would keep them to itself.
  if (!ReadWholeFile(file, read, action, error, std::ref(check), readAlready)) {
    // The check's fault goes first: a read stopped by it has a more telling reason than the system
    // error. `bytes` is untouched on either failure.
    if (check.fault() != TextFileCheck::Fault::None) return Status::Error(FaultText(check, file));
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
  // One byte more than the head tells a file that ends there from one that goes on: exactly
  // kReadHeadBytes bytes is whole, kReadHeadBytes + 1 is not.
  if (!ReadFileHead(file, kReadHeadBytes + 1, raw, action, error)) return CannotReadStatus(file, error);
  whole = raw.size() <= kReadHeadBytes;
  TextFileCheck check(kMaxInputLineBytes);
  if (!check(raw, 0, whole)) return Status::Error(FaultText(check, file));
  from = check.TextStart();
  // Whole lines only: the last one read may go on.
  to = whole ? raw.size() : raw.rfind('\n') + 1;
  return Status::Ok();
}

}  // namespace

Status ReadInputFile(const std::filesystem::path& file, std::string& bytes) {
  return ReadInput(file, bytes, nullptr);
}

// A whole short file never reaches `look`, so the caller must judge its text itself.
Status ReadInputFileLooked(const std::filesystem::path& file, std::string& bytes, const HeadLook& look) {
  std::string raw;
  std::size_t from = 0, to = 0;
  bool whole = false;
  if (Status s = ReadInputHead(file, raw, from, to, whole); !s) return s;
  if (whole) {
    raw.erase(0, from);
    bytes = std::move(raw);
    return Status::Ok();
  }
  if (Status s = look(std::string_view(raw).substr(from, to - from)); !s) return s;
  return ReadInput(file, bytes, &raw);
}

// Only the view is shortened, the bytes under it stay; on refusal the view is left as it came.
Status TakeTextBytes(std::string_view& bytes, const std::filesystem::path& file) {
  TextFileCheck check(kMaxInputLineBytes);
  if (!check(bytes, 0, true)) return Status::Error(FaultText(check, file));
  bytes.remove_prefix(check.TextStart());
  return Status::Ok();
}

Status ReadCallFile(ReaderCall& call, std::string_view& text) {
  if (call.readProblem) return Status::Error(*call.readProblem);
  if (!call.text) {
    // Read into a local string, so that call.text stays empty when the read fails.
    std::string bytes;
    // The head a reader looked at is read no second time.
    Status s = ReadInput(call.file, bytes, call.head ? &*call.head : nullptr);
    // Dropped on success and failure alike, which ends any view ReadCallHead gave out: a caller
    // still needing a line of the head takes it again from the text.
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

// `whole` is true for a long file too once an earlier reader has read it all; `head` is then the
// full text.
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

Status ReadCallFileLooked(ReaderCall& call, std::string_view& text, const HeadLook& look) {
  std::string_view head;
  bool whole = false;
  if (Status s = ReadCallHead(call, head, whole); !s) return s;
  if (!whole) {
    if (Status s = look(head); !s) return s;
  }
  return ReadCallFile(call, text);
}

// Views into the text or head end here. A kept readProblem stays, while a later ReadCallFile would
// read the file again.
void ReleaseCallText(ReaderCall& call) {
  call.text.reset();
  call.head.reset();
}

Status WriteWorkFile(const FileSettings& settings, std::string_view name, std::string_view bytes,
                     std::filesystem::path& path) {
  std::error_code ec;
  // The error code is not looked at, since a missing folder shows in the status of the write
  // below. An empty work folder leaves the bare name, relative to the current directory.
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

// Overwrites remotePairs, which ApplySwitchModeInDraft may zero, so the counts hold only when this
// runs after it.
void SetElectrodeCountBoxes(const elecarray& electrodes, FileControls& controls) {
  const CableCountBoxes boxes = CountBoxesOf(electrodes);
  controls.electrodeCount = boxes.electrodeCount;
  controls.remotePairs = boxes.remotePairs;
}

}  // namespace tarv

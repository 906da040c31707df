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
  // Exchanged, not moved: the draft keeps what the model held, for a caller that
  // gives it back.
  SurveyModel& d = draft.model;
  using std::swap;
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

void ApplySwitchModeInDraft(SurveyDraft& draft, int mode, bool vivIroVariant) {
  SwitchModeSetup setup = draft.controls.switchMode.Apply(mode, vivIroVariant);
  draft.model.DefaultCurrentIndex = setup.tables.DefaultCurrentIndex;
  draft.controls.frequencyIndex = setup.tables.DefaultFrequencyIndex;
  if (setup.resetRemoteElectrodeCount) draft.controls.remotePairs = 0;
  draft.switchModeSetup = std::move(setup);
}

Status ReadInputFile(const std::filesystem::path& file, std::string& bytes) {
  FileAction action = FileAction::Read;
  int error = 0;
  if (!ReadWholeFile(file, bytes, action, error)) {
    // One prefix: the reason alone follows the file's name.
    return Status::Error(FileTextFor(FileText::CannotRead) + file.filename().string() + ": " +
                         SystemErrorText(error));
  }
  std::string_view text = bytes;
  if (Status t = TakeTextBytes(text, file); !t) return t;
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end - at > kMaxInputLineBytes) {
      const std::size_t length = end - at - (end > at && text[end - 1] == '\r' ? 1 : 0);
      if (length > kMaxInputLineBytes) {
        return Status::Error(FileProblemWith(FileText::CannotRead, file, line, FileText::LineTooLong,
                                             {std::to_string(length), std::to_string(kMaxInputLineBytes)}));
      }
    }
    at = end + 1;
  }
  bytes.erase(0, bytes.size() - text.size());
  return Status::Ok();
}

Status ReadCallFile(ReaderCall& call, std::string_view& text) {
  if (call.readProblem) return Status::Error(*call.readProblem);
  if (!call.text) {
    std::string bytes;
    if (Status s = ReadInputFile(call.file, bytes); !s) {
      call.readProblem = s.message();
      return s;
    }
    call.text = std::move(bytes);
  }
  text = *call.text;
  return Status::Ok();
}

void ReleaseCallText(ReaderCall& call) { call.text.reset(); }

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

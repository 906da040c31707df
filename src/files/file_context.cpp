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

#include "files/rud_link_commands.h"

#include <cctype>
#include <exception>
#include <optional>
#include <string>

#include "files/column_text.h"
#include "files/file_kinds.h"
#include "files/file_texts.h"
#include "files/rud_data_import.h"
#include "files/switch_protocol_files.h"
#include "instruments/era_exchange.h"
#include "instruments/era_record.h"
#include "instruments/switch_modes.h"
#include "instruments/zude64_handover.h"
#include "model/messages.h"
#include "platform/file_io.h"
#include "platform/ini_document.h"

namespace tarv {
namespace {

constexpr int kSaveFilterSwi = 3;
constexpr int kSaveFilterRudProtocol = 4;

ReadResult RunImport(ReaderCall& call, MeasurementSetWindow& window, MeasurementSetChooser& chooser,
                     bool rud) {
  // ZIRE-24 records complete the rows there are: without any, the file is not read.
  if (!rud && call.current.Measurements.empty()) {
    return ReadResult::Failed(FileTextWith(FileText::Zire24NoRows, {call.file.filename().string()}));
  }
  // A file whose first line is not the one its import starts with is not read whole.
  std::string_view bytes;
  const Status read = ReadCallFileLooked(call, bytes, [&call, rud](std::string_view head) {
    const std::optional<std::string> refusal = rud ? EraDataRefusal(head, call.file) : Meri24Refusal(head, call.file);
    return refusal ? Status::Error(*refusal) : Status::Ok();
  });
  if (!read) return ReadResult::Failed(read.message());
  SurveyDraft& d = call.draft;
  // Add mode completes the open rows; the new-set mode replaces them.
  d.model.Measurements = call.current.Measurements;
  DataImportSettings settings;
  settings.tables = d.controls.switchMode.Tables();
  settings.limits = call.settings.remeasureLimits;
  settings.spacingText = d.controls.spacingText;
  settings.firstCurrentElectrode = d.controls.firstCurrentElectrode;
  DataImportCall import{bytes,  call.file.filename().string(), d.model, settings, window, chooser,
                        call.prompt, call.newDataSet, {}};
  import.kept = FileTextWith(call.downloaded ? FileText::RecordsKeptDownloaded : FileText::RecordsKeptInFile,
                             {call.file.string()});
  if (rud) {
    import.loadColumnText = [&call](std::string_view text) -> Status {
      std::filesystem::path path;
      if (Status st = WriteWorkFile(call.settings, "temp.tmp", text, path); !st) return st;
      // The positions are the switch's numbers times the spacing: the electrodes
      // keep those numbers, as a protocol read from the switch's file does, so that
      // a protocol written from the data switches the electrodes measured.
      ColumnTextOptions options;
      options.labelsFromSpacing = true;
      // The text just written is read from memory, not from the file again.
      const ReadResult r = LoadColumnTextBytes(call, text, path, options);
      return r.loaded() ? Status::Ok() : Status::Error(r.message);
    };
  }
  const DataImportResult r = rud ? ImportEraData(import) : ImportMeri24Data(import);
  switch (r.status) {
    case DataImportStatus::Imported:
      d.controls.locked = true;
      return ReadResult::Loaded();
    case DataImportStatus::Failed:
      return ReadResult::Failed(r.message);
    case DataImportStatus::Nothing:
    case DataImportStatus::Declined:
      break;
  }
  return ReadResult::Failed({});  // the user cancelled or said No: nothing to show
}

ReadResult WithOwnWindow(ReaderCall& call, bool rud) {
  MeasurementSetWindow window;
  window.FormCreate(
      MakeSwitchModeSetup(call.draft.controls.switchMode.Mode(), call.settings.vivIroVariant));
  PreselectedSetChooser chooser;
  return RunImport(call, window, chooser, rud);
}

bool RudMode(int mode) { return mode == kSwitchRudMn || mode == kSwitchRudAbmn; }

const WriterTable& Writers(const FileContext& ctx) {
  return ctx.writers != nullptr ? *ctx.writers : DefaultWriterTable();
}

// Writes the survey with the writer of a save filter; a failure has been shown.
bool WriteWith(FileContext& ctx, int saveFilter, const std::filesystem::path& file) {
  const WriterEntry* entry = Writers(ctx).ForFilter(saveFilter);
  if (entry == nullptr || !entry->write) {
    ctx.prompt.Error(FileProblem(FileText::CannotWrite, file, 0, FileText::NoWriter));
    return false;
  }
  // What the writer says on the way to the switch is why nothing goes there.
  FailurePrompt prompt(ctx.prompt);
  WriterCall call{file, ctx.model, ctx.controls, prompt, ctx.settings};
  return entry->write(call).done;
}

}  // namespace

ReaderFunction MakeRudDataReader(MeasurementSetWindow& window, MeasurementSetChooser& chooser) {
  return [&window, &chooser](ReaderCall& call) { return RunImport(call, window, chooser, true); };
}

ReaderFunction MakeZire24DataReader(MeasurementSetWindow& window, MeasurementSetChooser& chooser) {
  return [&window, &chooser](ReaderCall& call) { return RunImport(call, window, chooser, false); };
}

ReadResult ReadRudDataFile(ReaderCall& call) { return WithOwnWindow(call, true); }
ReadResult ReadZire24DataFile(ReaderCall& call) { return WithOwnWindow(call, false); }

namespace {

// A name that, without its folder and its ".txt", holds nothing but blanks.
bool BlankProtocolName(const std::string& name) {
  std::string base = std::filesystem::path(name).filename().string();
  if (base.size() >= 4) {
    std::string tail = base.substr(base.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".txt") base.resize(base.size() - 4);
  }
  return base.find_first_not_of(" \t") == std::string::npos;
}

// The download's records are in `file`, but the switch that sent them is none the
// import knows.
std::string UnknownSwitchText(std::string_view id, std::size_t records, const std::filesystem::path& file) {
  // The switch pads its identification with blanks: they are no part of the name.
  const std::string_view trimmed = TrimIniBlanks(id);
  const std::string quoted = "\"" + QuotedFileText(trimmed) + "\"";
  const std::string n = std::to_string(records);
  if (MessageLanguage() == kLanguageEnglish) {
    return "The switch's identification " + quoted +
           " is unknown (it holds neither \"era\" nor \"brelvane\"): nothing was imported. The " + n +
           (records == 1 ? " downloaded record is kept in the file " : " downloaded records are kept in the file ") +
           file.string() + ".";
  }
  return "Идентификация коммутатора " + quoted +
         " неизвестна (в ней нет ни \"era\", ни \"brelvane\"): ничего не импортировано. Выгруженные "
         "измерения (" + n + ") сохранены в файле " + file.string() + ".";
}

}  // namespace

std::unique_ptr<EraUploadJob> StartProtocolUpload(FileContext& ctx, const SwitchLinkPlace& place,
                                                  ProgramStarter& starter) {
  const int mode = ctx.controls.switchMode.Mode();
  if (ctx.model.Measurements.empty() || mode == kSwitchUniversal) return nullptr;
  ctx.controls.locked = true;
  if (mode == kSwitchZude64) {
    Zude64HandOver handOver{place.programFolder, place.programFolder / kLoaderProgramName, place.port};
    const SwiProtocolWriter writeSwi = [&ctx](const std::filesystem::path& file) {
      // The writer shows its own failure.
      return WriteWith(ctx, kSaveFilterSwi, file) ? Status::Ok() : Status::Error({});
    };
    HandOverToZude64(handOver, writeSwi, starter, ctx.prompt);
    return nullptr;
  }
  // A blank name would write a file named ".txt" and send the switch a nameless
  // protocol: the default name takes its place, and the box shows it.
  if (BlankProtocolName(ctx.controls.protocolName)) {
    ctx.controls.protocolName = DefaultProtocolName(ctx.model.Electrodes, mode) + ".txt";
  }
  // Only the name's last part: a typed folder must not send the file out of the
  // program's folder.
  const std::filesystem::path file =
      place.programFolder /
      std::filesystem::path(ctx.controls.protocolName).filename().replace_extension(".txt");
  // An upload that would be refused leaves the protocol file beside the program as
  // it was: the refusal is known before anything is written.
  {
    std::string text;
    if (FormatEraProtocol(ctx.model, mode, ctx.controls.firstCurrentElectrode, text).ok()) {
      if (std::string refusal = EraUploadRefusal(ReadEraUploadRows(text)); !refusal.empty()) {
        ctx.prompt.Error(refusal);
        return nullptr;
      }
    }
  }
  // A file of that name beside the program that holds no switch protocol (an
  // instrument's export kept there, whose name the protocol's took) is replaced only
  // when the user says so; an earlier protocol is the upload's own.
  if (std::error_code ec; std::filesystem::is_regular_file(file, ec) &&
                          TellFileContent(file).kind != FileKind::RudProtocol) {
    const std::vector<FileFilter> filters = ParseFileFilter(SaveFilterText());
    const std::string kind = filters.size() >= static_cast<std::size_t>(kSaveFilterRudProtocol)
                                 ? filters[kSaveFilterRudProtocol - 1].Description
                                 : std::string();
    if (!ctx.prompt.YesNoKeepByDefault(ExistingFileQuestion(file.string(), kind))) return nullptr;
  }
  if (!WriteWith(ctx, kSaveFilterRudProtocol, file)) return nullptr;
  std::string bytes;
  if (Status st = ReadInputFile(file, bytes); !st) {
    ctx.prompt.Error(st.message());
    return nullptr;
  }
  return std::make_unique<EraUploadJob>(place.opener, place.port, ctx.controls.protocolName,
                                        ReadEraUploadRows(bytes), ctx.prompt, place.options);
}

std::unique_ptr<EraDownloadJob> StartDataDownload(FileContext& ctx, const SwitchLinkPlace& place,
                                                  const std::tm& now) {
  if (!RudMode(ctx.controls.switchMode.Mode())) return nullptr;
  const FileControls& c = ctx.controls;
  // Records that the survey's cable and the mode's currents rule out stop the download.
  EraRecordLimits limits = EraLimitsOfSurvey(
      ctx.model.Electrodes, c.electrodeCount, c.remotePairs,
      c.switchMode.Mode() == kSwitchRudAbmn ? c.firstCurrentElectrode : 0,
      c.switchMode.Tables().CurrentList);
  // Into an empty table the records make a new line numbered as the switch numbers
  // it, which may start anywhere (a roll-along line): any number the record's
  // fields hold (A and B: nine bits, signed) is on its cable.
  if (ctx.model.Measurements.empty()) {
    limits.lowestElectrode = -256;
    limits.highestElectrode = 255;
  }
  return std::make_unique<EraDownloadJob>(place.opener, place.port,
                                          place.programFolder / EraDataFileName(now), now,
                                          ctx.prompt, place.options, std::move(limits));
}

FileCommandResult FinishDataDownload(FileContext& ctx, const EraDownloadJob& job) {
  FileCommandResult result;
  if (job.state() != EraJobState::Done) return result;
  // The import takes only a switch it knows by its identification; any other
  // would be passed over without a word after "downloaded successfully".
  if (!IsEraDataIdentification(job.EraDeviceId())) {
    result.message = UnknownSwitchText(job.EraDeviceId(), job.progress().done, job.file());
    ctx.prompt.Error(result.message);
    return result;
  }
  const ReaderTable& table = ctx.readers != nullptr ? *ctx.readers : DefaultReaderTable();
  SurveyDraft d = StartDraft(ctx.model, ctx.controls, false);
  ReaderCall call{job.file(), d, ctx.model, ctx.prompt, ctx.settings};
  call.newDataSet = ctx.model.Measurements.empty();
  call.downloaded = true;
  ReadResult r = ReadResult::Failed({});
  try {
    r = table.rudData ? table.rudData(call) : ReadRudDataFile(call);
  } catch (const std::exception& e) {
    r = ReadResult::Failed(ReadExceptionProblem(job.file(), e));
  }
  if (!r.loaded()) {
    result.message = r.message;
    if (!r.message.empty()) ctx.prompt.Error(r.message);
    return result;
  }
  CommitDraft(std::move(d), ctx.model, ctx.controls);
  result.done = true;
  result.changes = call.newDataSet ? Change::Electrodes | Change::Profiles | Change::RowSet
                                   : ModelChanges(Change::RowValues);
  return result;
}

}  // namespace tarv

#include "files/open_save.h"

#include <exception>

#include "files/column_text.h"
#include "files/csv_import.h"
#include "files/file_kinds.h"
#include "files/file_texts.h"
#include "files/instrument_text_import.h"
#include "files/inversion_export.h"
#include "files/ip2d_import.h"
#include "files/ip1d_export.h"
#include "files/load_steps.h"
#include "files/project_file.h"
#include "files/res2dinv_import.h"
#include "files/rud_link_commands.h"
#include "files/switch_protocol_files.h"
#include "model/classify.h"
#include "model/messages.h"
#include "model/profiles.h"
#include "model/undo_history.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"

namespace tarv {
namespace {

constexpr int kUniversalFilterOfRud = 5;
constexpr int kUniversalFilterOfZude64 = 4;
constexpr int kUniversalFilterOfUniversal = 2;

ReadResult Run(const ReaderFunction& read, ReaderCall& call) {
  if (!read) {
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, call.file, 0, FileText::UnknownFormat));
  }
  try {
    return read(call);
  } catch (const std::exception& e) {
    // The draft is dropped: whatever the reader got to stays out of the survey.
    return ReadResult::Failed(ReadExceptionProblem(call.file, e));
  }
}

ReadResult ReadByExtension(const ReaderTable& table, ReaderCall& call) {
  const std::string ext = LowerExtension(call.file);
  for (const ExtensionRule& rule : table.byExtension) {
    if (rule.extension != ext) continue;
    if (rule.surveyType) call.draft.controls.surveyType = *rule.surveyType;
    if (rule.chain.empty()) continue;
    for (const ChainStep& step : rule.chain) {
      if (step.selectUniversalMode) {
        ApplySwitchModeInDraft(call.draft, kSwitchUniversal, call.settings.vivIroVariant);
      }
      if (!step.read) continue;  // not available: declines
      ReadResult r = Run(step.read, call);
      if (r.status != ReadStatus::NotThisFormat) return r;
    }
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, call.file, 0, FileText::UnknownFormat));
  }
  return Run(table.columnText, call);
}

bool AnyRowHas(const MeasurementTable& rows, int column) {
  for (const MeasurementRow& r : rows) {
    if (r[column] != MissingValue) return true;
  }
  return false;
}

}  // namespace

ChainStep* ReaderTable::Step(std::string_view extension, std::string_view name) {
  for (ExtensionRule& rule : byExtension) {
    if (rule.extension != extension) continue;
    for (ChainStep& step : rule.chain) {
      if (step.name == name) return &step;
    }
  }
  return nullptr;
}

const ReaderTable& DefaultReaderTable() {
  static const ReaderTable table = [] {
    ReaderTable t;
    t.project = LoadProject;
    t.columnText = ReadColumnTextFile;
    t.rudData = ReadRudDataFile;
    t.rudProtocol = ImportEraProtocol;
    t.swiProtocol = ImportSwiProtocol;
    t.zire24Data = ReadZire24DataFile;
    t.byExtension = {
        {".cht", 2, {}},
        {".q2d", 0, {}},
        {".q3d", 1, {}},
        {".csv", 0, {{"csv", ImportCsv, true}, {"syscal", ImportSyscalTxt, false}}},
        {".txt", 0, {{"abem", ImportAbemTxt, false}, {"syscal", ImportSyscalTxt, true}}},
        {".dat", 0, {{"ip-time-window", ImportTqipDat, false}, {"res2dinv", ImportRes2dInvDat, false}}},
        // The 2-D IP file the program writes; one without its times line is column text.
        {".ip2", 0, {{"ip2d", ImportIP2d, false}, {"column text", ReadColumnTextFile, false}}},
    };
    return t;
  }();
  return table;
}

int GenericFilterIndex(int switchMode) {
  if (switchMode == kSwitchZude64) return kUniversalFilterOfZude64;
  if (switchMode == kSwitchUniversal) return kUniversalFilterOfUniversal;
  return kUniversalFilterOfRud;
}

int CarryOpenFilter(int index, int fromMode, int toMode) {
  const auto rud = [](int mode) { return mode == kSwitchRudMn || mode == kSwitchRudAbmn; };
  if (fromMode == toMode || (rud(fromMode) && rud(toMode))) return index;
  if (index == GenericFilterIndex(fromMode)) return GenericFilterIndex(toMode);
  return 1;
}

const WriterEntry* WriterTable::ForFilter(int saveFilter) const {
  for (const WriterEntry& e : entries) {
    if (e.saveFilter == saveFilter && saveFilter > 0) return &e;
  }
  return nullptr;
}

const WriterEntry* WriterTable::ForExtension(std::string_view extension) const {
  for (const WriterEntry& e : entries) {
    for (const std::string& x : e.extensions) {
      if (x == extension) return &e;
    }
  }
  return nullptr;
}

const WriterTable& DefaultWriterTable() {
  static const WriterTable table = [] {
    WriterTable t;
    t.entries = {
        {1,
         {".qkp"},
         "project",
         [](WriterCall& c) {
           return SaveProject(c.file, c.model, c.controls, c.prompt, c.settings);
         }},
        {2,
         {".q2d", ".q3d", ".cht"},
         "inversion",
         [](WriterCall& c) {
           return ExportInversionFile(c.file, c.model, c.controls.surveyType,
                                      c.controls.inversionExport, c.prompt, c.replaceAgreed);
         }},
        {3,
         {".swi"},
         "swi-protocol",
         [](WriterCall& c) {
           return SaveSwiProtocol(c.file, c.model, c.controls, c.settings, c.prompt);
         }},
        {4,
         {".txt"},
         "rud-protocol",
         [](WriterCall& c) { return SaveEraProtocol(c.file, c.model, c.controls, c.settings, c.prompt); }},
        {5,
         {".dat"},
         "res2dinv",
         [](WriterCall& c) {
           return ExportRes2dInv(c.file, c.model, c.controls.spacingText, c.prompt);
         }},
        {0,
         {".ip2"},
         "ip2d",
         [](WriterCall& c) {
           return ExportIP2d(c.file, c.model, c.controls.inversionExport, c.prompt);
         }},
        {0,
         {".qlf"},
         "ip1d",
         [](WriterCall& c) {
           // The choices the export window opens with.
           IP1dExportChoices choices;
           choices.page = DefaultIP1dPage(c.model);
           return ExportIP1d(c.file, c.model, choices, c.prompt);
         }},
    };
    return t;
  }();
  return table;
}

const std::string& OpenFilterText(int switchMode) {
  if (switchMode == kSwitchZude64) return Message(msg::FilterZude64);
  if (switchMode == kSwitchUniversal) return Message(msg::FilterUniversal);
  return Message(msg::FilterRud);
}

const std::string& SaveFilterText() {
  static const std::string texts[2] = {
      "Файл проекта|*.qkp|Файл программы Tarv|*.q2d;*.q3d;*.cht|Файл протокола COM64|*.swi|"
      "Файл протокола Brelvane|*.txt|Файл программы Res2dInv|*.dat",
      "Project file|*.qkp| Tarv file|*.q2d;*.q3d;*.cht|Protocol COM64|*.swi|"
      "Protocol Brelvane|*.txt|File Res2dInv|*.dat",
  };
  return texts[MessageLanguage() == kLanguageEnglish ? 1 : 0];
}

std::string LowerExtension(const std::filesystem::path& file) {
  return LowerCaseUtf8(file.extension().string());
}

namespace {

// OpenDataFile's steps after the reader: protocol name, displayed parameter,
// receiver classes, caption, value header, active profile, title.
void AfterLoad(const FileContext& ctx, SurveyDraft& d, const std::filesystem::path& file,
               int filter, bool defaultName, bool classify, FileCommandResult& result) {
  SurveyModel& model = d.model;
  FileControls& controls = d.controls;
  // Whole names: the list of recent files is read wherever the program runs next.
  controls.saveFolder = WholePath(file).parent_path();
  if (filter == 1) result.recentFile = WholePath(file);
  const int mode = controls.switchMode.Mode();
  if (defaultName) controls.protocolName = DefaultProtocolName(model.Electrodes, mode) + ".txt";

  // Displayed parameter: measured values are shown when there are any.
  const bool measured = HasMeasuredValues(model.Measurements);
  int& parameter = model.DisplayParameter;
  if (measured) {
    if (parameter == 3) parameter = 1;
    if ((parameter == 4 || parameter == 5) && !AnyRowHas(model.Measurements, col::Eta))
      parameter = 1;
  } else {
    parameter = 0;
  }

  ClassifyMNLengths(model);
  if (ctx.progress != nullptr) ctx.progress->Reached(model.Measurements.size(), model.Measurements.size());
  controls.caption = FileCaption(mode, ctx.settings.vivIroVariant, file);
  if (mode == kSwitchRudMn || mode == kSwitchRudAbmn) {
    controls.protocolName =
        std::filesystem::path(file.filename()).replace_extension(".txt").string();
  }
  if (measured) {
    result.valueHeaderMessage = AnyRowHas(model.Measurements, col::U) ? 5 : 4;
    if (parameter == 0) parameter = 1;
  }
  if (!model.Profiles.empty() && model.IsProfileIndex(controls.activeProfile)) {
    // Applied by the reader already when it is the first profile: nothing since has
    // changed rows or profiles.
    result.activeHasRows = d.firstProfileHasRows && controls.activeProfile == 0
                               ? *d.firstProfileHasRows
                               : ApplyActiveProfile(model, controls.activeProfile).activeHasRows;
  }
  controls.applicationTitle = "TarvProtocol -" + file.filename().string();

  if (classify && !d.rowsJudged) {
    if (ctx.progress != nullptr) ctx.progress->Reached(model.Measurements.size(), model.Measurements.size());
    ClassifyAndJudgeRows(model, ctx.settings.remeasureLimits);
  }
}

// Everything of OpenDataFile up to the commit; with `classify` (the open command)
// every row also gets its array code and re-measure flag in the draft.
FileCommandResult Open(FileContext& ctx, const std::filesystem::path& file, int filter,
                       bool classify) {
  FileCommandResult result;
  const ReaderTable& table = ctx.readers != nullptr ? *ctx.readers : DefaultReaderTable();
  const int m = ctx.controls.switchMode.Mode();
  SurveyDraft d = StartDraft(ctx.model, ctx.controls, false);
  d.model.IPWindows.clear();
  ReaderCall call{file, d, ctx.model, ctx.prompt, ctx.settings};
  call.progress = ctx.progress;

  const bool rud = m == kSwitchRudMn || m == kSwitchRudAbmn;
  bool generic = false;
  bool defaultName = true;
  bool into = false;
  ReadResult r = ReadResult::Failed(FileProblem(FileText::CannotRead, file, 0, FileText::NoReader));
  // The look for a project and the readers are under one guard: whatever the file
  // makes them run out of, the survey stays and the user reads why.
  try {
    // The dialog keeps the filter last used: a project opens as a project under any
    // filter of the mode, known by its name or its first lines. A project name with
    // other content is refused by the project reader, which says why. The look takes
    // the first lines only: a file of another kind is not read whole for it.
    const bool filterReads = filter == GenericFilterIndex(m) || (rud && filter >= 2 && filter <= 4) ||
                             (m == kSwitchZude64 && (filter == 2 || filter == 3));
    if (filter != 1 && filterReads) {
      std::string_view head;
      bool whole = false;
      if (LowerExtension(file) == ".qkp" || (ReadCallHead(call, head, whole).ok() && LooksLikeProjectText(head))) {
        filter = 1;
      }
    }
    generic = filter == GenericFilterIndex(m) && filter != 1;
    if (filter == 1) {
      r = Run(table.project, call);
    } else if (rud && filter >= 2 && filter <= 4) {
      if (filter == 3) {
        r = Run(table.rudProtocol, call);
      } else {
        call.newDataSet = filter == 4 || ctx.model.Measurements.empty();
        into = !call.newDataSet;
        r = Run(table.rudData, call);
      }
    } else if (generic) {
      r = ReadByExtension(table, call);
      d.surveyTypeApplied = true;
    } else if (m == kSwitchZude64 && filter == 2) {
      d.controls.surveyType = 0;
      r = Run(table.swiProtocol, call);
    } else if (m == kSwitchZude64 && filter == 3) {
      r = Run(table.zire24Data, call);
      defaultName = false;
      into = true;
    }
  } catch (const std::exception& e) {
    r = ReadResult::Failed(ReadExceptionProblem(file, e));
  }
  // The text goes now: the steps after the read need its memory more.
  call.text.reset();
  if (!r.loaded()) {
    // A reader that ends silently (a data import the user declined) shows nothing.
    result.message = r.message;
    if (!result.message.empty()) ctx.prompt.Message(result.message);
    return result;
  }

  // The steps after a load work on the draft too: nothing is committed when one
  // of them finds the data inconsistent.
  try {
    AfterLoad(ctx, d, file, filter, defaultName, classify, result);
  } catch (const std::exception& e) {
    result = FileCommandResult();
    result.message = ReadExceptionProblem(file, e);
    ctx.prompt.Message(result.message);
    return result;
  }

  result.switchModeSetup = d.switchModeSetup;
  result.surveyTypeApplied = d.surveyTypeApplied;
  // A reader of the extension chain that needs the universal mode changed it: the
  // mode list is the user's, so the open says why it shows another mode.
  const int read = d.controls.switchMode.Mode();
  const bool modeChanged = generic && read != m;
  CommitDraft(std::move(d), ctx.model, ctx.controls);
  result.done = true;
  result.replaced = std::make_shared<SurveyDraft>(std::move(d));
  if (modeChanged) {
    ctx.prompt.Message(FileTextWith(FileText::ModeChangedForFormat,
                                    {SwitchModeItemText(read, MessageLanguage(), ctx.settings.vivIroVariant)}));
  }
  result.changes = Change::Electrodes | Change::Profiles | Change::RowSet;
  result.intoOpenSurvey = into;
  return result;
}

}  // namespace

FileCommandResult OpenDataFile(FileContext& ctx, const std::filesystem::path& file, int filter) {
  return Open(ctx, file, filter, false);
}

FileCommandResult OpenCommand(FileContext& ctx, const std::filesystem::path& file, int filter) {
  ctx.model.RegroupPending = true;
  FileCommandResult result = Open(ctx, file, filter, true);
  if (result.done) {
    // The history before goes with the survey before, to come back with it.
    std::swap(ctx.model.History, result.replaced->model.History);
    std::swap(ctx.model.HistoryStartedAt, result.replaced->model.HistoryStartedAt);
    ClearHistory(ctx.model, HistoryStart::Open);
    result.changes |= Change::HistoryCleared;
  }
  return result;
}

std::string SuggestedSaveName(const FileContext& ctx) {
  const int mode = ctx.controls.switchMode.Mode();
  if ((mode == kSwitchRudMn || mode == kSwitchRudAbmn) &&
      ctx.controls.caption == SwitchModeCaption(mode, ctx.settings.vivIroVariant)) {
    return DefaultProtocolName(ctx.model.Electrodes, mode);
  }
  return {};
}

namespace {

FileCommandResult Write(FileContext& ctx, const WriterEntry* entry, const std::filesystem::path& file,
                        bool replaceAgreed) {
  if (entry == nullptr || !entry->write) {
    FileCommandResult result;
    result.message = FileProblem(FileText::CannotWrite, file, 0, FileText::NoWriter);
    ctx.prompt.Message(result.message);
    return result;
  }
  WriterCall call{file, ctx.model, ctx.controls, ctx.prompt, ctx.settings, replaceAgreed};
  return entry->write(call);
}

}  // namespace

FileCommandResult SaveCommand(FileContext& ctx, const std::filesystem::path& file, int filter,
                              bool replaceAgreed) {
  const WriterTable& table = ctx.writers != nullptr ? *ctx.writers : DefaultWriterTable();
  return Write(ctx, table.ForFilter(filter), file, replaceAgreed);
}

std::filesystem::path SaveCommandTarget(const std::filesystem::path& file, int filter, int surveyType) {
  std::filesystem::path target = file;
  switch (filter) {
    case 1:
      return target.replace_extension(".qkp");
    case 2:
      return InversionFileName(file, surveyType);
    case 3:
      return target.replace_extension(".swi");
    case 4:
      return target.replace_extension(".txt");
    case 5:
      return target.replace_extension(".dat");
    default:
      return target;
  }
}

FileKind SaveFilterKind(int filter) {
  switch (filter) {
    case 1:
      return FileKind::Project;
    case 2:
      return FileKind::TarvText;
    case 3:
      return FileKind::SwiProtocol;
    case 4:
      return FileKind::RudProtocol;
    case 5:
      return FileKind::Res2dInv;
    default:
      return FileKind::Unknown;
  }
}

SaveWrites SaveCommandWrites(int surveyType) {
  SaveWrites w;
  w.File = [surveyType](const std::string& chosen, int filter) {
    return SaveCommandTarget(chosen, filter, surveyType).string();
  };
  w.ProjectFilter = 1;
  w.Kind = SaveFilterKind;
  w.AsksItself = [](const std::string& file, int filter) {
    return SaveFilterKind(filter) == FileKind::TarvText && TellFileContent(file).kind == FileKind::TarvText;
  };
  return w;
}

FileCommandResult SaveByExtension(FileContext& ctx, const std::filesystem::path& file) {
  const WriterTable& table = ctx.writers != nullptr ? *ctx.writers : DefaultWriterTable();
  return Write(ctx, table.ForExtension(LowerExtension(file)), file, false);
}

}  // namespace tarv

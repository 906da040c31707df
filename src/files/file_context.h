#pragma once
// What the file commands work on besides the survey model: the main window's
// controls they read and set, the settings of the run, and the draft a reader
// fills. Nothing is lost: a reader builds a SurveyDraft, and the open survey and
// controls change only when the whole read succeeded (CommitDraft).
//
// A reader is a function of a ReaderCall. It fills call.draft and answers Loaded,
// NotThisFormat (the front reader of an extension chain declines and has changed
// nothing) or Failed with the text to show.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "instruments/switch_modes.h"
#include "model/change.h"
#include "model/protocol_checks.h"
#include "model/survey.h"
#include "platform/prompt.h"
#include "platform/status.h"
#include "processing/remeasure.h"

namespace tarv {

// The row filters of the group "Запись в файл интерпретации Tarv".
struct InversionExportChoices {
  bool skipRemeasured = false;   // CheckBox13: rows whose column 22 is not 0
  bool skipSelected = false;     // CheckBox17: rows whose column 18 is not 0
  bool shownGraphsOnly = false;  // CheckBox16: rows from the points of the shown curves
  // Graph mode: the points (x, y) of the active observed curves, in curve and
  // point order, and the displayed parameter's value of row i.
  arofcomplexM graphPoints;
  std::function<double(std::size_t)> parameterValue;
};

// Main-window controls that the file commands read and set. The window fills it
// from its controls before a command and copies it back afterwards; when a command
// returns a SwitchModeSetup, the window applies that first (it would otherwise
// reset SpinEdit13 and ComboBox5 after the command set them).
struct FileControls {
  SwitchModeState switchMode;        // ComboBox21 with the lists of the applied mode
  int frequencyIndex = 3;            // ComboBox5
  int surveyType = 0;                // ComboBox1: 0 surface 2-D .. 4 water 3-D
  std::string spacingText = "5";     // Edit1
  int electrodeCount = 24;           // SpinEdit1 (4..256)
  int remotePairs = 0;               // SpinEdit13 (0..10)
  int firstCurrentElectrode = 0;     // SpinEdit14 (0..120): channel offset of A and B in mode 1
  int activeProfile = -1;            // ComboBox8; its items are "1" .. Profiles.size()
  bool locked = false;               // SpeedButton14, the configuration lock
  std::string protocolName;          // Edit9
  std::string caption;               // window caption
  std::string applicationTitle;      // taskbar title
  std::filesystem::path saveFolder;  // SaveDialog1's initial folder
  arofdoubleM curveFactors;          // curve factors of the joint graph groupings
  InversionExportChoices inversionExport;
};

// Settings of the run.
struct FileSettings {
  std::filesystem::path workFolder;  // temporary column texts ("tmp.tmp", ...)
  bool vivIroVariant = false;
  RemeasureLimitTexts remeasureLimits;  // Edit4 .. Edit8
  ProtocolChecks protocolChecks;        // "Принцип взаимности", "MN=NM"
  bool normaliseGraphs = true;          // CheckBox20 "Нормировать"
};

// The survey a reader builds and the controls it sets.
struct SurveyDraft {
  SurveyModel model;
  FileControls controls;
  std::optional<SwitchModeSetup> switchModeSetup;  // a mode was applied
  bool surveyTypeApplied = false;                  // the survey type's change handler is to run
  // Every row's array code and re-measure flag are already those of its final
  // electrodes and values: the open command need not judge the rows again.
  bool rowsJudged = false;
  // The reader applied the first profile (SelectFirstProfile): whether it has rows.
  std::optional<bool> firstProfileHasRows;
};

// A draft holding everything of the open survey but its rows and its history;
// `withRows` copies the rows too (readers that add to the open survey).
SurveyDraft StartDraft(const SurveyModel& model, const FileControls& controls, bool withRows);

// Puts what a reader produces (electrodes, profiles, rows, IP windows, relief
// strings, display and grouping state) into the model and the controls; the draft
// is left holding what they held, so that committing it again gives the survey
// back. The undo history is left to the caller.
void CommitDraft(SurveyDraft&& draft, SurveyModel& model, FileControls& controls);

// Applies switch mode `mode` in the draft with its current and frequency lists and
// defaults (the window applies the returned setup later).
void ApplySwitchModeInDraft(SurveyDraft& draft, int mode, bool vivIroVariant);

// Told how far a long read has got, so that the window can show it and go on
// painting. It must not touch the survey: the read goes on after it returns.
class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  // `done` of `total` units of the read (rows, lines).
  virtual void Reached(std::size_t done, std::size_t total) = 0;
};

enum class ReadStatus { Loaded, NotThisFormat, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string message;  // for Failed

  static ReadResult Loaded() { return {ReadStatus::Loaded, {}}; }
  static ReadResult NotThisFormat() { return {ReadStatus::NotThisFormat, {}}; }
  static ReadResult Failed(std::string text) { return {ReadStatus::Failed, std::move(text)}; }
  bool loaded() const { return status == ReadStatus::Loaded; }
};

// The draft of an open starts with the open survey's electrodes, profiles and
// relief strings but no rows; a reader that adds to the open rows copies them from
// `current`.
struct ReaderCall {
  std::filesystem::path file;
  SurveyDraft& draft;
  const SurveyModel& current;  // the open survey, unchanged while the reader runs
  Prompt& prompt;
  const FileSettings& settings;
  bool newDataSet = false;  // RUD data import: build a new data set
  bool downloaded = false;  // RUD data import: the file a download wrote, whose records the switch keeps
  // The text of `file` once a reader has read it, for the next reader that looks at
  // it (ReadCallFile): the project look of the open, the readers of an extension
  // chain, a reader that hands the file on.
  std::optional<std::string> text = std::nullopt;
  // Why the file could not be read, once a reader tried.
  std::optional<std::string> readProblem = std::nullopt;
  // The first bytes of `file` as read for ReadCallHead while its text is not read,
  // and where the whole lines of its text lie in them.
  std::optional<std::string> head = std::nullopt;
  std::size_t headFrom = 0;
  std::size_t headTo = 0;
  LoadProgress* progress = nullptr;  // told how far the read has got; may be null
};

// The text of call.file as ReadInputFile gives it, read once for every reader of the
// call: a file is read once however many readers look at it, and a file that cannot
// be read is tried once.
Status ReadCallFile(ReaderCall& call, std::string_view& text);
// The first lines of call.file's text (those of its first kReadHeadBytes), or its
// whole text once it was read: for a reader that tells from them whether the file is
// of its kind before it is read whole. `whole` says whether `head` is all of the
// text. The faults ReadInputFile finds in them are refused alike; the head is read
// once, the whole text read on after it.
Status ReadCallHead(ReaderCall& call, std::string_view& head, bool& whole);
// A look at the first lines of a file's text (whole lines, the file going on after
// them): Ok to read it on, or why it is refused.
using HeadLook = std::function<Status(std::string_view head)>;
// ReadCallFile after `look` has judged the first lines (ReadCallHead) of a file
// longer than them: a file the look refuses is refused with its message and read no
// further. A short file is read whole at once, for its reader to judge.
Status ReadCallFileLooked(ReaderCall& call, std::string_view& text, const HeadLook& look);
// Lets the text go once a reader has taken from it all it needs and takes the file:
// the steps after the read reuse its memory instead of pages mapped afresh.
void ReleaseCallText(ReaderCall& call);

using ReaderFunction = std::function<ReadResult(ReaderCall&)>;

// Outcome of a file command. When `done` is false nothing changed; `message` then
// holds what was shown (empty when the user cancelled).
struct FileCommandResult {
  bool done = false;
  std::string message;
  ModelChanges changes;
  std::optional<SwitchModeSetup> switchModeSetup;  // apply to the window first
  bool surveyTypeApplied = false;  // run the survey type's change handler (ComboBox1Change)
  std::optional<std::filesystem::path> recentFile;  // add to the recent files
  // The file a writer wrote, under the name it gave it (its own extension put in
  // place of the one chosen): what later saves and questions name.
  std::filesystem::path written;
  int valueHeaderMessage = -1;  // protocol grid column 10 header: message 4 or 5, -1 unchanged
  // An open whose reader completed the open survey's rows (RUD data into its
  // protocol, ZIRE-24 data): an import, which only a save keeps, into the survey
  // and its project. Any other open read the survey whole from the file.
  bool intoOpenSurvey = false;
  bool activeHasRows = false;   // false: ComboBox8 is coloured blue
  // An open's survey before it (what the commit replaced, its undo history too):
  // committed again when the window cannot show the survey read, so that the open
  // leaves the survey as it was.
  std::shared_ptr<SurveyDraft> replaced;
};

// No line of a survey file is longer: a record holds at most some seventy numbers,
// and a header or comment line is no longer than a record. A longer line is no
// text of any reader, and splitting it into words would cost many times its size.
inline constexpr std::size_t kMaxInputLineBytes = 64 * 1024;

// Reads a whole input file as text; the error names the file for the user. Only a
// regular file is read; the marks and zeros ahead of the text are dropped; a UTF-16
// text, a text with a line longer than kMaxInputLineBytes and an empty text (nothing
// but blanks and line ends) are refused. A fault stops the read where it is met.
Status ReadInputFile(const std::filesystem::path& file, std::string& bytes);

// ReadInputFile after `look` has judged the first lines of a file longer than its
// first kReadHeadBytes, as ReadCallFileLooked.
Status ReadInputFileLooked(const std::filesystem::path& file, std::string& bytes, const HeadLook& look);

// The text of bytes as ReadInputFile takes a file's: `bytes` loses the marks and
// zeros ahead of the text; the texts it refuses are refused with its messages,
// naming `file`.
Status TakeTextBytes(std::string_view& bytes, const std::filesystem::path& file);

// Writes `bytes` as `name` in the work folder (created when missing), replacing an
// earlier file of that name, as a scratch file (not synced to the disk); `path`
// receives the file's path.
Status WriteWorkFile(const FileSettings& settings, std::string_view name, std::string_view bytes,
                     std::filesystem::path& path);

// The window caption after a file was opened or saved: the family prefix of the
// switch mode and the file name without its folder.
std::string FileCaption(int switchMode, bool vivIroVariant, const std::filesystem::path& file);

// Counts shown in SpinEdit1 and SpinEdit13, clamped to the boxes' ranges.
void SetElectrodeCountBoxes(const elecarray& electrodes, FileControls& controls);

}  // namespace tarv

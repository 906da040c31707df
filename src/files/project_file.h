#pragma once
// The project file (".qkp"): the whole survey as Windows-1251 text with CR LF.
//
//   [tconf <width> <centre> ...]          IP windows, long reals, only when there are any
//   <mode> <frequency> <type> <topo> <extra>   blanks inside the two strings written as "@"
//   <electrode count>, one line each: x y z mirrorZ label fileValue remote elevation
//                      extra1..extra6 #comment
//   <profile count>, two lines each: originX originY originZ startPos endPos / electrodes
//   <row count>, one line each: the 70 columns by FloatToStrDigits(v, 3, 1), "*" absent
//
// Readers parse the whole file before anything changes; what the readers recompute
// (profile origins, row geometry) is read and then replaced.
#include <filesystem>
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "model/survey.h"
#include "platform/status.h"

namespace tarv {

// Header values that live in the window's lists, not in the model.
struct ProjectHeader {
  int switchMode = 0;
  int frequencyIndex = 0;
  int surveyType = 0;
  friend bool operator==(const ProjectHeader&, const ProjectHeader&) = default;
};

// What a project file keeps before its electrodes: the IP windows and the header
// line. Two surveys with the same electrodes, profiles and rows are written alike
// exactly when these agree, so a change of any of them is a change of the survey.
struct ProjectFileHead {
  ProjectHeader header;
  arofcomplexM windows;
  std::string topoHeader;
  std::string topoExtraLine;
  friend bool operator==(const ProjectFileHead&, const ProjectFileHead&) = default;
};

ProjectFileHead ProjectFileHeadOf(const SurveyModel& model, const ProjectHeader& header);

// The file's bytes for `model`. The model is not changed (the "@" escape is made
// on a copy of the relief strings).
std::string FormatProjectFile(const SurveyModel& model, const ProjectHeader& header);

// How much of a project file a reader uses.
enum class ProjectPart {
  Whole,      // LoadProject
  ForMerge,   // AddProjectFile: electrodes, the profiles' electrodes and rows
  SecondSet,  // LoadSecondSet: electrode x and rows; profile lines skipped
};

struct ProjectFileData {
  bool hasWindows = false;
  arofcomplexM windows;               // "tconf" pairs (width, centre)
  std::string headerLine;             // as read (Windows-1251)
  elecarray electrodes;               // fields by position; chainage = x
  arpr profiles;                      // Whole: origins as stored; ForMerge: the
                                      // electrodes only
  MeasurementTable rows;              // every column as read; for Whole, the second
                                      // data set (columns 37, 38) left absent
  std::vector<std::size_t> rowLines;  // file line of each row, for messages
  // Every row's electrode columns hold -1 or an index below the number of
  // electrodes, so that no row needs the check of its indices.
  bool plainRowIndices = true;
};

// Parses the bytes; a malformed file gives an error naming the line. `file` only
// names the file in the message. `progress`, when given, is told the rows read.
Status ParseProjectFile(std::string_view bytes, ProjectPart part, const std::filesystem::path& file,
                        ProjectFileData& out, LoadProgress* progress = nullptr);

// The first lines of a project file (`head`, whole lines, the file going on after
// them) as `part` reads them: the fault ParseProjectFile would find in them, or Ok
// when they end before any.
Status LookAtProjectHead(std::string_view head, ProjectPart part, const std::filesystem::path& file);

// Whether a text starts as a project file does: the IP-window line or none, a header
// whose first three words are whole numbers (switch mode, frequency, survey type),
// the electrode count and the first electrode line of at least 7 numbers (with no
// electrodes, the profile count). No other format the program reads starts so.
bool LooksLikeProjectText(std::string_view head);
// The same for the start of a file; false when it cannot be read.
bool LooksLikeProjectFile(const std::filesystem::path& file);

// Writes the survey ("Файл проекта"): the extension becomes ".qkp", the file is
// replaced only when it was written whole, and the caption names it. A failure is
// shown through the prompt and returned.
FileCommandResult SaveProject(const std::filesystem::path& file, const SurveyModel& model,
                              FileControls& controls, Prompt& prompt, const FileSettings& settings);

// The project reader of the open command: replaces electrodes, profiles, rows, the
// IP windows (when the file has them), the switch mode (asking message 58 when the
// open survey has rows and the mode changes), frequency, survey type and relief
// strings in the draft, then recomputes origins, geometry and graph groups and
// applies the first profile.
ReadResult LoadProject(ReaderCall& call);
// The same on bytes already read (tests, fuzzing).
ReadResult LoadProjectText(ReaderCall& call, std::string_view bytes);

// "Второй сет": the U/I and chargeability of every file row become columns 37 and
// 38 of the first open row with the same electrode positions (x only, each pair in
// either order). Nothing changes when the file is malformed.
FileCommandResult LoadSecondSet(const std::filesystem::path& file, SurveyModel& model,
                                Prompt& prompt);
// The same on bytes already read; `file` names the file in messages.
FileCommandResult LoadSecondSetText(std::string_view bytes, const std::filesystem::path& file,
                                    SurveyModel& model, Prompt& prompt);

// "Добавить в проект": reads and checks the file, asks the horizontal shift (message
// 94), then appends the file's electrodes not already present at x + shift and its
// rows. A file that cannot be read or is malformed is refused before the shift is
// asked; Cancel and a shift that is no number change nothing either.
FileCommandResult AddProjectFile(const std::filesystem::path& file, SurveyModel& model,
                                 FileControls& controls, Prompt& prompt,
                                 const FileSettings& settings);
// The same on bytes already read.
FileCommandResult AddProjectFileText(std::string_view bytes, const std::filesystem::path& file,
                                     SurveyModel& model, FileControls& controls, Prompt& prompt,
                                     const FileSettings& settings);

}  // namespace tarv

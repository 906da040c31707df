#pragma once
// The main window's file commands without their dialogs: the open dispatcher that
// picks the reader by the open dialog's filter index, the switch mode and the
// file's extension, the steps after a load, and the save command's writers.
//
// Readers and writers are found in tables, so that a new format is added by
// filling a slot: an extension chain step (".txt": ABEM, then Syscal; ".dat": IP
// time-window text, then Res2dInv), a reader of a filter of the RUD or ZUDe64
// modes, or a writer of a save filter or an export extension. An empty slot is a
// reader that declines (the open reports an unknown format) or a writer that is
// not available.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_context.h"
#include "platform/file_chooser.h"

namespace tarv {

// One reader of an extension chain; a front reader answers NotThisFormat to pass
// the file on.
struct ChainStep {
  std::string name;
  ReaderFunction read;               // empty: not available, declines
  bool selectUniversalMode = false;  // switch mode 3 is applied before this step
};

// Choice by extension under the generic filter, tried in table order. An entry
// without steps only sets the survey type and the search goes on; an extension no
// entry reads is read as universal column text.
struct ExtensionRule {
  std::string extension;          // lower case, with the dot
  std::optional<int> surveyType;  // set before reading
  std::vector<ChainStep> chain;
};

struct ReaderTable {
  ReaderFunction project;     // filter 1 in every mode
  ReaderFunction columnText;  // extensions no rule reads
  std::vector<ExtensionRule> byExtension;
  // RUD modes (0, 1): filter 2 and 4 data (new data set: 2 when the table is
  // empty, 4 always), filter 3 protocol.
  ReaderFunction rudData;
  ReaderFunction rudProtocol;
  // ZUDe64 mode (2): filter 2 protocol (survey type 0 first), filter 3 ZIRE-24 data.
  ReaderFunction swiProtocol;
  ReaderFunction zire24Data;

  // The chain step of `name` under `extension`, or null.
  ChainStep* Step(std::string_view extension, std::string_view name);
};

// The readers built into the program.
const ReaderTable& DefaultReaderTable();

// The generic filter's index in a switch mode: 5 (RUD), 4 (ZUDe64), 2 (universal).
int GenericFilterIndex(int switchMode);

// The open dialog's filter index in mode `toMode` that stands for filter `index` of
// mode `fromMode`: the same filter where both modes have it (the project file, the
// generic filter, the RUD modes' common list), else the project file.
int CarryOpenFilter(int index, int fromMode, int toMode);

struct WriterCall {
  std::filesystem::path file;
  SurveyModel& model;
  FileControls& controls;
  Prompt& prompt;
  const FileSettings& settings;
  // The user has agreed to replace the existing file (the save dialog asked): a
  // writer that would ask about an existing file of its own replaces it unasked.
  bool replaceAgreed = false;
};
using WriterFunction = std::function<FileCommandResult(WriterCall&)>;

struct WriterEntry {
  int saveFilter = 0;                   // index in the save dialog, 0 when it is not offered there
  std::vector<std::string> extensions;  // lower case, with the dot
  std::string name;
  WriterFunction write;  // empty: not available
};

struct WriterTable {
  std::vector<WriterEntry> entries;
  const WriterEntry* ForFilter(int saveFilter) const;
  const WriterEntry* ForExtension(std::string_view extension) const;
};

const WriterTable& DefaultWriterTable();

// Everything a file command works on.
struct FileContext {
  SurveyModel& model;
  FileControls& controls;
  Prompt& prompt;
  const FileSettings& settings;
  const ReaderTable* readers = nullptr;  // null: DefaultReaderTable()
  const WriterTable* writers = nullptr;  // null: DefaultWriterTable()
  LoadProgress* progress = nullptr;      // told how far a read has got; may be null
};

// The open dialog's filter text in the switch mode (message 6, 7 or 8).
const std::string& OpenFilterText(int switchMode);
// The save dialog's fixed filter text, current language.
const std::string& SaveFilterText();

// OpenDataFile: reads `file` with the reader of filter index `filter` (1-based, as
// in the dialog) in the current switch mode and refreshes the window state: caption,
// protocol name, displayed parameter, receiver classes, the active profile. A reader
// that fails or finds nothing shows why and changes nothing at all. A project (named
// ".qkp", or starting as one does) is read as a project under every filter that
// names a reader, as under filter 1.
FileCommandResult OpenDataFile(FileContext& ctx, const std::filesystem::path& file, int filter);

// The open command after its dialog was confirmed: OpenDataFile, then, when it
// loaded, the undo history is cleared and every row gets its array code and its
// re-measure flag. A failed open leaves the history as it was.
FileCommandResult OpenCommand(FileContext& ctx, const std::filesystem::path& file, int filter);

// The save dialog's default file name: the default protocol name in the RUD modes
// while the caption is the bare "Brelvane-TARV"; empty otherwise.
std::string SuggestedSaveName(const FileContext& ctx);

// The save command after its dialog: the writer of save filter `filter`;
// `replaceAgreed`: the dialog's ReplaceAgreed, the user's Yes to replacing the file.
FileCommandResult SaveCommand(FileContext& ctx, const std::filesystem::path& file, int filter,
                              bool replaceAgreed = false);
// The file the writer of save filter `filter` writes for the name `file`: its own
// extension in place of the one typed (the inversion file's by `surveyType`); the
// name itself under a filter without a writer.
std::filesystem::path SaveCommandTarget(const std::filesystem::path& file, int filter, int surveyType);

// The kind of file the writer of save filter `filter` writes (Unknown: none).
FileKind SaveFilterKind(int filter);
// The save dialog's rule for its filters: the file each writes for the name chosen
// (by `surveyType` for the inversion file), the project under the first, the kind
// each writes; the inversion file's writer asks itself before it replaces one of
// its kind (append or replace), so only a file of another kind is asked about, and
// after the Yes to that question the writer replaces it without its own.
SaveWrites SaveCommandWrites(int surveyType);

// The writer chosen by the extension of `file` (".qkp" and the export extensions).
FileCommandResult SaveByExtension(FileContext& ctx, const std::filesystem::path& file);

// The lower-cased extension of a file name, with its dot ("" when there is none).
std::string LowerExtension(const std::filesystem::path& file);

}  // namespace tarv

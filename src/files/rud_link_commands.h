#pragma once
// The RUD and ZIRE-24 data imports as readers of the open dispatch, and the
// toolbar commands of the switch link without their window: "Загрузить протокол"
// (SpeedButton8) and "Загрузить измерения" (SpeedButton25). The exchanges are
// jobs that the window steps from a timer; the commands start them and finish them.
#include <ctime>
#include <filesystem>
#include <memory>

#include "files/file_context.h"
#include "files/open_save.h"
#include "instruments/era_exchange.h"
#include "instruments/measurement_set_window.h"
#include "platform/process_start.h"

namespace tarv {

// Readers of the dispatch's RUD-data and ZIRE-24 slots that show `window` through
// `chooser` (the program's one measurement-set window).
ReaderFunction MakeRudDataReader(MeasurementSetWindow& window, MeasurementSetChooser& chooser);
ReaderFunction MakeZire24DataReader(MeasurementSetWindow& window, MeasurementSetChooser& chooser);

// The same with a window of their own made for the switch mode, whose preselected
// first set is taken: the readers of the default table, for runs without windows.
ReadResult ReadRudDataFile(ReaderCall& call);
ReadResult ReadZire24DataFile(ReaderCall& call);

// Where the switch link works.
struct SwitchLinkPlace {
  std::filesystem::path programFolder;  // protocol file, data files, loader and its files
  SerialOpener opener;
  int port = 0;  // ComboBox20 index + 1
  EraLinkOptions options;
};

// SpeedButton8Click in the switch modes 0 to 2; nothing without rows or in mode 3.
// The configuration lock is closed first. Modes 0 and 1: the RUD protocol file
// (the writer of save filter 4) is written into the program's folder under the
// protocol name with the extension ".txt", read back, and the returned upload job
// sends it. Mode 2: "out.swi" (the writer of save filter 3) and "param.dat" are
// written into the program's folder and the loader is started there; no job.
std::unique_ptr<EraUploadJob> StartProtocolUpload(FileContext& ctx, const SwitchLinkPlace& place,
                                                  ProgramStarter& starter);

// SpeedButton25Click in the switch modes 0 and 1 (null otherwise): the download
// job into "dd_MM_yyyy_hh_mm_ss.txt" of the program's folder. Its records are
// checked against the survey's cable, or, into an empty table, against nothing
// but their fields' widths.
std::unique_ptr<EraDownloadJob> StartDataDownload(FileContext& ctx, const SwitchLinkPlace& place,
                                                  const std::tm& now);

// After the download job ended: its file is imported (a new data set when the
// table has no rows) only when the download succeeded. Nothing is done otherwise.
// A switch whose identification the import does not know (IsEraDataIdentification)
// is said, with the file that keeps its records, and nothing is imported.
FileCommandResult FinishDataDownload(FileContext& ctx, const EraDownloadJob& job);

}  // namespace tarv

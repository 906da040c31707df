#pragma once
// Writers of the inversion programs' input files: the column text of the 2-D, 3-D
// and cross-hole inversion (".q2d", ".q3d", ".cht"), the Res2dInv general-array
// file (".dat") and the 2-D IP file (".ip2"). Every file is written atomically:
// a failed write leaves the earlier file as it was and is reported.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "files/file_context.h"

namespace tarv {

// Writes the text `format` gives to `file` atomically. A failure, or a survey that
// contradicts itself (format throws), is shown and returned; nothing is written
// then.
FileCommandResult WriteExportFile(const std::filesystem::path& file, Prompt& prompt,
                                  const std::function<void(std::string&)>& format);

// The electrode of electrode column c (1..4) of a row; null when absent (-1).
// An index that names no electrode throws std::out_of_range.
const elecrec* RowElectrode(const SurveyModel& model, const MeasurementRow& row, int c);

// True when some row has a chargeability (column 25).
bool ippres(const MeasurementTable& rows);

// The name ExportInversionFile writes: the extension of the survey type.
std::filesystem::path InversionFileName(const std::filesystem::path& file, int surveyType);

// Asks the start coordinate and, when the file exists, append or replace; writes
// the rows and the relief. No row to write (an empty table, or every row passed
// over by the choices) is refused with the reason before anything is asked; a 2-D
// or cross-hole text (x and depth) of rows whose electrodes lie off one line is
// written only when the user answers Yes. A start coordinate that is no number is refused with a
// message and nothing is written, and so is a number the file cannot hold, before
// the file there is looked at. Rows are appended only in the existing file's own
// columns (its header line): where they cannot be (no header of this writer, the
// places of another survey type, chargeabilities the file has no column for or a
// column of them the rows lack, remote electrodes it cannot mark, measured U/I
// under a plan's column, a file that does not read) the question says why and
// offers to replace it (No, the default: nothing is written). `replaceAgreed`:
// the user has agreed to replace the file there already (the save dialog asked),
// so it is replaced without a question and nothing is appended. result.recentFile
// is not set; the written file's name is InversionFileName(file, surveyType).
FileCommandResult ExportInversionFile(const std::filesystem::path& file, const SurveyModel& model,
                                      int surveyType, const InversionExportChoices& choices,
                                      Prompt& prompt, bool replaceAgreed = false);

// The "open in the inversion program" command: writes "out" with the survey
// type's extension in `folder`; `written` receives the file written, the one to
// open.
FileCommandResult ExportForInversionProgram(const std::filesystem::path& folder,
                                            const SurveyModel& model, int surveyType,
                                            const InversionExportChoices& choices, Prompt& prompt,
                                            std::filesystem::path& written);

// The Res2dInv general-array file under `file` with the extension ".dat";
// `spacingText` is the electrode spacing box. It holds the measured rows by x and
// elevation: without a measured row nothing is written and the user is told why;
// rows off one line or below the surface are written only when the user answers Yes.
// A file with chargeabilities holds one on every line: rows without one are left
// out when the user answers Yes to a question that counts them, and on No nothing
// is written (done false, no message).
FileCommandResult ExportRes2dInv(const std::filesystem::path& file, const SurveyModel& model,
                                 const std::string& spacingText, Prompt& prompt);

// The 2-D IP file under `file` exactly as given: refused as the Res2dInv file is,
// and when the choices pass every row over.
FileCommandResult ExportIP2d(const std::filesystem::path& file, const SurveyModel& model,
                             const InversionExportChoices& choices, Prompt& prompt);

}  // namespace tarv

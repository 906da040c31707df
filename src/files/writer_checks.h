#pragma once
// What a file for another program can carry of the survey, found before it is
// written: a file that would read back with other electrodes' places is written
// only when the user answers Yes to a question that says so, and a file that would
// carry nothing (no row, no measured value, no row ticked) is refused with the
// reason. Either way nothing is written unless the file holds the survey or the
// user wants it so.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "files/file_texts.h"

namespace tarv {

// The coordinates a file keeps of each electrode besides x along the line.
struct KeptGeometry {
  bool y = false;      // the second plan coordinate
  bool depth = false;  // the depth below the surface
};

// The rows a file would give back with another geometry. The file keeps x and what
// `kept` names; a row whose geometric factor from those places differs from its own
// reads back with another K and so another apparent resistivity.
struct GeometryLoss {
  std::size_t rows = 0;       // rows placed otherwise
  std::size_t of = 0;         // rows looked at
  std::size_t first = 0;      // the first of them, 0-based in the table
  bool offLine = false;       // some of them have electrodes apart in y
  bool belowSurface = false;  // some of them have an electrode below the surface
};

// The loss over the table's rows `rows` (indices; a row named twice counts twice).
// A row with an electrode index outside the electrodes is passed over: the writer
// refuses it with its own message.
GeometryLoss FindGeometryLoss(const SurveyModel& model, std::span<const std::size_t> rows,
                              KeptGeometry kept);

// The question before writing a file of kind `kind` (KindRes2dInv ...) that loses
// `loss`; `kindValue` fills the kind's "%1".
std::string GeometryLossQuestion(const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                                 const std::string& kindValue = {});

// True when the file may be written: nothing is lost, or the user answered Yes (No
// is the default button).
bool MayWriteDespiteLoss(Prompt& prompt, const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                         const std::string& kindValue = {});

// Shows the refusal `why` (NothingMeasured, NothingSelected, NoRowsToWrite,
// AllRowsPassedOver) for `file` and returns it as a command that wrote nothing.
FileCommandResult RefuseEmptyFile(Prompt& prompt, FileText why, const std::filesystem::path& file);

}  // namespace tarv

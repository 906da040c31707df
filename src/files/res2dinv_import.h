#pragma once
// Res2dInv ".dat" data sets: a header (title, spacing, array type, count, x-location
// and IP description), one line per data point, then optional relief and other
// sections. Array types 1 to 7 give positions from a position, a spacing and a
// separation factor; type 11 (general array) gives electrode coordinates. A pole-pole
// or pole-dipole file may place its remote electrodes C2 (and P2) after the array
// type: they are taken where it places them, marked remote. Apparent resistivities it
// computed with them at infinity ("Approximate Geometric factor used") give U/I over
// that factor, and the open says so. A place 999999 or more from the origin (in x or
// y) stands for a remote electrode at infinity, as other readers of the format take
// it: a pole-pole file that places one of its remote electrodes gives the other so.
// The file is turned into a column text ("tmp.tmp" in the work folder) and loaded.
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "files/import_text.h"

namespace tarv {

// The size of a remote electrode's x or y from which it stands at infinity.
constexpr double kRes2dInvRemoteAtInfinity = 999999;

// Loaded with the column text in `out`, or Failed with a message naming `file` and
// the line at fault; the survey and the IP windows then stay as they were.
ReadResult ConvertRes2dInvText(std::string_view bytes, const std::filesystem::path& file,
                               ImportedText& out);

// The reader of ".dat" files after the IP time-window text declined them.
ReadResult ImportRes2dInvDat(ReaderCall& call);

}  // namespace tarv

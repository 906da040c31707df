#pragma once
// The 2-D IP file (".ip2") the program writes for the IP inversion program, read
// back: a line "times" with the window centres, a header "C1 C2 P1 P2 res weight
// eta_a wm1 .. wmW", per row the electrode x (or "*"), the signed resistance, the
// weight, the chargeability and for each window its chargeability times the
// resistance over 100 ("*" none), then perhaps a "topo" section of (x, elevation)
// lines. It is turned into a column text and loaded.
#include <span>
#include <string_view>

#include "files/file_context.h"
#include "files/import_text.h"

namespace tarv {

// Loaded with the column text in `out`; NotThisFormat when the first line is no
// "times" line; Failed with a message naming `file` and the line when the header is
// missing, when a row's fields are more or fewer than the header's words or one of
// them is no number ("*" is an absent value), or when a row follows the "topo"
// section.
ReadResult ConvertIP2dText(std::string_view bytes, const std::filesystem::path& file,
                           ImportedText& out);

// The reader of ".ip2" files; a file without the "times" line goes on to the
// column text reader.
ReadResult ImportIP2d(ReaderCall& call);

// IP windows (width, centre) from their centres alone, the centres kept: each
// window as wide as the halfway distances to its two neighbours, the first and the
// last as wide outwards as inwards, a lone one as wide as its time.
arofcomplexM WindowsFromCentres(std::span<const double> centres);

}  // namespace tarv

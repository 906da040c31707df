#pragma once
// Text exports of measuring instruments, each turned into a column text and loaded
// through LoadColumnText:
//   ABEM (".txt", tried first): tab-separated, a header holding "a(x)" and "m(x)",
//        an optional "ip_windowseclist" line before it;
//   Syscal (".txt", tried next): a header of "spa.1".."spa.4", "vp", "in", "m",
//        "m1".."m20", "dev", "sp", and the window timing "mdly", "tm1".."tm20" (ms).
//        The survey takes the timing most lines share; a window of width 0 is none,
//        and lines of other timings keep "m" without their windows;
//   IP time-window text (".dat", tried first): "tqip" in line 1, window times in
//        milliseconds in line 2, the column names in line 3.
// A value a line does not give is written as "*" (absent), never as a number made
// from the absent marker.
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "files/import_text.h"

namespace tarv {

// Words separated by runs of tabs (blanks belong to the words); leading tabs are
// passed over; a line ending in two or more tabs gives one further empty word.
// Words with an index below `skip` are left out.
void SplitTabs(std::string_view line, int skip, arofstrM& out);
// The words of SplitTabs that are numbers (a comma read as a point); the skip
// count applies to word indices, numbers or not.
void ParseTabNumbers(std::string_view line, int skip, arofdoubleM& out);

// Each converter answers Loaded with the text in `out`, NotThisFormat when the
// file is not of its kind (only ABEM and the time-window text), or Failed with a
// message naming `file`.
ReadResult ConvertAbemText(std::string_view bytes, const std::filesystem::path& file,
                           ImportedText& out);
ReadResult ConvertSyscalText(std::string_view bytes, const std::filesystem::path& file,
                             ImportedText& out);
ReadResult ConvertTimeWindowText(std::string_view bytes, const std::filesystem::path& file,
                                 ImportedText& out);

// Whether the first lines `head` are of each kind, as its converter tells them: an
// ABEM header in them with a line after it, a first line of Syscal column names, a
// first line naming "tqip".
bool LooksLikeAbemText(std::string_view head);
bool LooksLikeSyscalText(std::string_view head);
bool LooksLikeTimeWindowText(std::string_view head);

// Readers of the open dispatch's extension chains.
ReadResult ImportAbemTxt(ReaderCall& call);
ReadResult ImportSyscalTxt(ReaderCall& call);
ReadResult ImportTqipDat(ReaderCall& call);

}  // namespace tarv

#pragma once
// Small string routines shared by the clipboard, the delimited-text reader, the
// editors and painting. Positions are 1-based, 0 meaning "not found".
#include <string>
#include <string_view>

#include "grid/core/grid_types.h"

namespace tarv::grid {

// Value when min = max; otherwise min when value < min and min > 0, then max when
// value > max and max > 0, else value.
int ClampToLimits(int value, int min, int max);

// Position of sub in the upper-cased text (sub itself is not upper-cased).
int PosInUpper(std::string_view sub, std::string_view text);
int CharPosition(char ch, std::string_view text);
bool PointInGridRect(const TGridRect& rect, int col, int row);
// The first byte of text that is one of `set`, '\0' when none.
char FirstCharOfSet(std::string_view set, std::string_view text);

// "R<row>C<col>" (any case): true with cell = (col, row) when both numbers read.
bool ParseCellReference(std::string_view text, TGridCoord& cell);

bool IsUrlText(std::string_view text);
// Drops everything up to the first "://", or else up to the first "mailto:".
void StripUrlScheme(std::string& text);
// Every backslash followed by "n" becomes CR.
std::string EscapedNewlinesToCR(std::string_view text);
// Every character becomes ch (password display).
void FillWithChar(std::string& text, char ch);
// Text in the OEM code page (CP866) made program text.
void OemToAnsiText(std::string& text);
// No quote: unchanged; otherwise a doubled quote becomes one and a single one goes.
std::string UnquoteDoubledChar(char quote, std::string_view text);
// CR LF becomes LF, then the text is enclosed in double quotes.
void QuoteCsvField(std::string& text);
// Every LF without a CR before it becomes CR LF.
void LineFeedsToCRLF(std::string& text);
void TildesToCRLF(std::string& text);
// line := text up to the first CR (all of it without one); with a CR and multiLine
// the text keeps what follows it (without one LF right after it), otherwise the
// text becomes empty.
void SplitFirstLine(std::string& text, bool multiLine, std::string& line);
// 1 without multiLine, else 1 + the number of CRs.
int CountLines(std::string_view text, bool multiLine);
// Within a quoted field: the position of the quote that closes it, the last quote
// of the first run of odd length that something follows, or a quote at the very
// end; 0 when none.
int QuotedFieldEnd(char quote, std::string_view text);
// How many closing quotes QuotedFieldEnd finds, cutting the text after each.
int CountQuotedFieldEnds(char quote, std::string_view text);
int CountChar(char ch, std::string_view text);
std::string RemoveCRs(std::string_view text);
char AsciiLowerChar(char ch);
// "mcdonald o'neil" -> "McDonald O'Neil", "henry ii" -> "Henry II".
std::string CapitalizeName(std::string_view text);

// A wide text kept in a cell: "|\" and then two bytes per character, high byte first;
// each byte is held as one character U+0000..U+00FF.
std::u16string WideFromMarkedText(std::string_view text);
std::string WideToMarkedText(std::u16string_view wide);

// UTF-8 and UTF-16 of the program's texts (malformed bytes become U+FFFD).
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view wide);

}  // namespace tarv::grid

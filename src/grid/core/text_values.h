#pragma once
// How the grid reads cell texts: their kind (plain, HTML, rich text, formula,
// wide text), whether they are numbers, plain number text, integers and dates.
// Free functions without state; separators come from the GridLocale passed in.
#include <cstdint>
#include <string>
#include <string_view>

#include "grid/core/grid_types.h"

namespace tarv::grid {

// Cell-text kinds. 4 is not used.
enum TCellTextKind : int {
  ctkPlain = 0,
  ctkHTML = 1,
  ctkRichText = 2,
  ctkFormula = 3,
  ctkWideText = 5,
};

// "=" starts a formula, "|\" a wide text, "{\" rich text; with HTML enabled a text
// holding "</", "<B" or "<I" (case-sensitive) is HTML; anything else is plain.
TCellTextKind CellTextKind(std::string_view text, bool htmlEnabled);

enum TNumberKind : int { nkInteger = 0, nkFloat = 1, nkNotANumber = 2 };

// Integer: digits with at most a leading minus. Float: digits, decimal and thousand
// separators (thousand separators at least three places apart), at most one
// decimal separator and a leading minus. A text without a digit is no number.
TNumberKind NumberKind(std::string_view text, const GridLocale& locale = {});

// Plain number text: thousand separators dropped, the decimal separator written as
// ".", a leading currency code or other leading characters dropped, a text in
// parentheses or with a minus among the dropped characters made negative; the
// first character that belongs to no number ends it. "(1,234.50)" -> "-1234.50".
std::string CleanNumberText(std::string_view text, const GridLocale& locale = {});

// The integer conversion of the grid: leading blanks, an optional sign, decimal
// digits or a "$" / "0x" hexadecimal prefix and hexadecimal digits, nothing after
// them; false for anything else or a value outside 32 bits.
bool TryStrToInt(std::string_view text, std::int32_t& value);
// The same, raising EConvertError ("'x' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);

// A format with one floating-point argument ("%.2f", "%8.3e", "x = %g m"), written
// with the given decimal separator whatever the machine's locale.
std::string FormatFloat(std::string_view format, double value, char decimal);

// Dates are day numbers counted from 30 December 1899 (1 January 1900 is 2); a
// fraction is the time of day. 0 is the failure value of the short-date readers.
using TDateTime = double;

// Years 1 to 9999 and real calendar days only.
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int& year, int& month, int& day);

// Reads a date in the locale's short-date layout: three integer fields split by two
// date separators, ordered as D, M and Y first appear in the format. The year is
// taken as written. False when a field does not convert or the date is impossible.
bool ParseLocaleDate(std::string_view text, TDateTime& date, const GridLocale& locale = {});

// A date in the locale's short-date format (d, dd, m, mm, yy, yyyy; "/" stands for
// the date separator).
std::string FormatDate(const GridLocale& locale, TDateTime date);

// Short dates split at the first "/", else ".", else "-": month, day, year (US) or
// day, month, year (European). Years 0-25 are 2000-2025, 26-99 are 1900-1999 and
// larger ones are taken as written. Anything unreadable or impossible gives 0.
TDateTime ParseShortDateUS(std::string_view text);
TDateTime ParseShortDateEU(std::string_view text);

// One step of a date spin editor: only Days set adds days; only Years set keeps day
// and month; only Months set moves the month with at most one wrap into the year
// before or after; any other combination adds Delta. The time of day is kept. An
// impossible result raises EConvertError "Invalid argument to date encode".
TDateTime AddToDate(int years, int months, int days, int delta, TDateTime date);

}  // namespace tarv::grid

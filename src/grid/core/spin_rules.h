#pragma once
// Rules of the grid's special editors that need no widget: the number and unit
// parts of a cell text, the limits, steps and typed characters of the spin edit,
// and the long-time text of a time of day.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "grid/core/grid_types.h"
#include "grid/core/text_values.h"

namespace tarv::grid {

enum TEsgSpinType : std::uint8_t { sptNormal, sptFloat, sptDate, sptTime };

// The number is the leading run of digits, ",", "-" and "."; the unit is the rest,
// as written ("12.5 mm" -> "12.5", " mm"; "5 m2" -> "5", " m2").
struct NumberAndUnit {
  std::string Number;
  std::string Unit;
};
NumberAndUnit SplitNumberUnit(std::string_view text);

// Limits are in force only when they differ; equal limits (both 0) mean none.
std::int32_t ClampSpinValue(std::int64_t value, std::int32_t min, std::int32_t max);
double ClampSpinFloat(double value, double min, double max);

// Which part of a date or time text the caret (characters before it) stands in:
// 0 before the first separator, 1 before the second, 2 after.
int SpinPartAt(std::string_view text, int caret, char separator);

// One step of a date: part 0 by days, 1 by months (the day kept where the month
// has it, else its last day), 2 by years. An impossible date (29 February into a
// year without it) raises EConvertError.
TDateTime StepSpinDate(TDateTime date, int part, bool up);
// One step of a time of day: part 0 by an hour, 1 by a minute, 2 by a second;
// wraps around midnight both ways. The result is a time of day in [0, 1).
TDateTime StepSpinTime(TDateTime time, int part, bool up);

// "hh:mm:ss" with the locale's time separator (time of day only).
std::string FormatLongTime(TDateTime time, char separator);
// Hours, minutes and optional seconds split by the separator; false otherwise.
bool ParseSpinTime(std::string_view text, TDateTime& time, char separator);

// The value text of a float spin: fixed with `precision` decimals, or the shortest
// general form (15 significant digits) when it is 0.
std::string FormatSpinFloat(double value, int precision, char decimal);
// The text read as a number with the locale's decimal separator.
bool ParseSpinFloat(std::string_view text, double& value, char decimal);

// The state a typed character meets.
struct SpinTyping {
  TEsgSpinType Type = sptNormal;
  std::u16string_view Text;
  int SelStart = 0;
  int SelLength = 0;
  int Precision = 0;
  bool EditorEnabled = true;
};
// The character to insert for `ch` (the thousand separator of a float spin becomes
// the decimal one), or nothing when it is refused (the control beeps).
std::optional<char16_t> SpinAcceptChar(char16_t ch, const SpinTyping& typing, const GridLocale& locale);

// The numeric filters of the text editors: what becomes of a typed character in an
// integer (optionally without sign) or a float editor.
enum class TNumericFilter : std::uint8_t { Integer, PositiveInteger, Float };
enum class TTypedVerdict : std::uint8_t { Accept, Drop, Beep };
struct NumericTyping {
  std::u16string_view Text;
  std::u16string_view Selected;
  bool AtStart = false;  // the caret (selection start) is at 0
};
TTypedVerdict FilterNumericChar(TNumericFilter filter, char16_t ch, const NumericTyping& typing,
                                const GridLocale& locale);

}  // namespace tarv::grid

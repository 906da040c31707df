/*
 * Reads the text of a grid cell into a value and a fault, and words the refusal of a faulty one in
 * the current language. ReadTypedNumber trims the blanks, parses, and sorts what fails into
 * faults; TypedNumberNote then turns the fault into a sentence. It takes the text a second time
 * because TypedNumber does not keep it, and uses the quantity only for a value beyond the limit.
 */
#include "model/typed_number.h"

#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's characters, so they must outlive it. A text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool HasDigit(std::string_view text) {
  for (char c : text)
    if (IsDigit(c)) return true;
  return false;
}

// An optional sign and digits: the exponent of a number the parser found too large
// for a double.
bool IsExponent(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

constexpr std::size_t kQuotedCharacters = 24;

}  // namespace

TypedNumber ReadTypedNumber(std::string_view text) {
  TypedNumber n;
  const std::string_view t = Trimmed(text);
  if (t.empty()) {
    n.fault = TypedNumberFault::Empty;
    return n;
  }
  // Without an exponent e is npos, and the mantissa is then the whole text.
  const std::size_t e = t.find_first_of("eE");
  const std::string_view mantissa = t.substr(0, e);
  double v = 0.0;
  if (!ParseNumber(t, v)) {
    // Well formed but past the range of a double ("1e400"): a value too large, not
    // a text that is no number.
    double m = 0.0;
    // The npos test comes first because e + 1 would wrap to 0. For "-1e400" the mantissa parses to
    // -1, so the value is minus infinity; a zero mantissa has no magnitude to exceed the limit and
    // falls through to NotANumber.
    if (e != std::string_view::npos && IsExponent(t.substr(e + 1)) && HasDigit(mantissa) &&
        ParseNumber(mantissa, m) && m != 0.0) {
      n.value = std::copysign(std::numeric_limits<double>::infinity(), m);
      n.fault = TypedNumberFault::BeyondLimit;
      return n;
    }
    n.fault = TypedNumberFault::NotANumber;
    return n;
  }
  // The parser can accept a text with no digit in its mantissa: "E5" is reported as
  // NoDigitBeforeExponent, "." as NotANumber.
  if (!HasDigit(mantissa)) {
    n.fault = e == std::string_view::npos ? TypedNumberFault::NotANumber : TypedNumberFault::NoDigitBeforeExponent;
    return n;
  }
  n.value = v + 0.0;  // -0 is 0
  // Negated so that a NaN is refused too; exactly 1e8 passes.
  if (!(std::fabs(n.value) <= kTypedNumberLimit)) n.fault = TypedNumberFault::BeyondLimit;
  return n;
}

std::string ShownTypedText(std::string_view text) {
  const std::string_view t = Trimmed(text);
  std::string shown;
  std::size_t characters = 0, i = 0;
  // Counts characters, not bytes, so the cut never splits a Cyrillic letter: 24 of them take 48
  // bytes.
  for (; i < t.size() && characters < kQuotedCharacters; ++characters) {
    // One UTF-8 character: its lead byte and the continuation bytes after it.
    std::size_t end = i + 1;
    while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
    shown.append(t.substr(i, end - i));
    i = end;
  }
  // Bytes are left only when the count stopped the loop; a text of exactly 24 characters gets no
  // ellipsis.
  if (i < t.size()) shown += "…";
  return shown;
}

std::string QuotedTypedText(std::string_view text) {
  const std::string shown = ShownTypedText(text);
  return UiLanguage() == kLanguageEnglish ? "\"" + shown + "\"" : "«" + shown + "»";
}

std::string TypedNumberNote(const TypedNumber& number, std::string_view text, TypedQuantity quantity) {
  const bool english = UiLanguage() == kLanguageEnglish;
  switch (number.fault) {
    case TypedNumberFault::None:
      return {};
    case TypedNumberFault::Empty:
      return english ? "The cell is empty: type a number." : "Ячейка пуста: введите число.";
    case TypedNumberFault::NotANumber:
      return QuotedTypedText(text) + (english ? " is not a number." : " — не число.");
    case TypedNumberFault::NoDigitBeforeExponent:
      return QuotedTypedText(text) + (english ? " is not a number: a digit comes before the exponent, as in 1E5."
                                              : " — не число: перед порядком нужна цифра, как в 1E5.");
    // The wording depends on the quantity, which the second switch chooses.
    case TypedNumberFault::BeyondLimit:
      break;
  }
  switch (quantity) {
    case TypedQuantity::X:
      return english ? "The coordinate X must lie within ±100 000 000 m."
                     : "Координата X должна лежать в пределах ±100 000 000 м.";
    case TypedQuantity::Y:
      return english ? "The coordinate Y must lie within ±100 000 000 m."
                     : "Координата Y должна лежать в пределах ±100 000 000 м.";
    case TypedQuantity::Depth:
      return english ? "The depth Z cannot exceed 100 000 000 m." : "Глубина Z не может быть больше 100 000 000 м.";
    case TypedQuantity::Elevation:
      return english ? "The elevation must lie within ±100 000 000 m."
                     : "Высота должна лежать в пределах ±100 000 000 м.";
    case TypedQuantity::ElectrodeNumber:
      break;
  }
  return english ? "An electrode number must lie within ±100 000 000."
                 : "Номер электрода должен лежать в пределах ±100 000 000.";
}

}  // namespace tarv

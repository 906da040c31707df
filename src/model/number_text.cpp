#include "model/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/rounding.h"

namespace tarv {
namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Parses the mantissa digits and exponent found by the grammar check. `digits`
// holds the digit runs before and after the point; the value is rebuilt in a small
// buffer only when the text cannot be handed to from_chars as it stands.
bool ConvertChecked(std::string_view text, std::size_t start, bool negative, std::string_view int_digits,
                    std::string_view frac_digits, bool direct, long exponent, double& value) {
  if (int_digits.empty() && frac_digits.empty()) {
    value = negative ? -0.0 : 0.0;  // "." and "E5" read as zero
    return true;
  }
  std::from_chars_result res{};
  double v = 0.0;
  if (direct) {
    const char* end = text.data() + text.size();
    res = std::from_chars(text.data() + start, end, v, std::chars_format::general);
    if (res.ptr != end && res.ec == std::errc()) direct = false;  // e.g. "5.": rebuild below
  }
  if (!direct) {
    std::array<char, 96> small;
    std::string big;
    const std::size_t need = int_digits.size() + frac_digits.size() + 32;
    char* buf = small.data();
    if (need > small.size()) {
      big.resize(need);
      buf = big.data();
    }
    char* p = buf;
    if (negative) *p++ = '-';
    if (int_digits.empty()) {
      *p++ = '0';
    } else {
      for (char c : int_digits) *p++ = c;
    }
    if (!frac_digits.empty()) {
      *p++ = '.';
      for (char c : frac_digits) *p++ = c;
    }
    *p++ = 'e';
    auto er = std::to_chars(p, buf + need, exponent);
    p = er.ptr;
    res = std::from_chars(buf, p, v, std::chars_format::general);
  }
  if (res.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the decimal magnitude.
    long magnitude = exponent;
    std::size_t lead = 0;
    while (lead < int_digits.size() && int_digits[lead] == '0') ++lead;
    if (lead < int_digits.size()) {
      magnitude += static_cast<long>(int_digits.size() - lead);
    } else {
      std::size_t z = 0;
      while (z < frac_digits.size() && frac_digits[z] == '0') ++z;
      magnitude -= static_cast<long>(z);
    }
    if (magnitude > 0) return false;  // beyond the range of a double: not a usable number
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (res.ec != std::errc()) return false;
  value = v;
  return true;
}

// 10^0 .. 10^22, every one exact in a double.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// ExactDecimal, inlined where every number read goes through it.
inline bool ExactProduct(std::uint64_t digits, long exponent, bool negative, double& value) {
  constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
  if (digits > kExactIntegers || exponent < -22 || exponent > 22) return false;
  const double d = static_cast<double>(digits);
  const double v = exponent >= 0 ? d * kExactPowers[exponent] : d / kExactPowers[-exponent];
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool ExactDecimal(std::uint64_t digits, long exponent, bool negative, double& value) {
  return ExactProduct(digits, exponent, negative, value);
}

bool ParseNumber(std::string_view text, double& value) {
  const std::size_t n = text.size();

  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  const std::size_t start = i;
  bool negative = false;
  bool plus = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    plus = !negative;
    ++i;
  }
  // The digits as one integer while it has no more than 19 of them.
  std::uint64_t digits = 0;
  const std::size_t int_begin = i;
  while (i < n && IsDigit(text[i])) digits = digits * 10 + static_cast<unsigned>(text[i++] - '0');
  std::string_view int_digits = text.substr(int_begin, i - int_begin);
  // Only blanks, a sign and digits come before the point, so a comma in its place is
  // the text's first comma, which reads as a point; any other comma leaves the text
  // malformed below.
  bool point = false;
  bool commaPoint = false;
  std::string_view frac_digits;
  if (i < n && (text[i] == '.' || text[i] == ',')) {
    point = true;
    commaPoint = text[i] == ',';
    ++i;
    const std::size_t frac_begin = i;
    while (i < n && IsDigit(text[i])) digits = digits * 10 + static_cast<unsigned>(text[i++] - '0');
    frac_digits = text.substr(frac_begin, i - frac_begin);
  }
  bool has_exponent = false;
  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    has_exponent = true;
    ++i;
    bool exp_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    const std::size_t exp_begin = i;
    while (i < n && IsDigit(text[i])) {
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exp_begin) return false;  // "1e" has no exponent digits
    if (exp_negative) exponent = -exponent;
  }
  if (i != n) return false;  // trailing blanks, tabs or any other character
  if (int_digits.empty() && !point && !has_exponent) return false;  // empty or a lone sign
  if (int_digits.size() + frac_digits.size() <= 19 && (!int_digits.empty() || !frac_digits.empty()) &&
      ExactProduct(digits, exponent - static_cast<long>(frac_digits.size()), negative, value)) {
    return true;
  }
  // from_chars reads the text in place unless it has a "+", a comma, or nothing
  // before the point.
  const bool direct = !plus && !commaPoint && !int_digits.empty();
  return ConvertChecked(text, start, negative, int_digits, frac_digits, direct, exponent, value);
}

bool SpellsNonFiniteNumber(std::string_view word) {
  // Most words are plain numbers, told in one pass: without a letter but an
  // exponent's, a word can only be a number too large, which needs more than 308
  // digits before the point, its exponent counted.
  {
    bool plain = true;
    bool leading = true;  // zeros before the first other digit
    bool before = true;   // before the point and the exponent
    bool inExponent = false, negativeExponent = false;
    long size = 0, exponent = 0;
    for (const char c : word) {
      if (c >= '0' && c <= '9') {
        if (inExponent) {
          if (exponent < 100000) exponent = exponent * 10 + (c - '0');
        } else if (before && !(leading && c == '0')) {
          leading = false;
          ++size;
        }
      } else if (c == 'e' || c == 'E') {
        inExponent = true;
        before = false;
      } else if (c == '-') {
        if (inExponent) negativeExponent = true;
      } else if (c == '.' || c == ',') {
        before = false;
      } else if (c != '+' && c != '*' && c != ' ' && c != '\t' && c != '\r') {
        plain = false;
        break;
      }
    }
    if (plain && size + (negativeExponent ? -exponent : exponent) <= 300) return false;
  }
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t' || word.back() == '\r')) word.remove_suffix(1);
  if (word.empty()) return false;
  double v = 0;
  if (ParseNumber(word, v)) return !std::isfinite(v);
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view w = lower;
  if (w.front() == '+' || w.front() == '-') w.remove_prefix(1);
  if (w == "nan" || w == "inf" || w == "infinity" || (w.starts_with("nan(") && w.ends_with(")"))) return true;
  // The forms of another runtime: 1.#INF, 1.#QNAN, 1.#IND, 1.#SNAN.
  if (const std::size_t hash = w.find(".#"); hash != std::string_view::npos) {
    const std::string_view tail = w.substr(hash + 2);
    return tail.starts_with("inf") || tail.starts_with("qnan") || tail.starts_with("ind") ||
           tail.starts_with("snan");
  }
  // Digits, a point or comma, an exponent: a number's form whose value is too large.
  std::size_t i = 0, digits = 0;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
  if (i < w.size() && (w[i] == '.' || w[i] == ',')) ++i;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
  if (digits == 0 || i == w.size() || w[i] != 'e') return false;
  ++i;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  const std::size_t exponent = i;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
  return i == w.size() && i > exponent;
}

double StrToFloatChecked(std::string_view text, bool inclusive, double low, double high) {
  double v = 0.0;
  if (!ParseNumber(text, v)) return MissingValue;
  if (low == high) return v;
  if (low != 0.0 && !(inclusive ? v >= low : v > low)) return MissingValue;
  if (high != 0.0 && !(inclusive ? v <= high : v < high)) return MissingValue;
  return v;
}

// ceil(-log10(a)) for 0 < a < 1: from the powers of ten around a where it lies
// clearly between two of them, and from log10 itself near one, where the rounding
// of log10 decides the count.
int DecimalsBelowOne(double a) {
  static constexpr double kTenths[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                       1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                       1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
  constexpr int kLast = 22;
  constexpr double kBand = 1e-12;  // relative: log10 errs by far less than this moves it
  int k = 1;
  while (k <= kLast && a < kTenths[k]) ++k;
  if (k <= kLast && a - kTenths[k] > kTenths[k] * kBand && kTenths[k - 1] - a > kTenths[k - 1] * kBand) {
    return k;
  }
  return static_cast<int>(std::ceil(-std::log10(a)));
}

char* WriteFloatDigits(char* out, double value, int digits, int mode) {
  if (value == MissingValue || !std::isfinite(value)) {
    *out = '*';
    return out + 1;
  }
  // Whole values within the 64-bit range: as integers.
  if (RoundHalfEven(value) == value && value >= -9223372036854775808.0 &&
      value < 9223372036854775808.0) {
    return std::to_chars(out, out + kFloatDigitsRoom, static_cast<std::int64_t>(value)).ptr;
  }
  int decimals = digits;
  if (mode == 1) {
    double a = std::fabs(value);
    decimals += a >= 1.0 ? 1 : DecimalsBelowOne(a);
  }
  if (decimals < 0) decimals = 0;
  // The decimals worked out in integers where they reach; to_chars elsewhere.
  if (decimals > 22) return nullptr;
  const std::optional<std::uint64_t> scaled = ScaledHalfEven(value, decimals);
  if (!scaled) return nullptr;
  if (value < 0) *out++ = '-';
  // The result is below 10^19: with more decimals than that its whole part is 0.
  static constexpr std::uint64_t kUnits[20] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000,
                                               10000000000000000,
                                               100000000000000000,
                                               1000000000000000000,
                                               10000000000000000000u};
  const std::uint64_t unit = kUnits[std::min(decimals, 19)];
  const std::uint64_t wholePart = decimals > 19 ? 0 : *scaled / unit;
  out = std::to_chars(out, out + 20, wholePart).ptr;
  if (decimals > 0) {
    std::uint64_t fraction = decimals > 19 ? *scaled : *scaled % unit;
    for (int k = decimals; k > 0; --k) {
      out[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out[0] = '.';
    out += decimals + 1;
  }
  return out;
}

namespace {

int DecimalDigitCount(std::uint64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

std::size_t FloatDigitsLengthBound(double value, int digits, int mode) {
  if (value == MissingValue || !std::isfinite(value)) return 1;
  const std::size_t sign = value < 0 ? 1 : 0;
  const double a = std::fabs(value);
  // Below 2^53 every whole part is exact and the decimals' digits fit the fast path.
  constexpr double kExact = 9007199254740992.0;
  if (a < kExact) {
    const auto whole = static_cast<std::uint64_t>(a);
    if (static_cast<double>(whole) == a) return sign + static_cast<std::size_t>(DecimalDigitCount(whole));
    int decimals = digits;
    if (mode == 1) decimals += a >= 1.0 ? 1 : DecimalsBelowOne(a);
    if (decimals < 0) decimals = 0;
    if (decimals <= 22) {
      // Rounding gives at most the next whole number.
      const std::size_t fraction = decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0;
      return sign + static_cast<std::size_t>(DecimalDigitCount(whole + 1)) + fraction;
    }
  }
  std::string text;
  AppendFloatDigits(text, value, digits, mode);
  return text.size();
}

void AppendFloatDigits(std::string& out, double value, int digits, int mode) {
  char fast[kFloatDigitsRoom];
  if (char* end = WriteFloatDigits(fast, value, digits, mode)) {
    out.append(fast, static_cast<std::size_t>(end - fast));
    return;
  }
  int decimals = digits;
  if (mode == 1) {
    double a = std::fabs(value);
    decimals += a >= 1.0 ? 1 : DecimalsBelowOne(a);
  }
  if (decimals < 0) decimals = 0;
  std::array<char, 400> small;
  std::string big;
  const std::size_t need = 320 + static_cast<std::size_t>(decimals);
  char* buf = small.data();
  if (need > small.size()) {
    big.resize(need);
    buf = big.data();
  }
  auto res = std::to_chars(buf, buf + need, value, std::chars_format::fixed, decimals);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string FloatToStrDigits(double value, int digits, int mode) {
  std::string s;
  AppendFloatDigits(s, value, digits, mode);
  return s;
}

std::string FloatArrayToStr(std::span<const double> values, std::string_view prefix, int digits,
                            int mode) {
  std::string s(prefix);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s.push_back(' ');
    AppendFloatDigits(s, values[i], digits, mode);
  }
  return s;
}

std::string IntArrayToStr(std::span<const std::int32_t> values, std::string_view prefix) {
  std::string s(prefix);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s.push_back(' ');
    s.append(std::to_string(values[i]));
  }
  return s;
}

namespace {

// The scanner shared by the splitters; `take(token, index)` sees every token.
template <typename Take>
void ScanTokens(std::string_view line, Take take) {
  const std::size_t n = line.size();
  if (n == 0) return;
  std::size_t p = 0;
  int index = -1;
  for (;;) {
    while (p < n && IsSeparator(line[p])) ++p;
    const std::size_t begin = p;
    while (p < n && !IsSeparator(line[p])) ++p;
    ++index;
    take(line.substr(begin, p - begin), index);
    // Stop when the token reached the end, or the separator that closed it is the
    // last character; a line ending in two separators thus yields an empty token.
    if (p + 1 >= n) return;
  }
}

}  // namespace

void SplitFloats(std::string_view line, int skip, arofdoubleM& out) {
  out.clear();
  ScanTokens(line, [&](std::string_view token, int index) {
    double v;
    if (index >= skip && ParseNumber(token, v)) out.push_back(v);
  });
}

void SplitInts(std::string_view line, int skip, arofintM& out) {
  out.clear();
  ScanTokens(line, [&](std::string_view token, int index) {
    double v;
    if (index >= skip && ParseNumber(token, v)) {
      // A number beyond the integer range is no integer: left out like a malformed one.
      if (auto i = RoundToInt32(v)) out.push_back(*i);
    }
  });
}

void SplitWords(std::string_view line, int skip, arofstrM& out) {
  out.clear();
  ScanTokens(line, [&](std::string_view token, int index) {
    if (index >= skip) out.emplace_back(token);
  });
}

void SplitWordViews(std::string_view line, int skip, std::vector<std::string_view>& out) {
  out.clear();
  ScanTokens(line, [&](std::string_view token, int index) {
    if (index >= skip) out.push_back(token);
  });
}

}  // namespace tarv

/*
 * Turns doubles into display text, by a number pattern or as plain text of up to 15 digits, and
 * swaps a pattern's separators between neutral and locale form. FormatFloat splits the pattern
 * into sections, parses the one the sign picks into tokens, fits the rounded digits to its
 * placeholders and walks the tokens to write them. Both number routes start from the same decimal
 * digits, so rounding works on decimal text, not on the binary value. The separators come from one
 * locale object shared by the whole process and read at each call.
 */
#include "chart/core/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tarv::chart {
namespace {

// A double holds 15 significant decimal digits faithfully; stopping there hides binary noise, so
// 0.1 + 0.2 shows as 0.3.
constexpr int kPrecision = 15;

// Built on first use with the defaults of NumberLocale. Setting the locale assigns into this same
// object, so a reference handed out earlier shows the new values.
NumberLocale& Locale() {
  static NumberLocale locale;
  return locale;
}

// |value| as 0.D x 10^E with up to 15 significant digits, trailing zeros dropped;
// D is empty for zero.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// 1234.5 is printed as 1.23450000000000e+03, which gives the digits 12345 and the exponent 4. The
// sign is dropped, so callers have to write the minus themselves.
Decimal ToDecimal(double value) {
  Decimal d;
  if (value == 0) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                           std::chars_format::scientific, kPrecision - 1);
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  int e = 0;
  // from_chars accepts a minus but no plus, so a plus is stepped over first.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, e);
  // One more than the printed exponent, because the point moves from behind the first digit to in
  // front of it.
  d.exponent = e + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `keep` digits, the rest rounded half up on the decimal digits.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The value is below a tenth of the last place kept, so nothing remains. With keep 0 the first
  // digit still decides: 0.5 without decimals becomes 1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++d.digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 999.96 to one decimal keeps 9999, which turns to 0000
    // and gets a 1 in front, with the exponent going from 3 to 4 for 1000.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

enum class Kind { Literal, IntDigit, FracDigit, Point, Exponent };

struct Token {
  Kind kind;
  std::string text;  // literal text; the exponent's "E+" or "e-"
  char placeholder = 0;
  int minDigits = 0;  // exponent digits
};

struct Section {
  std::vector<Token> tokens;
  int intPlaceholders = 0;
  // Index of the first "0" among the integer placeholders, -1 without one; it sets the least
  // number of integer digits.
  int firstIntZero = -1;
  int fracPlaceholders = 0;
  int fracZeros = 0;  // digits always shown after the point
  bool grouping = false;
  bool scientific = false;
};

// A semicolon inside quotes does not split, and an unclosed quote runs to the end. At least one
// section comes back, even for an empty pattern. The views point into pattern, which must outlive
// them.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

// Neighbouring literals are merged into one token. Before an exponent, a second point and any
// comma after the point are dropped; behind the exponent, placeholders, points and commas are
// plain text.
Section ParseSection(std::string_view s) {
  Section sec;
  bool afterPoint = false;
  auto literal = [&sec](std::string_view t) {
    if (!sec.tokens.empty() && sec.tokens.back().kind == Kind::Literal) {
      sec.tokens.back().text.append(t);
    } else {
      sec.tokens.push_back({Kind::Literal, std::string(t)});
    }
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = s.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? s.size() : end;
      literal(s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '0' || c == '#') {
      if (sec.scientific) {
        literal(s.substr(i, 1));
      } else if (afterPoint) {
        ++sec.fracPlaceholders;
        // Counts up to the last "0", so a "#" in front of it is padded too: .#0 gives 2, .0# gives
        // 1.
        if (c == '0') sec.fracZeros = sec.fracPlaceholders;
        sec.tokens.push_back({Kind::FracDigit, {}, c});
      } else {
        if (c == '0' && sec.firstIntZero < 0) sec.firstIntZero = sec.intPlaceholders;
        ++sec.intPlaceholders;
        sec.tokens.push_back({Kind::IntDigit, {}, c});
      }
    } else if (c == '.' && !sec.scientific) {
      if (!afterPoint) {
        afterPoint = true;
        sec.tokens.push_back({Kind::Point, {}});
      }
    } else if (c == ',' && !sec.scientific) {
      if (!afterPoint) sec.grouping = true;
    } else if ((c == 'E' || c == 'e') && !sec.scientific && i + 1 < s.size() &&
               (s[i + 1] == '+' || s[i + 1] == '-')) {
      Token t{Kind::Exponent, std::string(s.substr(i, 2))};
      i += 2;
      while (i < s.size() && s[i] == '0') {
        ++t.minDigits;
        ++i;
      }
      // The scan stopped one past the zeros and the for loop steps on again; without going back,
      // the next character would be lost.
      --i;
      t.minDigits = std::min(t.minDigits, 4);
      sec.tokens.push_back(t);
      sec.scientific = true;
    } else {
      literal(s.substr(i, 1));
    }
  }
  return sec;
}

// Digits before the point, digits after it, and the exponent shown (scientific).
struct Parts {
  std::string integer;
  std::string fraction;
  int exponent = 0;
  bool zero = true;
};

// Works on the absolute value. The zero flag tells that nothing was left after rounding, which
// FormatFloat needs for the zero section and the minus.
Parts Layout(const Section& sec, double value) {
  Parts p;
  Decimal d = ToDecimal(value);
  if (sec.scientific) {
    // By 0.00E+00, 1234.5 keeps three digits, split into 1 and 23. The exponent falls from 4 to 3
    // for the one integer placeholder, giving 1.23E+03.
    const int sig = std::max(1, sec.intPlaceholders + sec.fracPlaceholders);
    RoundDigits(d, sig);
    if (d.digits.empty()) {
      p.integer.assign(static_cast<std::size_t>(std::max(1, sec.intPlaceholders)), '0');
    } else {
      p.zero = false;
      std::string all = d.digits;
      all.resize(static_cast<std::size_t>(sig), '0');
      const int n = std::min(sec.intPlaceholders, sig);
      p.integer = all.substr(0, static_cast<std::size_t>(n));
      p.fraction = all.substr(static_cast<std::size_t>(n));
      p.exponent = d.exponent - sec.intPlaceholders;
    }
  } else {
    // The exponent counts the digits before the point and, when negative, the zeros after it:
    // 0.054 has exponent -1, so two decimals keep one digit and give 05.
    RoundDigits(d, d.exponent + sec.fracPlaceholders);
    p.zero = d.digits.empty();
    if (!p.zero) {
      std::string all = d.digits;
      if (d.exponent > 0) {
        if (static_cast<int>(all.size()) < d.exponent + sec.fracPlaceholders) {
          all.resize(static_cast<std::size_t>(d.exponent + sec.fracPlaceholders), '0');
        }
        p.integer = all.substr(0, static_cast<std::size_t>(d.exponent));
        p.fraction = all.substr(static_cast<std::size_t>(d.exponent));
      } else {
        p.fraction = std::string(static_cast<std::size_t>(-d.exponent), '0') + all;
      }
      p.fraction.resize(static_cast<std::size_t>(sec.fracPlaceholders), '0');
    }
    // #,##0 has its first "0" at index 3 of 4, so at least one digit is shown and 0.5 gets a 0
    // before the point; by #.0 it gets none.
    const int minInt = sec.firstIntZero < 0 ? 0 : sec.intPlaceholders - sec.firstIntZero;
    if (static_cast<int>(p.integer.size()) < minInt) {
      p.integer.insert(0, static_cast<std::size_t>(minInt) - p.integer.size(), '0');
    }
  }
  // Drops zeros that only "#" asked for: 1.5 by 0.0## is laid out with the fraction 500 and cut
  // back to 5.
  while (static_cast<int>(p.fraction.size()) > sec.fracZeros && !p.fraction.empty() &&
         p.fraction.back() == '0') {
    p.fraction.pop_back();
  }
  return p;
}

std::string Render(const Section& sec, const Parts& p, bool minus) {
  const NumberLocale& loc = Locale();
  std::string out;
  if (minus) out.push_back('-');
  const int len = static_cast<int>(p.integer.size());
  // Above zero, the digits that have no placeholder, all written at the first one; below zero, the
  // leading placeholders that stay blank. Literals between placeholders so keep their place from
  // the right: 12345 by 0-00 gives 123-45.
  const int extra = len - sec.intPlaceholders;
  auto emitInt = [&](int t) {
    out.push_back(p.integer[static_cast<std::size_t>(t)]);
    const int rest = len - t - 1;
    if (sec.grouping && !sec.scientific && rest > 0 && rest % 3 == 0) {
      out += loc.thousandSeparator;
    }
  };
  int k = 0;
  int frac = 0;
  // A section such as .00 has no placeholder to write the integer digits, so they go out at the
  // point or the exponent: 12.5 gives 12.50.
  bool intDone = sec.intPlaceholders == 0 ? false : true;
  auto flushIntWithoutPlaceholders = [&] {
    if (!intDone) {
      for (int t = 0; t < len; ++t) emitInt(t);
      intDone = true;
    }
  };
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Kind::Literal:
        out += t.text;
        break;
      case Kind::IntDigit: {
        const int idx = k + extra;
        if (k == 0) {
          for (int i = 0; i < extra; ++i) emitInt(i);
        }
        if (idx >= 0) emitInt(idx);
        ++k;
        break;
      }
      case Kind::Point:
        flushIntWithoutPlaceholders();
        if (!p.fraction.empty()) out += loc.decimalSeparator;
        break;
      case Kind::FracDigit:
        if (frac < static_cast<int>(p.fraction.size())) {
          out.push_back(p.fraction[static_cast<std::size_t>(frac)]);
        }
        ++frac;
        break;
      case Kind::Exponent: {
        flushIntWithoutPlaceholders();
        out.push_back(t.text[0]);
        if (p.exponent < 0) {
          out.push_back('-');
        } else if (t.text[1] == '+') {
          out.push_back('+');
        }
        std::string e = std::to_string(std::abs(p.exponent));
        if (static_cast<int>(e.size()) < t.minDigits) {
          e.insert(0, static_cast<std::size_t>(t.minDigits) - e.size(), '0');
        }
        out += e;
        break;
      }
    }
  }
  return out;
}

}  // namespace

const NumberLocale& EngineNumberLocale() { return Locale(); }
void SetEngineNumberLocale(const NumberLocale& locale) { Locale() = locale; }

std::string FormatFloat(std::string_view pattern, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (pattern.empty()) return FloatToText(value);
  const std::vector<std::string_view> sections = SplitSections(pattern);
  auto usable = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };
  const bool negative = value < 0;
  // A missing or empty negative section falls back to the first one, which then needs the minus
  // put in front.
  std::size_t which = negative && usable(1) ? 1 : 0;
  Section sec = ParseSection(sections[which]);
  Parts parts = Layout(sec, value);
  // Tested after rounding, so -0.04 by 0.0;(0.0);nil shows nil.
  if (parts.zero && usable(2)) {
    sec = ParseSection(sections[2]);
    // Laid out from 0.0 and not from value, since a zero section with more decimals would bring
    // back digits just rounded away.
    return Render(sec, Layout(sec, 0.0), false);
  }
  return Render(sec, parts, negative && which == 0 && !parts.zero);
}

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const Decimal d = ToDecimal(value);
  if (d.digits.empty()) return "0";
  const std::string& sep = Locale().decimalSeparator;
  std::string out = value < 0 ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // Exponents -3 to 15 stay in fixed notation: 0.0001 is shown as it is, while 0.00005 becomes
  // 5E-5 and 10 to the 15th becomes 1E15.
  if (d.exponent > kPrecision || d.exponent < -3) {
    out.push_back(d.digits[0]);
    if (n > 1) out += sep + d.digits.substr(1);
    out += "E" + std::to_string(d.exponent - 1);
  } else if (d.exponent <= 0) {
    out += "0" + sep + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
  } else if (n <= d.exponent) {
    out += d.digits + std::string(static_cast<std::size_t>(d.exponent - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<std::size_t>(d.exponent)) + sep +
           d.digits.substr(static_cast<std::size_t>(d.exponent));
  }
  return out;
}

namespace {

// One pass from left to right, so replaced text is not replaced again: with the two separators
// swapped, #,##0.0 becomes #.##0,0, where two passes would make both the same. An empty separator
// is skipped, as it would match everywhere without moving on.
std::string Exchange(std::string_view format, const std::string& fromThousands,
                     const std::string& fromDecimal, const std::string& toThousands,
                     const std::string& toDecimal) {
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    if (!fromThousands.empty() && format.substr(i, fromThousands.size()) == fromThousands) {
      out += toThousands;
      i += fromThousands.size();
    } else if (!fromDecimal.empty() && format.substr(i, fromDecimal.size()) == fromDecimal) {
      out += toDecimal;
      i += fromDecimal.size();
    } else {
      out.push_back(format[i++]);
    }
  }
  return out;
}

}  // namespace

std::string LocalizeNumberFormat(std::string_view format) {
  const NumberLocale& l = Locale();
  // Turning both characters into the same one could not be undone on the way back.
  if (l.thousandSeparator == l.decimalSeparator) return std::string(format);
  return Exchange(format, ",", ".", l.thousandSeparator, l.decimalSeparator);
}

std::string NeutralizeNumberFormat(std::string_view format) {
  const NumberLocale& l = Locale();
  if (l.thousandSeparator == l.decimalSeparator) return std::string(format);
  return Exchange(format, l.thousandSeparator, l.decimalSeparator, ",", ".");
}

}  // namespace tarv::chart

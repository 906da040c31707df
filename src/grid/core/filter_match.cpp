#include "grid/core/filter_match.h"

#include <string>
#include <vector>

#include "grid/core/text_values.h"
#include "model/number_text.h"
#include "platform/cp1251.h"

namespace tarv::grid {
namespace {

bool IsOperator(char c) { return c == '&' || c == ';' || c == '^' || c == '|'; }

// Length of the UTF-8 character that starts with byte c (1 for a stray byte).
std::size_t CharLength(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

std::size_t Step(std::string_view t, std::size_t j) {
  return std::min(t.size(), j + CharLength(t[j]));
}

// Wildcard match of a pattern made of "*", "?" and literal bytes only. Greedy with
// a return to the last star: no search over ever longer tails.
bool GreedyMatch(std::string_view p, std::string_view t) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t star = std::string_view::npos;
  std::size_t mark = 0;
  while (j < t.size()) {
    if (i < p.size() && p[i] == '*') {
      star = i++;
      mark = j;
    } else if (i < p.size() && p[i] == '?') {
      ++i;
      j = Step(t, j);
    } else if (i < p.size() && p[i] == t[j]) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      i = star + 1;
      mark = Step(t, mark);
      j = mark;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

// The general walk, for a "!" that follows a star: answers whether the pattern from
// pi matches the text from tj, "!" inverting the answer of the walk it belongs to.
// A star tries the rest against every tail; the answers per star and text position
// are kept, so no tail is tried twice.
class NegatingMatcher {
 public:
  NegatingMatcher(std::string_view p, std::string_view t) : p_(p), t_(t) {}

  bool Match(std::size_t pi, std::size_t tj) {
    bool invert = false;
    while (true) {
      if (pi == p_.size()) return (tj == t_.size()) != invert;
      const char c = p_[pi];
      if (c == '"') {
        ++pi;
      } else if (c == '!') {
        invert = !invert;
        ++pi;
      } else if (c == '*') {
        while (pi < p_.size() && p_[pi] == '*') ++pi;
        if (pi == p_.size()) return !invert;
        for (std::size_t k = t_.size() + 1; k-- > tj;) {
          if (k < t_.size() && k > tj && (static_cast<unsigned char>(t_[k]) & 0xC0) == 0x80) {
            continue;  // not a character start
          }
          if (Memo(pi, k)) return !invert;
        }
        return invert;
      } else if (tj == t_.size()) {
        return invert;
      } else if (c == '?') {
        ++pi;
        tj = Step(t_, tj);
      } else if (c == t_[tj]) {
        ++pi;
        ++tj;
      } else {
        return invert;
      }
    }
  }

 private:
  bool Memo(std::size_t pi, std::size_t tj) {
    const std::size_t width = t_.size() + 1;
    if (memo_.empty()) memo_.assign((p_.size() + 1) * width, 0);
    signed char& m = memo_[pi * width + tj];
    if (m == 0) m = Match(pi, tj) ? 1 : -1;
    return m > 0;
  }

  std::string_view p_;
  std::string_view t_;
  std::vector<signed char> memo_;
};

bool WildcardMatch(std::string_view p, std::string_view t) {
  // The part before the first star is walked character by character: a "!" there
  // inverts the answer only once it is reached.
  bool invert = false;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < p.size() && p[i] != '*') {
    const char c = p[i];
    if (c == '"') {
      ++i;
      continue;
    }
    if (c == '!') {
      invert = !invert;
      ++i;
      continue;
    }
    if (j == t.size()) return invert;
    if (c == '?') {
      j = Step(t, j);
    } else if (c == t[j]) {
      ++j;
    } else {
      return invert;
    }
    ++i;
  }
  if (i == p.size()) return (j == t.size()) != invert;
  const std::string_view rest = p.substr(i);
  if (rest.find('!') != std::string_view::npos) {
    return NegatingMatcher(rest, t.substr(j)).Match(0, 0) != invert;
  }
  if (rest.find('"') == std::string_view::npos) return GreedyMatch(rest, t.substr(j)) != invert;
  std::string plain;
  plain.reserve(rest.size());
  for (char c : rest) {
    if (c != '"') plain.push_back(c);
  }
  return GreedyMatch(plain, t.substr(j)) != invert;
}

// The operand of a comparison: blanks skipped, up to a blank, "&", "|" or the end,
// without a leading and a trailing double quote.
std::string_view ComparisonOperand(std::string_view p) {
  std::size_t i = 0;
  while (i < p.size() && p[i] == ' ') ++i;
  std::size_t e = i;
  while (e < p.size() && p[e] != ' ' && p[e] != '&' && p[e] != '|') ++e;
  std::string_view op = p.substr(i, e - i);
  if (!op.empty() && op.front() == '"') op.remove_prefix(1);
  if (!op.empty() && op.back() == '"') op.remove_suffix(1);
  return op;
}

// Sign of text - operand: as numbers when both read as numbers, else as dates when
// both are dates, else byte by byte over at most 255 bytes.
int Compare(std::string_view text, std::string_view operand, const GridLocale& locale) {
  double a = 0;
  double b = 0;
  if (ParseNumber(text, a) && ParseNumber(operand, b)) return (a > b) - (a < b);
  TDateTime da = 0;
  TDateTime db = 0;
  if (ParseLocaleDate(text, da, locale) && ParseLocaleDate(operand, db, locale)) {
    return (da > db) - (da < db);
  }
  const int c = text.substr(0, 255).compare(operand.substr(0, 255));
  return (c > 0) - (c < 0);
}

// Whether the comparison introduced by the first `sign` holds.
bool ComparisonHolds(std::string_view pattern, char sign, std::string_view text,
                     const GridLocale& locale) {
  const std::size_t at = pattern.find(sign);
  if (at == std::string_view::npos) return false;
  std::string_view rest = pattern.substr(at + 1);
  const bool inclusive = !rest.empty() && rest.front() == '=';
  if (inclusive) rest.remove_prefix(1);
  const int c = Compare(text, ComparisonOperand(rest), locale);
  if (inclusive && c == 0) return true;
  return sign == '>' ? c > 0 : c < 0;
}

std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view text, const GridLocale& locale) {
  if (ComparisonHolds(pattern, '>', text, locale) || ComparisonHolds(pattern, '<', text, locale)) {
    return true;
  }
  return WildcardMatch(pattern, text);
}

bool MatchFilterTerm(std::string_view term, std::string_view text, bool caseSensitive,
                     const GridLocale& locale) {
  if (caseSensitive) return MatchPattern(term, text, locale);
  return MatchPattern(UpperCaseUtf8(term), UpperCaseUtf8(text), locale);
}

bool MatchFilterExpression(std::string_view expression, std::string_view text,
                           bool caseSensitive, const GridLocale& locale) {
  const std::string trimmed = TrimBlanks(expression);
  // Blanks around the operators and "=" go; then "=" stays only right after ">"
  // or "<", where it makes the comparison inclusive.
  auto joins = [](char c) { return IsOperator(c) || c == '='; };
  std::string e;
  e.reserve(trimmed.size());
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] != ' ') {
      e.push_back(trimmed[i]);
      continue;
    }
    std::size_t k = i;
    while (k < trimmed.size() && trimmed[k] == ' ') ++k;
    const bool drop = (k < trimmed.size() && joins(trimmed[k])) || (!e.empty() && joins(e.back()));
    if (!drop) e.append(k - i, ' ');
    i = k - 1;
  }
  std::string cleaned;
  cleaned.reserve(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i] == '=' && !(i > 0 && (e[i - 1] == '>' || e[i - 1] == '<'))) continue;
    cleaned.push_back(e[i]);
  }
  bool result = false;
  char op = '\0';
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cleaned.size(); ++i) {
    if (i < cleaned.size() && !IsOperator(cleaned[i])) continue;
    const bool m = MatchFilterTerm(std::string_view(cleaned).substr(start, i - start), text,
                                   caseSensitive, locale);
    if (op == '\0') result = m;
    else if (op == '&') result = result && m;
    else result = result || m;
    if (i < cleaned.size()) op = cleaned[i];
    start = i + 1;
  }
  return result;
}

}  // namespace tarv::grid

/*
 * Finds out whether the server holds a newer program, using only the head of an HTTP reply.
 * UpdateHeadRequest builds the request, HttpHeadReader collects the reply piece by piece until the
 * head is complete, HttpHead::Field looks up a field, and ParseHttpDate turns a date text into
 * numbers. DecideUpdate then compares calendar dates. Malformed input gives an empty result or the
 * Failed state, not an exception.
 */
#include "app/update_check.h"

namespace tarv {

UpdateVerdict DecideUpdate(const CalendarDate& executable, const CalendarDate& server) {
  // A zero in any part means the date is unknown, which must be told apart from a date that is not
  // newer. Equal dates count as NotNewer.
  if (server.year == 0 || server.month == 0 || server.day == 0) return UpdateVerdict::NoDate;
  return server > executable ? UpdateVerdict::Newer : UpdateVerdict::NotNewer;
}

std::string LastVersionMessage(const CalendarDate& server) {
  return "Last version : " + std::to_string(server.year) + " " + std::to_string(server.month) + " " +
         std::to_string(server.day);
}

namespace {

// Folds only A to Z, so comparing protocol words does not depend on the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string_view TrimHttp(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits at runs of blanks and the characters in `extra`.
std::vector<std::string_view> HttpTokens(std::string_view s, std::string_view extra) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // Runs of separators yield no empty tokens: "Sun, 06" split with an extra comma gives "Sun" and
  // "06". The tokens are views into s and must not outlive its text.
  auto separator = [&](char c) { return c == ' ' || extra.find(c) != std::string_view::npos; };
  while (i < s.size()) {
    while (i < s.size() && separator(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !separator(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Accepts digits only, with no sign or blank. The length limit also guards the int against
// overflow; callers here allow at most four digits.
std::optional<int> Digits(std::string_view s, std::size_t minLength, std::size_t maxLength) {
  if (s.size() < minLength || s.size() > maxLength) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::optional<int> MonthNumber(std::string_view s) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  for (int m = 0; m < 12; ++m) {
    if (SameWord(s, kMonths[m])) return m + 1;
  }
  return std::nullopt;
}

bool ParseClock(std::string_view s, HttpDateTime& t) {
  const auto parts = HttpTokens(s, ":");
  // HttpTokens merges repeated colons, so the total length of 8 is checked too: "08::49:37" has
  // three parts but nine characters.
  if (parts.size() != 3 || s.size() != 8) return false;
  const auto h = Digits(parts[0], 2, 2), m = Digits(parts[1], 2, 2), sec = Digits(parts[2], 2, 2);
  // Second 60 is accepted because a leap second is written that way.
  if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 60) return false;
  t.hour = *h, t.minute = *m, t.second = *sec;
  return true;
}

bool ValidDay(const HttpDateTime& t) {
  // February is listed with 29 days and the leap year test below rejects the 29th in other years:
  // 2000 passes, 1900 does not.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1]) return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  return t.month != 2 || t.day != 29 || leap;
}

}  // namespace

// Names match without regard to case. When a field is repeated, the first one wins.
std::optional<std::string> HttpHead::Field(std::string_view name) const {
  for (const auto& [n, v] : fields) {
    if (SameWord(n, name)) return v;
  }
  return std::nullopt;
}

// May be called with pieces of any size. Once the state is Complete or Failed, further bytes are
// ignored and the same state is returned.
HttpHeadReader::State HttpHeadReader::Feed(std::string_view bytes) {
  if (state_ != State::Reading) return state_;
  // Only what can still belong to the head is kept.
  const std::size_t room = limit_ - buffer_.size();
  const std::size_t before = buffer_.size();
  buffer_.append(bytes.substr(0, room));
  // The end of the head may straddle the pieces: look from a little before.
  const std::size_t from = before >= 3 ? before - 3 : 0;
  std::size_t end = buffer_.find("\r\n\r\n", from);
  std::size_t endLength = 4;
  const std::size_t bare = buffer_.find("\n\n", from);
  // A head may also end with bare line feeds. Whichever ending comes first counts, since a later
  // match would already lie in the body.
  if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
    end = bare;
    endLength = 2;
  }
  if (end == std::string::npos) {
    // A full buffer without an end can never complete, so it fails; a head that ends exactly at
    // the limit was already found above.
    if (buffer_.size() >= limit_) state_ = State::Failed;
    return state_;
  }
  // Cuts off body bytes that came in the same piece, so that Parse sees the head alone.
  buffer_.resize(end + endLength);
  state_ = Parse() ? State::Complete : State::Failed;
  buffer_.clear();
  buffer_.shrink_to_fit();
  return state_;
}

// Fills head_ from buffer_. The lines are views into buffer_, so the values kept are copied into
// strings before Feed clears it.
bool HttpHeadReader::Parse() {
  std::vector<std::string_view> lines;
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    // Removing the carriage return here lets both line endings share one path.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    lines.push_back(line);
  }
  if (lines.empty()) return false;
  // "HTTP/1.1 200 OK"
  const auto status = HttpTokens(lines[0], "");
  if (status.size() < 2 || status[0].substr(0, 5) != "HTTP/") return false;
  const auto code = Digits(status[1], 3, 3);
  if (!code) return false;
  head_.status = *code;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t colon = lines[i].find(':');
    // One line without a colon, or with an empty name, rejects the whole head. Only the first
    // colon separates, so a value such as "08:49:37" keeps its own.
    if (colon == std::string_view::npos || colon == 0) return false;
    head_.fields.emplace_back(std::string(lines[i].substr(0, colon)),
                              std::string(TrimHttp(lines[i].substr(colon + 1))));
  }
  return true;
}

// Asks for the head only and has the connection closed after the reply. An empty target becomes
// "/", and the port is named in Host only when it is not the default.
std::string UpdateHeadRequest(std::string_view host, int port, bool defaultPort,
                              std::string_view target) {
  std::string r = "HEAD ";
  r.append(target.empty() ? std::string_view("/") : target);
  r.append(" HTTP/1.1\r\nHost: ");
  r.append(host);
  if (!defaultPort) r.append(":" + std::to_string(port));
  r.append(
      "\r\nUser-Agent: LastModifiedRss\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
      "Connection: close\r\n\r\n");
  return r;
}

// The number of tokens tells the three HTTP date forms apart: six, four or five. The weekday is
// counted but not compared with the date.
std::optional<HttpDateTime> ParseHttpDate(std::string_view text) {
  const auto t = HttpTokens(TrimHttp(text), ",");
  HttpDateTime d;
  if (t.size() == 6 && SameWord(t[5], "GMT")) {
    // Sun, 06 Nov 1994 08:49:37 GMT
    const auto day = Digits(t[1], 1, 2), month = MonthNumber(t[2]), year = Digits(t[3], 4, 4);
    if (!day || !month || !year || !ParseClock(t[4], d)) return std::nullopt;
    d.day = *day, d.month = *month, d.year = *year;
  } else if (t.size() == 4 && SameWord(t[3], "GMT")) {
    // Sunday, 06-Nov-94 08:49:37 GMT: two-digit years are those of 1970..2069
    const auto parts = HttpTokens(t[1], "-");
    if (parts.size() != 3) return std::nullopt;
    const auto day = Digits(parts[0], 1, 2), month = MonthNumber(parts[1]), year = Digits(parts[2], 2, 2);
    if (!day || !month || !year || !ParseClock(t[2], d)) return std::nullopt;
    // Year 69 becomes 2069, 70 becomes 1970 and 94 becomes 1994.
    d.day = *day, d.month = *month, d.year = *year + (*year < 70 ? 2000 : 1900);
  } else if (t.size() == 5) {
    // Sun Nov  6 08:49:37 1994
    const auto month = MonthNumber(t[1]), day = Digits(t[2], 1, 2), year = Digits(t[4], 4, 4);
    if (!day || !month || !year || !ParseClock(t[3], d)) return std::nullopt;
    d.day = *day, d.month = *month, d.year = *year;
  } else {
    return std::nullopt;
  }
  // The branches check only the number of digits in the day, so a date such as 31 Feb is rejected
  // here.
  if (!ValidDay(d)) return std::nullopt;
  return d;
}

}  // namespace tarv

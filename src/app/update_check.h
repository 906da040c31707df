#pragma once
// The update check: the date of the newest package on the maker's server against
// the date of the running executable.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarv {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

enum class UpdateVerdict { Newer, NotNewer, NoDate };

// Compares calendar dates; a server date with a zero year, month or day is no date.
UpdateVerdict DecideUpdate(const CalendarDate& executable, const CalendarDate& server);

// "Last version : 2012 5 17".
std::string LastVersionMessage(const CalendarDate& server);

// The server's answer is read with bounds: a server that never answers, or answers
// without end, cannot hold the check (or the memory) for the rest of the run.
inline constexpr int kUpdateTimeoutMs = 10000;
inline constexpr std::size_t kUpdateHeadLimit = 64 * 1024;  // bytes of status line and fields
inline constexpr int kUpdateRedirects = 5;

// The head of an HTTP answer: the status and the header fields in order.
struct HttpHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> fields;  // name as sent, value trimmed
  // The first field of that name (any case).
  std::optional<std::string> Field(std::string_view name) const;
};

// Takes an answer as it arrives and keeps no more than its head, at most `limit`
// bytes of it: a longer head, or one that is no HTTP head, fails.
class HttpHeadReader {
 public:
  enum class State { Reading, Complete, Failed };
  explicit HttpHeadReader(std::size_t limit = kUpdateHeadLimit) : limit_(limit) {}
  State Feed(std::string_view bytes);
  State state() const { return state_; }
  const HttpHead& head() const { return head_; }

 private:
  bool Parse();
  std::size_t limit_;
  std::string buffer_;
  State state_ = State::Reading;
  HttpHead head_;
};

// The HEAD request of the check: the agent "LastModifiedRss", no cached copy.
// `target` is the path and query, or the whole address when asking a proxy.
std::string UpdateHeadRequest(std::string_view host, int port, bool defaultPort,
                              std::string_view target);

// An HTTP date in UTC, in any of the three forms HTTP allows ("Sun, 06 Nov 1994
// 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994").
struct HttpDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<HttpDateTime> ParseHttpDate(std::string_view text);

// The address of the update package.
inline constexpr const char* kUpdatePackageUrl = "http://www.tarvprotocol.ru/download/TarvProtocol.zip";

}  // namespace tarv

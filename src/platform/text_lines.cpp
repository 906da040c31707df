#include "platform/text_lines.h"

#include <algorithm>

namespace tarv {

bool LooksLikeUtf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  // Zero bytes at the end (a file cut short by a power cut) say nothing of the text.
  const std::size_t last = bytes.find_last_not_of('\0');
  if (last == std::string_view::npos) return false;
  bytes = bytes.substr(0, std::min<std::size_t>(last + 1, 4096));
  // Without a mark: the letters, digits and signs of a settings or data file are
  // ASCII, whose UTF-16 has a zero byte at every other place and nowhere else. A
  // stray zero or a run of zeros falls on both places alike.
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++zeros[i % 2];
  }
  const std::size_t places[2] = {(bytes.size() + 1) / 2, bytes.size() / 2};
  for (int p = 0; p < 2; ++p) {
    if (zeros[p] >= 2 && zeros[p] * 2 >= places[p] && zeros[1 - p] * 4 <= places[1 - p]) return true;
  }
  return false;
}

bool TakeTextStart(std::string_view& bytes) {
  if (LooksLikeUtf16(bytes)) return false;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  std::size_t next;
  if (end == std::string_view::npos) {
    end = text_.size();
    next = end;
  } else {
    next = end + 1;
  }
  std::size_t stop = end;
  if (stop > pos_ && text_[stop - 1] == '\r') --stop;
  line = text_.substr(pos_, stop - pos_);
  pos_ = next;
  ++line_number_;
  return true;
}

}  // namespace tarv

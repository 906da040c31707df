#include "platform/text_lines.h"

namespace tarv {

bool TakeTextStart(std::string_view& bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return false;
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

#include "platform/text_lines.h"

#include <algorithm>

namespace tarv {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWithUtf16Mark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

bool LooksLikeUtf16(std::string_view bytes) {
  // An editor that adds a UTF-8 mark to a file that has one leaves several.
  while (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const bool marked = StartsWithUtf16Mark(bytes);
  if (marked) bytes.remove_prefix(2);
  // Zero bytes at the end (a file cut short by a power cut) say nothing of the text,
  // nor does a run of them before it (a block of a damaged disk).
  const std::size_t last = bytes.find_last_not_of('\0');
  if (last == std::string_view::npos) return false;
  // One zero at the end is the last letter's own in little-endian UTF-16.
  if (bytes.size() - (last + 1) >= 2) bytes = bytes.substr(0, last + 1);
  if (const std::size_t first = bytes.find_first_not_of('\0'); first >= 2) bytes.remove_prefix(first);
  bytes = bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096));
  // The letters, digits and signs of a settings or data file are ASCII, whose UTF-16
  // has a zero byte at every other place and nowhere else. A stray zero or a run of
  // zeros falls on both places alike. The same holds behind a mark: "FE FF" or
  // "FF FE" followed by no such zeros are two letters of a Windows-1251 text.
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++zeros[i % 2];
  }
  const std::size_t places[2] = {(bytes.size() + 1) / 2, bytes.size() / 2};
  for (int p = 0; p < 2; ++p) {
    if (zeros[p] >= (marked ? 1u : 2u) && zeros[p] * 2 >= places[p] &&
        zeros[1 - p] * 4 <= places[1 - p])
      return true;
  }
  return false;
}

bool TakeTextStart(std::string_view& bytes, bool* utf8Marked) {
  if (utf8Marked) *utf8Marked = false;
  if (LooksLikeUtf16(bytes)) return false;
  // Every mark and zero byte ahead of the text: left there, they would make the
  // first line's first word (a header keyword, "[params]") unknown.
  for (;;) {
    if (bytes.starts_with(kUtf8Mark)) {
      bytes.remove_prefix(kUtf8Mark.size());
      if (utf8Marked) *utf8Marked = true;
    } else if (StartsWithUtf16Mark(bytes)) {
      bytes.remove_prefix(2);
    } else if (bytes.starts_with('\0')) {
      bytes.remove_prefix(std::min(bytes.size(), bytes.find_first_not_of('\0')));
    } else {
      break;
    }
  }
  return true;
}

bool TextFileCheck::operator()(std::string_view soFar, std::size_t from, bool atEnd) {
  if (!started_) {
    std::string_view text = soFar;
    const bool judged = TakeTextStart(text);
    if (!atEnd && soFar.size() < startBytes_) {
      // Too few bytes to tell the start by (a mark cut in two, the zeros of UTF-16):
      // only zeros and marks longer than a line are refused already.
      if (judged && text.empty() && soFar.size() > max_ + 1) return Stop(Fault::Zeros, soFar.size() - 1, false);
      return true;
    }
    if (!judged) return Stop(Fault::Utf16);
    if (text.empty() && !atEnd) {
      // Zeros and marks only so far: a run longer than a line is no text's start.
      if (soFar.size() > max_ + 1) return Stop(Fault::Zeros, soFar.size() - 1, false);
      return true;
    }
    started_ = true;
    textStart_ = lineStart_ = soFar.size() - text.size();
    from = textStart_;
  }
  for (std::size_t at = std::max(from, lineStart_);;) {
    const std::size_t end = soFar.find('\n', at);
    if (end == std::string_view::npos) break;
    if (Length(soFar, end) > max_) return Stop(Fault::LongLine, Length(soFar, end));
    lineStart_ = at = end + 1;
    ++line_;
  }
  if (atEnd) {
    if (Length(soFar, soFar.size()) > max_) return Stop(Fault::LongLine, Length(soFar, soFar.size()));
    if (soFar.find_first_not_of(std::string_view(" \t\r\n\f\v\0", 7), textStart_) == std::string_view::npos) {
      return Stop(Fault::Empty);
    }
  } else if (const std::size_t read = Length(soFar, soFar.size()); read > max_) {
    // A CR that ends what was read of it may be the line end's: the line holds
    // `read` bytes at least.
    return Stop(Fault::LongLine, read - 1, false);
  }
  return true;
}

std::size_t TextFileCheck::Length(std::string_view text, std::size_t end) const {
  return end - lineStart_ - (end > lineStart_ && text[end - 1] == '\r' ? 1 : 0);
}

bool TextFileCheck::Stop(Fault fault, std::size_t length, bool endRead) {
  fault_ = fault;
  length_ = length;
  endRead_ = endRead;
  return false;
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

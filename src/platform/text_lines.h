#pragma once
// Line-oriented text: files are written with CR LF and read with CR LF or LF.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarv {

// Whether `bytes` are UTF-16 text: ASCII in UTF-16 has a zero byte at every other
// place, with or without a byte-order mark FF FE or FE FF ahead of it. Stray zero
// bytes, a run of them at the start or the end (a damaged block, a file cut short)
// and a "mark" followed by no such zeros are no UTF-16.
[[nodiscard]] bool LooksLikeUtf16(std::string_view bytes);

// The text of a file's bytes: every byte-order mark and zero byte ahead of the text
// is dropped from `bytes`; *utf8Marked says whether a UTF-8 mark was among them.
// False, with `bytes` as they were, for a UTF-16 text (LooksLikeUtf16): its every
// other byte is zero, which no reader can take as Windows-1251, so the readers
// refuse it with a message.
[[nodiscard]] bool TakeTextStart(std::string_view& bytes, bool* utf8Marked = nullptr);

// Judges a text file as it is read (a ReadWatch of ReadWholeFile): the marks and
// zeros ahead of the text, a UTF-16 text, a line longer than `maxLineBytes` (CR LF
// or LF not counted), zeros and marks alone for longer than a line, and at the end
// a text of nothing but blanks, line ends and zeros. The first fault stops the read
// where it is met: a binary file, one line of gigabytes or a file of zero bytes
// costs the bytes up to it, not the file.
class TextFileCheck {
 public:
  enum class Fault { None, Utf16, LongLine, Empty, Zeros };

  // `startBytes`: how many bytes the start of a text is told by (its marks, a
  // UTF-16 text) where more are to come.
  explicit TextFileCheck(std::size_t maxLineBytes, std::size_t startBytes = 8192)
      : max_(maxLineBytes), startBytes_(startBytes) {}
  bool operator()(std::string_view soFar, std::size_t from, bool atEnd);

  Fault fault() const { return fault_; }
  // LongLine: the line's 1-based number and its bytes; when its end was not read
  // (endRead false), the bytes it holds more than. Zeros: the bytes read, all zeros
  // (or marks), less one: the file holds more zeros than that.
  std::size_t line() const { return line_; }
  std::size_t length() const { return length_; }
  bool endRead() const { return endRead_; }
  // Where the text starts in the bytes read (after its marks and zeros).
  std::size_t TextStart() const { return textStart_; }

 private:
  std::size_t Length(std::string_view text, std::size_t end) const;
  bool Stop(Fault fault, std::size_t length = 0, bool endRead = true);

  std::size_t max_;
  std::size_t startBytes_;
  bool started_ = false;
  std::size_t textStart_ = 0;
  std::size_t lineStart_ = 0;
  std::size_t line_ = 1;
  Fault fault_ = Fault::None;
  std::size_t length_ = 0;
  bool endRead_ = true;
};

// Collects lines, each ended by CR LF. Bytes are taken as given (encode first).
class LineWriter {
 public:
  void Line(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n");
  }
  // Appends text to the line being built (ended by the next Line or EndLine).
  void Append(std::string_view text) { buffer_.append(text); }
  void EndLine() { buffer_.append("\r\n"); }
  const std::string& Text() const { return buffer_; }
  std::string Take() { return std::move(buffer_); }

 private:
  std::string buffer_;
};

// Walks the lines of a text. A line ends at LF; a CR right before the LF is
// dropped. A last line without a line end still counts; a text that ends with a
// line end has no further empty line. A CR at the very end of the text is also
// dropped.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);
  // 1-based number of the line last returned by Next (0 before the first).
  std::size_t LineNumber() const { return line_number_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The text not read yet.
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_number_ = 0;
};

}  // namespace tarv

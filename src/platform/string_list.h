#pragma once
// String lists as the UI toolkit exchanges them: comma text (one line of items,
// quoted where needed), list text (one item per line) and lookup by name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv {

using StringList = std::vector<std::string>;

// Items separated by commas. An item holding a blank, a comma, a double quote or a
// control character is written in double quotes with every quote doubled; other
// items (the empty one included) are written as they are. A list of one empty item
// is written as "" so that it reads back as one item.
std::string CommaText(const StringList& items);

// Outside double quotes items end at a comma or at a blank (a byte up to 20h);
// blanks around the commas are skipped. Inside quotes "" stands for one quote and
// the text runs to the closing quote (or to the end when it is missing). A comma at
// the very end adds an empty item.
StringList ParseCommaText(std::string_view text);

// The lines joined by CR LF. When the last line is empty one more CR LF follows, so
// that ParseListText gives the same lines back.
std::string ListText(const StringList& lines);

// Lines end at CR LF, at a lone CR or at a lone LF; a line end at the very end of
// the text starts no further line.
StringList ParseListText(std::string_view text);

// The text without the blanks and control characters (bytes up to 20h) at its ends.
std::string_view TrimText(std::string_view text);

// Comparison that ignores the case of ASCII letters only.
bool SameTextAscii(std::string_view a, std::string_view b);

// Position of the first line equal to `text` (ASCII case ignored).
std::optional<std::size_t> IndexOfText(const StringList& lines, std::string_view text);

// Lines of the form name=value: the name is the part before the first "=" (a line
// without "=" is all name). Position of the first line with that name (ASCII case
// ignored), and its value (empty when no line has the name).
std::optional<std::size_t> IndexOfName(const StringList& lines, std::string_view name);
std::string ValueOfName(const StringList& lines, std::string_view name);

}  // namespace tarv

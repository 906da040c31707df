#pragma once
// Windows-1251 text: the encoding of every text file the system reads and writes.
// Inside the program text is UTF-8; conversion happens at the file boundary.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarv {

// Every byte maps to one code point (0x98, unassigned, maps to U+0098 so that
// any byte string survives a round trip).
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters without a Windows-1251 form, and malformed UTF-8, become `replacement`.
std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');

// Latin and Cyrillic case mapping (including Ё/ё, Ґ/ґ, Є/є, І/і, Ї/ї and the
// other Cyrillic letters of the code page); other bytes are unchanged.
std::string UpperCase1251(std::string_view bytes);
std::string LowerCase1251(std::string_view bytes);
// LowerCase1251 into `out`, whose room is used again: for readers going line by line.
void LowerCase1251(std::string_view bytes, std::string& out);
// UpperCase1251 into `out`, the same way.
void UpperCase1251(std::string_view bytes, std::string& out);
// The lower-case byte of every byte, as LowerCase1251 maps them: for loops that
// compare or hash a byte at a time.
const std::array<char, 256>& LowerCase1251Table();

// The same case mapping on UTF-8 text.
std::string UpperCaseUtf8(std::string_view utf8);
std::string LowerCaseUtf8(std::string_view utf8);

// CP866, the OEM code page of Cyrillic consoles: every byte maps to one code point.
std::string Cp866ToUtf8(std::string_view bytes);

// One UTF-8 step: the code point at `i`, advancing `i`; a malformed sequence gives
// kInvalidCodePoint and consumes one byte.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;
char32_t NextUtf8CodePoint(std::string_view utf8, std::size_t& i);
void AppendUtf8CodePoint(std::string& out, char32_t cp);

}  // namespace tarv

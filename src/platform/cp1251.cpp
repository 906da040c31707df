/*
 * Converts between UTF-8 and the single-byte code pages Windows-1251 and CP866, and changes letter
 * case in UTF-8 and Windows-1251 text. Code points are the common ground: the tables and ranges
 * here turn bytes into them, and AppendUtf8 and NextUtf8 write and read them as UTF-8. Case on
 * Windows-1251 bytes goes through two 256-byte tables built on first use from the same code point
 * mappings that serve UTF-8 text, so both forms agree. Malformed UTF-8 is handled a byte at a
 * time: conversion writes the replacement for it, case mapping copies it.
 */
#include "platform/cp1251.h"

#include <array>
#include <cstdint>

namespace tarv {
namespace {

// Entry i belongs to byte 80h + i, up to BFh; bytes from C0h on follow a plain range and need no
// entries. The values must stay distinct, because CodePointToByte searches them to get back to the
// byte.
constexpr std::array<char16_t, 64> kHigh80 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t ByteToCodePoint(unsigned char b) {
  if (b < 0x80) return b;
  // These 64 bytes follow Unicode order: E0h gives 0410h + 20h = 0430h.
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh80[b - 0x80];
}

// Returns -1 when the code point has no Windows-1251 byte.
int CodePointToByte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // Undoes the range step of ByteToCodePoint, so 0430h gives E0h again.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (std::size_t i = 0; i < kHigh80.size(); ++i) {
    if (kHigh80[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Expects a real code point: kInvalid is not filtered here, so callers must deal with it first, as
// MapUtf8 does. 0410h takes the two-byte form D0h 90h, 20ACh the three-byte form E2h 82h ACh.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `i`, advancing it; kInvalid for a malformed one
// (then exactly one byte is consumed).
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  // The index must be below s.size(); it is not checked.
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length. A smaller result is an overlong form, such as
  // C0h 80h for 0, and is refused below.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kInvalid;
  }
  // A sequence cut off by the end of the text also consumes one byte, so E2h 82h at the end is
  // reported as two malformed bytes.
  if (i + len > s.size()) {
    ++i;
    return kInvalid;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalid;
    }
    // Each continuation byte adds six bits: D0h 90h gives 10h, then 10h << 6 | 10h = 0410h.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalid;
  }
  i += len;
  return cp;
}

// The Cyrillic letters lie in two blocks with different distances between the cases: 0430h goes to
// 0410h, but 0451h goes to 0401h. The pair 0490h and 0491h lies outside both and differs by one.
char32_t UpperCodePoint(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;
  if (cp == 0x0491) return 0x0490;
  return cp;
}

// Must stay the mirror image of UpperCodePoint, range by range.
char32_t LowerCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  if (cp == 0x0490) return 0x0491;
  return cp;
}

// A case mapping of the code page as a table of its 256 bytes.
template <typename Map>
std::array<char, 256> ByteTable(Map map) {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const int b = CodePointToByte(map(ByteToCodePoint(static_cast<unsigned char>(c))));
    // A mapped code point without a byte in the code page leaves the byte as it was, so the table
    // has an entry for every input.
    t[static_cast<std::size_t>(c)] = static_cast<char>(b >= 0 ? b : c);
  }
  return t;
}

const std::array<char, 256>& UpperTable() {
  // Built once, on the first call; the language makes that initialisation safe when several
  // threads arrive together.
  static const std::array<char, 256> t = ByteTable(UpperCodePoint);
  return t;
}

const std::array<char, 256>& LowerTable() {
  static const std::array<char, 256> t = ByteTable(LowerCodePoint);
  return t;
}

void MapBytes(std::string_view bytes, const std::array<char, 256>& table, std::string& out) {
  out.resize(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The cast keeps bytes from 80h up from becoming negative indexes where char is signed.
    out[i] = table[static_cast<unsigned char>(bytes[i])];
  }
}

std::string MapBytes(std::string_view bytes, const std::array<char, 256>& table) {
  std::string out;
  MapBytes(bytes, table, out);
  return out;
}

template <typename Map>
std::string MapUtf8(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    char32_t cp = NextUtf8(utf8, i);
    if (cp == kInvalid) {
      out.append(utf8.substr(start, i - start));  // keep bytes we cannot read
    } else {
      AppendUtf8(out, map(cp));
    }
  }
  return out;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes for each input byte cover the Cyrillic letters; the signs that need three may make
  // the string grow.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextUtf8(utf8, i);
    // Malformed bytes and characters outside the code page take the same path, so each malformed
    // byte gives one replacement.
    int b = cp == kInvalid ? -1 : CodePointToByte(cp);
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
  return out;
}

std::string UpperCase1251(std::string_view bytes) { return MapBytes(bytes, UpperTable()); }
std::string LowerCase1251(std::string_view bytes) { return MapBytes(bytes, LowerTable()); }

const std::array<char, 256>& LowerCase1251Table() { return LowerTable(); }

void UpperCase1251(std::string_view bytes, std::string& out) { MapBytes(bytes, UpperTable(), out); }
void LowerCase1251(std::string_view bytes, std::string& out) { MapBytes(bytes, LowerTable(), out); }
std::string UpperCaseUtf8(std::string_view utf8) { return MapUtf8(utf8, UpperCodePoint); }
std::string LowerCaseUtf8(std::string_view utf8) { return MapUtf8(utf8, LowerCodePoint); }

namespace {

// CP866 bytes 80h..FFh.
constexpr std::array<char16_t, 128> kOem80 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

}  // namespace

std::string Cp866ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    // The lower half is ASCII and needs no table; byte 80h takes entry 0.
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kOem80[b - 0x80]});
  }
  return out;
}

char32_t NextUtf8CodePoint(std::string_view utf8, std::size_t& i) { return NextUtf8(utf8, i); }
void AppendUtf8CodePoint(std::string& out, char32_t cp) { AppendUtf8(out, cp); }

}  // namespace tarv

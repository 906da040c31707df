/*
 * Turns values into the forms the switch exchanges use and back, and words their failures.
 * Commands are kept as hex text that HexToBytes makes into bytes, protocol rows go through
 * PackEraWord, and bit strings serve fields that do not end on byte borders. The functions keep no
 * state between calls. The message builders choose the language at each call and return text
 * without showing it, so a caller can join several, as the exchange jobs do with a fault and the
 * note on what it left behind.
 */
#include "instruments/era_link.h"

#include <algorithm>

#include <cstdlib>
#include <stdexcept>

#include "model/messages.h"
#include "platform/cp1251.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// Takes both letter cases and throws std::invalid_argument on anything else, which passes on
// through HexToBytes and HexToBits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hex digit: ") + c);
}

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::vector<std::uint8_t> HexToBytes(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  // Works in pairs: an odd last digit is dropped without being looked at, so "a5e" gives the
  // single byte A5h.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1])));
  }
  return bytes;
}

std::string BytesToHex(std::span<const std::uint8_t> bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    hex.push_back(kHexDigits[b >> 4]);
    hex.push_back(kHexDigits[b & 0xF]);
  }
  return hex;
}

// Writes the low `width` bits, highest first: 5 in 4 bits is "0101", and -1 in 3 bits is "111".
// Higher bits are cut off without notice, and a width of zero or less gives an empty string.
std::string IntToBits(std::int64_t value, int width) {
  std::string bits;
  if (width <= 0) return bits;
  bits.reserve(static_cast<std::size_t>(width));
  const auto u = static_cast<std::uint64_t>(value);
  // The k < 64 test keeps the shift defined. Places beyond 64 are filled with '0', for negative
  // values as well, so there is no sign extension past that width.
  for (int k = width - 1; k >= 0; --k) bits.push_back(k < 64 && (u >> k & 1u) ? '1' : '0');
  return bits;
}

// Groups from the left, so "10100101" becomes "a5"; one to three bits left at the end are dropped.
// Any character but '1' counts as 0.
std::string BitsToHex(std::string_view bits) {
  std::string hex;
  hex.reserve(bits.size() / 4);
  for (std::size_t i = 0; i + 4 <= bits.size(); i += 4) {
    int v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 1 | (bits[i + k] == '1' ? 1 : 0);
    hex.push_back(kHexDigits[v]);
  }
  return hex;
}

std::string HexToBits(std::string_view hex) {
  std::string bits;
  bits.reserve(hex.size() * 4);
  for (char c : hex) {
    int v = HexValue(c);
    for (int k = 3; k >= 0; --k) bits.push_back(v >> k & 1 ? '1' : '0');
  }
  return bits;
}

std::int64_t BitsToInt(std::string_view bits, bool isSigned) {
  // Sixty-three bits are the most that fit a std::int64_t without reaching its sign bit while the
  // value is built up.
  if (bits.size() > 63) throw std::invalid_argument("bit string longer than 63 bits");
  std::int64_t v = 0;
  for (char c : bits) v = v << 1 | (c == '1' ? 1 : 0);
  // A signed field is two's complement of its own width: the first bit weighs
  // -2^(width-1). A rule fixed to 9 bits would make an FFh line byte -129.
  if (isSigned && !bits.empty() && bits.front() == '1') {
    // "11111110" has been read as 254, and 254 - 2^8 = -2. An empty string never gets here and
    // gives 0.
    v -= std::int64_t{1} << bits.size();
  }
  return v;
}

// Bits 15 to 9 hold x, bit 8 the sign of y and bits 7 to 0 its size, so y is not two's complement:
// x = 5, y = -3 gives 0A00h + 0100h + 3 = 0B03h, sent as 0Bh 03h. Values out of range are masked,
// not refused, so callers must check them first.
std::array<std::uint8_t, 2> PackEraWord(int x, int y) {
  // Negated as long long because the lowest int has no positive counterpart of its own type.
  const unsigned ay = static_cast<unsigned>(y < 0 ? -static_cast<long long>(y) : y);
  const unsigned word =
      (static_cast<unsigned>(x) & 0x7Fu) << 9 | (y < 0 ? 1u << 8 : 0u) | (ay & 0xFFu);
  return {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)};
}

// These bounds mirror the field widths in PackEraWord and are repeated in EraRowRangeError; all
// three must change together.
bool EraWordFits(int x, int y) { return x >= 0 && x <= 127 && y >= -255 && y <= 255; }

// Converted to the one-byte code page before cutting, so a long name cannot be cut inside a
// letter, as it could in UTF-8. Short names are padded with spaces, since the length word counts a
// name of fixed size.
std::array<std::uint8_t, kEraNameLength> EraProtocolName(std::string_view utf8Name) {
  std::array<std::uint8_t, kEraNameLength> name;
  name.fill(' ');
  const std::string bytes = Utf8ToCp1251(utf8Name);
  for (std::size_t i = 0; i < name.size() && i < bytes.size(); ++i) {
    name[i] = static_cast<std::uint8_t>(bytes[i]);
  }
  return name;
}

bool IsHarmonicDevice(std::string_view deviceId) {
  const std::string lower = LowerCase1251(deviceId);
  const std::size_t p = lower.find("ver-");
  // Only the first "ver-" counts, and the letter right after it decides: "VER-M2" is harmonic,
  // "ver-12" is not. An identification that ends with "ver-" is not harmonic.
  return p != std::string::npos && p + 4 < lower.size() && lower[p + 4] == 'm';
}

// Only BrokenRecord uses `record` and `total`; the other faults ignore them.
std::string EraLinkFaultText(EraLinkFault fault, std::size_t record, std::size_t total) {
  switch (fault) {
    case EraLinkFault::NoAnswer:
      return std::string(InUiLanguage("Ошибка чтения: коммутатор не отвечает.",
                                      "Error read: the switch does not answer."));
    case EraLinkFault::LineLost:
      return std::string(InUiLanguage("Ошибка чтения: связь с коммутатором потеряна.",
                                      "Error read: the connection to the switch was lost."));
    case EraLinkFault::WriteFailed:
      return std::string(InUiLanguage("Ошибка записи: коммутатор не принимает данные, связь потеряна.",
                                      "Error write: the switch takes no data, the connection was lost."));
    case EraLinkFault::BrokenRecord: {
      // What the download read and what the switch keeps follows (EraDownloadLeftText).
      const std::string n = std::to_string(record), of = std::to_string(total);
      return UiLanguage() == kLanguageEnglish
                 ? "Error read: record " + n + " of " + of + " is broken (the line lost or gained a byte)."
                 : "Ошибка чтения: запись " + n + " из " + of + " повреждена (в линии пропал или добавился байт).";
    }
  }
  return {};
}

std::string EraOffCableText(std::size_t record, std::size_t total, char field, std::int64_t electrode,
                            int lowest, int highest) {
  const std::string n = std::to_string(record), of = std::to_string(total);
  // The letter is made a string first, since adding a char to a literal would move a pointer
  // instead of joining text. 'M' and 40 give "M = 40".
  const std::string named = std::string(1, field) + " = " + std::to_string(electrode);
  const std::string from = std::to_string(lowest), to = std::to_string(highest);
  if (UiLanguage() == kLanguageEnglish) {
    return "Error read: record " + n + " of " + of + " names " + named +
           ", an electrode the table's cable lacks (its electrodes are " + from + " to " + to +
           "): the measurements were taken with another cable. Give the table their cable, or download them into "
           "an empty table.";
  }
  return "Ошибка чтения: в записи " + n + " из " + of + " электрод " + named +
         ", а в кабеле таблицы его нет (в нём электроды от " + from + " до " + to +
         "): измерения сняты с другим кабелем. Задайте таблице их кабель или загрузите их в пустую таблицу.";
}

std::string EraDownloadLeftText(std::size_t read, std::size_t total) {
  // Clamped so that the text can never claim more than the total. The words about measurements not
  // kept are left out when none was read.
  const std::string n = std::to_string(std::min(read, total)), of = std::to_string(total);
  if (UiLanguage() == kLanguageEnglish) {
    return "Measurements read: " + n + " of " + of + (read > 0 ? "; they were not kept" : "") +
           ". The switch keeps its records: download again.";
  }
  return "Прочитано измерений: " + n + " из " + of + (read > 0 ? "; они не сохранены" : "") +
         ". Измерения остались в коммутаторе: загрузите их снова.";
}

// Tells three cases apart: nothing sent, every row confirmed but the ending lost, and a transfer
// broken off in between. Only in the first does the switch surely still hold its earlier protocol.
std::string EraUploadLeftText(bool started, std::size_t confirmed, std::size_t sent, std::size_t total) {
  if (!started) {
    return std::string(InUiLanguage("Протокол не передан: в коммутаторе остался прежний протокол.",
                                    "The protocol was not sent: the switch keeps its earlier protocol."));
  }
  const std::string of = std::to_string(total);
  const bool english = UiLanguage() == kLanguageEnglish;
  // The switch answers a protocol once, after its last row: rows it has not
  // answered are only sent, whatever the port took.
  if (confirmed >= total) {
    return english ? (total == 1 ? std::string("The switch confirmed the 1 row of the protocol")
                                 : "The switch confirmed all " + of + " rows of the protocol") +
                         ", but the closing commands did not reach it; upload the protocol again."
                   : "Коммутатор подтвердил все строки протокола (" + of +
                         "), но команды завершения до него не дошли; загрузите протокол снова.";
  }
  // Keeps confirmed <= sent <= total, without which the unsigned subtractions below would wrap to
  // huge counts. With 0 confirmed, 40 sent and 100 in all, the text says 40 unconfirmed and 60 not
  // sent.
  sent = std::min(std::max(sent, confirmed), total);
  const std::string n = std::to_string(confirmed), unconfirmed = std::to_string(sent - confirmed),
                    unsent = std::to_string(total - sent);
  if (english) {
    return "The switch confirmed " + n + " of " + of + " " + std::string(CountForm(total, "row|rows", 1)) +
           " of the protocol; sent without confirmation: " +
           unconfirmed + (sent < total ? ", not sent: " + unsent : "") +
           ". What the switch holds is unknown; upload the protocol again.";
  }
  return "Коммутатор подтвердил " + n + " из " + of + " " + std::string(CountForm(total, "строки|строк|строк", 0)) +
         " протокола; отправлено без подтверждения: " +
         unconfirmed + (sent < total ? ", не отправлено: " + unsent : "") +
         ". Что записано в коммутаторе, неизвестно; загрузите протокол снова.";
}

// EraJob::Cancel shows nothing itself; this text gives the same account as a failure would, after
// a sentence on the cancelling. Here `started` may be false, while the upload job's own note
// always passes true.
std::string EraUploadCancelledText(bool started, std::size_t confirmed, std::size_t sent,
                                   std::size_t total) {
  return std::string(InUiLanguage("Загрузка протокола прервана. ", "The upload was cancelled. ")) +
         EraUploadLeftText(started, confirmed, sent, total);
}

}  // namespace tarv

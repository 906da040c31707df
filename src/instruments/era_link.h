#pragma once
// The RUD switch's serial protocol: its commands, the protocol word, the text
// conversions the link works with (hex and bit strings), and the link's own fixed
// messages. The exchanges themselves are in era_exchange.h.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_language.h"

namespace tarv {

// Messages of the serial link, Russian and English (EraText picks the one of the
// language chosen).
inline constexpr std::string_view kEraPortError[2] = {"Неправильные параметры COM-порта",
                                                      "Wrong COM port settings"};
inline constexpr std::string_view kEraNoConnection[2] = {"Не удается установить соединение",
                                                         "Cannot establish the connection"};
inline constexpr std::string_view kEraHarmonicCaption[2] = {"Введите номер гармоники 1 - 4:",
                                                            "Enter the harmonic number 1 - 4:"};
inline constexpr std::string_view kEraDownloaded[2] = {
    "Успешно выгружено %1 {%1:измерение|измерения|измерений}",
    "%1 {%1:measurement|measurements} downloaded successfully"};

// What broke an exchange, as the user is told it in the program's language.
enum class EraLinkFault {
  NoAnswer,      // the switch stayed silent for the read time-out
  LineLost,      // the port reports the line gone while reading
  WriteFailed,   // the port took no bytes
  BrokenRecord,  // a downloaded record that cannot be (a byte lost or gained)
};
// `record` and `total` name the broken record (1-based) for BrokenRecord.
std::string EraLinkFaultText(EraLinkFault fault, std::size_t record = 0, std::size_t total = 0);
// A downloaded record (1-based `record` of `total`) that names in `field` (A, B, M
// or N) the electrode `electrode`, which the table's cable, of the numbers
// `lowest`..`highest` there, lacks: the records are another cable's, and a new try
// meets them again.
std::string EraOffCableText(std::size_t record, std::size_t total, char field, std::int64_t electrode,
                            int lowest, int highest);
// What a download that ended part-way leaves: `read` of the `total` records the
// switch holds were read and dropped, and the switch, never told the download
// ended, keeps them all for another.
std::string EraDownloadLeftText(std::size_t read, std::size_t total);
// What an upload that ended part-way leaves: with `started` false the switch keeps
// its earlier protocol; otherwise the switch confirmed `confirmed` of `total` rows
// (it answers once, after the last row) and `sent` rows went out without its
// confirmation, so what it holds is unknown.
std::string EraUploadLeftText(bool started, std::size_t confirmed, std::size_t sent, std::size_t total);
// The same after the user cancelled the upload.
std::string EraUploadCancelledText(bool started, std::size_t confirmed, std::size_t sent,
                                   std::size_t total);
// The upload's refusal of a protocol without rows, Russian and English.
inline constexpr std::string_view kEraNothingToUpload[2] = {
    "Нет строк, отмеченных для измерения: протокол не загружен в прибор.",
    "No row is selected for measuring: the protocol was not loaded to the receiver."};
inline std::string EraText(const std::string_view (&text)[2]) {
  return std::string(InUiLanguage(text[0], text[1]));
}

// Commands as the link stores them: hex text, two digits per byte.
namespace era_cmd {
inline constexpr std::string_view Hello = "07";
inline constexpr std::string_view HelloReply = "056c";
inline constexpr std::string_view Identify = "244f4b";         // $OK
inline constexpr std::string_view Protocol = "2444501800";     // $DP 18h 00h
inline constexpr std::string_view ProtocolEnd = "2441354542";  // $A5EB
inline constexpr std::string_view End = "244742";              // $GB
inline constexpr std::string_view Download = "2455440000";     // $UD 00h 00h
}  // namespace era_cmd

inline constexpr std::size_t kEraIdLength = 16;
inline constexpr std::size_t kEraNameLength = 8;

// Hex text to bytes, two digits per byte (either letter case); a last lone digit
// is dropped. Throws std::invalid_argument for a character that is no hex digit.
std::vector<std::uint8_t> HexToBytes(std::string_view hex);
// Two lower-case digits per byte.
std::string BytesToHex(std::span<const std::uint8_t> bytes);
// The low `width` bits of `value`, most significant first, as '0' and '1'.
std::string IntToBits(std::int64_t value, int width);
// Every group of four bit characters to one lower-case hex digit; a last group of
// fewer than four is dropped.
std::string BitsToHex(std::string_view bits);
// Every hex digit to four bit characters. Throws std::invalid_argument for a
// character that is no hex digit.
std::string HexToBits(std::string_view hex);
// The base-2 value of the bit characters (at most 63). Signed: two's complement of
// the string's own width, so "111111111" is -1 and "1111" is -1.
std::int64_t BitsToInt(std::string_view bits, bool isSigned);

// The protocol word of a pair (x, y), high byte first: bits 15..9 the low 7 bits
// of x, bit 8 set when y < 0, bits 7..0 the low 8 bits of |y|. Callers check the
// ranges first (EraWordFits): the word cuts anything wider.
std::array<std::uint8_t, 2> PackEraWord(int x, int y);

// True when x fits 0..127 and y fits -255..255, so the word carries them whole.
bool EraWordFits(int x, int y);

// The name a protocol is stored under in the switch: the first 8 bytes of the
// Windows-1251 form of `name`, padded with blanks.
std::array<std::uint8_t, kEraNameLength> EraProtocolName(std::string_view utf8Name);

// Harmonic mode: the identification, lower-cased, holds "ver-" followed by "m".
bool IsHarmonicDevice(std::string_view deviceId);

}  // namespace tarv

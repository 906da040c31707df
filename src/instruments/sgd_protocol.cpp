/*
 * Builds the byte requests for the instrument and maps codes and levels to scales. A request
 * starts with a 32-bit little-endian command word, to which the builders append their payload;
 * SgdGeneratorRequest instead packs its settings into that word. Electrode numbers go through
 * PlaceSgdElectrode into a block, which SgdElectrodeRequest then serialises. No state is kept
 * here, but SgdErrorText depends on the current message language.
 */
#include "instruments/sgd_protocol.h"

#include <stdexcept>

#include "model/messages.h"

namespace tarv {

namespace {

// Indexed by gain type. The codes are not in numeric order but all differ, so SgdGainTypeOfCode
// can search back from code to type.
constexpr std::array<std::uint8_t, kSgdGainTypes> kGainCodes = {0, 4,  1,  5,  2,  6,  3,
                                                                7, 11, 15, 19, 23, 27, 31};

}  // namespace

// With s1 = s2 = 24, electrode 24 becomes section 1 index 1 and electrode 25 section 2 index 1,
// while electrode 1 becomes index 24. With a single section in use the number is kept unmirrored.
// None and the remote electrode must be tested first, since they have no position along the line.
SgdElectrodePlace PlaceSgdElectrode(int k, int s1, int s2) {
  if (k == 0) return {0, 0};
  if (k == kSgdRemoteElectrode) return {kSgdRemoteElectrode, 0};
  if (s2 == 0) return {1, static_cast<std::uint8_t>(k)};
  if (s1 == 0) return {2, static_cast<std::uint8_t>(k)};
  // Section 1 is numbered towards the junction: its electrode s1 is index 1.
  if (k <= s1) return {1, static_cast<std::uint8_t>(s1 - k + 1)};
  return {2, static_cast<std::uint8_t>(k - s1)};
}

// A and B are stored as section and index in separate bytes, but for M and N the section selects
// the byte: 0 and 1 hold their section 1 indices, 2 and 3 those of section 2. An absent M or N
// leaves its bytes zero.
SgdElectrodeBlock MakeSgdElectrodeBlock(int a, int b, int m, int n, int s1, int s2) {
  SgdElectrodeBlock block{};
  const SgdElectrodePlace pa = PlaceSgdElectrode(a, s1, s2);
  const SgdElectrodePlace pb = PlaceSgdElectrode(b, s1, s2);
  block[16] = pa.section;
  block[17] = pb.section;
  block[18] = pa.index;
  block[19] = pb.index;
  const SgdElectrodePlace pm = PlaceSgdElectrode(m, s1, s2);
  const SgdElectrodePlace pn = PlaceSgdElectrode(n, s1, s2);
  if (pm.section == 1) block[0] = pm.index;
  if (pm.section == 2) block[2] = pm.index;
  if (pn.section == 1) block[1] = pn.index;
  if (pn.section == 2) block[3] = pn.index;
  // Set when M and N lie on different sides of the junction: with s1 = 24, the pair 24, 25 sets it
  // and 25, 26 does not.
  if (s1 > 0 && s2 > 0 && ((m > s1) != (n > s1))) block[20] = 1;
  return block;
}

// Each byte is widened before its shift, so a top byte of 80h or more cannot run into the sign bit
// of an int. p must have four readable bytes.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void AppendLe32(SgdBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

SgdBytes SgdPlainRequest(std::uint8_t command) {
  SgdBytes out;
  AppendLe32(out, command);
  return out;
}

// Takes a device code as given by SgdGainCode, not a gain type. The request is 12 bytes: command
// word, the code twice, six ones.
SgdBytes SgdGainRequest(std::uint8_t code) {
  SgdBytes out = SgdPlainRequest(kSgdCmdGain);
  out.push_back(code);
  out.push_back(code);
  for (int i = 0; i < 6; ++i) out.push_back(1);
  return out;
}

SgdBytes SgdElectrodeRequest(const SgdElectrodeBlock& block) {
  SgdBytes out = SgdPlainRequest(kSgdCmdElectrodes);
  out.insert(out.end(), block.begin(), block.begin() + 20);
  // Any nonzero flag is sent as FFh, so the block's 1 never goes out as such; the whole request is
  // 26 bytes.
  out.push_back(block[20] != 0 ? 0xFF : 0x00);
  out.push_back(block[21] != 0 ? 0xFF : 0x00);
  return out;
}

SgdBytes SgdAcquisitionRequest(std::uint32_t sampleCount, std::uint16_t channelMask) {
  SgdBytes out = SgdPlainRequest(kSgdCmdAcquisition);
  AppendLe32(out, sampleCount);
  out.push_back(static_cast<std::uint8_t>(channelMask & 0xFF));
  out.push_back(static_cast<std::uint8_t>(channelMask >> 8));
  return out;
}

// Comparing with 0 confines each switch to one bit. On and run without pause, frequency index 3
// and level 5 give 05030300h plus the command in the low byte.
std::uint32_t SgdGeneratorWord(const SgdGeneratorBlock& g) {
  return std::uint32_t{kSgdCmdGenerator} | (std::uint32_t{g.on != 0} << 8) |
         (std::uint32_t{g.run != 0} << 9) | (std::uint32_t{g.pulseWithPause != 0} << 10) |
         (std::uint32_t{g.frequencyIndex} << 16) | (std::uint32_t{g.level} << 24);
}

SgdBytes SgdGeneratorRequest(const SgdGeneratorBlock& g) {
  SgdBytes out;
  AppendLe32(out, SgdGeneratorWord(g));
  return out;
}

double SgdCurrentScale(int level) {
  if (level >= 1 && level <= 3) return 5.96e-6;
  if (level >= 4 && level <= 6) return 5.96e-5;
  return 5.96e-4;
}

// A negative type converts to a huge index, so at() throws std::out_of_range for it as well.
std::uint8_t SgdGainCode(int gainType) { return kGainCodes.at(static_cast<std::size_t>(gainType)); }

double SgdVoltageScale(int gainType) {
  if (gainType < 0 || gainType >= kSgdGainTypes) {
    throw std::out_of_range("gain type must be 0..13");
  }
  // Each gain type halves the scale: type 3 gives 0.002384 / 8 = 0.000298. The check above also
  // keeps the shift count valid.
  return 0.002384 / static_cast<double>(1 << gainType);
}

int SgdGainTypeOfCode(std::uint8_t code) {
  for (int t = 0; t < kSgdGainTypes; ++t) {
    if (kGainCodes[static_cast<std::size_t>(t)] == code) return t;
  }
  // A code outside the table gives -1, which SgdVoltageScale would reject with an exception.
  return -1;
}

double SgdLoadFactor(int level) {
  switch (level) {
    case 0:
      return 1000;
    case 1:
      return 500;
    case 2:
      return 200;
    case 3:
      return 100;
    case 4:
      return 50;
    case 5:
      return 20;
    case 6:
      return 10;
    case 7:
      return 5;
    default:
      break;
  }
  if (level >= 8 && level <= 10) return 2;
  if (level >= 11 && level <= 17) return 1;
  // Levels below 0 or above 17 get the same factor as level 1.
  return 500;
}

SgdMessageText SgdErrorText(int code) {
  const bool english = MessageLanguage() == kLanguageEnglish;
  auto pick = [english](const char* russian, const char* inEnglish) { return english ? inEnglish : russian; };
  if (code == 0) return {pick("Сообщение!", "Message!"), "Ok!"};
  const char* text = nullptr;
  switch (code) {
    case -1:
      text = pick("Не могу открыть USB устройство ZAD-AZU/E8!", "Cannot open the USB device ZAD-AZU/E8!");
      break;
    // -2, -3 and -4 spell "устройствa" with a Latin "a".
    case -2:
      text = pick("Нет ответа от USB устройствa ZAD-AZU/E8!", "No answer from the USB device ZAD-AZU/E8!");
      break;
    case -3:
      text = pick("Ошибка чтения USB устройствa ZAD-AZU/E8!", "Error reading the USB device ZAD-AZU/E8!");
      break;
    case -4:
      text = pick("Ошибка начального состояния устройствa ZAD-AZU/E8!",
                  "Wrong initial state of the device ZAD-AZU/E8!");
      break;
    case -5:
      text = pick("Устройство ZAD-AZU/E8 занято!", "The device ZAD-AZU/E8 is busy!");
      break;
    case -6:
      text = pick("Настройки прочитаны неверно!", "The settings were read wrongly!");
      break;
    case -7:
      text = pick("Нет рабочих каналов!", "No working channels!");
      break;
    case -9:
      text = pick("Ошибка записи в USB устройство ZAD-AZU/E8!", "Error writing to the USB device ZAD-AZU/E8!");
      break;
    case -10:
      text = pick("Неверно заданы установки электродов!", "Wrong electrode settings!");
      break;
    case -11:
      text = pick("Устройство ZAD-AZU/E8 постоянно занято!", "The device ZAD-AZU/E8 is busy all the time!");
      break;
    case -12:
      text = pick("Ошибка установки электродов!", "Error setting the electrodes!");
      break;
    case -14:
      text = pick("Предыдущая команда не завершена!", "The previous command has not finished!");
      break;
    case -15:
      text = pick("Запись слишком коротка для обработки: нужно не меньше двух полупериодов!",
                  "The recording is too short to process: at least two half periods are needed!");
      break;
    case -16:
      text = pick("Частота генератора слишком высока для обработки записи: выберите частоту ниже 39 Гц!",
                  "The generator frequency is too high to process the recording: choose one below 39 Hz!");
      break;
    default:
      // Codes without a text of their own, such as -8, -13 or a positive one, still produce an
      // error box.
      text = pick("Ошибка!", "Error!");
      break;
  }
  return {pick("Ошибка!", "Error!"), text};
}

}  // namespace tarv

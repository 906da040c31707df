/*
 * Runs the upload and download jobs of the exchange with a switch against an emulator behind a
 * terminal device, and checks three things: the bytes the switch received, the messages shown to
 * the user, and the files left on disk. In a typical test an emulator is given a configuration
 * (stored records, an identity, a fault), a job gets the emulator's opener and a scripted prompt,
 * and the job is driven by Run or by repeated Step calls. The emulator sees the bytes on its own
 * side of the line, so tests wait for an end command or a byte count before they compare what it
 * received. Failure tests also check that the job gave its port back and, for downloads, that no
 * partial file remains. Helpers at the top build rows, records and expected byte strings.
 */
#include "instruments/era_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <functional>
#include <optional>
#include <filesystem>

#include "instruments/era_link.h"
#include "model/messages.h"
#include "support/language_guard.h"
#include "platform/file_io.h"
#include "rud_emulator.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using testing::Encode;
using testing::HarmonicRecord;
using testing::RudEmulator;
using testing::RudEmulatorConfig;
using testing::RudFault;
using testing::StandardRecord;
using testing::TempDir;

// Handles of the test program open on a device: a job that ends leaves none open
// (the switch emulator holds one of its own). A hung-up terminal is listed as
// "<device> (deleted)".
std::size_t OpenOn(const std::filesystem::path& device) {
  // Each entry in /proc/self/fd is a symbolic link to what the descriptor refers to, so counting
  // links to the device counts its open handles. The error code overload yields an empty path for
  // a descriptor that cannot be read, which matches no device, instead of throwing and ending the
  // test.
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (target == device.string() || target == device.string() + " (deleted)") ++n;
  }
  return n;
}

// The check is non-fatal, so a file that cannot be read still returns a string, and the caller's
// own comparison then runs on it.
std::string FileText(const std::filesystem::path& p) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(p, bytes)) << p;
  return bytes;
}

// Directory iteration has no defined order. Callers compare the result with an empty list or a
// single name; a test expecting two or more names would have to sort first.
std::vector<std::string> FolderNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  return names;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Takes the characters without a terminating zero, so the result can be compared directly with
// command bytes on the line.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// tm_mon counts from 0 and tm_year from 1900, so this is 10 December 2026, 14:05:33, the moment
// spelled out in the fixture's file name. A change here has to be made there too.
std::tm When() {
  std::tm t{};
  t.tm_mday = 10, t.tm_mon = 11, t.tm_year = 126, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 33;
  return t;
}

// Builds a record whose printed fields are easy to predict. With exponent 1 the mantissa is
// divided by 10, so 1234 is written as 123.40 and 10 as 1. Method code 12 comes out as "Method 3"
// and 13 as "Method 4"; current code 8 prints as 100.0 and frequency code 3 as 4.88.
StandardRecord Rec(int station, int A, int B, int M, int N, unsigned mantissa,
                   int methodCode = 12) {
  StandardRecord r;
  r.file = 2, r.line = 1, r.station = station;
  r.exponent = 1, r.mantissa = mantissa;
  r.methodCode = methodCode, r.frequencyCode = 3, r.currentCode = 8;
  r.A = A, r.B = B, r.M = M, r.N = N;
  return r;
}

// Rows 1..3: M 5, A 1, N 6, B 255 (0A 01 0C FF); a negative A; the largest M.
std::vector<EraUploadRow> ThreeRows() {
  // The initialisers run A, B, M, N and then the line in the protocol file, while the bytes on the
  // line run M, A, N, B. M and N are sent doubled, so 5 becomes 0A, 6 becomes 0C and the largest
  // M, 127, becomes FE. The low bit of the M byte carries a negative A: M 7 with A -3 gives 0F 03.
  return {{1, 255, 5, 6, 1}, {-3, 2, 7, 8, 2}, {10, 11, 127, 0, 3}};
}

// What a job sends to get through the handshake: 07, then the switch's reply 05 6C echoed back,
// then "$OK". Tests put it in front of the commands they expect.
const Bytes kHandshakeSent = {0x07, 0x05, 0x6C, 0x24, 0x4F, 0x4B};

TEST(EraUpload, SendsTheProtocolByteForByte) {
  RudEmulator emu({});
  ScriptedPrompt prompt;
  EraUploadJob job(emu.Opener(), 1, "46_2_1.txt", ThreeRows(), prompt);
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  EXPECT_TRUE(prompt.asked().empty());  // no message reports success
  EXPECT_EQ(job.progress().done, 3u);
  EXPECT_EQ(job.progress().total, 3u);
  // The identity is the 16 characters the switch sends during the handshake, kept by the job after
  // the exchange has ended.
  EXPECT_EQ(job.EraDeviceId(), "ERA-VER-2.10 rud");
  // The single handle left is the emulator's own, so the job has closed its port by the time Run
  // returns.
  EXPECT_EQ(OpenOn(emu.SlavePath()), 1u);
  // Run can return before the emulator has taken the last bytes off the line. Waiting for the end
  // command keeps the comparison below from seeing a shortened stream.
  ASSERT_TRUE(emu.WaitForEnds(1));
  // The order is part of the protocol: handshake, "$DP" with its two bytes, the length word with
  // its high byte first, the name, the rows, then the two closing commands. The name field holds
  // eight characters, so "46_2_1.txt" goes out as "46_2_1.t".
  const Bytes expected = Concat({kHandshakeSent,
                                 {0x24, 0x44, 0x50, 0x18, 0x00},
                                 {0x00, 0x0A},  // 3 rows: 2 * 3 + 4 words
                                 Text("46_2_1.t"),
                                 {0x0A, 0x01, 0x0C, 0xFF},
                                 {0x0F, 0x03, 0x10, 0x02},
                                 {0xFE, 0x0A, 0x00, 0x0B},
                                 Text("$A5EB"),
                                 Text("$GB")});
  EXPECT_EQ(emu.Received(), expected);
  ASSERT_EQ(emu.Uploads().size(), 1u);
  EXPECT_TRUE(emu.Uploads()[0].acknowledged);

  // The port opens again for the next exchange; a short name is padded.
  EraUploadJob second(emu.Opener(), 1, "in", {{255, 0, 1, 2, 1}}, prompt);
  ASSERT_EQ(second.Run(), EraJobState::Done) << second.failure();
  ASSERT_TRUE(emu.WaitForEnds(2));
  ASSERT_EQ(emu.Uploads().size(), 2u);
  EXPECT_EQ(emu.Uploads()[1].name, "in      ");
  // One row gives 2 * 1 + 4 = 6 words, the same rule that gives 10 for three rows.
  EXPECT_EQ(emu.Uploads()[1].lengthWord, 6u);
  EXPECT_EQ(emu.Uploads()[1].rowBytes.size(), 1u);
}

TEST(EraUpload, RefusesRowsTheSwitchCannotTakeBeforeOpeningThePort) {
  struct Case {
    EraUploadRow bad;
    const char* names;
  };
  // Accepted ranges are 0 to 127 for M and N, -255 to 255 for A, and up to 255 for B; the cases
  // sit just outside a limit or further off. In the first one M and N are both too large, and the
  // message is expected to name M.
  const Case cases[] = {
      {{1, 2, 128, 129, 7}, "M = 128"}, {{1, 2, 130, 5, 7}, "M = 130"},
      {{1, 2, 3, 200, 7}, "N = 200"},   {{1, 2, -1, 4, 7}, "M = -1"},
      {{256, 2, 3, 4, 7}, "A = 256"},   {{-256, 2, 3, 4, 7}, "A = -256"},
      {{1, 300, 3, 4, 7}, "B = 300"},
  };
  for (const auto& c : cases) {
    // A new emulator for each case keeps the handshake count and the received bytes at zero, so an
    // opened port in one case cannot be hidden by another.
    RudEmulator emu({});
    ScriptedPrompt prompt;
    std::vector<EraUploadRow> rows = ThreeRows();
    // The bad row goes last, behind three good ones, so the job has to examine the whole protocol
    // before it touches the port.
    rows.push_back(c.bad);
    EraUploadJob job(emu.Opener(), 1, "p", rows, prompt);
    ASSERT_EQ(job.Run(), EraJobState::Failed) << c.names;
    ASSERT_EQ(prompt.Messages().size(), 1u);
    const std::string m = prompt.Messages()[0];
    EXPECT_EQ(m, job.failure());
    EXPECT_EQ(m.rfind("Строка 7 протокола", 0), 0u) << m;
    EXPECT_NE(m.find(c.names), std::string::npos) << m;
    EXPECT_EQ(emu.Handshakes(), 0);
    EXPECT_TRUE(emu.Received().empty());  // the port was never opened
  }
  // An empty string means the row is accepted. These two rows sit on the limits themselves: A at
  // -255, B at 255, M at 0 and N at 127.
  EXPECT_EQ(EraRowRangeError({1, 255, 5, 6, 1}, 1), "");
  EXPECT_EQ(EraRowRangeError({-255, 255, 0, 127, 1}, 1), "");
}

TEST(EraUpload, ReadsTheRowsOfTheProtocolFileBack) {
  const std::string file =
      "255 5 6 7 \r\n"
      "1 2 3 4 \r\n"
      "1 2 3\r\n"  // three numbers: not uploaded
      "\r\n"
      "A B M N\r\n"
      "4 5 6 7 8 \r\n"    // more than four: the first four
      "9\t10 x 11 12\n";  // words are dropped
  const auto rows = ReadEraUploadRows(file);
  ASSERT_EQ(rows.size(), 4u);
  // Gathers the four electrodes and the file line into one array, so a single comparison covers
  // the whole row and a failure prints all five numbers.
  auto quad = [](const EraUploadRow& r) {
    return std::array<int, 5>{r.A, r.B, r.M, r.N, static_cast<int>(r.fileLine)};
  };
  EXPECT_EQ(quad(rows[0]), (std::array<int, 5>{255, 5, 6, 7, 1}));
  EXPECT_EQ(quad(rows[1]), (std::array<int, 5>{1, 2, 3, 4, 2}));
  EXPECT_EQ(quad(rows[2]), (std::array<int, 5>{4, 5, 6, 7, 6}));
  EXPECT_EQ(quad(rows[3]), (std::array<int, 5>{9, 10, 11, 12, 7}));
}

TEST(EraUpload, LinkFailuresEndTheExchangeWithTheirMessage) {
  struct Case {
    const char* what;
    RudEmulatorConfig config;
    int port;
    std::vector<std::string> messages;  // any one of them
  };
  // With no count set, Silent already withholds the handshake, so the job fails before it has sent
  // a row and its message has no second line about rows.
  RudEmulatorConfig silent;
  silent.fault = RudFault::Silent;
  RudEmulatorConfig wrong;
  wrong.fault = RudFault::WrongHandshake;
  RudEmulatorConfig noReply;  // takes the rows, never answers them
  noReply.fault = RudFault::Silent;
  // A count above zero lets the handshake through, so the silence is met only once the rows have
  // gone out. That is why this case expects 40 rows sent without confirmation.
  noReply.faultAfter = 100;
  RudEmulatorConfig cut;  // hangs up while the rows arrive
  cut.fault = RudFault::Cut;
  cut.faultAfter = 20;
  // The emulator's opener serves port 1, so 0 and 2 fail on opening. A cut line can be noticed by
  // a write, by a read or by the time-out, depending on timing, which is why that case accepts
  // three messages. Their texts stop after "0 из 40" because the split between sent and unsent
  // rows varies as well.
  const Case cases[] = {
      {"no port chosen", {}, 0, {"Неправильные параметры COM-порта"}},
      {"no such port", {}, 2, {"Неправильные параметры COM-порта"}},
      {"wrong handshake", wrong, 1, {"Не удается установить соединение"}},
      {"silent switch", silent, 1, {"Ошибка чтения: коммутатор не отвечает."}},
      // The rows went out: the switch's earlier protocol is gone, and the user is told
      // that it confirmed none of them.
      {"no answer to the rows", noReply, 1,
       {"Ошибка чтения: коммутатор не отвечает.\nКоммутатор подтвердил 0 из 40 строк протокола; отправлено без "
        "подтверждения: 40. Что записано в коммутаторе, неизвестно; загрузите протокол снова."}},
      {"line cut", cut, 1,
       {"Ошибка записи: коммутатор не принимает данные, связь потеряна.\nКоммутатор подтвердил 0 из 40 ",
        "Ошибка чтения: связь с коммутатором потеряна.\nКоммутатор подтвердил 0 из 40 ",
        "Ошибка чтения: коммутатор не отвечает.\nКоммутатор подтвердил 0 из 40 "}},
  };
  for (const auto& c : cases) {
    RudEmulator emu(c.config);
    ScriptedPrompt prompt;
    std::vector<EraUploadRow> rows;
    // The largest value is 42, well inside the accepted ranges, so the job cannot fail on its row
    // check and the failure has to come from the link.
    for (int k = 0; k < 40; ++k) rows.push_back({k, k + 1, k + 2, k + 3, 0});
    // Short time-outs keep the cases with a silent switch quick; with the usual ones the test
    // would spend its time waiting.
    EraUploadJob job(emu.Opener(), c.port, "p", rows, prompt, {300ms, 1000ms});
    ASSERT_EQ(job.Run(), EraJobState::Failed) << c.what;
    ASSERT_EQ(prompt.Messages().size(), 1u) << c.what;
    const std::string shown = prompt.Messages()[0];
    // Compares beginnings only, because some expected texts leave out the part of the message that
    // depends on timing.
    EXPECT_TRUE(std::any_of(c.messages.begin(), c.messages.end(),
                            [&](const std::string& m) { return shown.rfind(m, 0) == 0; }))
        << c.what << ": " << shown;
    EXPECT_EQ(job.failure(), prompt.Messages()[0]);
    EXPECT_EQ(OpenOn(emu.SlavePath()), 1u) << c.what << ": the port stays open";
    // After these failures the switch has received no end command, unlike a download that is
    // broken off over a working line.
    EXPECT_EQ(emu.Ends(), 0) << c.what;
  }
}

// A switch that stops reading part-way through the rows and never answers: the
// port takes the rest, but only the switch's answer confirms rows. The user hears
// what it confirmed (nothing) and what went out unconfirmed (the window's test
// reads it in both languages).
TEST(EraUpload, AStalledSwitchConfirmsNothingOfWhatWasSent) {
  for (int language : {kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    RudEmulatorConfig stall;
    stall.fault = RudFault::Stall;
    // The count begins at the protocol's name: 8 bytes for it and 4 for each row, so the emulator
    // stops reading after 408 bytes.
    stall.faultAfter = kEraNameLength + 4 * 100;  // the name and 100 rows
    RudEmulator emu(stall);
    ScriptedPrompt prompt;
    std::vector<EraUploadRow> rows;
    // The remainder keeps the electrodes at 102 or below. Without it the later rows would pass 127
    // and be refused before the port is opened.
    for (int k = 0; k < 194; ++k) rows.push_back({k % 100, k % 100 + 1, k % 100 + 2, k % 100 + 3, 0});
    EraUploadJob job(emu.Opener(), 1, "p", rows, prompt, {300ms, 1000ms});
    ASSERT_EQ(job.Run(), EraJobState::Failed);
    EXPECT_EQ(job.Confirmed(), 0u);
    // Progress counts rows handed to the port, while Confirmed counts rows the switch has
    // acknowledged. Here they differ as far as they can, 194 against 0, and the message has to be
    // built from both.
    EXPECT_EQ(job.progress().done, 194u);
    // The sum follows the stream: 07, then 5 bytes of echo and "$OK", 7 of "$DP" with its two
    // bytes and the length word, 8 of name and 400 of rows, 421 in all.
    ASSERT_TRUE(emu.WaitForReceived(1 + 5 + 7 + 8 + 4 * 100));
    EXPECT_EQ(emu.Received().size(), 1u + 5 + 7 + 8 + 4 * 100) << "the switch stopped reading";
    EXPECT_TRUE(emu.Uploads().empty());
    const std::string expected =
        language == kLanguageEnglish
            ? "Error read: the switch does not answer.\nThe switch confirmed 0 of 194 rows of the protocol; sent "
              "without confirmation: 194. What the switch holds is unknown; upload the protocol again."
            : "Ошибка чтения: коммутатор не отвечает.\nКоммутатор подтвердил 0 из 194 строк протокола; отправлено "
              "без подтверждения: 194. Что записано в коммутаторе, неизвестно; загрузите протокол снова.";
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{expected});
    // Progress stands at 194 of 194 here, so a message built from it alone would claim that the
    // whole protocol had arrived.
    for (const std::string& m : prompt.Messages()) {
      EXPECT_EQ(m.find("194 из 194"), std::string::npos) << m;
      EXPECT_EQ(m.find("194 of 194"), std::string::npos) << m;
    }
  }
}

TEST(EraUpload, WrongHandshakeIsNotEchoed) {
  RudEmulatorConfig wrong;
  wrong.fault = RudFault::WrongHandshake;
  RudEmulator emu(wrong);
  ScriptedPrompt prompt;
  EraUploadJob job(emu.Opener(), 1, "p", ThreeRows(), prompt);
  ASSERT_EQ(job.Run(), EraJobState::Failed);
  // The byte that opens the handshake has to reach the emulator first; otherwise the comparison
  // could run on an empty buffer.
  ASSERT_TRUE(emu.WaitForReceived(1));
  EXPECT_EQ(emu.Received(), Bytes{0x07});  // the wrong reply is not sent back
}

// A link whose writes fail from a given write call on, and whose reads answer
// the handshake.
class FailingLink : public SerialLink {
 public:
  // The counters belong to the test and are passed as pointers, because the job receives the link
  // as a unique_ptr and the test cannot reach it afterwards. The replies are queued in advance, 24
  // bytes in all, and also cover the job's wait after the last row: a failure at write 10 is
  // expected to report three rows confirmed.
  FailingLink(int failFrom, int* writes, int* writesAfterFailure)
      : failFrom_(failFrom), writes_(writes), after_(writesAfterFailure) {
    Bytes id = Text("ERA-VER-2.10 rud");
    replies_.insert(replies_.end(), {0x05, 0x6C});
    replies_.insert(replies_.end(), id.begin(), id.end());
    replies_.insert(replies_.end(), {0x00, 0x02, 0x00, 0x00, 0x4F, 0x4B});
  }
  bool Write(std::span<const std::uint8_t>, std::chrono::milliseconds) override {
    ++*writes_;
    // This is tested before failed_ is set below, so the failing write itself is not counted. With
    // failFrom 4, the fourth write returns false and leaves the count at 0; a fifth would raise it
    // to 1.
    if (failed_) ++*after_;
    if (*writes_ >= failFrom_) failed_ = true;
    return !failed_;
  }
  LinkRead Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds) override {
    // Hands over no more than the buffer holds and keeps the rest queued, so the job may read in
    // pieces of its own choosing. Once the queue is empty it returns 0 bytes.
    std::size_t n = std::min(buffer.size(), replies_.size());
    for (std::size_t i = 0; i < n; ++i) {
      buffer[i] = replies_.front();
      replies_.pop_front();
    }
    return {n, false};
  }

 private:
  int failFrom_;
  int* writes_;
  int* after_;
  bool failed_ = false;
  std::deque<std::uint8_t> replies_;
};

TEST(EraUpload, StopsAtTheFirstFailedWrite) {
  // Writes: 07h, echo, $OK, $DP, length, name, row 1, row 2, row 3, $A5EB, $GB.
  for (int failFrom = 1; failFrom <= 11; ++failFrom) {
    int writes = 0, after = 0;
    ScriptedPrompt prompt;
    // Each opening creates a new link with a full queue of replies, while the counters carry on in
    // the test's variables.
    SerialOpener opener = [&](int) {
      return std::make_unique<FailingLink>(failFrom, &writes, &after);
    };
    EraUploadJob job(opener, 1, "p", ThreeRows(), prompt);
    ASSERT_EQ(job.Run(), EraJobState::Failed) << failFrom;
    // From $DP on the switch has dropped its earlier protocol; it confirms the rows
    // with its answer after the last one.
    std::string expected = "Ошибка записи: коммутатор не принимает данные, связь потеряна.";
    // Row 1 is write 7, so the rows that went out before the failure number failFrom - 7: none at
    // 7, one at 8, two at 9. The clamp gives 0 for the writes before the rows.
    const int sent = std::clamp(failFrom - 7, 0, 3);
    if (failFrom >= 10) {
      // Writes 10 and 11 are the closing commands. They come after the switch's answer to the
      // rows, so the rows count as confirmed although the exchange did not finish.
      expected += "\nКоммутатор подтвердил все строки протокола (3), но команды завершения до него не дошли; "
                  "загрузите протокол снова.";
    } else if (failFrom >= 4) {
      expected += "\nКоммутатор подтвердил 0 из 3 строк протокола; отправлено без подтверждения: " +
                  std::to_string(sent) + (sent < 3 ? ", не отправлено: " + std::to_string(3 - sent) : "") +
                  ". Что записано в коммутаторе, неизвестно; загрузите протокол снова.";
    }
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{expected}) << failFrom;
    // Equality proves both halves: the job got as far as the chosen write, and it made no further
    // one.
    EXPECT_EQ(writes, failFrom);
    EXPECT_EQ(after, 0) << "a write after the failed one, failing from " << failFrom;
  }
}

class EraDownload : public ::testing::Test {
 protected:
  // Spells out the moment returned by When(), which the job receives separately; here the path is
  // simply the target of the download.
  std::filesystem::path File() const { return dir.path() / "10_12_2026_14_05_33.txt"; }
  // Takes the expected opening from the library's own function, so these tests check that the job
  // writes it with the right identity, time and record kind, not its wording.
  std::string Opening(bool harmonic, std::string_view id = "ERA-VER-2.10 rud") const {
    return EraDataFileOpening(id, When(), harmonic);
  }
  // GoogleTest builds a new fixture for each test, so the folder and the prompt are not shared
  // between tests. Within one test that loops over cases they are, and a file left by one case is
  // seen by the next.
  TempDir dir;
  ScriptedPrompt prompt;
};

TEST_F(EraDownload, WritesTheDataFileThenReportsAndEnds) {
  RudEmulatorConfig config;
  // The three records differ where a mix-up would show: method code 13 against 12, an A of 255 and
  // a negative A.
  config.records = {Encode(Rec(1, 3, 4, 5, 6, 1234)), Encode(Rec(2, 255, 4, 6, 7, 56, 13)),
                    Encode(Rec(3, -2, 8, 9, 10, 7))};
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt);
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  EXPECT_EQ(OpenOn(emu.SlavePath()), 1u);
  // Russian nouns change form with the number, so 3 takes "измерения", while 0 and 50 in other
  // tests take "измерений".
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Успешно выгружено 3 измерения"});
  EXPECT_EQ(FileText(File()), Opening(false) +
                                  "2 1 1 123.40 100.0 Method 3 4.88 3 4 5 6\r\n"
                                  "2 1 2 5.60 100.0 Method 4 4.88 255 4 6 7\r\n"
                                  "2 1 3 0.70 100.0 Method 3 4.88 -2 8 9 10\r\n");
  // The finished file has to be the only entry, which also shows that no working file stays beside
  // it.
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{File().filename()});
  ASSERT_TRUE(emu.WaitForEnds(1));  // $GB after the message
  EXPECT_EQ(emu.CountRequests(), (std::vector<std::array<std::uint8_t, 2>>{{0x80, 0x03}}));
  const Bytes sent = emu.Received();
  // After the handshake a download sends "$UD", two zero bytes, the count request and finally
  // "$GB". The stored count is 3, and the request carries it as 80 03.
  EXPECT_EQ(sent, Concat({kHandshakeSent, Text("$UD"), {0x00, 0x00, 0x80, 0x03}, Text("$GB")}));
}

TEST_F(EraDownload, RequestsTheCountWithItsTopBitSet) {
  RudEmulatorConfig config;
  // 0x105 is 261, which needs both bytes of the count. A job that dropped or swapped the high byte
  // would pass with three records and fail here.
  for (int k = 0; k < 0x105; ++k) config.records.push_back(Encode(Rec(k, 1, 2, 3, 4, 10)));
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt);
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  EXPECT_EQ(job.progress().done, 0x105u);
  EXPECT_EQ(job.progress().total, 0x105u);
  ASSERT_TRUE(emu.WaitForEnds(1));
  // 0x0105 with its top bit set is 0x8105, sent with the high byte first.
  EXPECT_EQ(emu.CountRequests(), (std::vector<std::array<std::uint8_t, 2>>{{0x81, 0x05}}));
  const std::string text = FileText(File());
  // The opening takes 5 lines and each record adds one, so 266 line feeds are expected.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5 + 0x105);
  // Stations count from 0, so 260 is the last record. It is above 255, so a station cut to one
  // byte would be caught as well. A value of 10 / 10 is printed as plain 1.
  EXPECT_NE(text.find("\r\n2 1 260 1 100.0 Method 3 4.88 1 2 3 4\r\n"), std::string::npos);
}

TEST_F(EraDownload, NothingStoredWritesTheOpeningOnly) {
  RudEmulator emu({});
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt);
  // An empty switch is a success, not a failure: the file is still created and the user is told
  // that 0 measurements came.
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  EXPECT_EQ(FileText(File()), Opening(false));
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Успешно выгружено 0 измерений"});
  ASSERT_TRUE(emu.WaitForEnds(1));
}

TEST_F(EraDownload, HarmonicSwitchAsksWhichHarmonicGivesU) {
  HarmonicRecord h;
  h.file = 4, h.line = 2, h.station = 9, h.methodCode = 12, h.frequencyCode = 2, h.currentCode = 16;
  h.M = 3, h.A = 1, h.N = 4, h.B = 2;
  // Each mantissa is divided by ten to the power of its exponent: 30 gives 30, 90 / 10 gives 9,
  // 550 / 100 gives 5.50 and -1 / 1000 gives -0.0010. The four results differ, so the U column
  // shows which harmonic was taken.
  h.exponents = {0, 1, 2, 3};
  h.mantissas = {30, 90, 550, -1};
  struct Case {
    std::optional<std::string> answer;  // empty: cancelled
    const char* U;
  };
  // A leading blank and a plus sign are accepted. Cancelling the question does not stop the
  // download; it falls back to the first harmonic, hence the 30 in the last case.
  const Case cases[] = {
      {"1", "30"}, {"2", "9"}, {" 3", "5.50"}, {"+4", "-0.0010"}, {std::nullopt, "30"}};
  for (const auto& c : cases) {
    RudEmulatorConfig config;
    config.id = "RUD-VER-M1 harm.";
    config.records = {Encode(h)};
    RudEmulator emu(config);
    ScriptedPrompt p;
    if (c.answer) {
      p.AnswerInput(*c.answer);
    } else {
      p.AnswerCancel();
    }
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p);
    ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
    EXPECT_TRUE(job.harmonic());
    // Two prompts are expected: the question about the harmonic and the closing success message.
    ASSERT_EQ(p.asked().size(), 2u);
    EXPECT_EQ(p.asked()[0].text, "Введите номер гармоники 1 - 4:: ");
    EXPECT_TRUE(p.unexpected().empty());
    // The chosen harmonic fills the U column, and the four values follow the electrodes whichever
    // was chosen. From the second case on the file already exists, so this also shows that a
    // successful download replaces it.
    EXPECT_EQ(FileText(File()), Opening(true, config.id) + "4 2 9 " + c.U +
                                    " 2000.0 Method 3 2.44 1 2 3 4 30 9 5.50 -0.0010\r\n");
    ASSERT_TRUE(emu.WaitForEnds(1));
  }
}

TEST_F(EraDownload, HarmonicNumberThatIsNoIntegerOneToFourEndsBeforeTheDownload) {
  struct Case {
    const char* answer;
    const char* message;
    int language = kLanguageRussian;
  };
  // A trailing blank is refused although a leading one is accepted. The eleven-digit number does
  // not fit an int and gets the same message as text that is no number. The message repeats the
  // answer exactly as typed, even when it is empty.
  const Case cases[] = {
      {"x", "Номер гармоники должен быть целым числом от 1 до 4, а введено «x»."},
      {"x", "The harmonic number must be a whole number from 1 to 4, and \"x\" was typed.", kLanguageEnglish},
      {"", "Номер гармоники должен быть целым числом от 1 до 4, а введено «»."},
      {"2.5", "Номер гармоники должен быть целым числом от 1 до 4, а введено «2.5»."},
      {"2 ", "Номер гармоники должен быть целым числом от 1 до 4, а введено «2 »."},
      {"99999999999", "The harmonic number must be a whole number from 1 to 4, and \"99999999999\" was typed.",
       kLanguageEnglish},
      {"5", "Номер гармоники должен быть целым числом от 1 до 4, а введено «5»."},
      {"0", "Номер гармоники должен быть целым числом от 1 до 4, а введено «0»."},
      {"7", "The harmonic number must be a whole number from 1 to 4, and \"7\" was typed.", kLanguageEnglish},
  };
  for (const auto& c : cases) {
    testing::MessageLanguageScope language(c.language);
    RudEmulatorConfig config;
    config.id = "era-ver-m2      ";
    // The content of this record does not matter, since the job gives up before it asks for any.
    config.records = {Encode(HarmonicRecord{})};
    RudEmulator emu(config);
    ScriptedPrompt p;
    p.AnswerInput(c.answer);
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p);
    ASSERT_EQ(job.Run(), EraJobState::Failed) << c.answer;
    EXPECT_EQ(p.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(OpenOn(emu.SlavePath()), 1u) << c.answer;
    EXPECT_TRUE(FolderNames(dir.path()).empty()) << c.answer;
    // Nothing was asked of the switch; it is told the exchange ended.
    ASSERT_TRUE(emu.WaitForEnds(1)) << c.answer;
    EXPECT_EQ(emu.Received(), Concat({kHandshakeSent, Text("$GB")})) << c.answer;
  }
}

TEST_F(EraDownload, FailuresLeaveNoFileAndNoOpenPort) {
  struct Case {
    const char* what;
    RudFault fault;
    std::size_t after;
    const char* message;
  };
  // A cut line drops what the job had not read yet: it says what it had.
  const Case cases[] = {
      {"line cut mid-record", RudFault::Cut, 16 * 40 + 7, "Ошибка чтения: связь с коммутатором потеряна.\n"},
      {"line cut after the count", RudFault::Cut, 0,
       "Ошибка чтения: связь с коммутатором потеряна.\nПрочитано измерений: 0 из 100. "
       "Измерения остались в коммутаторе: загрузите их снова."},
      {"switch falls silent", RudFault::Silent, 16 * 10,
       "Ошибка чтения: коммутатор не отвечает.\nПрочитано измерений: 10 из 100; они не сохранены. "
       "Измерения остались в коммутаторе: загрузите их снова."},
      {"silent switch", RudFault::Silent, 0, "Ошибка чтения: коммутатор не отвечает."},
      {"wrong handshake", RudFault::WrongHandshake, 0, "Не удается установить соединение"},
  };
  for (const auto& c : cases) {
    RudEmulatorConfig config;
    for (int k = 0; k < 100; ++k) config.records.push_back(Encode(Rec(k, 1, 2, 3, 4, 10)));
    config.fault = c.fault;
    config.faultAfter = c.after;
    RudEmulator emu(config);
    ScriptedPrompt p;
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {300ms, 1000ms});
    ASSERT_EQ(job.Run(), EraJobState::Failed) << c.what;
    std::string message = c.message;
    if (message.back() == '\n') {
      // Forty whole records were sent before the cut. The job may have read fewer, because the cut
      // discards unread bytes, but it cannot have read more.
      EXPECT_LE(job.progress().done, 40u) << c.what;
      message += EraDownloadLeftText(job.progress().done, 100);
    }
    EXPECT_EQ(p.Messages(), std::vector<std::string>{message}) << c.what;
    EXPECT_EQ(OpenOn(emu.SlavePath()), 1u) << c.what;
    EXPECT_TRUE(FolderNames(dir.path()).empty()) << c.what << ": a half-written file";
  }
}

TEST_F(EraDownload, AnExistingFileSurvivesAFailedDownload) {
  dir.Write(File().filename(), "earlier data");
  RudEmulatorConfig config;
  for (int k = 0; k < 10; ++k) config.records.push_back(Encode(Rec(k, 1, 2, 3, 4, 10)));
  config.fault = RudFault::Cut;
  // Fifty bytes are three whole records and two bytes of the fourth, so the job has real data in
  // hand when it fails and still may not touch the earlier file.
  config.faultAfter = 50;
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt, {300ms, 1000ms});
  ASSERT_EQ(job.Run(), EraJobState::Failed);
  EXPECT_EQ(FileText(File()), "earlier data");
}

TEST_F(EraDownload, GarbledRecordsStillGiveWellFormedLines) {
  RudEmulatorConfig config;
  for (int k = 0; k < 300; ++k) config.records.push_back(Encode(Rec(k, 1, 2, 3, 4, 10)));
  config.fault = RudFault::Garble;
  RudEmulator emu(config);
  // No record limits are passed, so the job has nothing to judge the damaged values by and runs to
  // the end. The test then asks only that the layout of each line holds.
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt);
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  const std::string text = FileText(File());
  ASSERT_EQ(text.rfind(Opening(false), 0), 0u);
  std::size_t lines = 0;
  // Starts after the opening and moves from one line end to the next. A text without a final line
  // end fails the check inside the loop, which also stops the loop from running on.
  for (std::size_t p = Opening(false).size(); p < text.size();) {
    std::size_t e = text.find("\r\n", p);
    ASSERT_NE(e, std::string::npos);
    const std::string line = text.substr(p, e - p);
    std::size_t blanks = std::count(line.begin(), line.end(), ' ');
    EXPECT_EQ(blanks, 11u) << line;  // 12 tokens, "Method" and its number among them
    EXPECT_NE(line.find(" Method "), std::string::npos) << line;
    ++lines;
    p = e + 2;
  }
  EXPECT_EQ(lines, 300u);
}

// Fifty measurements of a line on a 24-electrode cable at 2 mA, as a switch holds them.
std::vector<Bytes> FiftyMeasurements() {
  std::vector<Bytes> records;
  for (int k = 0; k < 50; ++k) {
    StandardRecord r;
    r.file = 1, r.line = 1, r.station = k + 1;
    // The remainder applies to 397 * k before the addition. The largest product is 397 * 49 =
    // 19453, so the mantissas climb from 1000 to 20453 without repeating, and exponent 2 makes
    // them 10.00 to 204.53.
    r.exponent = 2, r.mantissa = static_cast<unsigned>(1000 + 397 * k % 20000);
    r.methodCode = 12, r.frequencyCode = 3, r.currentCode = 3;
    // The largest electrode is 19 + 3 = 22, so the records fit a cable with electrodes 0 to 23 and
    // pass its limits when nothing disturbs the line.
    r.A = k % 20, r.B = k % 20 + 1, r.M = k % 20 + 2, r.N = k % 20 + 3;
    records.push_back(Encode(r));
  }
  return records;
}

// A switch holding those fifty that meets `fault` after `after` bytes of its records.
RudEmulatorConfig FaultyFifty(RudFault fault, std::size_t after) {
  RudEmulatorConfig config;
  config.records = FiftyMeasurements();
  config.fault = fault;
  config.faultAfter = after;
  return config;
}

EraRecordLimits RudCable24() {
  // The limits let a download judge whether a record can belong to the survey: electrodes 0 to 23
  // and this list of currents in amperes. Current code 3 of the fifty measurements is the entry
  // 0.002, counting from 0. Removing it would make the undisturbed download fail.
  return EraLimitsOfSurvey({}, 24, 0, 0, {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2});
}

TEST_F(EraDownload, AByteGainedOrLostOnTheLineStopsTheDownloadAndTheSwitchKeepsItsData) {
  struct Case {
    const char* what;
    RudFault fault;
    std::size_t after;
  };
  // At 16 bytes a record, offset 16 * 20 is the first byte of record 21. The cases cover a shift
  // at a record's edge and inside one, because an extra or lost byte misplaces the fields of what
  // follows.
  const Case cases[] = {
      {"a byte inserted before record 21", RudFault::ExtraByte, 16 * 20},
      {"a byte inserted inside record 21", RudFault::ExtraByte, 16 * 20 + 7},
      {"a byte inserted in the first record", RudFault::ExtraByte, 1},
      {"the first byte of record 21 lost", RudFault::DroppedByte, 16 * 20},
      {"a byte inside record 31 lost", RudFault::DroppedByte, 16 * 30 + 9},
  };
  for (const Case& c : cases) {
    RudEmulator emu(FaultyFifty(c.fault, c.after));
    ScriptedPrompt p;
    // A long time-out: a lost byte must be found in the records, not by waiting.
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {20000ms, 1000ms}, RudCable24());
    ASSERT_EQ(job.Run(), EraJobState::Failed) << c.what;
    ASSERT_EQ(p.Messages().size(), 1u) << c.what;
    // Progress counts the records accepted so far, so the one reported as damaged is the next,
    // numbered from 1. The number is taken from the job because a shifted record can still look
    // plausible and be noticed later.
    const std::string broken = "Ошибка чтения: запись " + std::to_string(job.progress().done + 1) + " из 50 повреждена";
    EXPECT_EQ(p.Messages()[0].rfind(broken, 0), 0u) << c.what << ": " << p.Messages()[0];
    EXPECT_LT(job.progress().done, 49u) << c.what;
    EXPECT_TRUE(FolderNames(dir.path()).empty()) << c.what << ": a file of shifted records";
    EXPECT_EQ(OpenOn(emu.SlavePath()), 1u) << c.what;
    EXPECT_TRUE(emu.WaitForEnds(1)) << c.what << ": the switch told the download ended";
  }
  // The same line without the fault downloads every record.
  RudEmulatorConfig config;
  // Without this run the cases above would prove little: limits too strict for these records would
  // also stop every download.
  config.records = FiftyMeasurements();
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt, {}, RudCable24());
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Успешно выгружено 50 измерений"});
  ASSERT_TRUE(emu.WaitForEnds(1));
}

// Records of another cable than the table's (an electrode past its end) stop the
// download with a box that names the record, the electrode and the table's
// electrodes, not a line fault: a new try would meet the same records.
TEST_F(EraDownload, RecordsOfAnotherCableSayWhichElectrodeTheTableLacks) {
  RudEmulatorConfig config;
  config.records = FiftyMeasurements();
  // Record 21 (1-based) names N = 30 in its run, every other field as the others'.
  StandardRecord r;
  r.file = 1, r.line = 1, r.station = 21;
  r.exponent = 2, r.mantissa = 1000, r.methodCode = 12, r.frequencyCode = 3, r.currentCode = 3;
  r.A = 0, r.B = 1, r.M = 2, r.N = 30;
  // Index 20 is record 21. The records around it fit the cable, so the job has to tell one foreign
  // electrode from a line that has slipped by a byte.
  config.records[20] = Encode(r);
  // The language constant is the index, so the Russian text has to stay first.
  const std::string said[2] = {
      "Ошибка чтения: в записи 21 из 50 электрод N = 30, а в кабеле таблицы его нет (в нём электроды от 0 до "
      "23): измерения сняты с другим кабелем. Задайте таблице их кабель или загрузите их в пустую таблицу.",
      "Error read: record 21 of 50 names N = 30, an electrode the table's cable lacks (its electrodes are 0 to "
      "23): the measurements were taken with another cable. Give the table their cable, or download them into "
      "an empty table."};
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    testing::MessageLanguageScope scope(language);
    RudEmulator emu(config);
    ScriptedPrompt p;
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {20000ms, 1000ms}, RudCable24());
    ASSERT_EQ(job.Run(), EraJobState::Failed);
    // The twenty records before the foreign one were accepted and are then dropped with the rest.
    EXPECT_EQ(job.progress().done, 20u);
    // What the download read and what the switch keeps follows, as after any failure.
    EXPECT_EQ(p.Messages(), std::vector<std::string>{said[language] + "\n" + EraDownloadLeftText(20, 50)});
    EXPECT_TRUE(FolderNames(dir.path()).empty());
    EXPECT_TRUE(emu.WaitForEnds(1)) << "the switch told the download ended";
  }
  // The last record of the switch: nothing after it can be shifted.
  config.records.resize(21);
  RudEmulator emu(config);
  ScriptedPrompt p;
  EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {20000ms, 1000ms}, RudCable24());
  ASSERT_EQ(job.Run(), EraJobState::Failed);
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"Ошибка чтения: в записи 21 из 21 электрод N = 30, а в кабеле "
                                                   "таблицы его нет (в нём электроды от 0 до 23): измерения сняты с "
                                                   "другим кабелем. Задайте таблице их кабель или загрузите их в "
                                                   "пустую таблицу.\n" +
                                                   EraDownloadLeftText(20, 21)});
}

// A download that fails once the records were asked for says, in either language,
// how many were read and dropped and that the switch keeps them: the records are
// not lost, only this download. A failure before that asks nothing of them.
TEST_F(EraDownload, AFailedDownloadSaysTheRecordsReadWereDroppedAndAreStillInTheSwitch) {
  struct Case {
    const char* what;
    int language;
    RudFault fault;
    std::size_t after;
    // Counts whole records only: 16 * 25 + 3 bytes are 25 records and a fragment. It is exact for
    // silence, an upper bound for a cut line and a lower bound for a shifted one.
    std::size_t read;  // records read before the fault
    // False where the failure comes before the records are requested; the message then has a
    // single line and says nothing about records.
    bool note;
  } cases[] = {
      {"stalled", kLanguageRussian, RudFault::Silent, 16 * 25, 25, true},
      {"stalled", kLanguageEnglish, RudFault::Silent, 16 * 25 + 3, 25, true},
      {"cut", kLanguageRussian, RudFault::Cut, 16 * 49, 49, true},
      {"cut", kLanguageEnglish, RudFault::Cut, 16 * 7 + 15, 7, true},
      {"cut before any record", kLanguageEnglish, RudFault::Cut, 0, 0, true},
      {"a byte lost", kLanguageRussian, RudFault::DroppedByte, 16 * 30 + 2, 30, true},
      {"a byte gained", kLanguageEnglish, RudFault::ExtraByte, 16 * 12, 12, true},
      {"silent at the handshake", kLanguageRussian, RudFault::Silent, 0, 0, false},
      {"silent at the handshake", kLanguageEnglish, RudFault::Silent, 0, 0, false},
  };
  const std::string left[2] = {"Измерения остались в коммутаторе: загрузите их снова.",
                               "The switch keeps its records: download again."};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.language == kLanguageEnglish ? " (en)" : " (ru)"));
    testing::MessageLanguageScope language(c.language);
    RudEmulator emu(FaultyFifty(c.fault, c.after));
    ScriptedPrompt p;
    EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {400ms, 1000ms}, RudCable24());
    ASSERT_EQ(job.Run(), EraJobState::Failed);
    ASSERT_EQ(p.Messages().size(), 1u);
    const std::string m = p.Messages()[0];
    // A byte lost or gained shows in the record it shifts or in one after it; a cut
    // line drops what the job had not read yet.
    const bool shifted = c.fault == RudFault::DroppedByte || c.fault == RudFault::ExtraByte;
    // For silence the expected number is fixed by the case, so a wrong progress count would show
    // in the note. For the other faults the number depends on timing or on where the shift is
    // noticed, so it comes from the job.
    const std::size_t read = c.fault == RudFault::Silent ? c.read : job.progress().done;
    if (shifted) {
      EXPECT_GE(read, c.read) << m;
      EXPECT_LT(read, 50u) << m;
    } else {
      EXPECT_LE(job.progress().done, c.read) << m;
    }
    if (!c.note) {
      EXPECT_EQ(m.find('\n'), std::string::npos) << m;
      continue;
    }
    const std::string note = m.substr(m.find('\n') + 1);
    EXPECT_EQ(note, EraDownloadLeftText(read, 50)) << m;
    const std::string count = std::to_string(read) + (c.language == kLanguageEnglish ? " of 50" : " из 50");
    EXPECT_NE(note.find(count), std::string::npos) << m;
    // The array is indexed by language, Russian first, as the texts in the previous test are.
    EXPECT_NE(note.find(left[c.language]), std::string::npos) << m;
    // Said once: the broken record's own text leaves it to the note.
    EXPECT_EQ(m.find(left[c.language]), m.rfind(left[c.language])) << m;
    EXPECT_TRUE(FolderNames(dir.path()).empty()) << m;
    // The switch is told the download ended, but over a line that was cut.
    if (c.fault == RudFault::Cut) continue;
    // The job sent 6 handshake bytes, then "$UD" and its four bytes, then the three of "$GB", 16
    // in all. Waiting for that total ensures the last three bytes are the end command.
    ASSERT_TRUE(emu.WaitForReceived(kHandshakeSent.size() + 7 + 3)) << m;
    const Bytes sent = emu.Received();
    EXPECT_EQ(Bytes(sent.end() - 3, sent.end()), Text("$GB")) << m;
  }
}

// However a download ends short once the switch took the handshake, the switch is
// told the exchange ended, as after a whole download: it answers the next one, which
// brings its records ("download again", as the message says).
TEST_F(EraDownload, AfterADownloadEndedShortTheSwitchAnswersTheNext) {
  // The first download: refused, broken off or cancelled.
  struct Case {
    const char* what;
    RudEmulatorConfig config;
    std::function<void(EraDownloadJob&)> run;
    std::optional<EraRecordLimits> limits;
    const char* harmonic = nullptr;  // the first answer to the harmonic's question
  };
  RudEmulatorConfig offCable;
  offCable.records = FiftyMeasurements();
  // N = 30 lies outside the 24-electrode cable. The first download, which is given the limits,
  // refuses this record; the second is given none and takes it.
  StandardRecord far = Rec(21, 0, 1, 2, 30, 1000);
  offCable.records[20] = Encode(far);
  RudEmulatorConfig harmonic;
  harmonic.id = "era-ver-m2      ";
  harmonic.records = {Encode(HarmonicRecord{})};
  RudEmulatorConfig paced;
  paced.records = FiftyMeasurements();
  // At 1600 bytes a second the switch sends 100 records a second, so the fifty take about half a
  // second. That leaves time to cancel after five.
  paced.bytesPerSecond = 16 * 100;
  const auto run = [](EraDownloadJob& job) { EXPECT_EQ(job.Run(), EraJobState::Failed); };
  const Case cases[] = {
      {"records of another cable refused", offCable, run, RudCable24()},
      {"a harmonic number refused", harmonic, run, std::nullopt, "x"},
      {"cancelled", paced,
       [](EraDownloadJob& job) {
         // Steps until five records are in, so that Cancel meets a job in the middle of its
         // records.
         while (job.Step(5ms) == EraJobState::Running && job.progress().done < 5) {
         }
         ASSERT_EQ(job.state(), EraJobState::Running);
         job.Cancel();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One emulator serves both downloads, since the point is the state in which the first leaves
    // it. The inner block destroys the first job before the second one opens the port.
    RudEmulator emu(c.config);
    {
      ScriptedPrompt p;
      if (c.harmonic) p.AnswerInput(c.harmonic);
      EraDownloadJob job(emu.Opener(), 1, File(), When(), p, {20000ms, 1000ms}, c.limits);
      c.run(job);
      EXPECT_TRUE(FolderNames(dir.path()).empty());
    }
    ASSERT_TRUE(emu.WaitForEnds(1)) << "the switch told the download ended";
    ScriptedPrompt p;
    if (c.harmonic) p.AnswerInput("1");
    EraDownloadJob again(emu.Opener(), 1, File(), When(), p, {1000ms, 1000ms});
    ASSERT_EQ(again.Run(), EraJobState::Done) << again.failure();
    // The second download has to bring the full set again, which shows that the broken-off one
    // removed nothing from the switch.
    EXPECT_EQ(again.progress().done, c.config.records.size());
    EXPECT_EQ(emu.Handshakes(), 2);
    EXPECT_TRUE(emu.WaitForEnds(2));
    // The next case expects an empty folder after its failed download, so the file of this
    // successful one has to go.
    std::filesystem::remove(File());
  }
}

TEST(EraUpload, AProtocolWithoutRowsIsRefusedBeforeThePortIsOpened) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    RudEmulator emu({});
    ScriptedPrompt prompt;
    EraUploadJob job(emu.Opener(), 1, "46_2_1.t", {}, prompt);
    EXPECT_EQ(job.Run(), EraJobState::Failed);
    // An empty protocol is refused with a message of its own, in the language set for the case.
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{std::string(kEraNothingToUpload[language])});
    EXPECT_EQ(emu.Handshakes(), 0);
    EXPECT_TRUE(emu.Received().empty());
  }
}

TEST_F(EraDownload, RunsInStepsThatReportProgress) {
  RudEmulatorConfig config;
  // 3000 records are 48000 bytes, more than a 1 ms step is expected to bring, so the job has to
  // return Running at least once.
  for (int k = 0; k < 3000; ++k) config.records.push_back(Encode(Rec(k % 60000, 1, 2, 3, 4, 10)));
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt);
  std::size_t steps = 0, last = 0;
  while (job.Step(1ms) == EraJobState::Running) {
    if (++steps == 1) {  // the job holds the port
      // One handle belongs to the emulator and the other to the job, which keeps the port open
      // between steps.
      EXPECT_EQ(OpenOn(emu.SlavePath()), 2u);
    }
    EXPECT_GE(job.progress().done, last);
    last = job.progress().done;
    EXPECT_LE(last, 3000u);
  }
  ASSERT_EQ(job.state(), EraJobState::Done) << job.failure();
  EXPECT_GT(steps, 1u);
  EXPECT_EQ(job.progress().done, 3000u);
}

// Cancel mid-way: the port is closed, the half-read file is gone, nothing is
// shown, and a later Step does nothing.
TEST_F(EraDownload, CancelClosesThePortAndKeepsNoFile) {
  dir.Write(File().filename(), "earlier data");
  RudEmulatorConfig config;
  for (int k = 0; k < 400; ++k) config.records.push_back(Encode(Rec(k, 1, 2, 3, 4, 10)));
  config.fault = RudFault::Silent;
  // The switch goes quiet after 100 of 400 records and the time-out is 20 seconds. The job
  // therefore passes 50 records and then cannot finish, so it is still running when it is
  // cancelled.
  config.faultAfter = 16 * 100;
  RudEmulator emu(config);
  EraDownloadJob job(emu.Opener(), 1, File(), When(), prompt, {20000ms, 1000ms});
  while (job.Step(5ms) == EraJobState::Running && job.progress().done < 50) {
  }
  ASSERT_EQ(job.state(), EraJobState::Running);
  EXPECT_EQ(OpenOn(emu.SlavePath()), 2u);
  job.Cancel();
  EXPECT_EQ(job.state(), EraJobState::Failed);
  // A cancelled job ends as Failed with an empty failure text. That is how a caller can tell it
  // from an exchange that broke down, whose text is shown to the user.
  EXPECT_TRUE(job.failure().empty());
  EXPECT_TRUE(prompt.Messages().empty());
  EXPECT_EQ(OpenOn(emu.SlavePath()), 1u);
  // The earlier file still has its content, so the records read so far had not been written over
  // it.
  EXPECT_EQ(FileText(File()), "earlier data");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{File().filename()});
  EXPECT_EQ(job.Step(5ms), EraJobState::Failed);
  job.Cancel();  // a second Cancel changes nothing
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST(EraUpload, CancelAfterTheEndChangesNothing) {
  RudEmulator emu({});
  ScriptedPrompt prompt;
  EraUploadJob job(emu.Opener(), 1, "p", {{255, 1, 2, 3, 1}}, prompt);
  ASSERT_EQ(job.Run(), EraJobState::Done) << job.failure();
  // The state stays Done, so a cancel arriving just after the last step does not turn a finished
  // upload into a failed one.
  job.Cancel();
  EXPECT_EQ(job.state(), EraJobState::Done);
}

TEST(EraLink, UploadThenDownloadAgainstOneSwitch) {
  TempDir dir;
  RudEmulatorConfig config;
  config.records = {Encode(Rec(1, 1, 255, 5, 6, 100))};
  RudEmulator emu(config);
  ScriptedPrompt prompt;
  EraUploadJob up(emu.Opener(), 1, "prof", ThreeRows(), prompt);
  ASSERT_EQ(up.Run(), EraJobState::Done) << up.failure();
  // The second job opens the same port of the same emulator, which works only if the upload has
  // closed it and ended its exchange.
  EraDownloadJob down(emu.Opener(), 1, dir.path() / "d.txt", When(), prompt);
  ASSERT_EQ(down.Run(), EraJobState::Done) << down.failure();
  ASSERT_TRUE(emu.WaitForEnds(2));
  EXPECT_EQ(emu.Handshakes(), 2);
  EXPECT_EQ(emu.Uploads().size(), 1u);
  EXPECT_NE(FileText(dir.path() / "d.txt").find("2 1 1 10 100.0 Method 3 4.88 1 255 5 6\r\n"),
            std::string::npos);
}

TEST(EraLink, HarmonicNumberText) {
  EXPECT_EQ(ParseHarmonicNumber("3"), 3);
  // Only the form of the number is checked here, so -2 passes. The range 1 to 4 is left to the
  // download job, which refuses 0, 5 and 7.
  EXPECT_EQ(ParseHarmonicNumber("  -2"), -2);
  EXPECT_EQ(ParseHarmonicNumber("+4"), 4);
  EXPECT_EQ(ParseHarmonicNumber("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and the literal would take a
  // wider type before the minus sign applied.
  EXPECT_EQ(ParseHarmonicNumber("-2147483648"), -2147483647 - 1);
  // One more than the largest int gives no value instead of wrapping round to a negative number.
  EXPECT_FALSE(ParseHarmonicNumber("2147483648"));
  EXPECT_FALSE(ParseHarmonicNumber("-"));
  EXPECT_FALSE(ParseHarmonicNumber("1e0"));
  EXPECT_FALSE(ParseHarmonicNumber("$1"));
}

}  // namespace
}  // namespace tarv

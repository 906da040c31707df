// The RUD switch's electrode numbers through every way its data come in (the data
// file opened, the download into an empty table or onto a protocol) and back out
// through every writer of switch numbers (the protocol file, the upload).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "files/rud_link_commands.h"
#include "files/switch_protocol_files.h"
#include "model/geometry.h"
#include "files_fixture.h"
#include "instruments/switch_modes.h"
#include "rud_emulator.h"

namespace tarv {
namespace {

using namespace std::chrono_literals;
using Numbers = std::array<int, 4>;  // A, B, M, N as the switch numbers them; 255: absent

constexpr int kAbsent = 255;

// The records of a line whose first electrode is `first`: dipole-dipole down the
// 23 electrodes first..first+22, two Wenner arrays, a pole-dipole whose current
// electrode is on the line and one whose current electrode lies far off it.
std::vector<Numbers> LineRecords(int first) {
  std::vector<Numbers> r;
  for (int k = 0; k < 20; ++k) r.push_back({first + k, first + k + 1, first + k + 2, first + k + 3});
  r.push_back({first, first + 3, first + 1, first + 2});
  r.push_back({first + 9, first + 18, first + 12, first + 15});
  r.push_back({kAbsent, first + 2, first + 5, first + 6});
  r.push_back({kAbsent, first + 40, first + 10, first + 11});
  return r;
}

// Station k + 1 of file 1, line 1, method 3 at 20 mA; U = 11 + k mV tells the records apart.
double RecordVoltage(std::size_t k) { return 11.0 + static_cast<double>(k); }

std::string DataFile(const std::vector<Numbers>& records) {
  std::string s = "ERA-VER-2 EMU001\r\n\r\n10.12.2026 14:05:33\r\n"
                  "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N\r\n \r\n";
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Numbers& n = records[k];
    char line[160];
    std::snprintf(line, sizeof line, "1 1 %zu %.2f 20.0 Method 3 4.88 %d %d %d %d\r\n", k + 1,
                  RecordVoltage(k), n[0], n[1], n[2], n[3]);
    s += line;
  }
  return s;
}

testing::RudEmulatorConfig Switch(const std::vector<Numbers>& records) {
  testing::RudEmulatorConfig config;
  config.id = "ERA-VER-2 EMU001";
  for (std::size_t k = 0; k < records.size(); ++k) {
    testing::StandardRecord r;
    r.file = 1, r.line = 1, r.station = static_cast<int>(k) + 1;
    r.exponent = 1, r.mantissa = static_cast<unsigned>(RecordVoltage(k) * 10);
    r.methodCode = 12, r.frequencyCode = 3, r.currentCode = 6;
    r.A = records[k][0], r.B = records[k][1], r.M = records[k][2], r.N = records[k][3];
    config.records.push_back(testing::Encode(r));
  }
  return config;
}

std::string Text(const Numbers& n) {
  return std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]) + " " +
         std::to_string(n[3]);
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> Texts(const std::vector<Numbers>& records) {
  std::vector<std::string> v;
  for (const Numbers& n : records) v.push_back(Text(n));
  return Sorted(v);
}

// The numbers the protocol shows for a row's electrodes; 255 for an absent one.
std::string ShownNumbers(const SurveyModel& m, const MeasurementRow& row) {
  std::string s;
  for (int c = col::A; c <= col::N; ++c) {
    const double e = row[c];
    const double label = e < 0 ? kAbsent : m.Electrodes[static_cast<std::size_t>(e)].label;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%.17g", c == col::A ? "" : " ", label);
    s += buf;
  }
  return s;
}

// The lines of a RUD protocol file without their closing blank.
std::vector<std::string> ProtocolLines(const std::string& bytes) {
  std::vector<std::string> v;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) v.push_back(line);
    at = end + 2;
  }
  return Sorted(v);
}

// The rows the switch was sent: word(M, A), word(N, B).
std::vector<std::string> UploadedRows(const testing::RudUpload& up) {
  std::vector<std::string> v;
  for (const auto& b : up.rowBytes) {
    auto low = [](std::uint8_t hi, std::uint8_t lo) { return (hi & 1) ? -int(lo) : int(lo); };
    v.push_back(Text({low(b[0], b[1]), low(b[2], b[3]), b[0] >> 1, b[2] >> 1}));
  }
  return Sorted(v);
}

// The RUD modes start no program.
class NoProgram final : public ProgramStarter {
 public:
  StartResult Start(const std::filesystem::path&, const std::vector<std::string>&,
                    const std::filesystem::path&) override {
    ADD_FAILURE() << "a program was started";
    return {StartOutcome::Started, {}};
  }
};

class RudSwitchNumbers : public testing::FilesTest {
 public:
  void SetUp() override {
    FilesTest::SetUp();
    place.programFolder = dir;
    place.port = 1;
    place.options.readTimeout = 300ms;
    place.options.writeTimeout = 300ms;
  }

  // Every row's voltage is that of its record, and it shows the record's numbers,
  // A and B with the channel offset `offset` of switch mode 1 added back.
  void ExpectRowsOfRecords(const std::vector<Numbers>& records, int offset = 0) {
    ASSERT_EQ(model.Measurements.size(), records.size());
    std::vector<std::string> shown;
    for (const MeasurementRow& row : model.Measurements) {
      const double u = row[col::U];
      const std::size_t k = static_cast<std::size_t>(u - RecordVoltage(0));
      ASSERT_TRUE(k < records.size() && RecordVoltage(k) == u) << "U " << u;
      Numbers shown = records[k];
      for (int e = 0; e < 2; ++e) shown[e] += shown[e] == kAbsent ? 0 : offset;
      EXPECT_EQ(ShownNumbers(model, row), Text(shown)) << "the row of station " << k + 1;
    }
  }

  // Every row ticked, then saved as a RUD protocol and uploaded: both carry the
  // records' numbers.
  // `ends`: the exchanges the switch will have ended, the upload's with them.
  void ExpectWritersGiveTheRecords(const std::vector<Numbers>& records, testing::RudEmulator& emu, int ends) {
    for (MeasurementRow& row : model.Measurements) row[col::Selected] = 1;
    const std::filesystem::path file = dir / "saved.txt";
    const FileCommandResult saved = SaveEraProtocol(file, model, controls, settings, prompt);
    ASSERT_TRUE(saved.done) << saved.message;
    EXPECT_EQ(ProtocolLines(ReadFile(file)), Texts(records));

    controls.protocolName = "line.txt";
    FileContext ctx = Context();
    NoProgram none;
    std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, none);
    ASSERT_TRUE(up);
    ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
    ASSERT_TRUE(emu.WaitForEnds(ends));
    const auto uploads = emu.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(UploadedRows(uploads[0]), Texts(records));
  }

  void Download(testing::RudEmulator& emu) {
    place.opener = emu.Opener();
    FileContext ctx = Context();
    std::tm now{};
    now.tm_mday = 10, now.tm_mon = 11, now.tm_year = 126, now.tm_hour = 14;
    std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, now);
    ASSERT_TRUE(down);
    ASSERT_EQ(down->Run(), EraJobState::Done) << down->failure();
    const FileCommandResult r = FinishDataDownload(ctx, *down);
    ASSERT_TRUE(r.done) << r.message;
  }

  SwitchLinkPlace place;
};

// The numbers of the switch, whatever the line's first electrode and the spacing,
// in both RUD modes, read from its data file or downloaded into an empty table.
TEST_F(RudSwitchNumbers, DataOfTheSwitchKeepItsNumbersInTheRowsAndTheWritersGiveThemBack) {
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn}) {
    for (const int first : {1, 5, 24}) {
      for (const char* spacing : {"1", "5", "2.5"}) {
        for (const bool download : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "mode " << mode << ", first electrode " << first << ", spacing "
                                          << spacing << (download ? ", downloaded" : ", data file"));
          model = SurveyModel();
          controls = FileControls();
          prompt = ScriptedPrompt();
          SetMode(mode);
          controls.spacingText = spacing;
          const std::vector<Numbers> records = LineRecords(first);
          testing::RudEmulator emu(Switch(records));
          if (download) {
            Download(emu);
          } else {
            FileContext ctx = Context();
            const FileCommandResult r = OpenCommand(ctx, WriteFile("data.txt", DataFile(records)), 4);
            ASSERT_TRUE(r.done) << r.message;
            place.opener = emu.Opener();
          }
          ExpectRowsOfRecords(records);
          // The electrodes stand where the switch's numbers put them.
          for (const elecrec& e : model.Electrodes) {
            EXPECT_DOUBLE_EQ(e.x, e.label * StrToFloatChecked(spacing)) << "electrode " << e.label;
          }
          EXPECT_EQ(controls.spacingText, spacing);
          ExpectWritersGiveTheRecords(records, emu, download ? 2 : 1);
          EXPECT_TRUE(prompt.unexpected().empty()) << prompt.unexpected().front();
        }
      }
    }
  }
}

// Switch mode 1 with the current cable shifted by 24 against the potential cable:
// A and B come as channels and become the electrodes 24 on; the protocol file and
// the upload give the channels back (each after the question that the file reads
// back shifted).
TEST_F(RudSwitchNumbers, ChannelsOfTheShiftedCurrentCableComeBackAsChannels) {
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download ? "downloaded" : "data file");
    model = SurveyModel();
    controls = FileControls();
    prompt = ScriptedPrompt();
    SetMode(kSwitchRudAbmn);
    controls.firstCurrentElectrode = 24;
    controls.spacingText = "2.5";
    std::vector<Numbers> records = LineRecords(24);
    for (Numbers& n : records) {
      for (int e = 0; e < 2; ++e) n[e] -= n[e] == kAbsent ? 0 : 24;
    }
    testing::RudEmulator emu(Switch(records));
    if (download) {
      Download(emu);
    } else {
      FileContext ctx = Context();
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("data.txt", DataFile(records)), 4).done);
      place.opener = emu.Opener();
    }
    ExpectRowsOfRecords(records, 24);
    prompt.AnswerYes().AnswerYes();
    ExpectWritersGiveTheRecords(records, emu, download ? 2 : 1);
    EXPECT_TRUE(prompt.AllAnswersUsed());
  }
}

// A protocol read from the switch's own file keeps its numbers when the switch's
// data complete it; the files written from it are the protocol read.
TEST_F(RudSwitchNumbers, DataDownloadedOntoTheSwitchsProtocolKeepItsNumbers) {
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn}) {
    for (const int first : {1, 24}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", first electrode " << first);
      model = SurveyModel();
      controls = FileControls();
      prompt = ScriptedPrompt();
      SetMode(mode);
      controls.spacingText = "2.5";
      const std::vector<Numbers> records = LineRecords(first);
      std::string protocol;
      for (const Numbers& n : records) protocol += Text(n) + " \r\n";
      FileContext ctx = Context();
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("protocol.txt", protocol), 3).done);
      const std::vector<double> labels = [&] {
        std::vector<double> v;
        for (const elecrec& e : model.Electrodes) v.push_back(e.label);
        return v;
      }();
      testing::RudEmulator emu(Switch(records));
      Download(emu);
      ExpectRowsOfRecords(records);
      std::vector<double> after;
      for (const elecrec& e : model.Electrodes) after.push_back(e.label);
      EXPECT_EQ(after, labels);
      ExpectWritersGiveTheRecords(records, emu, 2);
    }
  }
}

// A Res2dInv pole array whose remote electrodes the file places off the line: C1 at
// x, M and N (or P1) after it along electrodes 1 m apart.
std::string PoleDat(int type, const std::string& remotes) {
  std::string data;
  int count = 0;
  for (int n = 1; n <= 2; ++n) {
    for (int x = 0; x <= 6; ++x, ++count) {
      data += std::to_string(x) + (type == 6 ? " 1 " : " ") + std::to_string(n) + " " + std::to_string(50 + x) + "\n";
    }
  }
  return std::to_string(type) + "\n1.00\n" + std::to_string(type) + "\nRemote electrodes included\n" + remotes +
         "Exact Geometric factor used\n" + std::to_string(count) + "\n0\n0\n" + data + "0\n0\n0\n0\n";
}

// The switch takes a pole-dipole row whose C2 a file placed off the line as its own
// pole array (A absent: 255): the protocol file written without a question, the
// upload and the data the switch gives back for the rows all say so. A pole-pole row
// whose P2 stands off the line names an electrode the switch cannot switch: the
// file and the upload are refused with the row and the electrode, and nothing goes
// to the switch.
TEST_F(RudSwitchNumbers, RemoteElectrodesOffTheCableAreNoneOfTheSwitchs) {
  const std::string c2Before = "C2 remote electrode X, Y and Z location\n-25,0,0\n";
  const std::string c2After = "C2 remote electrode X, Y and Z location\n100,5,0\n";
  const std::string p2 = "P2 remote electrode X, Y and Z location\n60,0,0\n";
  for (const int mode : {kSwitchRudMn, kSwitchRudAbmn}) {
    for (const std::string& c2 : {c2Before, c2After}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << c2);
      model = SurveyModel();
      controls = FileControls();
      prompt = ScriptedPrompt();
      SetMode(mode);
      FileContext ctx = Context();
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("pd.dat", PoleDat(6, c2)), 5).done);
      // C1 at x and the dipole x + n, x + n + 1: the switch's numbers of the electrodes there.
      auto number = [&](double x) {
        for (const elecrec& e : model.Electrodes) {
          if (e.x == x) return static_cast<int>(e.label);
        }
        ADD_FAILURE() << "no electrode at " << x;
        return 0;
      };
      std::vector<Numbers> records;
      for (int n = 1; n <= 2; ++n) {
        for (int x = 0; x <= 6; ++x) records.push_back({kAbsent, number(x), number(x + n), number(x + n + 1)});
      }
      testing::RudEmulator emu(Switch(records));
      place.opener = emu.Opener();
      ExpectWritersGiveTheRecords(records, emu, 1);
      EXPECT_TRUE(prompt.unexpected().empty()) << prompt.unexpected().front();

      // The switch's data land on the rows they were measured for.
      Download(emu);
      ASSERT_EQ(model.Measurements.size(), records.size());
      for (const MeasurementRow& row : model.Measurements) {
        const int c1 = static_cast<int>(model.Electrodes[static_cast<std::size_t>(
            StandsOffLine(static_cast<int>(row[col::A]), row[col::Profile], model.Electrodes, model.Profiles)
                ? row[col::B]
                : row[col::A])].label);
        const auto k = std::find(records.begin(), records.end(),
                                 Numbers{kAbsent, c1, static_cast<int>(model.Electrodes[static_cast<std::size_t>(row[col::M])].label),
                                         static_cast<int>(model.Electrodes[static_cast<std::size_t>(row[col::N])].label)});
        ASSERT_NE(k, records.end());
        EXPECT_EQ(row[col::U], RecordVoltage(static_cast<std::size_t>(k - records.begin())));
      }

      // P2 off the line as well: refused, nothing written or sent.
      ASSERT_TRUE(OpenCommand(ctx, WriteFile("pp.dat", PoleDat(2, c2 + p2)), 5).done);
      for (MeasurementRow& row : model.Measurements) row[col::Selected] = 1;
      testing::RudEmulator idle(Switch({}));
      place.opener = idle.Opener();
      prompt = ScriptedPrompt();
      const FileCommandResult saved = SaveEraProtocol(dir / "pp.txt", model, controls, settings, prompt);
      EXPECT_FALSE(saved.done);
      EXPECT_FALSE(std::filesystem::exists(dir / "pp.txt"));
      const std::string why = "protocol row 1: its electrode N (number " + std::to_string(number(60)) +
                              ") is a remote electrode off the cable (x = 60), which the switch cannot switch";
      EXPECT_NE(saved.message.find(why), std::string::npos) << saved.message;
      controls.protocolName = "pp.txt";
      NoProgram none;
      EXPECT_FALSE(StartProtocolUpload(ctx, place, none));
      ASSERT_EQ(prompt.Messages().size(), 2u);
      EXPECT_NE(prompt.Messages()[1].find(why), std::string::npos) << prompt.Messages()[1];
      EXPECT_TRUE(idle.Received().empty()) << "bytes sent to the switch";
      EXPECT_FALSE(std::filesystem::exists(dir / "pp.txt"));
    }
  }
}

}  // namespace
}  // namespace tarv

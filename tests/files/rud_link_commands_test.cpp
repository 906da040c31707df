/*
 * Exercises the commands that exchange a measuring protocol and its results with an electrode
 * switch, using an emulated device in place of a serial line. In the RUD modes a starting command
 * returns a job, Run() carries out the transfer, and for a download FinishDataDownload then brings
 * the records into the model. Each emulator has to exist, and its opener be stored in the shared
 * link place, before a command is started. The ZUDe64 mode works differently: it writes files and
 * starts a loader program, so its command returns no job even on success. The last test reads data
 * files through OpenCommand, with no link at all.
 */
#include "files/rud_link_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "files/rud_data_import.h"
#include "files_fixture.h"
#include "instruments/era_record.h"
#include "instruments/zude64_handover.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "rud_emulator.h"

namespace tarv {
namespace {

using namespace std::chrono_literals;
using testing::Encode;
using testing::RudEmulator;
using testing::RudEmulatorConfig;
using testing::RudFault;
using testing::SameRows;
using testing::StandardRecord;

// Fixed time stamp passed to the downloads, so that the name of the data file is predictable.
// std::tm counts months from 0 and years from 1900, so 11 and 126 mean December 2026, and
// DataFile() has to spell the same moment as 10_12_2026_14_05_33.
std::tm When() {
  std::tm t{};
  t.tm_mday = 10, t.tm_mon = 11, t.tm_year = 126, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 33;
  return t;
}

// A record of file 2, line 1 measured with method 3 at 100 mA: U = mantissa / 10.
std::vector<std::uint8_t> Record(int station, int A, int B, int M, int N, unsigned mantissa) {
  // With exponent 1, a mantissa of 200 is read back as U 20; at 100 mA the import then gives UI 20
  // / 100 = 0.2, the value the first round trip checks. Changing the exponent or the current code
  // here changes the expectations of several tests.
  StandardRecord r;
  r.file = 2, r.line = 1, r.station = station;
  r.exponent = 1, r.mantissa = mantissa;
  r.methodCode = 12, r.frequencyCode = 3, r.currentCode = 8;
  r.A = A, r.B = B, r.M = M, r.N = N;
  return Encode(r);
}

// Stands in for the launching of a real program: it keeps copies of the last call's parameters,
// counts the calls and reports Started, so the hand-over continues as if the loader were running.
// A test that reuses the spy has to reset the count itself.
class StarterSpy final : public ProgramStarter {
 public:
  StartResult Start(const std::filesystem::path& p, const std::vector<std::string>& a,
                    const std::filesystem::path& w) override {
    program = p, arguments = a, folder = w;
    ++calls;
    return {StartOutcome::Started, {}};
  }
  std::filesystem::path program, folder;
  std::vector<std::string> arguments;
  int calls = 0;
};

// Gives each test a small survey that matches the emulator's records: eight electrodes, one
// profile and three selected rows. Tests change the public members freely, since GoogleTest builds
// a new fixture object for every test.
class RudLink : public testing::FilesTest {
 public:
  void SetUp() override {
    FilesTest::SetUp();
    SetMode(kSwitchRudMn);
    model.Electrodes = testing::Line(8, 5);
    apr p = testing::ProfileFrom(model.Electrodes, 0);
    for (int k = 0; k < 8; ++k) {
      // Labels are the index plus one, while rows hold indices. The row 0 1 2 3 therefore goes out
      // as 1 2 3 4 and must match a record carrying those labels, which keeps a mix-up of index
      // and label visible.
      model.Electrodes[static_cast<std::size_t>(k)].label = k + 1;
      p.electrodes.push_back(k);
    }
    model.Profiles = {p};
    for (const auto& q : {std::array<int, 4>{0, 1, 2, 3}, {1, 2, 3, 4}, {0, 2, 3, 4}}) {
      MeasurementRow r = testing::Quad(q[0], q[1], q[2], q[3], 0);
      // The rows start selected so that a test can see the import clear the mark on the rows it
      // fills.
      r[col::Selected] = 1;
      model.Measurements.push_back(r);
    }
    controls.protocolName = "prof.txt";
    place.programFolder = dir;
    place.port = 1;
    // Short timeouts keep the tests with a silent switch quick: each wait for an answer ends after
    // 300 ms instead of holding up the run.
    place.options.readTimeout = 300ms;
    place.options.writeTimeout = 300ms;
    // RUD protocol file: the labels of A, B, M, N (255 for an absent A or B);
    // ZUDe64 protocol file: a marker.
    writers.entries = {
        {3, {".swi"}, "swi-protocol",
         [](WriterCall& c) {
           FileCommandResult r;
           r.done = static_cast<bool>(WriteFileAtomic(c.file, "# X Y Z\r\n"));
           return r;
         }},
        {4, {".txt"}, "rud-protocol", [](WriterCall& c) {
           std::string text;
           for (const MeasurementRow& row : c.model.Measurements) {
             for (int k = col::A; k <= col::N; ++k) {
               // Row cells are doubles holding an electrode index, and a negative one means there
               // is no electrode. It has to be tested before the cast to size_t, which would
               // otherwise produce a useless index. The row -1 2 3 4 becomes "255 3 4 5", and 0 1
               // 2 3 becomes "1 2 3 4".
               const double e = row[k];
               text += (e < 0 ? std::string("255")
                              : std::to_string(static_cast<int>(
                                    c.model.Electrodes[static_cast<std::size_t>(e)].label))) +
                       (k < col::N ? " " : "\r\n");
             }
           }
           FileCommandResult r;
           r.done = static_cast<bool>(WriteFileAtomic(c.file, text));
           return r;
         }}};
  }

  // The context refers to the fixture's own writer table and does not own it. Tests that need a
  // link without writers point ctx.writers at an empty table, which must live as long as the
  // context is used.
  FileContext LinkContext() {
    FileContext ctx = Context();
    ctx.writers = &writers;
    return ctx;
  }

  // The records the switch holds for the three rows, U 10, 20 and 30 mV.
  static RudEmulatorConfig Switch() {
    RudEmulatorConfig config;
    config.records = {Record(1, 1, 2, 3, 4, 100), Record(2, 2, 3, 4, 5, 200),
                      Record(3, 1, 3, 4, 5, 300)};
    return config;
  }

  std::filesystem::path DataFile() const { return dir / "10_12_2026_14_05_33.txt"; }

  SwitchLinkPlace place;
  WriterTable writers;
  StarterSpy starter;
};

// Follows one protocol the whole way: the rows are written to prof.txt and sent, then the switch's
// three records are downloaded and imported into the same rows. A successful upload shows no box,
// so the only message at the end is the download's count.
TEST_F(RudLink, UploadThenDownloadCompletesTheProtocol) {
  RudEmulator emu(Switch());
  place.opener = emu.Opener();
  FileContext ctx = LinkContext();

  std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter);
  ASSERT_TRUE(up);
  EXPECT_TRUE(controls.locked);
  ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
  // Run() tells only that the job's side is done. Waiting for the emulator to count the end of the
  // session comes before its list of uploads is read, so the comparison does not depend on timing.
  ASSERT_TRUE(emu.WaitForEnds(1));
  const auto uploads = emu.Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].name, "prof.txt");
  EXPECT_EQ(uploads[0].lengthWord, 10u);
  ASSERT_EQ(uploads[0].rowBytes.size(), 3u);
  EXPECT_EQ(uploads[0].rowBytes[0], (std::array<std::uint8_t, 4>{0x06, 0x01, 0x08, 0x02}));
  EXPECT_EQ(uploads[0].rowBytes[2], (std::array<std::uint8_t, 4>{0x08, 0x01, 0x0A, 0x03}));
  EXPECT_TRUE(std::filesystem::exists(dir / "prof.txt"));

  // The upload has locked the controls. Clearing the flag here lets the check after the import
  // prove that the download sets the lock itself.
  controls.locked = false;
  std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When());
  ASSERT_TRUE(down);
  // The job knows its file name from the given time before Run() has read anything.
  EXPECT_EQ(down->file(), DataFile());
  ASSERT_EQ(down->Run(), EraJobState::Done) << down->failure();
  const FileCommandResult r = FinishDataDownload(ctx, *down);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(r.changes.Has(Change::RowValues));
  EXPECT_EQ(testing::Column(model.Measurements, col::U), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(testing::Column(model.Measurements, col::Current), (std::vector<double>{8, 8, 8}));
  EXPECT_EQ(testing::Column(model.Measurements, col::Selected), (std::vector<double>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(model.Measurements[1][col::UI], 0.2);
  EXPECT_EQ(model.Measurements[1][col::CurrentRead], 100);
  EXPECT_TRUE(controls.locked);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"3 measurements downloaded successfully"});
}

// A protocol whose rows repeat electrode combinations (as the generators give one):
// the switch measures every row it was sent, and the download gives each row the
// record measured for it, with no word but the download's.
TEST_F(RudLink, ADownloadFillsEveryRowOfARepeatedCombination) {
  model.Measurements.clear();
  for (const auto& q : {std::array<int, 4>{0, 1, 2, 3}, {1, 2, 3, 4}, {0, 1, 2, 3}, {-1, 2, 3, 4}, {1, 2, 3, 4},
                        {0, 1, 2, 3}}) {
    MeasurementRow r = testing::Quad(q[0], q[1], q[2], q[3], 0);
    r[col::Selected] = 1;
    model.Measurements.push_back(r);
  }
  RudEmulatorConfig config;
  // The emulator calls this for each row it was sent, with k counting from 0. The record repeats
  // the row's electrodes and gets a mantissa of 100 * (k + 1), so the six rows carry U 10 to 60.
  // Rows 0, 2 and 5 share one combination but must receive 10, 30 and 60; matching by electrodes
  // alone would give them equal values.
  config.measure = [](std::size_t k, const std::array<int, 4>& abmn) {
    return Record(static_cast<int>(k + 1), abmn[0], abmn[1], abmn[2], abmn[3], static_cast<unsigned>(100 * (k + 1)));
  };
  RudEmulator emu(config);
  place.opener = emu.Opener();
  FileContext ctx = LinkContext();
  std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter);
  ASSERT_TRUE(up);
  ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
  ASSERT_TRUE(emu.WaitForEnds(1));
  ASSERT_EQ(emu.Uploads().at(0).rowBytes.size(), 6u);
  // The controls are still locked by the upload at this point, and the download has to start all
  // the same.
  std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When());
  ASSERT_TRUE(down);
  ASSERT_EQ(down->Run(), EraJobState::Done) << down->failure();
  const FileCommandResult r = FinishDataDownload(ctx, *down);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(testing::Column(model.Measurements, col::U), (std::vector<double>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"6 measurements downloaded successfully"});
}

// A blank name takes the default one; a typed folder never leads the file out of
// the program's folder.
TEST_F(RudLink, UploadNamesTheFileInTheProgramsFolder) {
  struct Case {
    std::string typed, file, device;
  };
  // Each case gives the typed name, the file expected in the program's folder and the name left in
  // the controls. A name that is blank or only an extension becomes 8_0_1.txt. For "sub/line3.txt"
  // the folder part is dropped from the file but stays in the name kept for the device.
  const Case cases[] = {{"", "8_0_1.txt", "8_0_1.txt"},
                        {"   ", "8_0_1.txt", "8_0_1.txt"},
                        {".txt", "8_0_1.txt", "8_0_1.txt"},
                        {" .TXT", "8_0_1.txt", "8_0_1.txt"},
                        {"line2", "line2.txt", "line2"},
                        {"sub/line3.txt", "line3.txt", "sub/line3.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    RudEmulator emu(Switch());
    place.opener = emu.Opener();
    controls.protocolName = c.typed;
    controls.locked = false;
    FileContext ctx = LinkContext();
    std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter);
    ASSERT_TRUE(up);
    ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
    ASSERT_TRUE(emu.WaitForEnds(1));
    EXPECT_TRUE(std::filesystem::exists(dir / c.file));
    EXPECT_EQ(controls.protocolName, c.device);
    ASSERT_EQ(emu.Uploads().size(), 1u);
    // The device receives exactly eight characters, cut or filled with spaces: "8_0_1.txt" is sent
    // as "8_0_1.tx", "line2" gets three spaces, and "sub/line3.txt" is sent as "sub/line".
    std::string sent = c.device.substr(0, 8);
    sent.resize(8, ' ');
    EXPECT_EQ(emu.Uploads()[0].name, sent);
    std::filesystem::remove(dir / c.file);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / ".txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
}

// Runs a download and then an upload against each kind of fault. Both jobs must end as Failed with
// one message each, and the failed download must leave the table as it was and no data file
// behind.
TEST_F(RudLink, FaultsOfTheSwitchEndTheCommandsWithNothingHalfDone) {
  struct Case {
    RudFault fault;
    std::size_t after;
    const char* message;
  };
  const Case cases[] = {
      {RudFault::Silent, 16, "Error read: the switch does not answer."},
      {RudFault::Silent, 0, "Error read: the switch does not answer."},
      {RudFault::Cut, 16, nullptr},
      {RudFault::Cut, 0, nullptr},
      {RudFault::WrongHandshake, 0, "Cannot establish the connection"},
  };
  for (const Case& c : cases) {
    // Packs both parameters into one number for the failure report: the last two digits are the
    // faultAfter value, and the digits before them are the fault's enum value.
    SCOPED_TRACE(static_cast<int>(c.fault) * 100 + static_cast<int>(c.after));
    RudEmulatorConfig config = Switch();
    config.fault = c.fault;
    config.faultAfter = c.after;
    RudEmulator emu(config);
    place.opener = emu.Opener();
    FileContext ctx = LinkContext();
    const MeasurementTable before = model.Measurements;
    // Assigning a fresh prompt empties the list of messages in the same object, so the counts of 1
    // and 2 below belong to this case alone.
    prompt = ScriptedPrompt();

    std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When());
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Run(), EraJobState::Failed);
    // Finishing a failed job is allowed: it returns done = false and adds no message, so the count
    // is still 1 afterwards.
    const FileCommandResult r = FinishDataDownload(ctx, *down);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(SameRows(model.Measurements, before));
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    const auto messages = prompt.Messages();
    ASSERT_EQ(messages.size(), 1u);
    if (c.message != nullptr) {
      // What the download read and left in the switch follows on the next line.
      EXPECT_EQ(messages[0].substr(0, messages[0].find('\n')), c.message);
    } else {
      // A cut line: the read or the write finds it, whichever comes first.
      EXPECT_TRUE(messages[0].rfind("Error read: ", 0) == 0 || messages[0].rfind("Error write: ", 0) == 0)
          << messages[0];
    }

    std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->Run(), EraJobState::Failed);
    EXPECT_EQ(prompt.Messages().size(), 2u);
  }
}

// Garbled records name electrodes off the cable and currents the mode cannot give:
// the download stops before it writes a file, and nothing is imported.
TEST_F(RudLink, GarbledRecordsStopTheDownloadAndChangeNothing) {
  RudEmulatorConfig config = Switch();
  config.fault = RudFault::Garble;
  RudEmulator emu(config);
  place.opener = emu.Opener();
  FileContext ctx = LinkContext();
  const MeasurementTable before = model.Measurements;
  std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When());
  // The box is shown by Run() itself, since it is already there before FinishDataDownload is
  // called. The later finish only has to refuse the import.
  ASSERT_EQ(down->Run(), EraJobState::Failed);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].rfind("Error read: record 1 of ", 0), 0u) << prompt.Messages()[0];
  EXPECT_FALSE(std::filesystem::exists(DataFile()));
  const FileCommandResult r = FinishDataDownload(ctx, *down);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(SameRows(model.Measurements, before));
}

// Every box the link shows for what it could not do carries the error icon (the
// cancelled upload, which leaves the switch half loaded, the warning one); the
// download's count of what it read stays a note.
TEST_F(RudLink, WhatTheLinkCouldNotDoIsShownAsAFailure) {
  using Icon = ScriptedPrompt::Asked::Icon;
  RudEmulatorConfig wrong = Switch();
  wrong.fault = RudFault::WrongHandshake;
  RudEmulatorConfig silent = Switch();
  silent.fault = RudFault::Silent;
  RudEmulatorConfig garbled = Switch();
  garbled.fault = RudFault::Garble;
  RudEmulatorConfig stranger = Switch();
  stranger.id = "SOME OTHER BOX  ";
  WriterTable none;
  struct Case {
    const char* name;
    bool upload;
    RudEmulatorConfig config;
    int port;
    WriterTable* writers;
    std::function<void()> before;
    // A download from an unknown switch shows two boxes: the records are read and counted first,
    // and only the import rejects the identification. The order in this list matters because the
    // vectors are compared element by element.
    std::vector<Icon> icons;  // of the boxes shown, in order
  } cases[] = {
      {"upload, no port", true, Switch(), 0, &writers, {}, {Icon::Error}},
      {"upload, wrong handshake", true, wrong, 1, &writers, {}, {Icon::Error}},
      {"upload, silent switch", true, silent, 1, &writers, {}, {Icon::Error}},
      {"upload refused before the port", true, Switch(), 1, &writers,
       [this] { model.Electrodes[3].label = 130; }, {Icon::Error}},
      {"upload without a protocol writer", true, Switch(), 1, &none, {}, {Icon::Error}},
      {"download, no port", false, Switch(), 0, &writers, {}, {Icon::Error}},
      {"download, silent switch", false, silent, 1, &writers, {}, {Icon::Error}},
      {"download, garbled records", false, garbled, 1, &writers, {}, {Icon::Error}},
      {"download from a switch the import does not know", false, stranger, 1, &writers, {},
       {Icon::Information, Icon::Error}},
      {"download read whole", false, Switch(), 1, &writers, {}, {Icon::Information}},
  };
  const SurveyModel start = model;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model is restored before the optional change runs, so the label 130 set by one case does
    // not reach the next. The change in turn has to come before the command is started.
    model = start;
    if (c.before) c.before();
    RudEmulator emu(c.config);
    place.opener = emu.Opener();
    place.port = c.port;
    FileContext ctx = LinkContext();
    ctx.writers = c.writers;
    prompt = ScriptedPrompt();
    if (c.upload) {
      // A null job means the command was refused at the start, where the box has already been
      // shown. With a job, Run() may add its own. Both paths are collected from the same prompt.
      if (std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter)) up->Run();
    } else if (std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When())) {
      if (down->Run() == EraJobState::Done) FinishDataDownload(ctx, *down);
    }
    std::vector<Icon> icons;
    for (const ScriptedPrompt::Asked& a : prompt.asked()) {
      EXPECT_EQ(a.kind, ScriptedPrompt::Kind::Message) << a.text;
      icons.push_back(a.icon);
    }
    EXPECT_EQ(icons, c.icons) << ::testing::PrintToString(prompt.Messages());
  }
  // The ZUDe64 hand-over: a loader that is not there.
  SetMode(kSwitchZude64);
  model = start;
  prompt = ScriptedPrompt();
  FileContext ctx = LinkContext();
  class Missing final : public ProgramStarter {
   public:
    StartResult Start(const std::filesystem::path&, const std::vector<std::string>&,
                      const std::filesystem::path&) override {
      return {StartOutcome::NotFound, {}};
    }
  } missing;
  // No job comes back in this mode whether or not the loader starts, so the null result alone
  // proves nothing; the error box is what tells the failure.
  EXPECT_FALSE(StartProtocolUpload(ctx, place, missing));
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].icon, Icon::Error) << prompt.asked()[0].text;
}

// With no rows to fill, the import creates them from the records and reports RowSet, where filling
// existing rows reports RowValues.
TEST_F(RudLink, DownloadIntoAnEmptyTableBuildsANewDataSet) {
  model.Measurements.clear();
  RudEmulator emu(Switch());
  place.opener = emu.Opener();
  FileContext ctx = LinkContext();
  std::unique_ptr<EraDownloadJob> down = StartDataDownload(ctx, place, When());
  ASSERT_EQ(down->Run(), EraJobState::Done) << down->failure();
  const FileCommandResult r = FinishDataDownload(ctx, *down);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_TRUE(r.changes.Has(Change::RowSet));
  ASSERT_EQ(model.Measurements.size(), 3u);
  std::vector<double> u = testing::Column(model.Measurements, col::U);
  // The values are sorted first so that the test does not depend on the order in which the new
  // rows are built.
  std::sort(u.begin(), u.end());
  EXPECT_EQ(u, (std::vector<double>{10, 20, 30}));
  // This is an exact comparison of doubles. It holds because 0.1, 0.2 and 0.3 times 100 round to
  // exactly 10, 20 and 30; other readings may need a tolerance.
  for (const MeasurementRow& row : model.Measurements) EXPECT_EQ(row[col::UI] * 100, row[col::U]);
  EXPECT_TRUE(std::filesystem::exists(settings.workFolder / "temp.tmp"));
}

// The upload writes its protocol beside the program under the protocol's name: a
// file of that name there that holds no switch protocol (an instrument's export) is
// asked about first, saying what it holds; No sends nothing and keeps the file byte
// for byte; an earlier protocol is replaced unasked.
TEST_F(RudLink, AnUploadAsksBeforeItReplacesAFileThatIsNoProtocol) {
  const std::string syscal = "Spa.1 Spa.2 Spa.3 Spa.4 Rho Vp In\r\n0 7.5 2.5 5 120.5 250.2 100.1\r\n";
  const std::filesystem::path file = WriteFile("prof.txt", syscal);
  RudEmulator emu(Switch());
  place.opener = emu.Opener();
  FileContext ctx = LinkContext();
  // The answer has to be queued before the command, because the question is asked while
  // StartProtocolUpload runs. A No yields no job, so nothing reaches the emulator.
  prompt.AnswerNo();
  EXPECT_FALSE(StartProtocolUpload(ctx, place, starter));
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
  EXPECT_TRUE(prompt.asked()[0].noByDefault);
  EXPECT_EQ(prompt.asked()[0].text.rfind(file.string() + "\n", 0), 0u) << prompt.asked()[0].text;
  EXPECT_NE(prompt.asked()[0].text.find("(Protocol Brelvane)"), std::string::npos) << prompt.asked()[0].text;
  EXPECT_EQ(ReadFile(file), syscal);
  EXPECT_TRUE(emu.Uploads().empty());

  prompt.AnswerYes();
  std::unique_ptr<EraUploadJob> up = StartProtocolUpload(ctx, place, starter);
  ASSERT_TRUE(up);
  ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
  EXPECT_EQ(ReadFile(file).rfind("1 2 3 4\r\n", 0), 0u) << ReadFile(file);
  // The protocol written: the next upload replaces it without a word.
  up = StartProtocolUpload(ctx, place, starter);
  ASSERT_TRUE(up);
  ASSERT_EQ(up->Run(), EraJobState::Done) << up->failure();
  EXPECT_EQ(prompt.asked().size(), 2u);
  EXPECT_TRUE(prompt.unexpected().empty());
}

// Commands that do not apply return quietly: no job, no box, no lock and no program started. That
// covers both commands in the universal mode, the download in the ZUDe64 mode, and an upload of an
// empty table in a RUD mode.
TEST_F(RudLink, CommandsOfOtherModesAndEmptyTables) {
  FileContext ctx = LinkContext();
  SetMode(kSwitchUniversal);
  EXPECT_FALSE(StartProtocolUpload(ctx, place, starter));
  EXPECT_FALSE(StartDataDownload(ctx, place, When()));
  SetMode(kSwitchZude64);
  EXPECT_FALSE(StartDataDownload(ctx, place, When()));
  SetMode(kSwitchRudAbmn);
  model.Measurements.clear();
  EXPECT_FALSE(StartProtocolUpload(ctx, place, starter));
  EXPECT_FALSE(controls.locked);
  EXPECT_TRUE(prompt.asked().empty());
  EXPECT_EQ(starter.calls, 0);
}

TEST_F(RudLink, ZudeModeHandsTheProtocolToTheLoaderInTheProgramsFolder) {
  SetMode(kSwitchZude64);
  place.port = 3;
  FileContext ctx = LinkContext();
  EXPECT_FALSE(StartProtocolUpload(ctx, place, starter));
  EXPECT_TRUE(controls.locked);
  EXPECT_EQ(ReadFile(dir / "out.swi"), "# X Y Z\r\n");
  // The parameter file carries the port number from the link place, 3 giving COM3, and names the
  // protocol without a folder. The loader must therefore be started with the program's folder as
  // its working folder, which the checks below confirm.
  EXPECT_EQ(ReadFile(dir / "param.dat"), "COM3\r\n1\r\nout.swi\r\n");
  EXPECT_EQ(starter.program, dir / "loader.exe");
  EXPECT_EQ(starter.folder, dir);
  EXPECT_EQ(starter.arguments, std::vector<std::string>{"param.dat"});

  // Without a protocol writer nothing is started.
  WriterTable none;
  ctx.writers = &none;
  // The first hand-over was counted, so the count is cleared to show that a failed one never
  // reaches the starter. The user gets one message instead.
  starter.calls = 0;
  EXPECT_FALSE(StartProtocolUpload(ctx, place, starter));
  EXPECT_EQ(starter.calls, 0);
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

TEST_F(RudLink, OpenDispatchReadsRudAndZire24Data) {
  // The three lines carry the same electrodes and U values as the emulator's records, so the
  // fixture's rows can be filled from a file just as from the link.
  const std::string rud =
      "ERA-VER-2.10 rud\r\n\r\n10.12.2026\r\nFile\r\n \r\n"
      "2 1 1 10 100.0 Method 3 4.88 1 2 3 4\r\n"
      "2 1 2 20 100.0 Method 3 4.88 2 3 4 5\r\n"
      "2 1 3 30 100.0 Method 3 4.88 1 3 4 5\r\n";
  const std::filesystem::path file = WriteFile("d.txt", rud);
  FileContext ctx = Context();
  FileCommandResult r = OpenCommand(ctx, file, 2);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(testing::Column(model.Measurements, col::U), (std::vector<double>{10, 20, 30}));
  EXPECT_TRUE(controls.locked);

  // Filter 4: always a new data set.
  r = OpenCommand(ctx, file, 4);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(model.Measurements.size(), 3u);

  // A file that is no RUD data file changes nothing and says why.
  const MeasurementTable before = model.Measurements;
  // Clears the boxes of the two successful opens, so that the list holds just the refusal, whose
  // text must equal the returned message.
  prompt = ScriptedPrompt();
  r = OpenCommand(ctx, WriteFile("x.txt", "hello\r\n1 2 3\r\n"), 2);
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(SameRows(model.Measurements, before));
  EXPECT_EQ(r.message,
            "Cannot read file x.txt: line 1: expected the switch's identification, a line holding \"brelvane\" or "
            "\"era\", found \"hello\"");
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});

  SetMode(kSwitchZude64);
  // The source text is converted to code page 1251 because the data file holds Cyrillic in that
  // encoding. In the first record the seventh field is 10 and the eighth 9, so the expected U of
  // 10 shows that the seventh is the one taken.
  const std::string zire = Utf8ToCp1251(
      "МЭРИ-24\r\nN;Изм\r\n7;1;1;0;0;0;10;9;ВКЛ\r\n7;2;1;0;0;0;20;20;ВКЛ\r\n7;3;1;0;0;0;30;30;ВКЛ\r\n");
  r = OpenCommand(ctx, WriteFile("z.txt", zire), 3);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(testing::Column(model.Measurements, col::U), (std::vector<double>{10, 20, 30}));
}

}  // namespace
}  // namespace tarv

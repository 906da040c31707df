#include "files/open_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "files/file_texts.h"
#include "files/project_file.h"
#include "files_fixture.h"
#include "model/undo_history.h"
#include "platform/file_chooser.h"
#include "support/language_guard.h"
#include "support/test_data.h"

namespace tarv {
namespace {

using OpenSave = testing::FilesTest;
using testing::Field;

// What the fake readers load: a line of four electrodes and one row.
struct FakeData {
  bool ui = true;
  bool voltage = false;
  bool eta = false;
};

// Readers that note what they were called with and load FakeData.
class FakeReaders {
 public:
  FakeReaders() {
    table = DefaultReaderTable();
    table.project = Loads("project");
    table.columnText = Loads("column text");
    table.Step(".csv", "csv")->read = Loads("csv");
    table.Step(".csv", "syscal")->read = Loads("syscal");
    table.Step(".txt", "abem")->read = Declines("abem");
    table.Step(".txt", "syscal")->read = Loads("syscal");
    table.Step(".dat", "ip-time-window")->read = Declines("ip");
    table.Step(".dat", "res2dinv")->read = Loads("res2dinv");
    table.rudData = Loads("rud data");
    table.rudProtocol = Loads("rud protocol");
    table.swiProtocol = Loads("swi");
    table.zire24Data = Loads("zire");
  }

  ReaderFunction Loads(std::string name) {
    return [this, name](ReaderCall& call) {
      Note(name, call);
      SurveyModel& m = call.draft.model;
      m.Electrodes = testing::Line(4, 5);
      apr p;
      p.electrodes = {0, 1, 2, 3};
      m.Profiles = {p};
      MeasurementRow r = testing::Quad(0, 1, 2, 3);
      if (data.ui) r[col::UI] = 2;
      if (data.voltage) r[col::U] = 20;
      if (data.eta) r[col::Eta] = 3;
      m.Measurements = {r};
      call.draft.controls.activeProfile = 0;
      return ReadResult::Loaded();
    };
  }
  ReaderFunction Declines(std::string name) {
    return [this, name](ReaderCall& call) {
      Note(name, call);
      return ReadResult::NotThisFormat();
    };
  }

  void Note(const std::string& name, const ReaderCall& call) {
    calls.push_back(name + (call.newDataSet ? " new" : "") + " mode " +
                    std::to_string(call.draft.controls.switchMode.Mode()) + " type " +
                    std::to_string(call.draft.controls.surveyType));
  }

  ReaderTable table;
  FakeData data;
  std::vector<std::string> calls;
};

TEST_F(OpenSave, TheReaderByFilterModeAndExtension) {
  struct Case {
    int mode;
    int filter;
    const char* file;
    bool rows;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 1, "a.txt", false, {"project mode 0 type 4"}},
      {2, 1, "a.csv", false, {"project mode 2 type 4"}},
      {0, 2, "a.txt", false, {"rud data new mode 0 type 4"}},
      {1, 2, "a.txt", true, {"rud data mode 1 type 4"}},
      {0, 3, "a.txt", true, {"rud protocol mode 0 type 4"}},
      {0, 4, "a.txt", true, {"rud data new mode 0 type 4"}},
      {0, 5, "a.csv", false, {"csv mode 3 type 0"}},
      {1, 5, "a.TXT", false, {"abem mode 1 type 0", "syscal mode 3 type 0"}},
      {0, 5, "a.dat", false, {"ip mode 0 type 0", "res2dinv mode 0 type 0"}},
      {0, 5, "a.q3d", false, {"column text mode 0 type 1"}},
      {0, 5, "a.cht", false, {"column text mode 0 type 2"}},
      {0, 5, "a.q2d", false, {"column text mode 0 type 0"}},
      {0, 5, "a.xyz", false, {"column text mode 0 type 4"}},
      {0, 5, "noextension", false, {"column text mode 0 type 4"}},
      {2, 2, "a.swi", false, {"swi mode 2 type 0"}},
      {2, 3, "a.txt", false, {"zire mode 2 type 4"}},
      {2, 4, "a.q3d", false, {"column text mode 2 type 1"}},
      {3, 2, "a.csv", false, {"csv mode 3 type 0"}},
      {3, 2, "a.dat", false, {"ip mode 3 type 0", "res2dinv mode 3 type 0"}},
  };
  for (const Case& c : cases) {
    FakeReaders fake;
    SetMode(c.mode);
    controls.surveyType = 4;
    model.Measurements.assign(c.rows ? 1 : 0, MeasurementRow());
    FileContext ctx = Context(&fake.table);
    const FileCommandResult r = OpenDataFile(ctx, dir / c.file, c.filter);
    const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.filter) + " " + c.file;
    EXPECT_TRUE(r.done) << name << ": " << r.message;
    EXPECT_EQ(fake.calls, c.calls) << name;
  }
}

// A ".csv" table that is no comma-separated survey of a, b, m, n but a Syscal export
// is handed on to the Syscal reader, in the universal mode.
TEST_F(OpenSave, ACsvFileTheCommaSeparatedReaderDeclinesGoesToSyscal) {
  FakeReaders fake;
  fake.table.Step(".csv", "csv")->read = fake.Declines("csv");
  SetMode(kSwitchRudMn);
  FileContext ctx = Context(&fake.table);
  const FileCommandResult r = OpenDataFile(ctx, dir / "a.csv", 5);
  ASSERT_TRUE(r.done) << r.message;
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"csv mode 3 type 0", "syscal mode 3 type 0"}));
}

TEST_F(OpenSave, FiltersWithoutAReaderAndDecliningChains) {
  struct Case {
    int mode;
    int filter;
    const char* file;
    const char* words;
  } cases[] = {
      {3, 3, "a.qkp", "no reader for this file type and switch mode"},
      {2, 5, "a.txt", "no reader"},
      {0, 0, "a.txt", "no reader"},
      {0, 5, "a.txt", "the file format is not recognised"},  // ABEM and Syscal both decline
  };
  for (const Case& c : cases) {
    FakeReaders fake;
    fake.table.Step(".txt", "syscal")->read = fake.Declines("syscal");
    SetMode(c.mode);
    controls.caption = "before";
    prompt = ScriptedPrompt();
    FileContext ctx = Context(&fake.table);
    const FileCommandResult r = OpenDataFile(ctx, dir / c.file, c.filter);
    EXPECT_FALSE(r.done);
    EXPECT_NE(r.message.find(c.words), std::string::npos) << r.message;
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});
    EXPECT_EQ(controls.switchMode.Mode(), c.mode) << "the universal mode of Syscal is not kept";
    EXPECT_EQ(controls.caption, "before");
  }
}

// The open dialog keeps the filter chosen last: a project opens as a project under
// every filter of every switch mode, known by its name or, under another name, by
// its first lines. A file named as a project that holds something else is refused
// with the project reader's reason, and the open survey stays.
TEST_F(OpenSave, AProjectOpensAsAProjectUnderEveryFilter) {
  const std::string project = ReadFile(::testing::TestDataDir() / "files" / "survey.qkp");
  SetMode(kSwitchUniversal);
  FileContext ctx = Context();
  ASSERT_TRUE(OpenDataFile(ctx, WriteFile("planned.qkp", project), 1).done);
  const SurveyModel planned = model;
  ASSERT_FALSE(planned.Measurements.empty());
  const int filters[] = {5, 5, 4, 2};  // the open dialog's filters in each switch mode
  for (int mode = kSwitchRudMn; mode <= kSwitchUniversal; ++mode) {
    for (int filter = 1; filter <= filters[mode]; ++filter) {
      for (const char* name : {"line1.qkp", "line1.txt", "line1.csv", "line1.dat", "line1"}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", filter " << filter << ", " << name);
        model = SurveyModel();
        SetMode(mode);
        prompt = ScriptedPrompt();
        const std::filesystem::path file = WriteFile(name, project);
        const FileCommandResult r = OpenDataFile(ctx, file, filter);
        ASSERT_TRUE(r.done) << r.message;
        EXPECT_TRUE(model.Electrodes == planned.Electrodes);
        EXPECT_TRUE(testing::SameRows(model.Measurements, planned.Measurements));
        EXPECT_EQ(model.IPWindows.size(), planned.IPWindows.size());
        EXPECT_EQ(r.recentFile, std::optional<std::filesystem::path>(file)) << "a project is a recent file";
        EXPECT_TRUE(prompt.asked().empty()) << ::testing::PrintToString(prompt.Messages());
      }
    }
  }

  const std::string column = "c1 c2 p1 p2 res\r\n0 5 10 15 2\r\n";
  const SurveyModel before = model;
  for (int mode = kSwitchRudMn; mode <= kSwitchUniversal; ++mode) {
    for (int filter = 1; filter <= filters[mode]; ++filter) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", filter " << filter);
      SetMode(mode);
      prompt = ScriptedPrompt();
      const FileCommandResult r = OpenDataFile(ctx, WriteFile("column.qkp", column), filter);
      EXPECT_FALSE(r.done);
      EXPECT_EQ(r.message,
                "Cannot read file column.qkp: line 1: the header line needs three numbers, found \"c1 c2 p1 p2 res\"");
      EXPECT_EQ(prompt.Messages(), std::vector<std::string>{r.message});
      EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
    }
  }
  // Under its own name the same text is still read by the filter's reader.
  SetMode(kSwitchUniversal);
  const FileCommandResult q2d = OpenDataFile(ctx, WriteFile("column.q2d", column), 2);
  ASSERT_TRUE(q2d.done) << q2d.message;
  EXPECT_EQ(model.Measurements.size(), 1u);
}

TEST_F(OpenSave, TheBuiltInTableReadsWhatIsBuilt) {
  FileContext ctx = Context();
  const auto q2d = WriteFile("a.q2d", "c1 c2 p1 p2 res\n0 5 10 15 2\n");
  EXPECT_TRUE(OpenDataFile(ctx, q2d, 2).done);
  // A column text named ".txt" or ".dat" goes to the instrument readers, which
  // say why they cannot read it.
  const std::pair<const char*, const char*> chains[] = {
      {"a.txt", "the header names no electrode position column"},
      {"a.dat", "line 2: a Res2dInv header line holding the unit electrode spacing"},
  };
  for (const auto& [name, why] : chains) {
    const FileCommandResult r =
        OpenDataFile(ctx, WriteFile(name, "c1 c2 p1 p2 res\n0 5 10 15 2\n"), 2);
    EXPECT_FALSE(r.done) << name;
    EXPECT_NE(r.message.find(why), std::string::npos) << r.message;
  }
  SetMode(kSwitchRudMn);
  for (int filter : {2, 3, 4}) EXPECT_FALSE(OpenDataFile(ctx, dir / "a.txt", filter).done);
}

TEST_F(OpenSave, StepsAfterALoad) {
  struct Case {
    const char* name;
    int mode;
    bool variant;
    int filter;
    const char* file;
    const char* caption;
    const char* protocolName;
  } cases[] = {
      {"RUD: protocol name from the file", 0, false, 1, "survey.qkp", "Brelvane-TARV - survey.qkp",
       "survey.txt"},
      {"RUD ABMN, generic", 1, false, 5, "data.v2.q2d", "Brelvane-TARV - data.v2.q2d",
       "data.v2.txt"},
      {"ZUDe64", 2, false, 1, "survey.qkp", "COM-TARV - survey.qkp", "4_0_3.txt"},
      {"ZIRE-24 keeps the name", 2, false, 3, "m.txt", "COM-TARV - m.txt", "old"},
      {"universal", 3, false, 2, "x.q3d", "TarvProtocol - x.q3d", "4_0_4.txt"},
      {"VIV-IRO variant", 3, true, 1, "x.qkp", "SGD-TARV - x.qkp", "4_0_4.txt"},
  };
  for (const Case& c : cases) {
    FakeReaders fake;
    settings.vivIroVariant = c.variant;
    SetMode(c.mode);
    controls.protocolName = "old";
    FileContext ctx = Context(&fake.table);
    const FileCommandResult r = OpenDataFile(ctx, dir / "sub" / c.file, c.filter);
    ASSERT_TRUE(r.done) << c.name;
    EXPECT_EQ(controls.caption, c.caption) << c.name;
    EXPECT_EQ(controls.protocolName, c.protocolName) << c.name;
    EXPECT_EQ(controls.applicationTitle, std::string("TarvProtocol -") + c.file) << c.name;
    EXPECT_EQ(controls.saveFolder, dir / "sub") << c.name;
    EXPECT_EQ(r.recentFile.has_value(), c.filter == 1) << c.name;
    EXPECT_EQ(model.MnClasses, (arofdoubleM{1})) << c.name << ": receiver classes";
    EXPECT_EQ(model.Measurements[0][col::MnClass], 0) << c.name;
    EXPECT_EQ(Field(model.Electrodes, &elecrec::inProfile), (std::vector<double>{1, 1, 1, 1}));
  }
}

TEST_F(OpenSave, DisplayedParameterAndValueHeader) {
  struct Case {
    int before;
    FakeData data;
    int after;
    int header;
  } cases[] = {
      {3, {true, false, false}, 1, 4},  {4, {true, false, false}, 1, 4},
      {5, {true, false, true}, 5, 4},   {7, {true, true, false}, 7, 5},
      {0, {true, false, false}, 1, 4},  {5, {false, false, false}, 0, -1},
      {2, {false, true, false}, 0, -1},
  };
  for (const Case& c : cases) {
    FakeReaders fake;
    fake.data = c.data;
    model.DisplayParameter = c.before;
    FileContext ctx = Context(&fake.table);
    const FileCommandResult r = OpenDataFile(ctx, dir / "a.qkp", 1);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(model.DisplayParameter, c.after) << c.before;
    EXPECT_EQ(r.valueHeaderMessage, c.header) << c.before;
  }
}

// A UTF-8 byte-order mark before the first word changes nothing of what every
// text reader reads; a UTF-16 file is refused as such, and the open survey stays.
TEST_F(OpenSave, ByteOrderMarks) {
  struct Case {
    const char* fixture;
    int mode;
    int filter;
  } cases[] = {
      {"survey.qkp", kSwitchUniversal, 1},      {"survey.q2d", kSwitchUniversal, 2},
      {"survey.csv", kSwitchUniversal, 2},      {"survey_syscal.txt", kSwitchUniversal, 2},
      {"survey_abem.txt", kSwitchUniversal, 2}, {"survey_tqip.dat", kSwitchUniversal, 2},
      {"survey_general.dat", kSwitchUniversal, 2}, {"survey_wenner.dat", kSwitchUniversal, 2},
      {"survey.swi", kSwitchZude64, 2},         {"survey_rud.txt", kSwitchRudMn, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string bytes = ReadFile(::testing::TestDataDir() / "files" / c.fixture);
    ASSERT_FALSE(bytes.empty());
    const std::string name = c.fixture;
    SetMode(c.mode);
    FileContext ctx = Context();
    ASSERT_TRUE(OpenCommand(ctx, WriteFile(name, bytes), c.filter).done);
    const SurveyModel plain = model;

    SetMode(c.mode);
    const FileCommandResult bom =
        OpenCommand(ctx, WriteFile("bom-" + name, "\xEF\xBB\xBF" + bytes), c.filter);
    ASSERT_TRUE(bom.done) << bom.message;
    EXPECT_TRUE(model.Electrodes == plain.Electrodes);
    EXPECT_TRUE(testing::SameRows(model.Measurements, plain.Measurements));

    // Without a mark, UTF-16 is told by its zero byte at every other place.
    std::string unmarked[2];
    for (char b : bytes) {
      unmarked[0] += std::string{b, '\0'};
      unmarked[1] += std::string{'\0', b};
    }
    for (const std::string& text : unmarked) {
      SetMode(c.mode);
      const FileCommandResult utf16 = OpenCommand(ctx, WriteFile("utf16-" + name, text), c.filter);
      EXPECT_FALSE(utf16.done);
      EXPECT_NE(utf16.message.find("utf16-" + name + ": the file is UTF-16 text"), std::string::npos)
          << utf16.message;
      EXPECT_TRUE(testing::SameRows(model.Measurements, plain.Measurements));
    }
    // Behind a mark, UTF-16 is told by its zero bytes too; a "mark" followed by none
    // is dropped as a UTF-8 mark is.
    for (int k = 0; k < 2; ++k) {
      const std::string mark = k == 0 ? "\xFF\xFE" : "\xFE\xFF";
      SetMode(c.mode);
      const FileCommandResult utf16 =
          OpenCommand(ctx, WriteFile("utf16-" + name, mark + unmarked[k]), c.filter);
      EXPECT_FALSE(utf16.done);
      EXPECT_NE(utf16.message.find("utf16-" + name + ": the file is UTF-16 text"),
                std::string::npos)
          << utf16.message;
      EXPECT_TRUE(testing::SameRows(model.Measurements, plain.Measurements));
      SetMode(c.mode);
      const FileCommandResult marked = OpenCommand(ctx, WriteFile("marked-" + name, mark + bytes), c.filter);
      ASSERT_TRUE(marked.done) << marked.message;
      EXPECT_TRUE(model.Electrodes == plain.Electrodes);
      EXPECT_TRUE(testing::SameRows(model.Measurements, plain.Measurements));
    }
  }
}

// Zero bytes before the header (a damaged block, a copy cut short at its start) are
// skipped as the settings reader skips them: every text reader reads the rows it
// reads without them, with or without a byte-order mark, with CR LF or LF line ends.
TEST_F(OpenSave, ZeroBytesBeforeTheHeaderAreSkippedByEveryTextReader) {
  struct Case {
    const char* fixture;
    int mode;
    int filter;
  } cases[] = {
      {"survey.qkp", kSwitchUniversal, 1},      {"survey.q2d", kSwitchUniversal, 2},
      {"survey.csv", kSwitchUniversal, 2},      {"survey_syscal.txt", kSwitchUniversal, 2},
      {"survey_abem.txt", kSwitchUniversal, 2}, {"survey_tqip.dat", kSwitchUniversal, 2},
      {"survey_general.dat", kSwitchUniversal, 2}, {"survey_wenner.dat", kSwitchUniversal, 2},
      {"survey.swi", kSwitchZude64, 2},         {"survey_rud.txt", kSwitchRudMn, 3},
  };
  for (const Case& c : cases) {
    std::string lf = ReadFile(::testing::TestDataDir() / "files" / c.fixture);
    ASSERT_FALSE(lf.empty()) << c.fixture;
    std::erase(lf, '\r');
    std::string crlf;
    for (char b : lf) b == '\n' ? void(crlf += "\r\n") : void(crlf += b);
    const std::string name = c.fixture;
    for (const bool crEnds : {false, true}) {
      const std::string& bytes = crEnds ? crlf : lf;
      const std::string ends = crEnds ? "CR LF" : "LF";
      SetMode(c.mode);
      FileContext ctx = Context();
      const FileCommandResult plainRead = OpenCommand(ctx, WriteFile(name, bytes), c.filter);
      ASSERT_TRUE(plainRead.done) << name << " " << ends << ": " << plainRead.message;
      const SurveyModel plain = model;
      for (const std::size_t zeros : {std::size_t{1}, std::size_t{2}, std::size_t{5000}}) {
        for (const bool mark : {false, true}) {
          for (const bool markFirst : {false, true}) {
            if (!mark && markFirst) continue;
            const std::string nul(zeros, '\0');
            const std::string head = !mark ? nul : markFirst ? "\xEF\xBB\xBF" + nul : nul + "\xEF\xBB\xBF";
            SCOPED_TRACE(name + " " + ends + " zeros " + std::to_string(zeros) + (mark ? " mark" : "") +
                         (markFirst ? " first" : ""));
            SetMode(c.mode);
            const FileCommandResult r = OpenCommand(ctx, WriteFile("nul-" + name, head + bytes), c.filter);
            ASSERT_TRUE(r.done) << r.message;
            std::string message = r.message;
            for (std::size_t at; (at = message.find("nul-" + name)) != std::string::npos;) message.erase(at, 4);
            EXPECT_EQ(message, plainRead.message);
            EXPECT_TRUE(model.Electrodes == plain.Electrodes);
            EXPECT_TRUE(testing::SameRows(model.Measurements, plain.Measurements));
          }
        }
      }
    }
  }
}

// A header word meant for the A or M column but garbled (a zero byte inside it, a
// typo) is said by every reader that finds its columns by name, in both languages,
// and the open survey, its history and caption stay as they were.
TEST_F(OpenSave, AGarbledPositionWordIsSaidByEveryHeaderReader) {
  struct Case {
    const char* fixture;
    const char* word;  // the A or M column's name as the fixture spells it
    char typo;         // a letter put in place of the word's first
  } cases[] = {
      {"survey.csv", "A,", 'x'},          {"survey.csv", ",M,", 'w'},
      {"survey_syscal.txt", "Spa.1", 'x'}, {"survey_syscal.txt", "Spa.3", 'x'},
      {"survey_abem.txt", "A(x)", 'Q'},    {"survey_abem.txt", "M(x)", 'W'},
      {"survey_tqip.dat", "c1 ", 'x'},     {"survey_tqip.dat", "p1 ", 'q'},
      {"survey.q2d", "c1 ", 'x'},          {"survey.q2d", "p1 ", 'q'},
  };
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("good.q2d", ReadFile(::testing::TestDataDir() / "files" / "survey.q2d")), 2)
                  .done);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  const int slot = NewestHistorySlot(model);
  const SurveyModel before = model;
  const FileControls controlsBefore = controls;
  for (const Case& c : cases) {
    const std::string bytes = ReadFile(::testing::TestDataDir() / "files" / c.fixture);
    ASSERT_FALSE(bytes.empty()) << c.fixture;
    std::string word = c.word;
    const std::size_t letter = word.find_first_not_of(", ");
    const std::size_t at = bytes.find(word);
    ASSERT_NE(at, std::string::npos) << c.fixture << " " << word;
    for (const bool zero : {true, false}) {
      std::string garbled = bytes;
      if (zero) {
        garbled.insert(at + letter + 1, 1, '\0');
      } else {
        garbled[at + letter] = c.typo;
      }
      // The name as the message quotes it: the zero byte stands as "?".
      std::string name = std::string(word).erase(0, letter);
      name.erase(name.find_last_not_of(", ") + 1);
      if (zero) {
        name.insert(1, "?");
      } else {
        name[0] = c.typo;
      }
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (const int language : {kLanguageEnglish, kLanguageRussian}) {
        SetMessageLanguage(language);
        SCOPED_TRACE(std::string(c.fixture) + " " + name + (language == kLanguageEnglish ? " en" : " ru"));
        const FileCommandResult r = OpenCommand(ctx, WriteFile(std::string("bad-") + c.fixture, garbled), 2);
        EXPECT_FALSE(r.done);
        EXPECT_NE(r.message.find(FileTextWith(FileText::UnknownHeaderWords, {})), std::string::npos) << r.message;
        const std::string quoted = "\"" + name + "\"";
        const std::size_t said = r.message.find(quoted);
        EXPECT_NE(said, std::string::npos) << r.message;
        // The word is quoted as a word, not as part of a longer one.
        if (said != std::string::npos) {
          const std::size_t after = said + quoted.size();
          EXPECT_TRUE(after == r.message.size() || r.message[after] == ',' || r.message[after] == '\n') << r.message;
        }
        EXPECT_TRUE(model.Electrodes == before.Electrodes);
        EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
        EXPECT_EQ(controls.caption, controlsBefore.caption);
        EXPECT_EQ(NewestHistorySlot(model), slot);
      }
    }
  }
  SetMessageLanguage(kLanguageEnglish);
}

TEST_F(OpenSave, AFailingReaderChangesNothing) {
  FakeReaders fake;
  fake.table.project = [](ReaderCall& call) {
    call.draft.model.Electrodes.resize(3);  // got part-way
    call.draft.controls.surveyType = 2;
    return ReadResult::Failed("broken");
  };
  FileContext ctx = Context(&fake.table);
  ASSERT_TRUE(OpenCommand(ctx, dir / "good.q2d", 2).done);
  fake.table.columnText = [](ReaderCall& call) -> ReadResult {
    call.draft.model.Measurements.resize(2);
    throw std::out_of_range("index 7");
  };
  ASSERT_TRUE(TakeHistorySnapshot(model));
  const int slot = NewestHistorySlot(model);
  const SurveyModel before = model;
  const FileControls controlsBefore = controls;

  FileCommandResult r = OpenCommand(ctx, dir / "bad.qkp", 1);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "broken");
  r = OpenCommand(ctx, dir / "bad.xyz", 2);
  EXPECT_FALSE(r.done);
  EXPECT_NE(r.message.find("index 7"), std::string::npos) << r.message;
  // A reader that loads a profile naming an electrode the survey lacks: the steps
  // after the load find it, and nothing is committed.
  fake.table.swiProtocol = [](ReaderCall& call) {
    call.draft.model.Electrodes = testing::Line(4, 5);
    call.draft.model.Profiles.assign(1, apr());
    call.draft.model.Profiles[0].electrodes = {0, 9};
    call.draft.controls.activeProfile = 0;
    return ReadResult::Loaded();
  };
  SetMode(kSwitchZude64);
  r = OpenCommand(ctx, dir / "bad.swi", 2);
  EXPECT_FALSE(r.done);
  EXPECT_FALSE(r.recentFile.has_value());
  EXPECT_NE(r.message.find("index 9"), std::string::npos) << r.message;
  EXPECT_EQ(prompt.Messages().size(), 3u);
  EXPECT_EQ(model.Electrodes.size(), before.Electrodes.size());
  EXPECT_TRUE(testing::SameRows(model.Measurements, before.Measurements));
  EXPECT_EQ(controls.surveyType, controlsBefore.surveyType);
  EXPECT_EQ(controls.caption, controlsBefore.caption);
  EXPECT_EQ(NewestHistorySlot(model), slot) << "the history is kept";
}

TEST_F(OpenSave, TheOpenCommandClearsTheHistoryAndJudgesTheRows) {
  // A project whose array code and re-measure flag are stale: the project reader
  // keeps them, the open command recomputes them.
  SurveyModel saved;
  saved.Electrodes = testing::Line(4, 5);
  saved.Profiles.resize(1);
  saved.Profiles[0].electrodes = {0, 1, 2, 3};
  MeasurementRow row = testing::Quad(0, 1, 2, 3);
  row[col::UI] = 2;
  row[col::Weight] = 0.3;  // below the weight limit 0.5
  row[col::ArrayCode] = 9;
  row[col::Remeasure] = 7;
  saved.Measurements = {row};
  const auto file = WriteFile("a.qkp", FormatProjectFile(saved, {3, 7, 0}));
  FileContext ctx = Context();
  ASSERT_TRUE(OpenDataFile(ctx, file, 1).done);
  EXPECT_EQ(model.Measurements[0][col::ArrayCode], 9);
  EXPECT_EQ(model.Measurements[0][col::Remeasure], 7);

  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.RegroupPending = false;
  const FileCommandResult r = OpenCommand(ctx, file, 1);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.changes.Has(Change::HistoryCleared));
  EXPECT_EQ(NewestHistorySlot(model), -1);
  EXPECT_TRUE(model.RegroupPending);
  EXPECT_EQ(model.Measurements[0][col::ArrayCode], 3);
  EXPECT_EQ(model.Measurements[0][col::Remeasure], 1);

  FakeReaders fake;
  fake.table.project = [](ReaderCall&) { return ReadResult::Failed("no"); };
  FileContext failing = Context(&fake.table);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  EXPECT_FALSE(OpenCommand(failing, file, 1).done);
  EXPECT_NE(NewestHistorySlot(model), -1);
}

TEST_F(OpenSave, SaveFiltersAndExtensions) {
  FileContext ctx = Context();
  model.Electrodes = testing::Line(4, 5);
  EXPECT_TRUE(SaveCommand(ctx, dir / "p.txt", 1).done);
  EXPECT_TRUE(std::filesystem::exists(dir / "p.qkp"));
  EXPECT_TRUE(SaveByExtension(ctx, dir / "q.QKP").done);
  // A survey without rows is no file for another program: each says so and writes
  // nothing.
  for (int filter : {2, 3, 4, 5, 0}) {
    const FileCommandResult r =
        filter > 0 ? SaveCommand(ctx, dir / "none.txt", filter) : SaveByExtension(ctx, dir / "none.ip2");
    EXPECT_FALSE(r.done) << filter;
    EXPECT_NE(r.message.find("was not written: the protocol has no rows"), std::string::npos) << r.message;
  }
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    EXPECT_NE(e.path().stem(), "none") << e.path();
  }
  MeasurementRow row = testing::Quad(0, 1, 2, 3);
  row[col::UI] = 2;
  row[col::Rho] = 20;
  row[col::Selected] = 1;
  model.Measurements = {row};
  prompt.AnswerYes();  // the cable, all numbered 0, is numbered 1..4 for the switch
  EXPECT_TRUE(SaveCommand(ctx, dir / "x.dat", 3).done);
  EXPECT_TRUE(std::filesystem::exists(dir / "x.swi"));
  prompt.AnswerYes();  // in the universal mode the RUD protocol holds M and N only
  EXPECT_TRUE(SaveCommand(ctx, dir / "x.dat", 4).done);
  EXPECT_TRUE(std::filesystem::exists(dir / "x.txt"));
  for (int filter : {0, 6}) {
    const FileCommandResult r = SaveCommand(ctx, dir / "x.dat", filter);
    EXPECT_FALSE(r.done) << filter;
    EXPECT_NE(r.message.find("cannot be written"), std::string::npos) << r.message;
  }
  EXPECT_FALSE(SaveByExtension(ctx, dir / "x.xyz").done);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.dat"));

  // The exports: each under the name its writer gives it.
  prompt.AnswerInput("0");
  EXPECT_TRUE(SaveCommand(ctx, dir / "i.txt", 2).done);
  EXPECT_TRUE(std::filesystem::exists(dir / "i.q2d"));
  EXPECT_TRUE(SaveCommand(ctx, dir / "r.txt", 5).done);
  EXPECT_TRUE(std::filesystem::exists(dir / "r.dat"));
  EXPECT_TRUE(SaveByExtension(ctx, dir / "w.IP2").done);
  EXPECT_TRUE(std::filesystem::exists(dir / "w.IP2"));
  EXPECT_TRUE(prompt.unexpected().empty());
}

// Every extension the open command reads by its extension is offered by the open
// dialog's item that reads by extension, in every switch mode and language: a file
// the program reads is never hidden from the user choosing it.
TEST_F(OpenSave, TheOpenDialogListsEveryExtensionItReads) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::MessageLanguageScope scope(language);
    for (int mode : {kSwitchRudMn, kSwitchRudAbmn, kSwitchZude64, kSwitchUniversal}) {
      const std::vector<FileFilter> items = ParseFileFilter(OpenFilterText(mode));
      const std::size_t generic = static_cast<std::size_t>(GenericFilterIndex(mode));
      ASSERT_LE(generic, items.size()) << mode;
      const std::vector<std::string>& patterns = items[generic - 1].Patterns;
      for (const ExtensionRule& rule : DefaultReaderTable().byExtension) {
        EXPECT_NE(std::find(patterns.begin(), patterns.end(), "*" + rule.extension), patterns.end())
            << rule.extension << " in mode " << mode << ", language " << language;
      }
    }
  }
}

TEST_F(OpenSave, SuggestedSaveNameAndFilterTexts) {
  SetMode(kSwitchRudMn);
  model.Electrodes.resize(48);
  model.Electrodes[0].remote = model.Electrodes[47].remote = 1;
  controls.caption = "Brelvane-TARV";
  FileContext ctx = Context();
  EXPECT_EQ(SuggestedSaveName(ctx), "46_2_1");
  controls.caption = "Brelvane-TARV - a.qkp";
  EXPECT_EQ(SuggestedSaveName(ctx), "");
  SetMode(kSwitchUniversal);
  controls.caption = "TarvProtocol";
  EXPECT_EQ(SuggestedSaveName(ctx), "");

  EXPECT_EQ(OpenFilterText(0), Message(6));
  EXPECT_EQ(OpenFilterText(2), Message(7));
  EXPECT_EQ(OpenFilterText(3), Message(8));
  EXPECT_EQ(SaveFilterText(),
            "Project file|*.qkp| Tarv file|*.q2d;*.q3d;*.cht|Protocol COM64|*.swi|"
            "Protocol Brelvane|*.txt|File Res2dInv|*.dat");
}

}  // namespace
}  // namespace tarv

#include "platform/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/color_chooser.h"
#include "platform/prompt.h"
#include "platform/ui_language.h"
#include "support/language_guard.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

using Strings = std::vector<std::string>;

TEST(FileFilter, PairsBecomeQtNameFilters) {
  struct Case {
    std::string filter;
    Strings names;
  };
  const Case cases[] = {
      {"desc|*.a;*.b", {"desc (*.a *.b)"}},
      {"Level Files (*.lvl)|*.lvl", {"Level Files (*.lvl) (*.lvl)"}},
      // "*.*" means every file on the platform; in Qt only names with a point.
      {"All Files (*.*)|*.*", {"All Files (*.*) (*)"}},
      {"A|*.a|B|*.b;*.c", {"A (*.a)", "B (*.b *.c)"}},
      {"A| *.a ; ;*.b ", {"A (*.a *.b)"}},
      {"A|*.a|Dangling", {"A (*.a)"}},
      {"", {}},
      {"Only a description", {}},
      {"|*.x", {" (*.x)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(NameFilters(c.filter), c.names);
  }
  const std::vector<FileFilter> parsed = ParseFileFilter("Text|*.txt;*.csv");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].Description, "Text");
  EXPECT_EQ(parsed[0].Patterns, (Strings{"*.txt", "*.csv"}));
}

TEST(FileFilter, OptionSets) {
  const TOpenOptions set = OpenOptions({ofHideReadOnly, ofEnableSizing});
  EXPECT_TRUE(HasOption(set, ofHideReadOnly));
  EXPECT_TRUE(HasOption(set, ofEnableSizing));
  EXPECT_FALSE(HasOption(set, ofReadOnly));
  EXPECT_FALSE(HasOption(set, ofForceShowHidden));
  EXPECT_EQ(OpenOptions({}), 0u);
  EXPECT_EQ(FileDialogRequest().Options, OpenOptions({ofHideReadOnly}));
}

struct EventLog {
  std::vector<std::string> log;
  bool refuseFirst = false;
  FileDialogEvents Events() {
    FileDialogEvents ev;
    ev.OnShow = [this] { log.push_back("show"); };
    ev.OnClose = [this] { log.push_back("close"); };
    ev.OnSelectionChange = [this] { log.push_back("selection"); };
    ev.OnTypeChange = [this] { log.push_back("type"); };
    ev.OnCanClose = [this](bool& can) {
      log.push_back("canclose");
      if (refuseFirst) {
        can = false;
        refuseFirst = false;
      }
    };
    return ev;
  }
};

TEST(ScriptedFileChooser, AnswersInOrderAndReportsTheDialogsEvents) {
  ScriptedFileChooser chooser;
  chooser.AnswerFile("/data/a.lvl").AnswerCancel().AnswerFiles({"/d/x", "/d/y"}, 2);
  EventLog events;
  FileDialogRequest request;
  request.Filter = "L|*.lvl|All|*.*";
  request.Events = events.Events();

  FileDialogResult r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, Strings{"/data/a.lvl"});
  EXPECT_EQ(r.FilterIndex, 1);
  EXPECT_EQ(events.log, (Strings{"show", "selection", "canclose", "close"}));

  events.log.clear();
  r = chooser.Execute(request);
  EXPECT_FALSE(r.Accepted);
  EXPECT_TRUE(r.Files.empty());
  EXPECT_EQ(events.log, (Strings{"show", "close"}));

  events.log.clear();
  r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, (Strings{"/d/x", "/d/y"}));
  EXPECT_EQ(r.FilterIndex, 2);
  EXPECT_EQ(events.log, (Strings{"show", "type", "selection", "canclose", "close"}));

  EXPECT_EQ(chooser.requests().size(), 3u);
  EXPECT_EQ(chooser.requests()[0].Filter, "L|*.lvl|All|*.*");
  EXPECT_TRUE(chooser.AllAnswersUsed());
  EXPECT_EQ(chooser.unexpected(), 0);
}

TEST(ScriptedFileChooser, ARefusedChoiceWaitsForTheNextAnswer) {
  ScriptedFileChooser chooser;
  chooser.AnswerFile("/first").AnswerFile("/second");
  EventLog events;
  events.refuseFirst = true;
  FileDialogRequest request;
  request.Events = events.Events();
  const FileDialogResult r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, Strings{"/second"});
  EXPECT_EQ(events.log, (Strings{"show", "selection", "canclose", "selection", "canclose", "close"}));
}

TEST(ScriptedFileChooser, RunningOutOfAnswersCancels) {
  ScriptedFileChooser chooser;
  const FileDialogResult r = chooser.Execute(FileDialogRequest());
  EXPECT_FALSE(r.Accepted);
  EXPECT_EQ(chooser.unexpected(), 1);
}

TEST(ScriptedColorChooser, AnswersRecordsAndChangesCustomColours) {
  ScriptedColorChooser chooser;
  chooser.AnswerColor(clRed, {{3, clBlue}, {16, clLime}, {-1, clLime}}).AnswerCancel();
  TCustomColors custom;
  custom.fill(clWhite);
  ColorDialogResult r = chooser.Execute(clBtnFace, custom);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Color, clRed);
  TCustomColors expected = custom;
  expected[3] = clBlue;  // out-of-range positions are ignored
  EXPECT_EQ(r.CustomColors, expected);

  r = chooser.Execute(clGreen, custom);
  EXPECT_FALSE(r.Accepted);
  r = chooser.Execute(clGreen, custom);
  EXPECT_FALSE(r.Accepted);
  EXPECT_EQ(chooser.unexpected(), 1);
  ASSERT_EQ(chooser.asked().size(), 3u);
  EXPECT_EQ(chooser.asked()[0].color, clBtnFace);
  EXPECT_EQ(chooser.asked()[1].color, clGreen);
}


// --- The rule every save keeps -------------------------------------------------------

namespace fs = std::filesystem;

// What the program tells of a file, here by its first line: "project", a node
// file's header, anything else unknown.
ToldFileKind TellByFirstLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line == "project") return {FileKind::Project, std::string(InUiLanguage("проект", "a project"))};
  if (line == "X -Y  Z") return {FileKind::SectionNodes, std::string(InUiLanguage("файл узлов", "a node file"))};
  return {};
}

class TellerScope {
 public:
  explicit TellerScope(FileKindTeller teller) { SetFileKindTeller(std::move(teller)); }
  ~TellerScope() { SetFileKindTeller(nullptr); }
};

// A save of node files into ".dat" (the writer's extension in place of the one
// typed), or the main window's save: the project under filter 1, a data file under 2.
FileDialogRequest NodeFileSave() {
  FileDialogRequest r;
  r.Kind = FileDialogKind::Save;
  r.Filter = "XYZ files [*.dat]|*.dat";
  r.Writes.File = [](const std::string& chosen, int) { return fs::path(chosen).replace_extension(".dat").string(); };
  r.Writes.Kind = SaveWrites::Always(FileKind::SectionNodes);
  return r;
}

FileDialogRequest ProjectOrDataSave() {
  FileDialogRequest r;
  r.Kind = FileDialogKind::Save;
  r.Filter = "Project file|*.qkp|Data file|*.dat";
  r.Writes.File = [](const std::string& chosen, int filter) {
    return fs::path(chosen).replace_extension(filter == 1 ? ".qkp" : ".dat").string();
  };
  r.Writes.ProjectFilter = 1;
  r.Writes.Kind = [](int filter) { return filter == 1 ? FileKind::Project : FileKind::Res2dInv; };
  return r;
}

// A save that writes the name chosen, of any extension, of a kind the program does
// not tell.
FileDialogRequest AnyFileSave() {
  FileDialogRequest r;
  r.Kind = FileDialogKind::Save;
  r.Filter = "Every file|*.*";
  return r;
}

class SaveRule : public ::testing::Test {
 protected:
  void SetUp() override {
    survey = dir.Write("survey.dat", "the survey's data");
    project = dir.Write("survey.qkp", "project\r\nthe survey's project");
    other = dir.Write("notes.txt", "notes");
    nodes = dir.Write("nodes.dat", "X -Y  Z\r\n");
    anotherProject = dir.Write("line.qkp", "project\r\nanother survey");
    fs::create_directory(dir.path() / "folder.dat");
    fs::create_symlink(survey, dir.path() / "link.dat");
  }
  std::string Path(const char* name) const { return (dir.path() / name).string(); }

  testing::TempDir dir;
  fs::path survey, project, other, nodes, anotherProject;
  TellerScope teller{TellByFirstLine};
};

// Every existing file is asked about before it is replaced, whatever it holds and
// whatever the save writes, but the open survey's project saved over its own
// project file, and a file whose writer asks its own question about it.
TEST_F(SaveRule, WhyAFileIsAskedAboutBeforeItIsReplaced) {
  const FileDialogRequest nodeSave = NodeFileSave();
  const FileDialogRequest mainSave = ProjectOrDataSave();
  FileDialogRequest asksItself = NodeFileSave();
  asksItself.Writes.AsksItself = [](const std::string& file, int) { return TellByFirstLine(file).kind == FileKind::SectionNodes; };
  const FileDialogRequest anyFile = AnyFileSave();
  struct Case {
    const char* name;
    const FileDialogRequest& request;
    std::string chosen;
    int filter;
    SurveyFiles files;
    ReplaceReason why;
  };
  const SurveyFiles read{survey, {}};
  const SurveyFiles opened{project, project};
  const SurveyFiles both{survey, project};
  const Case cases[] = {
      {"a new file", nodeSave, Path("new.dat"), 1, both, ReplaceReason::None},
      {"a file of the kind written", nodeSave, Path("nodes.dat"), 1, both, ReplaceReason::Existing},
      {"the survey's data file", nodeSave, Path("survey.dat"), 1, read, ReplaceReason::SurveyData},
      {"the survey's data file, another extension typed", nodeSave, Path("survey.txt"), 1, read,
       ReplaceReason::SurveyData},
      {"the survey's data file through a link", nodeSave, Path("link.dat"), 1, read, ReplaceReason::SurveyData},
      {"the survey's data file by a name with dots", nodeSave, Path("folder.dat/../survey.dat"), 1, read,
       ReplaceReason::SurveyData},
      {"a file of another kind", anyFile, other.string(), 1, {}, ReplaceReason::Existing},
      {"the open project, saved as another kind", anyFile, project.string(), 1, opened, ReplaceReason::Project},
      {"the project a data file was saved to", anyFile, project.string(), 1, both, ReplaceReason::Project},
      {"the open project, saved as the project", mainSave, Path("survey.dat"), 1, opened, ReplaceReason::None},
      {"the data file read, saved as data", mainSave, Path("survey.qkp"), 2, both, ReplaceReason::SurveyData},
      {"the project after a data file was read", mainSave, Path("survey"), 1, both, ReplaceReason::None},
      {"another survey's project, saved as the project", mainSave, Path("line.dat"), 1, both,
       ReplaceReason::Existing},
      {"a project under the project filter, no project open", mainSave, Path("survey"), 1, read,
       ReplaceReason::Existing},
      {"a file its writer asks about itself", asksItself, Path("nodes.dat"), 1, {}, ReplaceReason::None},
      {"a file of another kind than its writer asks about", asksItself, Path("survey.dat"), 1, {},
       ReplaceReason::Existing},
      {"a folder in the way: the writer's to report", nodeSave, Path("folder.dat"), 1, both, ReplaceReason::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = SaveWrittenFile(c.request, c.chosen, c.filter);
    EXPECT_EQ(SaveReplaceReason(c.request, written, c.filter, c.files), c.why) << written;
  }
  // Without a mapping of its own, a save writes the name chosen.
  FileDialogRequest plain;
  plain.Kind = FileDialogKind::Save;
  plain.Filter = "Text|*.txt|Pictures|*.svg;*.PNG";
  EXPECT_EQ(SaveWrittenFile(plain, other.string(), 1), other.string());
  for (int filter : {1, 2}) EXPECT_EQ(SaveReplaceReason(plain, other.string(), filter, {}), ReplaceReason::Existing);
}

TEST(FileFilter, TakesAFileByTheExtensionsOfAPairOrOfAny) {
  const std::string filter = "Text|*.txt|Pictures|*.svg;*.PNG|Every file|*.*";
  EXPECT_TRUE(FilterTakes(filter, "/a/b.TXT", 1));
  EXPECT_FALSE(FilterTakes(filter, "/a/b.png", 1));
  EXPECT_TRUE(FilterTakes(filter, "/a/b.png", 2));
  EXPECT_TRUE(FilterTakes(filter, "/a/b", 3));
  EXPECT_TRUE(FilterTakes("Text|*.txt|Pictures|*.svg", "/a/b.svg", 0));
  EXPECT_FALSE(FilterTakes("Text|*.txt|Pictures|*.svg", "/a/b.dat", 0));
  EXPECT_FALSE(FilterTakes("Text|*.txt", "/a/b", 1));
  // A pair the filter does not have names no kind.
  EXPECT_TRUE(FilterTakes("Text|*.txt", "/a/b.dat", 4));
  EXPECT_TRUE(FilterTakes("", "/a/b.dat", 0));
}

// The name a save offers, and the name the dialog keeps after the user chose
// another filter (whose extension the dialog puts in it), is neither one of the
// survey's files the save would replace with something else nor an existing file
// of another kind than the save writes (nor of a kind the program cannot tell).
TEST_F(SaveRule, TheNameOfferedIsNoneOfTheSurveysFilesNorAFileOfAnotherKind) {
  struct Case {
    const char* name;
    FileDialogRequest request;
    std::string fileName;
    std::string initialDir;
    int filter;
    SurveyFiles files;
    bool offered;
  };
  const std::string folder = dir.path().string();
  const SurveyFiles read{survey, {}};
  const SurveyFiles opened{project, project};
  const Case cases[] = {
      {"the survey's name in its folder", NodeFileSave(), "survey.dat", folder, 1, read, false},
      {"the survey's name with another extension", NodeFileSave(), "survey.svg", folder, 1, read, false},
      {"its whole path", NodeFileSave(), survey.string(), "", 1, read, false},
      {"its name in a folder the dialog chooses", NodeFileSave(), "survey.dat", "", 1, read, false},
      {"its name in another folder", NodeFileSave(), "survey.dat", (dir.path() / "folder.dat").string(), 1, read,
       true},
      {"another name", NodeFileSave(), "line.dat", folder, 1, read, true},
      {"no name", NodeFileSave(), "", folder, 1, read, true},
      {"the project by the project's save", ProjectOrDataSave(), "survey.qkp", folder, 1, opened, true},
      {"the project's name in a folder the dialog chooses", ProjectOrDataSave(), "survey.qkp", "", 1, opened,
       true},
      {"the project by a save of another kind", AnyFileSave(), "survey.qkp", folder, 1, opened, false},
      {"a data file's project after the data file (asked about at the save)", ProjectOrDataSave(), "survey.dat",
       folder, 1, SurveyFiles{survey, {}}, true},
      {"the data file by a data save", ProjectOrDataSave(), "survey.qkp", folder, 2, SurveyFiles{survey, {}}, false},
      {"nothing opened", NodeFileSave(), "survey.dat", folder, 1, {}, false},
      {"an existing file of the kind written", NodeFileSave(), "nodes.txt", folder, 1, read, true},
      {"an existing file of another kind", NodeFileSave(), "notes.dat", folder, 1, {}, true},
      {"an existing file of a kind not told", NodeFileSave(), "survey.dat", folder, 1, {}, false},
      {"another survey's project by the project's save", ProjectOrDataSave(), "line.txt", folder, 1, read, true},
      {"another survey's project by the data save", ProjectOrDataSave(), "line.txt", folder, 2, read, true},
      {"a project by the data save, chosen after the project's filter", ProjectOrDataSave(), "survey.qkp", folder, 2,
       {}, false},
      {"a save of a kind not told, over any file", AnyFileSave(), "notes.txt", folder, 1, {}, false},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.request.FileName = c.fileName;
    c.request.InitialDir = c.initialDir;
    c.request.FilterIndex = c.filter;
    EXPECT_EQ(OfferedSaveName(c.request, c.files), c.offered ? c.fileName : std::string());
    EXPECT_EQ(MayOfferSaveName(c.request, c.fileName, c.filter, c.files), c.offered);
  }
}

// The dialog asks before it closes on a choice that would replace a file, No by
// default; No keeps it open for the next choice, Yes takes the choice and says the
// user agreed to replace the file (for the writer, which asks no more). The name
// field keeps no name the rule would not offer under the filter chosen.
TEST_F(SaveRule, TheDialogAsksWithNoByDefaultAndNoKeepsItOpen) {
  const SurveyFilesSource source([this] { return SurveyFiles{survey, {}}; });
  ScriptedPrompt prompt;
  ScriptedFileChooser chooser;
  chooser.SetPrompt(&prompt);
  FileDialogRequest request = NodeFileSave();
  request.FileName = "survey.dat";
  request.InitialDir = dir.path().string();
  EventLog events;
  request.Events = events.Events();

  // No: the next choice is the user's; a new file asks nothing.
  chooser.AnswerFile(Path("survey.txt")).AnswerFile(Path("line.txt"));
  prompt.AnswerNo();
  FileDialogResult r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, Strings{Path("line.txt")});
  EXPECT_FALSE(r.ReplaceAgreed);
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
  EXPECT_TRUE(prompt.asked()[0].noByDefault);
  EXPECT_NE(prompt.asked()[0].text.find(survey.string()), std::string::npos);
  // Asked before the dialog would close: the refused choice never reached OnCanClose.
  EXPECT_EQ(events.log, (Strings{"show", "selection", "selection", "canclose", "close"}));
  // The dialog was shown without the survey's name.
  EXPECT_EQ(chooser.requests().back().FileName, "");

  // Yes: the file chosen. An earlier file of the save's own kind is asked about too.
  chooser.AnswerFile(survey.string()).AnswerFile(nodes.string());
  prompt.AnswerYes().AnswerYes();
  r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, Strings{survey.string()});
  EXPECT_TRUE(r.ReplaceAgreed);
  r = chooser.Execute(request);
  EXPECT_EQ(r.Files, Strings{nodes.string()});
  EXPECT_TRUE(r.ReplaceAgreed);
  ASSERT_EQ(prompt.asked().size(), 3u);
  EXPECT_EQ(prompt.asked()[2].text.rfind(nodes.string() + "\n", 0), 0u) << prompt.asked()[2].text;

  // Yes to a choice OnCanClose refuses, then a new file: nothing agreed for it.
  FileDialogRequest refusing = request;
  bool refuse = true;
  refusing.Events.OnCanClose = [&refuse](bool& can) { can = !std::exchange(refuse, false); };
  chooser.AnswerFile(survey.string()).AnswerFile(Path("line.txt"));
  prompt.AnswerYes();
  r = chooser.Execute(refusing);
  EXPECT_EQ(r.Files, Strings{Path("line.txt")});
  EXPECT_FALSE(r.ReplaceAgreed);
  ASSERT_EQ(prompt.asked().size(), 4u);

  // An open dialog asks nothing and keeps its name.
  FileDialogRequest open = request;
  open.Kind = FileDialogKind::Open;
  chooser.AnswerFile(survey.string());
  EXPECT_TRUE(chooser.Execute(open).Accepted);
  EXPECT_EQ(chooser.requests().back().FileName, "survey.dat");
  EXPECT_EQ(prompt.asked().size(), 4u);
  EXPECT_EQ(chooser.unexpected(), 0);
  EXPECT_TRUE(prompt.unexpected().empty());

  // A question the test gave no prompt for is its error, and the choice is not taken.
  ScriptedFileChooser unprepared;
  unprepared.AnswerFile(survey.string());
  EXPECT_FALSE(unprepared.Execute(request).Accepted);
  EXPECT_EQ(unprepared.unexpected(), 2);  // the question, then no answer left
}

// The question names the file, says what it is to the survey or what it holds (as
// far as the program tells it), and the kind the save writes; in either language.
TEST(SaveRuleText, TheQuestionSaysWhatTheFileIsAndWhatWouldReplaceIt) {
  testing::TempDir dir;
  const std::string nodes = dir.Write("a.dat", "X -Y  Z\r\n").string();
  const std::string notes = dir.Write("b.dat", "notes").string();
  const TellerScope teller(TellByFirstLine);
  FileDialogRequest r = NodeFileSave();
  r.Filter = "Файлы XYZ [*.dat]|*.dat";
  struct Case {
    int language;
    ReplaceReason why;
    std::string file;
    std::string text;
  };
  const Case cases[] = {
      {kLanguageRussian, ReplaceReason::SurveyData, "/d/a.dat",
       "/d/a.dat\nЭто файл, из которого прочитаны открытые данные. Сохраняемый файл (Файлы XYZ) заменит его, и "
       "прочитанное из него будет потеряно.\nЗаменить его?"},
      {kLanguageEnglish, ReplaceReason::SurveyData, "/d/a.dat",
       "/d/a.dat\nThis is the file the open survey was read from. The file being saved (Файлы XYZ) would replace "
       "it, and what was read from it would be lost.\nReplace it?"},
      {kLanguageRussian, ReplaceReason::Project, "/d/a.dat",
       "/d/a.dat\nЭто файл проекта открытых данных. Сохраняемый файл (Файлы XYZ) заменит его, и проект будет "
       "потерян.\nЗаменить его?"},
      {kLanguageEnglish, ReplaceReason::Project, "/d/a.dat",
       "/d/a.dat\nThis is the open survey's project file. The file being saved (Файлы XYZ) would replace it, and "
       "the project would be lost.\nReplace it?"},
      {kLanguageRussian, ReplaceReason::Existing, nodes,
       nodes + "\nЭтот файл уже есть. Это файл узлов. Сохраняемый файл (Файлы XYZ) заменит его, и то, что в нём, "
               "будет потеряно.\nЗаменить его?"},
      {kLanguageEnglish, ReplaceReason::Existing, nodes,
       nodes + "\nThis file exists already. It is a node file. The file being saved (Файлы XYZ) would replace it, "
               "and what it holds would be lost.\nReplace it?"},
      {kLanguageRussian, ReplaceReason::Existing, notes,
       notes + "\nЭтот файл уже есть; что в нём, программа не распознала. Сохраняемый файл (Файлы XYZ) заменит "
               "его, и то, что в нём, будет потеряно.\nЗаменить его?"},
      {kLanguageEnglish, ReplaceReason::Existing, notes,
       notes + "\nThis file exists already; the program cannot tell what it holds. The file being saved (Файлы "
               "XYZ) would replace it, and what it holds would be lost.\nReplace it?"},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    EXPECT_EQ(SaveReplaceQuestion(c.why, c.file, r, 1), c.text);
  }
  // A filter without a description of the kind leaves the brackets out.
  testing::MessageLanguageScope english(kLanguageEnglish);
  r.Filter = "|*.dat";
  EXPECT_EQ(SaveReplaceQuestion(ReplaceReason::Existing, nodes, r, 1),
            nodes + "\nThis file exists already. It is a node file. The file being saved would replace it, and what "
                    "it holds would be lost.\nReplace it?");
  EXPECT_EQ(ExistingFileQuestion(notes, "Protocol Brelvane"),
            notes + "\nThis file exists already; the program cannot tell what it holds. The file being saved "
                    "(Protocol Brelvane) would replace it, and what it holds would be lost.\nReplace it?");
}

TEST(SurveyFilesSource, TheLatestLivingSourceIsAsked) {
  EXPECT_TRUE(CurrentSurveyFiles().readFrom.empty());
  {
    const SurveyFilesSource first([] { return SurveyFiles{"/a.dat", {}}; });
    EXPECT_EQ(CurrentSurveyFiles().readFrom, "/a.dat");
    auto second = std::make_unique<SurveyFilesSource>([] { return SurveyFiles{"/b.dat", "/b.qkp"}; });
    EXPECT_EQ(CurrentSurveyFiles().project, "/b.qkp");
    {
      const SurveyFilesSource third([] { return SurveyFiles{"/c.dat", {}}; });
      // The second goes while the third lives: the third stays the one asked.
      second.reset();
      EXPECT_EQ(CurrentSurveyFiles().readFrom, "/c.dat");
    }
    EXPECT_EQ(CurrentSurveyFiles().readFrom, "/a.dat");
  }
  EXPECT_TRUE(CurrentSurveyFiles().readFrom.empty());
}

}  // namespace
}  // namespace tarv

#include "platform/file_chooser.h"

#include <gtest/gtest.h>

#include "platform/color_chooser.h"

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

}  // namespace
}  // namespace tarv

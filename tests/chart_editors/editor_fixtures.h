#pragma once
// What the chart editor tests share: scripted answers for every question and
// chooser a dialog asks through, the Russian chart texts for a scope, and finding
// a dialog's controls by their names.
#include <gtest/gtest.h>

#include <QSettings>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart_editors/core/font_chooser.h"
#include "chart_editors/editor_kit.h"
#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/chart_translate.h"
#include "platform/color_chooser.h"
#include "platform/file_chooser.h"
#include "platform/prompt.h"

namespace tarv::chart::editor_test {

// Forgets the chart editor's stored size and page, so that it opens as designed.
inline void ClearEditorKey() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane Software"),
            QStringLiteral("Halvero Pro"))
      .remove(QStringLiteral("Editor"));
}

// The control of that name and class inside `parent`; a test error when missing.
template <class T>
T& Control(const QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("no control ") + name);
  return *found;
}

// A look object whose owner counts its change notifications.
template <class Look>
struct Counted {
  int notified = 0;
  Look look{[this](TPersistent&) { ++notified; }};
};

// Every chooser and question of the editors answered by a script for the test's
// life; the dialogs themselves through `dialogs`.
class EditorScripts : public ::testing::Test {
 protected:
  EditorScripts() {
    SetEditorPrompt(&prompt);
    SetEditorFileChooser(&files);
    SetEditorFontChooser(&fonts);
    SetChartColorChooser(&colors);
  }
  ~EditorScripts() override {
    SetEditorPrompt(nullptr);
    SetEditorFileChooser(nullptr);
    SetEditorFontChooser(nullptr);
    SetChartColorChooser(nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(prompt.unexpected().empty());
    EXPECT_EQ(colors.unexpected(), 0);
    EXPECT_EQ(files.unexpected(), 0);
    EXPECT_EQ(fonts.unexpected(), 0);
    EXPECT_EQ(dialogs.unexpected(), 0);
    EXPECT_TRUE(dialogs.AllStepsUsed());
  }

  ScriptedPrompt prompt;
  ScriptedColorChooser colors;
  ScriptedFileChooser files;
  ScriptedFontChooser fonts;
  ScriptedDialogs dialogs;
};

// The chart texts and the chart dialogs in Russian for the scope, as the program
// runs after start-up; English again afterwards.
class RussianChartScope {
 public:
  RussianChartScope() {
    SetChartTranslateHook(&TranslateChartControl);
    UseRussianChartTexts();
  }
  ~RussianChartScope() {
    UseEnglishChartTexts();
    SetChartTranslateHook(nullptr);
  }
  RussianChartScope(const RussianChartScope&) = delete;
  RussianChartScope& operator=(const RussianChartScope&) = delete;
};

}  // namespace tarv::chart::editor_test

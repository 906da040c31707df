// A chart edited through an editor stays in view while the editor is open: the
// decay window under its graphic editor (double click on the chargeability cell,
// Shift+right on a decay point, "Параметры"), the contour-section setup under its
// font editor. The editor belongs with the edited window (the window system keeps
// it above that window, not above the main window) and lies beside it, both on the
// screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>

#include "app/app_services.h"
#include "app/decay_window.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "chart/chart.h"
#include "chart/chart_resources.h"
#include "chart/chart_line_series.h"
#include "chart_editors/editor_kit.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/pseudo_setup_form.h"
#include "grid/ext_string_grid.h"
#include "language_window.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

// What the user sees while `editor` is open over `edited`.
void ExpectInViewBeside(QWidget& editor, QWidget& edited, const std::string& where) {
  EXPECT_TRUE(editor.isVisible()) << where;
  EXPECT_TRUE(edited.isVisible()) << where << ": the edited window is hidden";
  EXPECT_FALSE(edited.isMinimized()) << where;
  // Owned by the edited window: stacked over it, not over the main window.
  ASSERT_NE(editor.windowHandle(), nullptr) << where;
  EXPECT_EQ(editor.windowHandle()->transientParent(), edited.windowHandle()) << where;
  EXPECT_FALSE(editor.frameGeometry().intersects(edited.frameGeometry()))
      << where << ": editor " << editor.frameGeometry().x() << "," << editor.frameGeometry().y() << " "
      << editor.frameGeometry().width() << "x" << editor.frameGeometry().height() << " over "
      << edited.frameGeometry().x() << "," << edited.frameGeometry().y() << " " << edited.frameGeometry().width()
      << "x" << edited.frameGeometry().height();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(editor.frameGeometry())) << where;
  EXPECT_TRUE(screen.contains(edited.frameGeometry())) << where;
}

TEST(EditedChartInView, DecayWindowBesideItsGraphicEditor) {
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    testing::LanguageWindow w(language, false);
    const std::string l = language == kLanguageRussian ? "ru" : "en";
    w.form->protocolTab().FillProtocolGrid(1);
    grid::TExtStringGrid& g = w.form->protocolTab().Grid();
    ASSERT_TRUE(g.MoveCurrentCell(12, 3)) << l;
    g.OnDblClick();
    QApplication::processEvents();
    TabcToolWindow* window = w.form->decayWindow()->toolWindow();
    ASSERT_TRUE(window->isVisible()) << l;
    chart::TCustomAxisPanel* chart = w.form->decayWindow()->chart();
    chart::TLineSeries* curve = w.form->decayWindow()->decaySeries();
    ASSERT_GT(curve->PointCount(), 3) << l;
    (void)chart->grab();
    chart->PopupExec = [](QMenu& menu) -> QAction* {
      for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Параметры") || a->text() == "Options") return a;
      return nullptr;
    };
    chart::ScriptedDialogs dialogs;
    bool seen = false;
    dialogs.Then([&](QDialog& d) {
      seen = true;
      ExpectInViewBeside(d, *window, "decay window " + l);
      // And so it stays while the editor is open.
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      QTest::qWait(20);
      EXPECT_TRUE(window->isVisible()) << l << ": hidden after the editor opened";
      EXPECT_FALSE(d.frameGeometry().intersects(window->frameGeometry())) << l;
    });
    QTest::mouseClick(chart, Qt::RightButton, Qt::ShiftModifier, QPoint(curve->XScreenPos(2), curve->YScreenPos(2)));
    EXPECT_TRUE(seen) << l << ": no graphic editor";
    EXPECT_TRUE(window->isVisible()) << l;
  }
}

TEST(EditedChartInView, ContourSetupBesideItsFontEditor) {
  testing::LanguageWindow w(kLanguageRussian, false);
  TPseudoSection2d& section = w.services.display()->Section();
  chart::ScriptedDialogs dialogs;
  bool seen = false;
  QDialog* setup = nullptr;
  dialogs.Then([&](QDialog& d) {
    seen = true;
    ASSERT_NE(setup, nullptr);
    ExpectInViewBeside(d, *setup, "contour setup");
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_TRUE(setup->isVisible());
  });
  // The setup command of the section's menu opens the setup; its "Шрифт" button
  // the font editor.
  QTimer::singleShot(0, [&] {
    setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (setup == nullptr) return;
    if (auto* font = setup->findChild<QPushButton*>("Button1")) QTest::mouseClick(font, Qt::LeftButton);
    setup->reject();
  });
  section.PopupMenuClick(3);
  EXPECT_NE(setup, nullptr) << "no contour setup";
  EXPECT_TRUE(seen) << "no font editor";
}

}  // namespace
}  // namespace tarv

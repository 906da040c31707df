// The audit of every window of the program in both languages and both variants: made
// as the program makes them (the language read from the settings file at start, the
// main window at the size the program gives it) and driven through their pages and
// states, no text is clipped, no control lies outside its parent, and every shown,
// enabled button and menu item has something that answers it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/decay_window.h"
#include "app/file_commands.h"
#include "app/fine_tuning_dialog.h"
#include "app/grounding_window.h"
#include "app/ip1d_export_window.h"
#include "app/measurement_set_form.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/run_window.h"
#include "app/sp_window.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_controls.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_line_series.h"
#include "chart_editors/core/font_chooser.h"
#include "platform/color_chooser.h"
#include "platform/file_chooser.h"
#include "platform/prompt.h"
#include "chart/series_types.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/series_editor.h"
#include "display/qt/comparison_window.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/pseudo_setup_form.h"
#include "display/qt/setup_mg.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/chart_translate.h"
#include "i18n/qt/qt_translations.h"
#include "chart/chart_resources.h"
#include "grid/ext_string_grid.h"
#include "instruments/switch_modes.h"
#include "model/messages.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/processing_commands.h"
#include "language_window.h"
#include "rud_emulator.h"
#include "support/window_audit.h"
#include "widgets/super_label.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

using testing::AuditFinding;
using testing::LanguageWindow;
using testing::QuietControl;

constexpr int kRu = kLanguageRussian;
constexpr int kEn = kLanguageEnglish;
std::string Language(int language) { return language == kEn ? "en" : "ru"; }

// Controls that connect to nothing on purpose: their state is read when the window
// acts on it.
const std::vector<QuietControl>& QuietControls() {
  static const std::vector<QuietControl> quiet = {
      {"TForm1", "CheckBox9", "read when the active profile changes"},
      {"TForm1", "CheckBox21", "read when a protocol is generated"},
      {"TForm1", "CheckBox6", "read by the export and the comparison commands"},
      {"TForm1", "RadioGroup1", "the pulse type, read when the generator starts"},
      {"TForm1", "CheckBox15", "read when a measurement starts"},
      {"TForm1", "CheckBox19", "read when a measurement starts"},
      {"TForm2", "CheckBox1", "read by OK"},
      {"TForm5", "CheckBox1", "read by the export"},
      {"TForm5", "CheckBox2", "read by the export"},
      {"TForm5", "CheckBox3", "read by the export"},
      {"TForm5", "CheckBox4", "read by the export"},
      {"TForm5", "CheckBox5", "read by the export"},
      {"PseudosetupForm", "PSLinesVisible", "read by OK"},
      {"TChartEditForm", "CBAspect", "read when the width or the height is typed"},
  };
  return quiet;
}

class WindowAudit : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    windows_.clear();
    UseQtTranslations(false);
    UseEnglishChartTexts();
  }
  void TearDown() override {
    for (const std::string& f : findings_) ADD_FAILURE() << f;
  }

  // The main window of that language and variant at the program's own size, made
  // once for all tests.
  LanguageWindow& Main(int language, bool variant = false) {
    std::unique_ptr<LanguageWindow>& w = windows_[{language, variant}];
    if (!w) w = std::make_unique<LanguageWindow>(language, variant, QSize());
    SetMessageLanguage(language);
    w->form->ApplyProgramLanguage();
    return *w;
  }

  // Audits `window` as it is shown now.
  void Audit(QWidget& window, const std::string& name) {
    // A layout change climbs one parent an event-loop pass.
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << name << " is not shown";
    for (const AuditFinding& f : testing::ClippedTexts(window, name)) Add(f);
    for (const AuditFinding& f : testing::DeadControls(window, name, QuietControls())) Add(f);
    ++audited_;
  }
  // Audits `window` with each page of each of its tab widgets shown in turn.
  void AuditPages(QWidget& window, const std::string& name) {
    Audit(window, name);
    std::set<const QTabWidget*> done;
    for (bool more = true; more;) {
      more = false;
      for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!done.insert(tabs).second) continue;
        more = true;
        if (!testing::window_audit_detail::ShownIn(tabs, &window)) continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
          if (!tabs->isTabVisible(i) || i == current) continue;
          tabs->setCurrentIndex(i);
          Audit(window, name + " page " + tabs->widget(i)->objectName().toStdString());
        }
        tabs->setCurrentIndex(current);
        break;  // the pages shown may have made tab widgets
      }
    }
  }
  // Shows each page of `window` in turn and audits the dialog each shown "..." button
  // of the page opens (a chart editor's sub-editors: gradient, shadow, legend
  // options, pens), with its pages.
  void AuditPageDialogs(QWidget& window, const std::string& name) {
    ScriptedColorChooser colors;
    chart::ScriptedFontChooser fonts;
    ScriptedPrompt prompt;
    ScriptedFileChooser files;
    chart::SetChartColorChooser(&colors);
    chart::SetEditorFontChooser(&fonts);
    chart::SetEditorPrompt(&prompt);
    chart::SetEditorFileChooser(&files);
    // A window a button runs modally outside the scripts is closed at once.
    QTimer watchdog;
    watchdog.setInterval(50);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      QWidget* w = QApplication::activeModalWidget();
      if (qobject_cast<QMessageBox*>(w) || qobject_cast<QColorDialog*>(w) || qobject_cast<QFontDialog*>(w) ||
          qobject_cast<QFileDialog*>(w))
        static_cast<QDialog*>(w)->reject();
    });
    watchdog.start();
    std::set<QString> opened;
    const auto openAll = [&] {
      for (QPushButton* b : window.findChildren<QPushButton*>()) {
        const QString text = testing::window_audit_detail::Plain(b->text()).trimmed();
        if (!text.endsWith(QLatin1String("...")) || !b->isEnabled() ||
            !testing::window_audit_detail::ShownIn(b, &window) || !opened.insert(b->objectName() + text).second)
          continue;
        chart::ScriptedDialogs inner;
        inner.Then([&](QDialog& d) { AuditPages(d, name + " " + text.toStdString()); });
        b->click();
      }
    };
    openAll();
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
      if (!testing::window_audit_detail::ShownIn(tabs, &window)) continue;
      const int current = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        openAll();
      }
      tabs->setCurrentIndex(current);
    }
    chart::SetChartColorChooser(nullptr);
    chart::SetEditorFontChooser(nullptr);
    chart::SetEditorPrompt(nullptr);
    chart::SetEditorFileChooser(nullptr);
  }
  void Add(const AuditFinding& f) {
    // A finding is reported once a test, in the first state that shows it.
    if (seen_.insert(f.name + "|" + f.text + "|" + f.what).second) findings_.push_back(testing::ToString(f));
  }

  testing::MessageLanguageScope language_;
  int audited_ = 0;

 private:
  std::set<std::string> seen_;
  std::vector<std::string> findings_;
  static inline std::map<std::pair<int, bool>, std::unique_ptr<LanguageWindow>> windows_;
};

TEST_F(WindowAudit, MainWindowInBothVariants) {
  for (bool variant : {false, true}) {
    for (int language : {kRu, kEn}) {
      LanguageWindow& w = Main(language, variant);
      const std::string name = std::string(variant ? "variant " : "") + "main " + Language(language);
      AuditPages(*w.form, name);
      // Every switch mode: the mode changes the array pages and the captions.
      auto* modes = w.W<QComboBox>("ComboBox21");
      const int mode0 = modes->currentIndex();
      for (int mode = 0; mode < modes->count(); ++mode) {
        w.prompt->AnswerYes();
        modes->setCurrentIndex(mode);
        w.form->ComboBox21Change();
        AuditPages(*w.form, name + " mode " + std::to_string(mode));
      }
      w.prompt->AnswerYes();
      modes->setCurrentIndex(mode0);
      w.form->ComboBox21Change();
      // The lock and the cable view, on and off; the views of the page "Графика".
      for (const char* button : {"SpeedButton14", "abcToolbarButton9"}) {
        w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
        w.Click(button);
        Audit(*w.form, name + " " + button);
        w.Click(button);
      }
      w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
      w.W<QTabWidget>("PageControl3")->setCurrentWidget(w.W<QWidget>("TabSheet11"));
      for (const char* view : {"SpeedButton4", "SpeedButton5", "SpeedButton22"}) {
        w.Click(view);
        Audit(*w.form, name + " " + view);
      }
      w.form->mainPages()->setCurrentIndex(0);
    }
  }
  EXPECT_GT(audited_, 40);
}

// The protocol grid sorted by each column in turn, as a click on its header sorts it:
// the header keeps its text whole beside the sort indicator.
TEST_F(WindowAudit, ProtocolGridSortedByEachColumn) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
    auto* g = w.W<grid::TExtStringGrid>("ExtStringGrid1");
    QHeaderView* header = g->horizontalHeader();
    for (int c = 1; c < g->ColCount(); ++c) {
      bool sortable = true;
      if (g->OnCanSort) g->OnCanSort(c, sortable);
      if (!sortable) continue;
      g->scrollTo(g->model()->index(1, c));
      QCoreApplication::processEvents();
      const TRect r = g->CellRectEx(c, 0);
      const QPoint at = header->viewport()->mapFrom(g, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) +
                                                           g->ClientOrigin());
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
      Audit(*w.form, "main " + Language(language) + " sorted by column " + std::to_string(c));
    }
    w.ShowSurvey();
  }
}

TEST_F(WindowAudit, VivIroTabStates) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language, true);
    const std::string name = "viviro tab " + Language(language);
    w.prompt->AnswerYes();
    w.W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchUniversal);
    w.form->ComboBox21Change();
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet9"));
    Audit(*w.form, name);
    w.Click("abcToolbarButton2");  // connected
    Audit(*w.form, name + " connected");
    w.Click("abcToolbarButton4");
    w.W<QComboBox>("ComboBox15")->setCurrentIndex(0);
    w.Click("abcToolbarButton3");
    Audit(*w.form, name + " running");
    w.Click("abcToolbarButton3");
    w.Click("abcToolbarButton4");
    Audit(*w.form, name + " stopped");
  }
}

TEST_F(WindowAudit, DialogsOfTheMainWindow) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const std::string l = " " + Language(language);
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet3"));
    for (const char* button : {"SpeedButton32", "SpeedButton33", "SpeedButton34"})
      testing::OnModal([&] { w.Click(button); }, [&](QWidget& d) { AuditPages(d, std::string("fine tuning ") + button + l); });
    TForm2& set = w.form->fileCommands().form2();
    set.show();
    Audit(set, "measurement set" + l);
    set.hide();
    for (const char* item : {"N44", "N45", "N54", "Dtrans1"})
      testing::OnModal([&] { w.W<QAction>(item)->trigger(); },
                       [&](QWidget& d) { AuditPages(d, std::string("comparison ") + item + l); });
    testing::OnModal([&] { w.W<QAction>("N1d1")->trigger(); }, [&](QWidget& d) { AuditPages(d, "1-D IP export" + l); });
    w.form->N88Click();
    ASSERT_NE(w.form->currentEntryDialog(), nullptr);
    Audit(*w.form->currentEntryDialog(), "current entry" + l);
    w.form->currentEntryDialog()->close();
    QCoreApplication::processEvents();
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
    testing::OnModal([&] { w.form->protocolTab().N7Click(); }, [&](QWidget& d) { Audit(d, "source pair current" + l); });
  }
}

TEST_F(WindowAudit, RunAndGroundingWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language, true);
    const std::string l = " " + Language(language);
    TForm3& run = w.form->vivIroPage().runWindow();
    run.show();
    Audit(run, "run window" + l);
    run.hide();
    w.prompt->AnswerYes();
    w.W<QComboBox>("ComboBox21")->setCurrentIndex(kSwitchUniversal);
    w.form->ComboBox21Change();
    w.form->vivIroPage().SpeedButton8Click();
    ASSERT_TRUE(run.isVisible());
    Audit(run, "run window running" + l);
    run.hide();
    for (MeasurementRow& r : w.form->model().Measurements) r[col::LineResistance] = 1000;
    w.form->vivIroPage().SpeedButton23Click();
    GroundingWindow& g = w.form->vivIroPage().groundingWindow();
    Audit(g, "grounding window" + l);
    g.hide();
  }
}

TEST_F(WindowAudit, DecayAndSelfPotentialWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const std::string l = " " + Language(language);
    // A tool window shows while its program is the active one.
    QApplication::setActiveWindow(w.form.get());
    w.form->decayWindow()->ShowIPDecay(2);
    Audit(*w.form->decayWindow()->toolWindow(), "decay window" + l);
    w.form->decayWindow()->SpeedButton30Click();
    Audit(*w.form->decayWindow()->toolWindow(), "decay window volts" + l);
    w.form->decayWindow()->toolWindow()->hide();
    w.form->N66Click();
    ASSERT_NE(w.form->spWindow(), nullptr);
    Audit(*w.form->spWindow(), "sp window" + l);
    w.form->spWindow()->hide();
  }
}

TEST_F(WindowAudit, ProcessingAndDisplayWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const std::string l = " " + Language(language);
    for (const char* item : {"N46", "N47", "N48", "N65"}) {
      w.W<QAction>(item)->trigger();
      w.Processing().Form6().show();  // the survey has no repeats: the window keeps its last contents
      Audit(w.Processing().Form6(), std::string("error distribution ") + item + l);
    }
    w.Processing().Form6().hide();
    int dialogs = 0;
    w.Processing().RunDialog = [&](QDialog& d) {
      ++dialogs;
      d.show();
      AuditPages(d, d.objectName().toStdString() + l);
      d.hide();
      return int(QDialog::Rejected);
    };
    w.W<QAction>("N52")->trigger();
    w.W<QAction>("N38")->trigger();
    EXPECT_EQ(dialogs, 2);
    w.Processing().RunDialog = [](QDialog& d) { return d.exec(); };
    // The graphics and contour-section setup dialogs.
    w.services.display()->SpeedButton5Click();
    bool seen = false;
    SetGraphicsSetupRunner([&](TsetMG& d) {
      seen = true;
      d.show();
      AuditPages(d, "graphics setup" + l);
      return int(QDialog::Rejected);
    });
    w.services.display()->SpeedButton26Click();
    SetGraphicsSetupRunner(nullptr);
    EXPECT_TRUE(seen);
    w.services.display()->SpeedButton22Click();
    TPseudosetupForm& contour = PseudoSetupForm();
    contour.LoadPseudoSetup(w.services.display()->Section());
    contour.show();
    AuditPages(contour, "contour setup" + l);
    contour.hide();
  }
}

// The progress windows of the exchanges with the RUD switch and the measurement-set
// window the download opens.
TEST_F(WindowAudit, SwitchLinkWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const std::string l = " " + Language(language);
    testing::SwitchLinkWindows seen;
    seen.upload = [&](QProgressDialog& d, int shown) {
      if (shown == 0) Audit(d, "upload progress" + l);
    };
    seen.download = [&](QProgressDialog& d, int shown) {
      if (shown == 0) Audit(d, "download progress" + l);
    };
    seen.dataSet = [&](TForm2& f) { Audit(f, "measurement set after download" + l); };
    testing::RunSwitchLink(w, seen);
    w.ShowSurvey();
  }
}

TEST_F(WindowAudit, ChartEditorsAndDialogs) {
  chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const std::string l = " " + Language(language);
    TPseudoSection2d& section = w.services.display()->Section();
    {
      chart::TChartEditForm form;
      form.SetChart(&section);
      chart::TranslateChartDialog(&form);
      form.show();
      AuditPages(form, "chart editor" + l);
    }
    chart::ScriptedDialogs dialogs;
    dialogs.Then([&](QDialog& d) { AuditPages(d, "graphic editor" + l); });
    chart::ShowGraphicEditor(*section.FGridSeries);
    EXPECT_TRUE(dialogs.AllStepsUsed()) << "no graphic editor";
    // The graphic editor of each series kind the program's charts draw (curves with
    // points, bars, the histogram), each page and the dialogs its "..." buttons open.
    chart::TChart kinds;
    kinds.resize(400, 300);
    for (chart::TChartSeries* series :
         {static_cast<chart::TChartSeries*>(kinds.AddSeriesOfClass<chart::TLineSeries>()),
          static_cast<chart::TChartSeries*>(kinds.AddSeriesOfClass<chart::TBarSeries>()),
          static_cast<chart::TChartSeries*>(kinds.AddSeriesOfClass<chart::THistogramSeries>())}) {
      const std::string kind = series->ClassName();
      dialogs.Then([&](QDialog& d) {
        AuditPages(d, "graphic editor " + kind + l);
        AuditPageDialogs(d, "graphic editor " + kind + l);
      });
      chart::ShowGraphicEditor(*series);
      EXPECT_TRUE(dialogs.AllStepsUsed()) << "no graphic editor of " << kind;
    }
    {
      chart::TChartEditForm form;
      form.SetChart(&section);
      chart::TranslateChartDialog(&form);
      form.show();
      AuditPageDialogs(form, "chart editor" + l);
    }
    chart::TChartPen pen;
    std::unique_ptr<chart::TPenDialog> d(chart::CreatePenDialog(nullptr, &pen, false));
    d->show();
    Audit(*d, "pen dialog" + l);
  }
  chart::SetChartTranslateHook(nullptr);
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

// The audit itself: a small window with one planted fault of each kind, and the
// deliberate cases that are not faults beside them.
TEST(WindowAuditRules, FindsPlantedFaultsAndSparesDeliberateOnes) {
  QDialog window;
  window.setObjectName("Planted");
  window.resize(400, 300);
  auto place = [&](QWidget* w, const char* name, QRect r) {
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
  };
  place(new QLabel("A caption far longer than its room", &window), "ClippedLabel", {8, 8, 60, 16});
  place(new QLabel("Short", &window), "WholeLabel", {8, 28, 100, 16});
  auto* wrapped = new QLabel("A caption that wraps onto two lines", &window);
  wrapped->setWordWrap(true);
  place(wrapped, "WrappedLabel", {8, 48, 140, 40});
  auto* elided = new QLabel(QString("A caption elided") + QChar(0x2026), &window);
  elided->setToolTip("A caption elided on purpose, whole in the hint");
  place(elided, "ElidedLabel", {8, 92, 200, 16});
  auto* narrowButton = new QPushButton("A long button caption", &window);
  QObject::connect(narrowButton, &QPushButton::clicked, [] {});
  place(narrowButton, "ClippedButton", {8, 112, 50, 25});
  place(new QPushButton("Nothing", &window), "DeadButton", {200, 112, 120, 25});
  // A caption that ends in "..." by itself, its hint the same: cut, not elided.
  auto* hinted = new QPushButton("&Dividing Lines...", &window);
  hinted->setToolTip("&Dividing Lines...");
  QObject::connect(hinted, &QPushButton::clicked, [] {});
  place(hinted, "HintedButton", {330, 140, 60, 25});
  place(new QCheckBox("Read by OK", &window), "ListedCheck", {8, 140, 180, 20});
  place(new QCheckBox("Read by nobody", &window), "DeadCheck", {200, 140, 180, 20});
  auto* outside = new QPushButton("Off", &window);
  QObject::connect(outside, &QPushButton::clicked, [] {});
  place(outside, "OutsideButton", {360, 280, 80, 25});
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
  QObject::connect(box, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  place(box, "ButtonBox", {8, 240, 300, 30});  // Cancel answers nothing
  // Framed captions: one runs under the edit of its row; one keeps blanks for the
  // check box in front of it and ends before the edit.
  const auto framed = [&](const char* name, const char* caption, int y) {
    auto* l = new TabcSuperLabel(&window);
    l->SetCaption(caption);
    place(l, name, {200, y, 160, 21});
    place(new QLineEdit(&window), (std::string(name) + "Edit").c_str(), {280, y, 70, 21});
  };
  framed("CoveredCaption", "  A caption under its edit", 170);
  framed("TickedCaption", "        Tick", 194);
  auto* tick = new QCheckBox(&window);  // drawn over the caption's blanks
  place(tick, "CaptionTick", {204, 196, 16, 17});
  QObject::connect(tick, &QCheckBox::clicked, [] {});
  // A sample button whose caption starts under its left edge.
  auto* edge = new chart::TVuzButton(&window);
  edge->setText("&Gradient...");
  QObject::connect(edge, &QPushButton::clicked, [] {});
  const int caption = edge->fontMetrics().horizontalAdvance("Gradient...");
  place(edge, "EdgeCaption", {200, 218, caption + 24, 20});
  auto* menu = new QMenu("Menu", &window);
  menu->setObjectName("Menu");
  QAction* deadItem = menu->addAction("Dead item");
  deadItem->setObjectName("DeadItem");
  QAction* live = menu->addAction("Live item");
  live->setObjectName("LiveItem");
  QObject::connect(live, &QAction::triggered, [] {});
  // A tab row wider than its bar: the bar scrolls and its last tab is cut.
  auto* tabs = new QTabWidget(&window);
  for (const char* caption : {"Format", "Text", "Gradient", "Shadow"}) tabs->addTab(new QWidget, caption);
  place(tabs, "CutTabs", {200, 240, 130, 50});
  window.setWindowTitle("A caption far too long for the title bar of this planted window");
  window.show();
  QCoreApplication::processEvents();

  std::set<std::string> clipped, dead;
  for (const AuditFinding& f : testing::ClippedTexts(window, "planted")) clipped.insert(f.name);
  const std::vector<QuietControl> quiet = {{"Planted", "ListedCheck", "read by OK"}};
  for (const AuditFinding& f : testing::DeadControls(window, "planted", quiet)) dead.insert(f.name + " " + f.text);
  EXPECT_EQ(clipped, (std::set<std::string>{"ClippedLabel", "ClippedButton", "OutsideButton", "CoveredCaption",
                                            "HintedButton", "Planted", "EdgeCaption",
                                            "qt_tabwidget_tabbar"}));
  // The box's OK closes the dialog; its Cancel (unnamed) has no receiver.
  EXPECT_EQ(dead, (std::set<std::string>{"DeadButton Nothing", "DeadCheck Read by nobody", "DeadItem Dead item",
                                         "QPushButton Cancel"}));
}

}  // namespace
}  // namespace tarv

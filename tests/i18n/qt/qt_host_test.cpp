// The translator on Qt windows: controls by objectName, properties by widget class,
// the translation data from the window's Qt resource.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/qt/qt_host.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// Closes each field with \x01, the last one too, so {"N2", "Открыть", ""} becomes
// "N2\x01Открыть\x01\x01". An empty last field therefore still counts as a field.
std::string Entry(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) out += f + '\x01';
  return out;
}

// Status-bar panels as another library would register them: the bar's labels.
void RegisterPanels() {
  // Two tests in this program call the function; the flag lasts for the process, so the class is
  // registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterTranslatableClass("QStatusBar", [](QObject* o, QtPropertyObject& properties) {
    auto panels = std::make_unique<QtCollection>();
    // The position among the bar's direct label children becomes the panel's index, so the first
    // label is addressed as StatusBar1.Panels[0].Text. Adding or reordering labels shifts these
    // keys.
    for (QLabel* label : o->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      auto panel = std::make_unique<QtPropertyObject>("TStatusPanel");
      // The property object may outlive the label. QPointer turns null when the label is deleted,
      // after which reading gives an empty text and writing does nothing.
      QPointer<QLabel> l(label);
      panel->AddString(
          "Text", [l] { return l ? l->text() : QString(); },
          [l](const QString& t) {
            if (l) l->setText(t);
          });
      panels->Add(std::move(panel));
    }
    properties.AddObject("Panels", "TStatusPanels", std::move(panels));
  });
}

// The measurement-set window, built as its form would be.
class MeasurementSetWindow : public QDialog {
 public:
  // The object name is Form2, while the tests pass the class name TForm2 to the host; translation
  // entries for the window itself use the latter. The widgets get a parent here, so the window
  // deletes them and the member pointers are plain references.
  MeasurementSetWindow() {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Сет измерений"));
    setFont(testing::FixedFont());
    auto* layout = new QVBoxLayout(this);
    label1 = Named(new QLabel(QStringLiteral("Задать ток, mА"), this), "Label1");
    label2 = Named(new QLabel(QStringLiteral("Ток"), this), "Label2");
    // Label2 gets a font of its own while Label1 inherits the window's, which gives the font
    // checks both cases.
    label2->setFont(testing::FixedFont(13));
    button1 = Named(new QPushButton("Ok", this), "Button1");
    button1->setToolTip(QStringLiteral("Применить"));
    tabs = Named(new QTabWidget(this), "PageControl1");
    page = Named(new QWidget(tabs), "TabSheet1");
    tabs->addTab(page, QStringLiteral("Параметры"));
    auto* pageLayout = new QVBoxLayout(page);
    group = Named(new QGroupBox(QStringLiteral("Источник"), page), "GroupBox1");
    combo1 = Named(new QComboBox(group), "ComboBox1");
    combo1->addItems({QStringLiteral("Ток"), QStringLiteral("Напряжение")});
    // The second line is selected, not the default first, so a test can tell whether refilling the
    // list keeps the selection.
    combo1->setCurrentIndex(1);
    combo3 = Named(new QComboBox(group), "ComboBox3");
    combo3->setEditable(true);
    combo3->addItems({"0.0005", "0.001"});
    combo3->setCurrentIndex(1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(combo1);
    groupLayout->addWidget(combo3);
    pageLayout->addWidget(group);
    memo = Named(new QPlainTextEdit(this), "Memo1");
    memo->setPlainText(QStringLiteral("Первая строка\nВторая строка"));
    edit = Named(new QLineEdit("10", this), "Edit1");
    status = Named(new QStatusBar(this), "StatusBar1");
    // addWidget makes the bar the label's parent, which is why RegisterPanels and PanelText find
    // it among the direct children.
    status->addWidget(new QLabel(QStringLiteral("Готов")));
    status->addWidget(new QLabel(QStringLiteral("Ток")));
    // The list type is spelled out because pointers to different widget classes do not deduce to
    // one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{label1, label2, button1, tabs, memo, edit, status}) {
      layout->addWidget(w);
    }
  }

  template <typename W>
  static W* Named(W* w, const char* name) {
    // Returning the same pointer type lets a widget be created, named and stored in its typed
    // member in one expression.
    w->setObjectName(name);
    return w;
  }
  QString PanelText(int i) const {
    // Children are listed in the order they were added, so i matches the panel index used in
    // translation keys. at(i) requires that many labels to exist.
    return status->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(i)->text();
  }

  QLabel* label1;
  QLabel* label2;
  QPushButton* button1;
  QTabWidget* tabs;
  QWidget* page;
  QGroupBox* group;
  QComboBox* combo1;
  QComboBox* combo3;
  QPlainTextEdit* memo;
  QLineEdit* edit;
  QStatusBar* status;
};

TEST(QtHost, AResourceWindowShowsEnglish) {
  RegisterPanels();
  MeasurementSetWindow w;
  QtTranslatorHost host(&w, "TForm2");
  std::unique_ptr<TtrLang> t = LoadWindowTranslator(host);
  ASSERT_EQ(t->GetSectionList(stCaptions)->size(), 5u);
  EXPECT_EQ(t->NumOfLanguages(), 2);
  w.show();
  testing::SaveScreenshot(w.grab().toImage(), "i18n_tform2_russian");

  // Languages count from 1: here 1 is the Russian the window was built with and 2 the English. The
  // number is also the field position in an entry, as field 0 holds the key.
  t->SetActiveLanguage(2);
  EXPECT_EQ(w.windowTitle(), "Data set");
  EXPECT_EQ(w.toolTip(), "Measurement window");
  EXPECT_EQ(w.label1->text(), "Set current, mA");
  EXPECT_EQ(w.button1->text(), "Ok");
  EXPECT_EQ(w.button1->toolTip(), "Apply");
  EXPECT_EQ(w.tabs->tabText(0), "Parameters");
  EXPECT_EQ(w.group->title(), "Source");
  // Fonts: the window's face, a label with a font of its own; Label1 takes its parent's.
  EXPECT_EQ(w.font().family(), "DejaVu Sans");
  EXPECT_EQ(w.label2->font().family(), "DejaVu Serif");
  // WA_SetFont tells whether a widget has been given a font explicitly. It must stay off, or
  // Label1 would stop following later font changes of its parent.
  EXPECT_FALSE(w.label1->testAttribute(Qt::WA_SetFont));
  // Items: untranslated ones stay, translated ones keep the selected line.
  EXPECT_EQ(w.combo3->itemText(0), "0.0005");
  EXPECT_EQ(w.combo3->currentText(), "0.001");
  EXPECT_EQ(w.combo1->itemText(0), "Current");
  EXPECT_EQ(w.combo1->itemText(1), "Voltage");
  EXPECT_EQ(w.combo1->currentIndex(), 1);
  EXPECT_EQ(w.memo->toPlainText(), "First line\nSecond line");
  // WidgetWidth is the Qt default, so this guards against the translation changing the wrapping
  // along with the text.
  EXPECT_EQ(w.memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(w.edit->text(), "10");
  EXPECT_EQ(w.PanelText(0), "Ready");
  EXPECT_EQ(w.PanelText(1), "Current");
  // The window has no help file: its entry is skipped, not lost.
  EXPECT_EQ(t->GetSectionList(stOtherStrings)->back(), Entry({"TForm2.HelpFile", "", ""}));
  EXPECT_TRUE(t->ParkedEntries().empty());
  testing::SaveScreenshot(w.grab().toImage(), "i18n_tform2_english");
}

// A window made before the program's language was read switches with the window
// that reads it, also when it is a window of its own; other windows are left alone.
TEST(QtHost, TheLanguageReachesEveryWindowInside) {
  QWidget main;
  auto* inside = new MeasurementSetWindow;
  // setParent hands ownership to main, and the Qt::Dialog flag keeps the widget a separate window
  // although it now has a parent.
  inside->setParent(&main, Qt::Dialog);
  MeasurementSetWindow outside;
  // The declaration order matters: locals are destroyed in reverse, so the translators go before
  // the hosts they point to, and the hosts before the windows.
  std::vector<std::unique_ptr<QtTranslatorHost>> hosts;
  std::vector<std::unique_ptr<TtrLang>> translators;
  for (QWidget* w : {static_cast<QWidget*>(inside), static_cast<QWidget*>(&outside)}) {
    hosts.push_back(std::make_unique<QtTranslatorHost>(w, "TForm2"));
    translators.push_back(LoadWindowTranslator(*hosts.back()));
  }
  ApplyLanguageToWindows(&main, 2);
  EXPECT_EQ(inside->windowTitle(), "Data set");
  EXPECT_EQ(translators[0]->ActiveLanguage(), 2);
  EXPECT_EQ(outside.windowTitle(), "Сет измерений");
  EXPECT_EQ(translators[1]->ActiveLanguage(), 1);
  ApplyLanguageToWindows(&main, 1);
  EXPECT_EQ(inside->windowTitle(), "Сет измерений");
  // A window whose host is gone is not reached.
  translators[0].reset();
  // The host goes after its translator, in the same order as at the end of the test. The window
  // was last switched to Russian, so an English title afterwards would mean it was still reached.
  hosts[0].reset();
  ApplyLanguageToWindows(&main, 2);
  EXPECT_EQ(inside->windowTitle(), "Сет измерений");
}

TEST(QtHost, AWindowWithoutResourceKeepsTheConstructorsLists) {
  MeasurementSetWindow w;
  QtTranslatorHost host(&w, "TForm9");
  std::unique_ptr<TtrLang> t = LoadWindowTranslator(host);
  EXPECT_TRUE(t->GetSectionList(stCaptions)->empty());
  // The fifteen dialog captions come from the translator's constructor, not from a resource, and
  // survive when there is nothing to load.
  EXPECT_EQ(t->GetSectionList(stDlgsCaptions)->size(), 15u);
  t->SetActiveLanguage(2);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Сет измерений"));
  EXPECT_EQ(w.label1->text(), QStringLiteral("Задать ток, mА"));
}

// The limit belongs to the window and not to the host object: a second translator through another
// host is refused with an exception, and that other host reports the translator already there.
TEST(QtHost, OneTranslatorPerWindowWhateverTheHost) {
  MeasurementSetWindow w;
  QtTranslatorHost first(&w, "TForm2");
  QtTranslatorHost second(&w, "TForm2");
  TtrLang t(&first);
  EXPECT_THROW(TtrLang again(&second), std::runtime_error);
  EXPECT_EQ(second.Translator(), &t);
}

TEST(QtHost, ComponentsAreTheWindowsOwnNamedObjects) {
  MeasurementSetWindow w;
  auto* menu = new QMenu(&w);
  menu->setObjectName("N1");
  menu->setTitle(QStringLiteral("Файл"));
  auto* open = menu->addAction(QStringLiteral("Открыть"));
  open->setObjectName("N2");
  auto* dialog = new QDialog(&w);  // a window of its own
  auto* inner = new QLabel(QStringLiteral("Внутри"), dialog);
  inner->setObjectName("Label9");
  auto* tool = new QToolButton(&w);
  tool->setObjectName("SpeedButton1");
  // From here on the button shows the text of the action N2, so two entries, N2 and SpeedButton1,
  // compete for one caption.
  tool->setDefaultAction(open);

  QtTranslatorHost host(&w, "TForm2");
  std::vector<std::string> names;
  for (HostObject* c : host.Components()) names.push_back(c->Name());
  EXPECT_NE(std::find(names.begin(), names.end(), "N2"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Label9"), names.end());
  // Qt gives its internal helper widgets names beginning with qt_, and these must not turn up as
  // translatable components.
  for (const std::string& n : names) EXPECT_FALSE(n.starts_with("qt_")) << n;

  // This translator starts without the window's resource, so the test can fill the caption list by
  // hand below.
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(host, nullptr);
  *t->GetSectionList(stCaptions) = {Entry({"TForm2", "Сет измерений", "Data set"}),
                                    Entry({"label1", "Задать ток, mА", "Set current, mA"}),
                                    Entry({"N1", "Файл", "File"}), Entry({"N2", "Открыть", "Open"}),
                                    Entry({"Label9", "Внутри", "Inside"}),
                                    Entry({"SpeedButton1", "Открыть", "Open tool"})};
  // The key "label1" still reaches Label1, because names compare without regard to case.
  t->SetActiveLanguage(2);
  EXPECT_EQ(w.label1->text(), "Set current, mA");
  EXPECT_EQ(menu->title(), "File");
  EXPECT_EQ(open->text(), "Open");
  EXPECT_EQ(inner->text(), QStringLiteral("Внутри"));
  // Label9 sits in a separate dialog, so its entry finds no component here. It is parked whole,
  // with both texts, and the label itself stays Russian.
  EXPECT_EQ(t->ParkedEntries(), (StringList{Entry({"Label9", "Внутри", "Inside"})}));
  // The button's caption is its action's.
  EXPECT_EQ(tool->text(), "Open");
}

TEST(QtHost, AMenuSeparatorIsNeverGathered) {
  MeasurementSetWindow w;
  auto* menu = new QMenu(&w);
  menu->setObjectName("N1");
  menu->addAction(QStringLiteral("Открыть"))->setObjectName("N2");
  QAction* separator = menu->addSeparator();
  separator->setObjectName("N3");
  QtTranslatorHost host(&w, "TForm2");
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(host, nullptr);
  const StringList excluded = t->ExcludedProperties();
  // Setting the same exclusions again changes no setting; the call is made for its side effect of
  // collecting texts.
  t->SetExcludedProperties(excluded);  // gathers the window's texts
  const StringList& captions = *t->GetSectionList(stCaptions);
  // A gathered entry holds the current text as language 1 and an empty field for language 2.
  EXPECT_NE(std::find(captions.begin(), captions.end(), Entry({"N2", "Открыть", ""})), captions.end());
  // The delimiter belongs to the prefix, so a component named N30, say, would not be mistaken for
  // N3.
  for (const std::string& e : captions) EXPECT_FALSE(e.starts_with("N3\x01")) << e;
  // A translation leaves the separator alone.
  HostObject* n3 = nullptr;
  for (HostObject* c : host.Components()) {
    if (c->Name() == "N3") n3 = c;
  }
  ASSERT_TRUE(n3);
  // The caption reads as "-" although the Qt action has an empty text, so the value is derived
  // from the separator flag. The write of "x" that follows must not reach the action's text.
  EXPECT_EQ(TtrCustomLang::GetPropertyText(n3, "Caption"), "-");
  TtrCustomLang::SetPropertyText(n3, "Caption", "x");
  EXPECT_TRUE(separator->isSeparator());
  EXPECT_TRUE(separator->text().isEmpty());
}

TEST(QtHost, ListWidgetsAndEditTexts) {
  QWidget w;
  auto* list = new QListWidget(&w);
  list->setObjectName("ListBox1");
  list->addItems({QStringLiteral("б"), QStringLiteral("а"), QStringLiteral("в")});
  // The third line is selected on purpose: its translation has two lines, so row 2 no longer
  // exists afterwards.
  list->setCurrentRow(2);
  auto* combo = new QComboBox(&w);
  combo->setObjectName("ComboBox2");
  combo->addItems({"a", "b"});
  QtTranslatorHost host(&w, "TForm5");
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(host, nullptr);
  *t->GetSectionList(stMultiLines) = {Entry({"ListBox1.Items", "б,а,в", "b,a"})};
  *t->GetSectionList(stOtherStrings) = {Entry({"ComboBox2.Text", "a", "b"})};
  // Both texts of a list entry are split at commas: "b,a" replaces three lines with two, in the
  // stored order and unsorted. For a combo box that cannot be edited, setting the text "b" selects
  // the matching item, index 1.
  t->SetActiveLanguage(2);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "b");
  EXPECT_EQ(list->item(1)->text(), "a");
  EXPECT_EQ(list->currentRow(), -1);  // the selected line is gone
  EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(QtHost, TheChangingCursorIsTheOverrideCursor) {
  MeasurementSetWindow w;
  QtTranslatorHost host(&w, "TForm2");
  std::unique_ptr<TtrLang> t = LoadWindowTranslator(host);
  t->SetChangingCursor(-11);
  // A shape other than the expected one, so the check fails if the handler never runs or finds no
  // override cursor.
  Qt::CursorShape during = Qt::ArrowCursor;
  // The handler runs while the change is under way, the one moment when the cursor can be
  // observed; once SetActiveLanguage returns, the override is removed again.
  t->OnChangeLanguage = [&](TtrCustomLang&) {
    if (QCursor* c = QGuiApplication::overrideCursor()) during = c->shape();
  };
  t->SetActiveLanguage(2);
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtHost, ADeletedComponentLeavesDoNotTranslate) {
  MeasurementSetWindow w;
  QtTranslatorHost host(&w, "TForm2");
  std::unique_ptr<TtrLang> t = LoadWindowTranslator(host);
  t->SetDoNotTranslate({"Label2", "Edit1"});
  // Deleting a widget directly also takes it out of its parent and layout, so the window will not
  // delete it twice. The member w.label2 dangles from here on and must not be used.
  delete w.label2;
  EXPECT_EQ(t->DoNotTranslate(), (StringList{"Edit1"}));
}

TEST(QtHost, StringListsEditTextsAndPanelsAreGathered) {
  RegisterPanels();
  QWidget w;
  auto* edit = new QLineEdit(QStringLiteral("Иван"), &w);
  edit->setObjectName("Edit1");
  // A dynamic property, not one declared by QLineEdit. Its string-list value is what makes it
  // gathered as a multi-line text, joined with a comma.
  edit->setProperty("Units", QStringList{QStringLiteral("мА"), QStringLiteral("мВ")});
  auto* bar = new QStatusBar(&w);
  bar->setObjectName("StatusBar1");
  bar->addWidget(new QLabel(QStringLiteral("Готово")));
  QtTranslatorHost host(&w, "TForm5");
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(host, nullptr);
  const StringList excluded = t->ExcludedProperties();
  // One gathering sorts the texts by kind: the string list goes to the multi-lines, the edit's
  // text to the other strings and the panel, addressed by index, to the collections.
  t->SetExcludedProperties(excluded);  // gathers the window's texts
  EXPECT_EQ(*t->GetSectionList(stMultiLines), (StringList{Entry({"Edit1.Units", "мА,мВ", ""})}));
  EXPECT_EQ(*t->GetSectionList(stOtherStrings), (StringList{Entry({"Edit1.Text", "Иван", ""})}));
  EXPECT_EQ(*t->GetSectionList(stCollections), (StringList{Entry({"StatusBar1.Panels[0].Text", "Готово", ""})}));

  *t->GetSectionList(stMultiLines) = {Entry({"Edit1.Units", "мА,мВ", "mA"})};
  t->SetActiveLanguage(2);
  // The translation replaces the whole list and not line by line: two units become the single
  // "mA", with no leftover second item.
  EXPECT_EQ(edit->property("Units").toStringList(), QStringList{"mA"});
}

}  // namespace
}  // namespace tarv

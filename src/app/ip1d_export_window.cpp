/*
 * Builds the export window in code, reads its controls into one IP1dExportChoices value and passes
 * that value to the export functions. Bringing the dipole-dipole page to the front refills the AB
 * length list from the survey. A choice in that list then adjusts two other controls of the page.
 * Saving takes the choices once, checks that they give soundings, and only then asks for a file
 * name and writes.
 */
#include "app/ip1d_export_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/form_text.h"
#include "files/file_types.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"

namespace tarv {
namespace {

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on) {
  auto* c = Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
  c->setChecked(on);
  return c;
}

}  // namespace

// Either direction of an array is enough, and the first family that matches wins: with
// poleDipoleLeft and polePoleRight both set, the result is PoleDipole.
IP1dPage IP1dPageFromChecks(const ArrayChecksEnabled& c) {
  if (c.poleDipoleRight || c.poleDipoleLeft) return IP1dPage::PoleDipole;
  if (c.dipoleDipoleRight || c.dipoleDipoleLeft) return IP1dPage::DipoleDipole;
  if (c.polePoleRight || c.polePoleLeft) return IP1dPage::PolePole;
  return IP1dPage::Symmetric;
}

// The model, the chooser and the prompt are kept as references, so they must outlive the window.
// Pages must be added in the order of the IP1dPage values, because Choices() casts the tab index
// straight to that type.
TForm5::TForm5(const SurveyModel& model, FileChooser& chooser, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model), chooser_(chooser), prompt_(prompt) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Экспорт в TarvIP1d"));
  auto* layout = new QVBoxLayout(this);
  pageControl1_ = Named(new QTabWidget(this), "PageControl1");
  layout->addWidget(pageControl1_);
  // Gives each page a QVBoxLayout of its own; the static_casts to QVBoxLayout further down rely on
  // this.
  auto page = [this](const char* name, const char* caption) {
    auto* p = Named(new QWidget(pageControl1_), name);
    new QVBoxLayout(p);
    pageControl1_->addTab(p, QString::fromUtf8(caption));
    return p;
  };
  QWidget* symmetric = page("TabSheet1", "Симметричная");
  checkBox5_ = Check(symmetric, "CheckBox5", "Поменять AB<=>MN", false);
  symmetric->layout()->addWidget(checkBox5_);
  QWidget* poleDipole = page("TabSheet2", "Поль-диполь");
  checkBox1_ = Check(poleDipole, "CheckBox1", "Пересчитывать в четырехэлектродную", true);
  checkBox2_ = Check(poleDipole, "CheckBox2", "Прямая и обратная установки", false);
  checkBox3_ = Check(poleDipole, "CheckBox3", "Донные измерения", false);
  for (QCheckBox* c : {checkBox1_, checkBox2_, checkBox3_}) poleDipole->layout()->addWidget(c);
  QWidget* dipoleDipole = page("TabSheet3", "Диполь-диполь");
  auto* form = new QFormLayout();
  static_cast<QVBoxLayout*>(dipoleDipole->layout())->addLayout(form);
  comboBox2_ = Named(new QComboBox(dipoleDipole), "ComboBox2");
  form->addRow(Named(new QLabel(QStringLiteral("Длина AB"), dipoleDipole), "Label1"), comboBox2_);
  comboBox1_ = Named(new QComboBox(dipoleDipole), "ComboBox1");
  comboBox1_->addItems({QStringLiteral("Положение AB"), QStringLiteral("Центр AB/MN")});
  // Item 1 is the starting choice; Choices() takes item 0 alone as a sounding at the AB position.
  comboBox1_->setCurrentIndex(1);
  form->addRow(Named(new QLabel(QStringLiteral("Точка зондирования"), dipoleDipole), "Label2"), comboBox1_);
  checkBox4_ = Check(dipoleDipole, "CheckBox4", "Разделить прямой и обратный ход", false);
  form->addRow(checkBox4_);
  page("TabSheet4", "Поль-поль");
  for (QWidget* p : {symmetric, poleDipole, dipoleDipole})
    static_cast<QVBoxLayout*>(p->layout())->addStretch();
  // The pole-pole page has no variable of its own, so it is reached by its tab index, 3.
  static_cast<QVBoxLayout*>(pageControl1_->widget(3)->layout())->addStretch();

  auto* save = Named(new QPushButton(QStringLiteral("Сохранить"), this), "BitBtn1");
  layout->addWidget(save, 0, Qt::AlignRight);
  // An exception must not leave a slot and pass into Qt's event loop, so a failed export ends here
  // as a message.
  connect(save, &QPushButton::clicked, this, [this] {
    try {
      BitBtn1Click();
    } catch (const std::exception& e) {
      prompt_.Message(e.what());
    }
  });
  // activated comes from a choice by the user and not from setCurrentIndex, so refilling the list
  // in TabSheet3Show does not run ComboBox2Change.
  connect(comboBox2_, &QComboBox::activated, this, [this] { ComboBox2Change(); });
  connect(pageControl1_, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == static_cast<int>(IP1dPage::DipoleDipole)) TabSheet3Show();
  });

  // FormCreate: the translator in the program's language.
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  // The translator's language numbers are one higher than the message language: 0 becomes 1, and 1
  // becomes 2.
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  resize(480, 240);
}

// Defined here, where the classes held by the unique_ptr members can be complete; the header only
// declares them. trLang1_ is declared last, so it goes before the host it was built on.
TForm5::~TForm5() = default;

void TForm5::TabSheet3Show() {
  abLengths_ = tarv::AbLengths(model_);
  comboBox2_->clear();
  for (const std::string& item : AbLengthItems(abLengths_)) comboBox2_->addItem(U(item));
  // Selects the last item: index 2 of three. An empty list gives -1, which Choices() reports as no
  // length chosen.
  comboBox2_->setCurrentIndex(comboBox2_->count() - 1);
}

// Starts from the current state of the controls, lets the chosen item change the copy, and puts
// back just the sounding point and the forward/reverse split.
void TForm5::ComboBox2Change() {
  IP1dExportChoices c = Choices();
  ChooseAbLengthItem(c, abLengths_, comboBox2_->currentIndex());
  comboBox1_->setCurrentIndex(c.soundingAtAbPosition ? 0 : 1);
  checkBox4_->setChecked(c.divideForwardReverse);
}

IP1dExportChoices TForm5::Choices() const {
  IP1dExportChoices c;
  c.page = static_cast<IP1dPage>(pageControl1_->currentIndex());
  c.swapAbMn = checkBox5_->isChecked();
  c.transform = checkBox1_->isChecked();
  c.forwardReverse = checkBox2_->isChecked();
  c.bottom = checkBox3_->isChecked();
  c.soundingAtAbPosition = comboBox1_->currentIndex() == 0;
  c.divideForwardReverse = checkBox4_->isChecked();
  const int item = comboBox2_->currentIndex();
  c.abLengthChosen = item >= 0;
  // An item without an entry in abLengths_ still counts as chosen, but abLength then keeps its
  // default.
  if (item >= 0 && static_cast<std::size_t>(item) < abLengths_.size()) c.abLength = abLengths_[static_cast<std::size_t>(item)];
  return c;
}

void TForm5::SaveIP1dFile() {
  const IP1dExportChoices c = Choices();
  // Emptied first, so that an early return does not leave the soundings of an earlier export
  // behind.
  soundings_ = {};
  if (c.page == IP1dPage::DipoleDipole && !c.abLengthChosen) return;
  // A page with nothing to write says why before a file is asked for.
  if (const std::string why = IP1dNothingToWrite(model_, c); !why.empty()) {
    prompt_.Message(why);
    return;
  }
  soundings_ = BuildIP1dSoundings(model_, c);
  if (soundings_.soundings.empty()) return;
  FileDialogRequest request;
  request.Kind = FileDialogKind::Save;
  request.Filter = ProgramFileFilter(".qlf", MessageLanguage());
  request.FileName = saveFileName_;
  // The dialog gets the same name conversion that is applied to the accepted file below, so both
  // speak of the same file.
  request.Writes.File = [](const std::string& chosen, int) { return IP1dFileName(chosen).string(); };
  request.Writes.Kind = SaveWrites::Always(FileKind::IP1d);
  const FileDialogResult r = chooser_.Execute(request);
  if (!r.Accepted || r.Files.empty()) return;
  const std::filesystem::path file = IP1dFileName(r.Files.front());
  // The name is kept before the export runs, so the next dialog offers it even if the export
  // throws.
  saveFileName_ = file.string();
  ExportIP1d(file, model_, c, prompt_);
}

}  // namespace tarv

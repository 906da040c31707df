/*
 * Builds a modal dialog in which the user picks a measurement set, a current and the numbers to
 * read and write from, and moves its contents between the widgets and a plain
 * MeasurementSetWindow. ShowModal is the way through: it refills the current list from the switch
 * mode in use, fills the widgets with ToControls, waits in exec, and on acceptance copies the
 * choice back with FromControls. The dialog also holds its own state_, which works out the
 * enabling of the current list and keeps the last accepted contents.
 */
#include "app/measurement_set_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "app/form_text.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "widgets/text_fit.h"

namespace tarv {

TForm2::TForm2(std::function<SwitchModeSetup()> currentSetup, QWidget* parent)
    : QDialog(parent), currentSetup_(std::move(currentSetup)) {
  setObjectName(kClassName);
  setWindowTitle(U(state_.caption));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  label3_ = Named(new QLabel(this), "Label3");
  label4_ = Named(new QLabel(this), "Label4");
  label7_ = Named(new QLabel(this), "Label7");
  label8_ = Named(new QLabel(this), "Label8");
  for (QLabel* l : {label3_, label4_, label7_, label8_}) layout->addWidget(l);
  listBox1_ = Named(new QListWidget(this), "ListBox1");
  listBox1_->setMinimumHeight(120);
  layout->addWidget(listBox1_);

  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->addWidget(Named(new QLabel(QStringLiteral("Задать ток, mА"), this), "Label1"), 0, 0);
  checkBox2_ = Named(new QCheckBox(this), "CheckBox2");
  grid->addWidget(checkBox2_, 0, 1);
  comboBox3_ = Named(new QComboBox(this), "ComboBox3");
  grid->addWidget(comboBox3_, 0, 2);
  label2_ = Named(new QLabel(QStringLiteral("Считывать начиная с "), this), "Label2");
  spinEdit1_ = Named(new QSpinBox(this), "SpinEdit1");
  label5_ = Named(new QLabel(QStringLiteral("Записывать начиная с "), this), "Label5");
  spinEdit2_ = Named(new QSpinBox(this), "SpinEdit2");
  for (QSpinBox* s : {spinEdit1_, spinEdit2_}) {
    // The range comes before the value because QSpinBox starts with 0 to 99 and clamps what lies
    // outside. With this range, a 0 given by ToControls would be read back as 1.
    s->setRange(1, 10000);
    s->setValue(1);
  }
  grid->addWidget(label2_, 1, 0);
  grid->addWidget(spinEdit1_, 1, 2);
  grid->addWidget(label5_, 2, 0);
  grid->addWidget(spinEdit2_, 2, 2);
  label6_ = Named(new QLabel(QStringLiteral("Это переизмерения"), this), "Label6");
  checkBox1_ = Named(new QCheckBox(this), "CheckBox1");
  grid->addWidget(label6_, 3, 0);
  grid->addWidget(checkBox1_, 3, 1);
  auto* ok = Named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  // setChecked does not raise clicked, so filling the widgets in ToControls does not run the
  // handler.
  connect(checkBox2_, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });

  // FormCreate: the translator in the program's language, the current list.
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  if (currentSetup_) state_.FormCreate(currentSetup_());
  ToControls(state_);
  resize(360, 380);
}

TForm2::~TForm2() = default;

// The rule for enabling runs on state_, not on the contents given to ShowModal; those get the
// result when FromControls reads the combo box's enabled flag.
void TForm2::CheckBox2Click() {
  state_.CheckBox2 = checkBox2_->isChecked();
  state_.CheckBox2Click();
  comboBox3_->setEnabled(state_.ComboBox3Enabled);
}

void TForm2::ToControls(const MeasurementSetWindow& w) {
  label3_->setText(U(w.Label3));
  label4_->setText(U(w.Label4));
  label7_->setText(U(w.Label7));
  label8_->setText(U(w.Label8));
  listBox1_->clear();
  for (const std::string& s : w.ListBox1) listBox1_->addItem(U(s));
  // The row is set after the items exist, since clear leaves no current row; -1 selects none.
  listBox1_->setCurrentRow(w.ListBox1Index);
  checkBox2_->setChecked(w.CheckBox2);
  comboBox3_->clear();
  for (const std::string& s : w.ComboBox3) comboBox3_->addItem(U(s));
  comboBox3_->setCurrentIndex(w.ComboBox3Index);
  comboBox3_->setEnabled(w.ComboBox3Enabled);
  checkBox1_->setChecked(w.CheckBox1);
  spinEdit1_->setValue(w.SpinEdit1);
  spinEdit2_->setValue(w.SpinEdit2);
  label2_->setVisible(w.Label2Visible);
  spinEdit1_->setVisible(w.SpinEdit1Visible);
  label5_->setVisible(w.Label5Visible);
  spinEdit2_->setVisible(w.SpinEdit2Visible);
  label6_->setVisible(w.Label6Visible);
  checkBox1_->setVisible(w.CheckBox1Visible);
}

void TForm2::FromControls(MeasurementSetWindow& w) const {
  w.ListBox1Index = listBox1_->currentRow();
  w.CheckBox2 = checkBox2_->isChecked();
  w.ComboBox3Index = comboBox3_->currentIndex();
  w.ComboBox3Enabled = comboBox3_->isEnabled();
  w.CheckBox1 = checkBox1_->isChecked();
  w.SpinEdit1 = spinEdit1_->value();
  w.SpinEdit2 = spinEdit2_->value();
}

bool TForm2::ShowModal(MeasurementSetWindow& window) {
  // The current list follows the switch mode in use: an import of another mode
  // than the one of start-up reads its index into that mode's list.
  if (currentSetup_) {
    const SwitchModeSetup setup = currentSetup_();
    // An unchanged list keeps the index chosen before; only a different list falls back to the
    // default.
    if (window.ComboBox3 != setup.currentItems) {
      window.ComboBox3 = setup.currentItems;
      const int d = setup.tables.DefaultCurrentIndex;
      // A default outside the list selects nothing: with 4 currents, 3 is kept, while 4 or a
      // negative one becomes -1.
      window.ComboBox3Index = d >= 0 && static_cast<std::size_t>(d) < window.ComboBox3.size() ? d : -1;
    }
  }
  ToControls(window);
  // The import names the file in the caption; until then the translated one stays.
  if (window.caption != MeasurementSetWindow().caption) {
    setWindowTitle(U(window.caption));
    // Wide enough for the file's name in the caption, within the screen.
    int need = widgets::NeededCaptionWidth(this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) need = std::min(need, screen->availableGeometry().width());
    if (need > width()) resize(need, height());
  }
  if (onShown) {
    // exec below blocks, so the call is queued for its event loop; onShown is tested again because
    // it may be cleared by then.
    QTimer::singleShot(0, this, [this] {
      if (onShown) onShown(*this);
    });
  }
  // A cancel returns before FromControls, so edits made in the widgets are dropped.
  if (exec() != QDialog::Accepted) return false;
  FromControls(window);
  // A caller may pass state() itself, which is then already up to date.
  if (&window != &state_) {
    state_ = window;
  }
  return true;
}

}  // namespace tarv

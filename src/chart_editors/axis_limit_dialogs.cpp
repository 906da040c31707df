/*
 * Two small dialogs turn chart axis values into editable text and back. The caller fills the
 * public fields before showing a dialog, FormShow writes them into the controls for number or
 * date-time mode, and OK runs the overridden accept, which parses the text. Unreadable input
 * brings a message and leaves both the dialog and the stored value as they were. In the increment
 * dialog the step index and the exact flag follow the user's clicks at once, while the increment
 * itself is stored on OK.
 */
#include "chart_editors/axis_limit_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/date_format.h"
#include "chart_editors/core/axis_format_rules.h"
#include "platform/prompt.h"
#include "platform/qt/radio_group.h"

namespace tarv::chart {
namespace {

// The parent must be a QDialog, because the cast is unchecked. QDialog::accept is virtual, so the
// click reaches the form's own accept and its parsing before the dialog can close.
QPushButton* OkButton(QWidget* parent, const QRect& place) {
  auto* ok = Placed(new QPushButton(QStringLiteral("OK"), parent), "BOk", place);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, static_cast<QDialog*>(parent), &QDialog::accept);
  return ok;
}

void CancelButton(QWidget* parent, const QRect& place) {
  auto* cancel = Placed(new QPushButton(QStringLiteral("Cancel"), parent), "BCancel", place);
  QObject::connect(cancel, &QPushButton::clicked, static_cast<QDialog*>(parent),
                   &QDialog::reject);
}

std::string Quoted(const QString& text) { return "'" + text.toStdString() + "'"; }

// Replaces the first "%s" alone; a format without one comes back unchanged. With "Reason: %s" and
// "'abc'" the result is "Reason: 'abc'".
std::string ReplaceS(std::string format, const std::string& with) {
  if (const auto at = format.find("%s"); at != std::string::npos) format.replace(at, 2, with);
  return format;
}

}  // namespace

void ShowIncorrectValue(QWidget* window, const std::string& reason) {
  EditorPrompt(window).Message(ReplaceS(Text(EngineText::IncorrectValueReasonS), reason));
}

// ---- TAxisMaxMin.

TAxisMaxMin::TAxisMaxMin(QWidget* parent) : TChartEditorForm(parent, "TAxisMaxMin") {
  setWindowTitle(QStringLiteral("Axis Maximum and Minimum"));
  setFixedSize(274, 79);
  eMaximum_ = Placed(new QLineEdit(this), "EMaximum", {56, 8, 121, 21});
  eMaximum_->setToolTip(QStringLiteral("Enter Date"));
  labelMaximum_ = new TRightLabel(QStringLiteral("&Date:"), this, 52, 11);
  labelMaximum_->setBuddy(eMaximum_);
  eMinimum_ = Placed(new QLineEdit(this), "EMinimum", {56, 40, 121, 21});
  eMinimum_->setToolTip(QStringLiteral("Enter Time"));
  labelMinimum_ = new TRightLabel(QStringLiteral("&Time:"), this, 52, 43);
  labelMinimum_->setBuddy(eMinimum_);
  OkButton(this, {190, 8, 75, 25});
  CancelButton(this, {190, 40, 75, 25});
}

void TAxisMaxMin::FormShow() {
  const NumberLocale& locale = EngineNumberLocale();
  if (DateTimeMode) {
    // A value below 1 holds no whole day, so 0.25 shows the time edit alone, while 1.25 shows date
    // and time. accept reads this choice back from the date edit's hidden state.
    const bool withDate = LimitValue >= 1;
    eMaximum_->setVisible(withDate);
    labelMaximum_->setVisible(withDate);
    if (withDate) {
      eMaximum_->setText(QString::fromStdString(FormatDateTime(locale.shortDateFormat, LimitValue)));
    }
    eMinimum_->setText(QString::fromStdString(TimeText(LimitValue, locale)));
  } else {
    eMaximum_->setToolTip({});
    eMinimum_->setToolTip({});
    labelMaximum_->setText(QStringLiteral("Value:"));
    eMaximum_->setText(QString::fromStdString(FloatToText(LimitValue)));
    eMinimum_->hide();
    labelMinimum_->hide();
  }
  // Translation comes before the column is fitted, because the shift depends on the width of the
  // final label texts.
  TranslateChartDialog(this);
  // A longer label ("Значение:") moves the edits, OK and Cancel right, and the
  // dialog's edge with them.
  if (const int move = FitLabelColumn({{labelMaximum_, eMaximum_}, {labelMinimum_, eMinimum_}}, 8)) {
    // The buttons are not kept as members here, so they are found by object name. These strings
    // must match the names given in OkButton and CancelButton, as the result is used without a
    // null check.
    for (const char* name : {"BOk", "BCancel"}) {
      QWidget* button = findChild<QWidget*>(QString::fromLatin1(name));
      button->move(button->x() + move, button->y());
    }
    setFixedSize(width() + move, height());
  }
}

void TAxisMaxMin::accept() {
  const NumberLocale& locale = EngineNumberLocale();
  std::optional<double> value;
  QString typed;
  if (DateTimeMode) {
    const bool withDate = !eMaximum_->isHidden();
    typed = withDate ? eMaximum_->text() + " " + eMinimum_->text() : eMinimum_->text();
    value = ReadDateTimeLimit(eMaximum_->text().toStdString(), eMinimum_->text().toStdString(),
                              withDate, locale);
  } else {
    typed = eMaximum_->text();
    value = ReadNumber(typed.toStdString(), locale);
  }
  // This tests whether a value was read, not whether it is nonzero, so a typed 0 is accepted.
  if (!value) {
    ShowIncorrectValue(this, Quoted(typed));
    return;
  }
  LimitValue = *value;
  QDialog::accept();
}

// ---- TAxisIncrement.

TAxisIncrement::TAxisIncrement(QWidget* parent) : TChartEditorForm(parent, "TAxisIncrement") {
  setWindowTitle(QStringLiteral("Axis Increment"));
  // Taller than the designed 114: the exact-steps box has a row of its own, so that
  // its longer translations fit.
  setFixedSize(327, 134);
  radioGroup1_ = Placed(new TRadioGroup(QStringLiteral("Increment:"), this), "RadioGroup1",
                        {8, 4, 134, 68});
  // The order of these two items matters: SetItemIndex(0) means standard and SetItemIndex(1) means
  // custom in the rest of the class.
  rbStandard_ = radioGroup1_->AddItem(QStringLiteral("&Standard:"));
  rbCustom_ = radioGroup1_->AddItem(QStringLiteral("&Custom:"));
  cbSteps_ = Placed(new TComboFlat(this), "CBSteps", {146, 20, 95, 21});
  cbSteps_->setMaxVisibleItems(18);
  // The names must stay in the order of DateTimeSteps, since a combo row serves directly as
  // StepIndex and as the index into that table.
  for (const std::string& name : DateTimeStepNames()) cbSteps_->addItem(QString::fromStdString(name));
  cbExact_ = Placed(new QCheckBox(QStringLiteral("&Exact Date Time"), this), "CBExact",
                    {8, 80, 233, 17});
  eCustom_ = Placed(new QLineEdit(this), "ECustom", {112, 104, 129, 21});
  labelCustom_ = new TRightLabel(QStringLiteral("&Increment:"), this, 108, 107);
  labelCustom_->setBuddy(eCustom_);
  bOk_ = OkButton(this, {247, 16, 75, 25});
  CancelButton(this, {247, 48, 75, 25});

  // Qt emits clicked and activated for user actions, not for setChecked or setCurrentIndex, so
  // filling the controls through those setters does not run these handlers.
  connect(rbStandard_, &QRadioButton::clicked, this, [this] { StandardChosen(); });
  connect(rbCustom_, &QRadioButton::clicked, this, [this] { CustomChosen(); });
  connect(cbExact_, &QCheckBox::clicked, this, [this](bool checked) { ExactClicked(checked); });
  connect(cbSteps_, &QComboBox::activated, this, [this](int index) { StepIndex = index; });
}

void TAxisIncrement::FillCustom() {
  eCustom_->setText(QString::fromStdString(
      DateTimeMode ? DateTimeIncrementText(IncrementValue, EngineNumberLocale())
                   : FloatToText(IncrementValue)));
}

void TAxisIncrement::FormShow() {
  cbExact_->setVisible(DateTimeMode);
  if (DateTimeMode) {
    eCustom_->setToolTip(QStringLiteral("Enter [Number of Days] [hh:nn:ss]"));
    FillCustom();
    // Standard mode needs both the exact flag and a known step. If either is lacking, the custom
    // edit is used and keeps the text FillCustom has just written.
    if (ExactSteps && StepIndex != kNoDateTimeStep) {
      radioGroup1_->SetItemIndex(0);
      cbSteps_->setCurrentIndex(StepIndex);
      eCustom_->clear();
      eCustom_->setEnabled(false);
      cbSteps_->setFocus();
    } else {
      radioGroup1_->SetItemIndex(1);
      cbSteps_->setCurrentIndex(-1);
      cbSteps_->setEnabled(false);
      eCustom_->setFocus();
    }
    cbExact_->setEnabled(rbStandard_->isChecked());
    cbExact_->setChecked(ExactSteps);
  } else {
    cbSteps_->hide();
    radioGroup1_->hide();
    radioGroup1_->SetItemIndex(1);
    eCustom_->setToolTip({});
    // The distance is taken before the edit moves. With the edit at 104 and OK at 16 it is 88, so
    // edit and label both rise by 88 and stay aligned.
    FillCustom();
    // The edit moves up to the height of OK, its label with it.
    const int shift = eCustom_->y() - bOk_->y();
    eCustom_->move(eCustom_->x(), bOk_->y());
    labelCustom_->move(labelCustom_->x(), labelCustom_->y() - shift);
    eCustom_->setFocus();
  }
  TranslateChartDialog(this);
}

// With no step chosen yet, the first one is taken. StepIndex is then read back from the combo, so
// that the field and the visible row agree.
void TAxisIncrement::StandardChosen() {
  eCustom_->setEnabled(false);
  cbExact_->setChecked(true);
  cbExact_->setEnabled(true);
  ExactSteps = true;
  cbSteps_->setEnabled(true);
  cbSteps_->setCurrentIndex(StepIndex == kNoDateTimeStep ? 0 : StepIndex);
  StepIndex = cbSteps_->currentIndex();
  cbSteps_->setFocus();
}

// The edit is refilled from IncrementValue, not from the step selected in the combo. StepIndex is
// left alone, so going back to Standard restores the earlier step.
void TAxisIncrement::CustomChosen() {
  eCustom_->setEnabled(true);
  cbExact_->setChecked(false);
  cbExact_->setEnabled(false);
  ExactSteps = false;
  cbSteps_->setEnabled(false);
  FillCustom();
  eCustom_->setFocus();
}

// Clearing the box means leaving the standard steps. CustomChosen is called explicitly to switch
// the enabled controls and refill the edit along with the radio button.
void TAxisIncrement::ExactClicked(bool checked) {
  if (checked) return;
  ExactSteps = false;
  radioGroup1_->SetItemIndex(1);
  CustomChosen();
}

void TAxisIncrement::accept() {
  const NumberLocale& locale = EngineNumberLocale();
  std::optional<double> value;
  // In standard mode the increment comes from the step table, and the bounds check turns an empty
  // selection (-1) into a missing value. The other two branches both read the custom edit, but
  // date-time mode also has to understand days and hh:nn:ss.
  if (DateTimeMode && rbStandard_->isChecked()) {
    const int index = cbSteps_->currentIndex();
    if (index >= 0 && index < kDateTimeStepCount) value = DateTimeSteps[index];
  } else if (DateTimeMode) {
    value = ReadIncrementText(eCustom_->text().toStdString(), locale);
  } else {
    value = ReadNumber(eCustom_->text().toStdString(), locale);
  }
  if (!value) {
    ShowIncorrectValue(this, Quoted(eCustom_->text()));
    return;
  }
  // Reached after a successful read, so a cancelled dialog keeps the old increment. ExactSteps and
  // StepIndex may already have changed by then, so callers should take them over only when the
  // dialog was accepted.
  IncrementValue = *value;
  QDialog::accept();
}

}  // namespace tarv::chart

/*
 * Runs a modal dialog that takes a number, date, geographic or custom format text apart into
 * controls and builds a text from them again. EditValueFormat stores the text in EditedFormat,
 * FormShow parses it and sets the controls, and BuildFormat reads them after OK. The four radio
 * buttons lie in two containers, so ChooseOnly makes them exclusive by hand. ChoiceClicked then
 * copies the choice into DateMode, GeoMode and the enabled state of the combos, and BuildFormat
 * relies on that state.
 */
#include "chart_editors/format_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <memory>

#include "chart/chart_controls.h"
#include "chart/chart_resources.h"

namespace tarv::chart {
namespace {

constexpr int kClientWidth = 274;
constexpr int kRowHeight = 17;
constexpr int kEditWidth = 50;

QRadioButton* Choice(const char* caption, QWidget* parent, const char* name, QPoint at) {
  auto* button = Placed(new QRadioButton(QString::fromUtf8(caption), parent), name,
                        {at, QSize(120, kRowHeight)});
  // Number lies in another container than the group's three: the form keeps the
  // four exclusive itself.
  button->setAutoExclusive(false);
  return button;
}

// Starts disabled because an enabled combo marks the active choice: FormShow or ChoiceClicked
// enables it, and BuildFormat takes an enabled custom combo as the answer.
QComboBox* ChoiceCombo(QWidget* parent, const char* name, int top) {
  auto* combo = Placed(new TComboFlat(parent), name, {128, top, 138, 21});
  combo->setEditable(true);
  combo->setEnabled(false);
  return combo;
}

std::string ComboText(const QComboBox* combo) { return combo->currentText().toStdString(); }

void SetComboText(QComboBox* combo, const std::string& text) {
  combo->setEditText(QString::fromStdString(text));
}

// Matches the whole text, so "0.0" is still added when the list only holds "0.0%".
void AddMissing(QComboBox* combo, const std::string& text) {
  if (combo->findText(QString::fromStdString(text), Qt::MatchExactly) < 0) {
    combo->addItem(QString::fromStdString(text));
  }
}

}  // namespace

TFormatEditor::TFormatEditor(QWidget* parent) : TChartEditorForm(parent, "TFormatEditor") {
  setWindowTitle(QStringLiteral("Numeric Format"));
  // The three bands stacked below fill this height exactly: 132 for the number panel, 96 for the
  // group and 41 for the buttons make 269.
  setFixedSize(kClientWidth, 269);

  auto* panel2 = Placed(new QWidget(this), "Panel2", {0, 0, kClientWidth, 132});
  rbInteger_ = Choice("&Number", panel2, "RBInteger", {8, 8});
  upDown1_ = MakeUpDown(panel2, "Edit1", "UpDown1", {150, 28, kEditWidth - 15, 21}, 15, 0, 20);
  // The two labels get no position here; PlaceControls sets it on show, once their translated
  // widths are known.
  decimalsLabel_ = new QLabel(QStringLiteral("D&ecimals:"), panel2);
  decimalsLabel_->setBuddy(upDown1_);
  cbFixedDecimals_ = Placed(new QCheckBox(QStringLiteral("F&ixed"), panel2), "CBFixedDecimals",
                            {150, 53, 120, kRowHeight});
  upDown2_ = MakeUpDown(panel2, "Edit2", "UpDown2", {150, 76, kEditWidth - 15, 21}, 15, 0, 20);
  fixedLabel_ = new QLabel(QStringLiteral("&Fixed:"), panel2);
  fixedLabel_->setBuddy(upDown2_);
  cbThousands_ =
      Placed(new QCheckBox(QStringLiteral("&Thousands"), panel2), "CBThousands", {8, 106, 80, kRowHeight});
  cbPercent_ =
      Placed(new QCheckBox(QStringLiteral("&Percent"), panel2), "CBPercent", {92, 106, 80, kRowHeight});
  cbCurrency_ =
      Placed(new QCheckBox(QStringLiteral("C&urrency"), panel2), "CBCurrency", {180, 106, 90, kRowHeight});

  groupBox1_ = Placed(new QGroupBox(this), "GroupBox1", {0, 132, kClientWidth, 96});
  rbDate_ = Choice("&Date Time:", groupBox1_, "RBDate", {8, 14});
  rbGeo_ = Choice("&Geographic:", groupBox1_, "RBGeo", {8, 42});
  rbCustom_ = Choice("&Custom:", groupBox1_, "RBCustom", {8, 70});
  cbDate_ = ChoiceCombo(groupBox1_, "CBDate", 12);
  cbGeo_ = ChoiceCombo(groupBox1_, "CBGeo", 40);
  cbCustom_ = ChoiceCombo(groupBox1_, "CBCustom", 68);
  // Filled once here, unlike the other two lists, which FormShow rebuilds; FormShow reads these
  // items back to hand them to the parser.
  for (const std::string& item : DateFormatItems(EngineNumberLocale())) {
    cbDate_->addItem(QString::fromStdString(item));
  }

  auto* panelOk = Placed(new QWidget(this), "PanelOK", {0, 228, kClientWidth, 41});
  button1_ = Placed(new QPushButton(QStringLiteral("OK"), panelOk), "Button1", {104, 8, 75, 25});
  button1_->setDefault(true);
  button2_ = Placed(new QPushButton(QStringLiteral("Cancel"), panelOk), "Button2", {189, 8, 75, 25});

  connect(button1_, &QPushButton::clicked, this, &QDialog::accept);
  connect(button2_, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked signal comes from the user or click(), not from setChecked, so code that sets a
  // button or box itself must call the handler when it wants the effect.
  connect(rbInteger_, &QRadioButton::clicked, this, [this] { IntegerClicked(); });
  // With auto-exclusion off, clicking a checked button would uncheck it. ChooseOnly checks it
  // again and clears the rest, and has to run before ChoiceClicked, which reads the checked
  // states.
  for (QRadioButton* choice : {rbDate_, rbGeo_, rbCustom_}) {
    connect(choice, &QRadioButton::clicked, this, [this, choice] {
      ChooseOnly(choice);
      ChoiceClicked();
    });
  }
  connect(cbThousands_, &QCheckBox::clicked, this, [this] { ChoiceClicked(); });
  connect(cbCurrency_, &QCheckBox::clicked, this, [this] { ChoiceClicked(); });
  connect(cbPercent_, &QCheckBox::clicked, this, [this] { PercentClicked(); });
  // This signal also fires when code changes a combo's text, so filling a combo overwrites
  // EditedFormat as typing does.
  for (QComboBox* combo : {cbDate_, cbGeo_, cbCustom_}) {
    connect(combo, &QComboBox::editTextChanged, this,
            [this](const QString& text) { EditedFormat = text.toStdString(); });
  }
}

std::string TFormatEditor::EditValueFormat(QWidget* owner, const std::string& format,
                                           bool allowDates) {
  // The dialog has a parent but is still freed on return: its destructor takes it out of the
  // parent's children, so it is not deleted twice.
  std::unique_ptr<TFormatEditor> editor(new TFormatEditor(owner));
  editor->EditedFormat = format;
  editor->AllowDates(allowDates);
  if (RunModalDialog(*editor) != QDialog::Accepted) return format;
  return editor->BuildFormat();
}

void TFormatEditor::AllowDates(bool allow) {
  rbDate_->setVisible(allow);
  cbDate_->setVisible(allow);
}

// Safe to call from the click handlers, since setChecked does not emit clicked and cannot start
// them again.
void TFormatEditor::ChooseOnly(QRadioButton* chosen) {
  for (QRadioButton* choice : {rbInteger_, rbDate_, rbGeo_, rbCustom_}) {
    choice->setChecked(choice == chosen);
  }
}

void TFormatEditor::FormShow() {
  // Kept aside because resetting the combos below overwrites EditedFormat through their text
  // signal; the saved text is put back once loading is done.
  const std::string format = EditedFormat;
  cbCustom_->clear();
  cbCustom_->addItems({QStringLiteral("#.#"), QStringLiteral("0.0%")});
  cbGeo_->clear();
  for (const std::string& item : GeographicFormatItems()) cbGeo_->addItem(QString::fromStdString(item));
  // Until a choice fills them, the combos' texts are empty.
  for (QComboBox* combo : {cbDate_, cbGeo_, cbCustom_}) {
    combo->setCurrentIndex(-1);
    combo->setEditText({});
  }

  std::vector<std::string> dates;
  for (int i = 0; i < cbDate_->count(); ++i) dates.push_back(cbDate_->itemText(i).toStdString());
  const ValueFormatChoice choice = ParseValueFormat(format, dates, EngineFormatSymbols());
  // A mode set before the dialog is shown overrides what the parser found, and DateMode wins if
  // both are set.
  const FormatKind kind =
      DateMode ? FormatKind::DateTime : GeoMode ? FormatKind::Geographic : choice.kind;
  updating_ = true;
  // Makes the combo hold and show the edited text even if it is not a stock item: a custom "0.00#"
  // is appended after "#.#" and "0.0%" and then shown.
  auto chooseCombo = [&](QRadioButton* button, QComboBox* combo) {
    combo->setEnabled(true);
    AddMissing(combo, format);
    SetComboText(combo, format);
    ChooseOnly(button);
    combo->setFocus();
  };
  switch (kind) {
    case FormatKind::DateTime:
      chooseCombo(rbDate_, cbDate_);
      break;
    case FormatKind::Geographic:
      chooseCombo(rbGeo_, cbGeo_);
      break;
    // A custom text loads the number settings too, so the number controls show what the parser got
    // out of it; the custom combo then becomes the active choice.
    case FormatKind::Custom:
    case FormatKind::Number:
      cbPercent_->setChecked(choice.percent);
      // Called by hand because setChecked does not trigger it, and before the next two boxes are
      // set, because it unticks them when percent is on.
      PercentClicked();
      cbCurrency_->setChecked(choice.currency);
      cbThousands_->setChecked(choice.thousands);
      upDown1_->setValue(choice.decimals);
      cbFixedDecimals_->setChecked(choice.fixedDecimals);
      if (kind == FormatKind::Custom) {
        chooseCombo(rbCustom_, cbCustom_);
      } else {
        ChooseOnly(rbInteger_);
        upDown2_->setValue(choice.fixed);
      }
      break;
  }
  updating_ = false;
  EditedFormat = format;
  TranslateChartDialog(this);
  // Comes after the translation, as it measures the captions that will really be shown.
  PlaceControls();
}

void TFormatEditor::PlaceControls() {
  const int gap = 6;
  int labelsRight = 0;
  for (QLabel* label : {decimalsLabel_, fixedLabel_}) {
    label->adjustSize();
    labelsRight = std::max(labelsRight, 24 + label->width());
  }
  // Both edits share one left edge, at least 130. A widest label of 60 ends at 84 and leaves 130;
  // one of 120 ends at 144 and pushes the edits to 150.
  const int editLeft = std::max(130, labelsRight + gap);
  for (QWidget* edit : {static_cast<QWidget*>(upDown1_), static_cast<QWidget*>(upDown2_)}) {
    edit->move(editLeft, edit->y());
  }
  decimalsLabel_->move(24, upDown1_->y() + 3);
  fixedLabel_->move(24, upDown2_->y() + 3);
  cbFixedDecimals_->setGeometry(editLeft, cbFixedDecimals_->y(), kClientWidth - editLeft - 4,
                                kRowHeight);
  // Each box is as wide as its caption needs and the next one starts 6 further right, so the row
  // grows with the texts.
  int x = 8;
  for (QCheckBox* box : {cbThousands_, cbPercent_, cbCurrency_}) {
    box->setGeometry(x, box->y(), box->sizeHint().width(), kRowHeight);
    x += box->width() + gap;
  }
  int choicesRight = 0;
  for (QRadioButton* button : {rbDate_, rbGeo_, rbCustom_}) {
    button->resize(button->sizeHint().width(), kRowHeight);
    choicesRight = std::max(choicesRight, button->x() + button->width());
  }
  // The combos keep their right edge at 266 and give up width instead: buttons ending at 110 leave
  // them at 128 and 138 wide, buttons ending at 140 move them to 146 and 120 wide.
  const int comboLeft = std::max(128, choicesRight + gap);
  for (QComboBox* combo : {cbDate_, cbGeo_, cbCustom_}) {
    combo->setGeometry(comboLeft, combo->y(), kClientWidth - 8 - comboLeft, combo->height());
  }
}

// Takes a snapshot of the number controls, both for the final text and for the first suggestion in
// an empty custom combo.
ValueFormatChoice TFormatEditor::NumberChoice() const {
  ValueFormatChoice choice;
  choice.decimals = upDown1_->value();
  choice.fixedDecimals = cbFixedDecimals_->isChecked();
  choice.fixed = upDown2_->value();
  choice.thousands = cbThousands_->isChecked();
  choice.percent = cbPercent_->isChecked();
  choice.currency = cbCurrency_->isChecked();
  return choice;
}

std::string TFormatEditor::BuildFormat() const {
  // Custom is recognised by its enabled combo and is tested before the buttons, so its text is
  // returned exactly as typed.
  if (cbCustom_->isEnabled()) return ComboText(cbCustom_);
  if (rbInteger_->isChecked()) return BuildNumberFormat(NumberChoice(), EngineFormatSymbols());
  if (rbDate_->isChecked()) return ComboText(cbDate_);
  if (rbGeo_->isChecked()) return ComboText(cbGeo_);
  return {};
}

// When the number button ends up checked, the three group buttons are cleared first, so
// ChoiceClicked sees no other choice and disables their combos.
void TFormatEditor::IntegerClicked() {
  if (rbInteger_->isChecked()) ChooseOnly(rbInteger_);
  ChoiceClicked();
}

// Brings the modes and combos in line with the checked button: only the chosen combo is enabled
// and focused, and an empty one gets a starting text while a filled one keeps what it has.
void TFormatEditor::ChoiceClicked() {
  if (updating_) return;
  DateMode = rbDate_->isChecked();
  GeoMode = rbGeo_->isChecked();
  if (DateMode || GeoMode || rbCustom_->isChecked()) rbInteger_->setChecked(false);
  cbDate_->setEnabled(DateMode);
  cbGeo_->setEnabled(GeoMode);
  cbCustom_->setEnabled(rbCustom_->isChecked());
  if (DateMode) {
    if (cbDate_->currentText().isEmpty()) {
      SetComboText(cbDate_, EngineNumberLocale().shortDateFormat);
    }
    cbDate_->setFocus();
  } else if (GeoMode) {
    // Taking the front item needs a list with at least one geographic format.
    if (cbGeo_->currentText().isEmpty()) SetComboText(cbGeo_, GeographicFormatItems().front());
    cbGeo_->setFocus();
  } else {
    cbPercent_->setEnabled(!cbCustom_->isEnabled());
    if (cbCustom_->isEnabled()) {
      if (cbCustom_->currentText().isEmpty()) {
        // The custom text starts as the format the number controls describe, so the user can
        // refine the current settings instead of typing from nothing.
        SetComboText(cbCustom_, BuildNumberFormat(NumberChoice(), EngineFormatSymbols()));
      }
      cbCustom_->setFocus();
    }
  }
}

// Percent excludes thousands and currency. Ticking it clears and disables both; unticking enables
// them again but does not bring back their earlier ticks.
void TFormatEditor::PercentClicked() {
  const bool percent = cbPercent_->isChecked();
  cbThousands_->setEnabled(!percent);
  cbCurrency_->setEnabled(!percent);
  if (percent) {
    cbThousands_->setChecked(false);
    cbCurrency_->setChecked(false);
  }
}

}  // namespace tarv::chart

/*
 * Lays out and runs the dialog through which a user edits one section at a time. LoadPseudoSetup
 * has to come first: it stores the section's address, fills the controls and sets which limit
 * fields are open. Apply then goes the other way, from the controls into a copy of the section's
 * settings, back to the section, and on through its rebuild, levels and picture. The colour-bar
 * font and the level file name skip that copy and go straight into the section when chosen.
 * PseudoSetupForm hands out the one shared dialog.
 */
#include "display/qt/pseudo_setup_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "display/qt/pseudo_section_2d.h"
#include "model/number_text.h"
#include "platform/qt/ui_text.h"
#include "widgets/button_edit.h"
#include "widgets/color_button.h"
#include "widgets/pic_button.h"
#include "widgets/super_label.h"

namespace tarv {

namespace {

// Each enumerator is the row of its text in the table below, so a new text goes into both lists at
// the same position; kPsTextCount stays last because it sizes the table.
enum PseudoSetupText {
  kPsTitle, kPsMargins, kPsLeft, kPsTop, kPsRight, kPsBottom, kPsColors, kPsLevels, kPsMinIsoline,
  kPsMaxIsoline, kPsMinContour, kPsThirdContour, kPsTwoThirdsContour, kPsMaxContour, kPsIsolines,
  kPsIsolinesHint, kPsFont, kPsLimits, kPsUserLimits, kPsMinimum, kPsMaximum, kPsLevelFiles, kPsApply,
  kPsCancel, kPsTextCount
};

// The doubled ampersand is for the group box title, where Qt takes a single one as a shortcut mark
// and draws two as one.
constexpr UiText kPseudoSetupTexts[kPsTextCount] = {
    {"Настройка контурного разреза", "Contour-section setup"},
    {"Поля (пиксели)", "Box margins (pixels)"},
    {"Левое поле", "Left margin"},
    {"Верхнее поле", "Top margin"},
    {"Правое поле", "Right margin"},
    {"Нижнее поле", "Bottom margin"},
    {"Цвета заливки и линий (градиент) ", "Fill&&Line colors (Gradient) "},
    {"Уровней", "Num levels"},
    {"Линии от", "Min isoline"},
    {"Линии до", "Max isoline"},
    {"Контур от", "Min contour"},
    {"Контур 1/3", "1/3 contour"},
    {"Контур 2/3", "2/3 contour"},
    {"Контур до", "Max contour"},
    {"Изолинии", "Isolines"},
    {"Включает и выключает изолинии \r\nна цветном контурном изображении.",
     "This turns on or off the contour \r\nlines on a color contour image."},
    {"Шрифт", "Font"},
    {"Пределы данных", "User data limits"},
    {"Вручную", "User limits"},
    {"Минимум", "Minimum"},
    {"Максимум", "Maximum"},
    {"Файлы уровней (*.lvl)|*.lvl", "Level Files (*.lvl)|*.lvl"},
    {"Применить", "Apply"},
    {"Отмена", "Cancel"},
};

// The text in the program's language, after `indent` spaces (the room the framed
// labels keep from their edge).
QString PseudoSetupCaption(PseudoSetupText t, int indent = 0) { return UiString(kPseudoSetupTexts[t], indent); }

// The dialog's row captions: framed labels whose frame runs under the control of
// the row.
TabcSuperLabel* Label(QWidget* parent, const char* name, PseudoSetupText text, int x, int y,
                      int width = 98) {
  // With the default width a label at x = 4 ends at 102, just before the margin fields at 104. In
  // the limits box the controls start at 100 and overlap it by 2 px; they are made after their
  // labels, so Qt stacks them on top.
  auto* l = new TabcSuperLabel(parent);
  l->setObjectName(name);
  l->SetCaption(PseudoSetupCaption(text, 2));
  l->SetVerticalAlignment(vaCenter);
  l->setGeometry(x, y, width, 21);
  return l;
}

// The range is set before a value is loaded, and QSpinBox pulls values into its range: a setting
// beyond low or high shows as the nearest limit, and the next Apply stores that limit.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int x, int y) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  s->setGeometry(x, y, 54, 21);
  return s;
}

// Children are placed relative to the group, not the dialog: in the margins group at (8, 8), a
// field at (104, 20) stands at (112, 28) of the dialog.
QGroupBox* Group(QWidget* parent, const char* name, PseudoSetupText title, const QRect& r) {
  auto* g = new QGroupBox(PseudoSetupCaption(title), parent);
  g->setObjectName(name);
  g->setGeometry(r);
  return g;
}

TcbColorButton* ColorButton(QWidget* parent, const char* name, int x, int y) {
  auto* b = new TcbColorButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, 50, 21);
  return b;
}

}  // namespace

// Makes the controls and their connections but loads no values. Every control is a child of the
// dialog or of one of its groups, so Qt deletes them together with it.
TPseudosetupForm::TPseudosetupForm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("PseudosetupForm");
  setWindowTitle(PseudoSetupCaption(kPsTitle));
  // All positions here are absolute pixels and there is no layout to follow a resize, hence the
  // fixed size.
  setFixedSize(464, 316);
  setModal(true);

  auto* box1 = Group(this, "GroupBox1", kPsMargins, {8, 8, 164, 130});
  Label(box1, "PSleft", kPsLeft, 4, 20);
  Label(box1, "PStop", kPsTop, 4, 46);
  Label(box1, "PSright", kPsRight, 4, 72);
  Label(box1, "PSBottom", kPsBottom, 4, 98);
  PSLeftval = Spin(box1, "PSLeftval", kMinMargin, kMaxMargin, 104, 20);
  PStopval = Spin(box1, "PStopval", kMinMargin, kMaxMargin, 104, 46);
  PSRightval = Spin(box1, "PSRightval", kMinMargin, kMaxMargin, 104, 72);
  PSBottomval = Spin(box1, "PSBottomval", kMinMargin, kMaxMargin, 104, 98);

  auto* box2 = Group(this, "GroupBox2", kPsColors, {180, 8, 276, 180});
  Label(box2, "PSnumlevels", kPsLevels, 4, 20);
  PSLevNum = Spin(box2, "PSLevNum", kMinLevelCount, kMaxLevelCount, 84, 20);
  // The captions beside the colour buttons reach to 2 px before them.
  Label(box2, "PSminlinescol", kPsMinIsoline, 4, 46, 80);
  Label(box2, "PSmaxlinescol", kPsMaxIsoline, 4, 72, 80);
  PSMinIsoline = ColorButton(box2, "PSMinIsoline", 84, 46);
  PSMaxIsoline = ColorButton(box2, "PSMaxIsoline", 84, 72);
  Label(box2, "abcSuperLabel1", kPsMinContour, 4, 98, 80);
  Label(box2, "contour1_3", kPsThirdContour, 4, 124, 80);
  Label(box2, "abcSuperLabel5", kPsTwoThirdsContour, 136, 98, 82);
  Label(box2, "abcSuperLabel2", kPsMaxContour, 136, 124, 82);
  PSMinContour = ColorButton(box2, "PSMinContour", 84, 98);
  PScontour1_3 = ColorButton(box2, "PScontour1_3", 84, 124);
  PScontour2_3 = ColorButton(box2, "PScontour2_3", 218, 98);
  PSMaxContour = ColorButton(box2, "PSMaxContour", 218, 124);
  Label(box2, "abcSuperLabel4", kPsIsolines, 136, 20, 82);
  PSLinesVisible = new QCheckBox(box2);
  PSLinesVisible->setObjectName("PSLinesVisible");
  PSLinesVisible->setGeometry(218, 20, 20, 21);
  PSLinesVisible->setToolTip(PseudoSetupCaption(kPsIsolinesHint));
  auto* font = new QPushButton(PseudoSetupCaption(kPsFont), box2);
  font->setObjectName("Button1");
  font->setGeometry(206, 150, 62, 23);
  connect(font, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* box3 = Group(this, "GroupBox3", kPsLimits, {8, 146, 164, 110});
  Label(box3, "abcSuperLabel3", kPsUserLimits, 4, 20);
  Label(box3, "abcSuperLabel6", kPsMinimum, 4, 46);
  Label(box3, "abcSuperLabel7", kPsMaximum, 4, 72);
  PSuseExternal = new QCheckBox(box3);
  PSuseExternal->setObjectName("PSuseExternal");
  PSuseExternal->setGeometry(100, 20, 20, 21);
  // The clicked signal comes from the user only, not from setChecked, which is why LoadPseudoSetup
  // calls the handler itself.
  connect(PSuseExternal, &QCheckBox::clicked, this, [this] { PSuseExternalClick(); });
  PSExtMin = new QLineEdit(box3);
  PSExtMin->setObjectName("PSExtMin");
  PSExtMin->setGeometry(100, 46, 56, 21);
  PSExtMax = new QLineEdit(box3);
  PSExtMax->setObjectName("PSExtMax");
  PSExtMax->setGeometry(100, 72, 56, 21);

  abcFileOpenEdit1 = new TabcFileOpenEdit(this);
  abcFileOpenEdit1->setObjectName("abcFileOpenEdit1");
  abcFileOpenEdit1->setGeometry(180, 200, 276, 21);
  abcFileOpenEdit1->OpenDialog()->SetFilter(PseudoSetupCaption(kPsLevelFiles));
  abcFileOpenEdit1->SetAfterExecute([this](QObject*) { abcFileOpenEdit1AfterExecute(); });

  abcPicBtn3 = new TabcPicBtn(this);
  abcPicBtn3->setObjectName("abcPicBtn3");
  abcPicBtn3->SetCaption(PseudoSetupCaption(kPsApply));
  abcPicBtn3->setGeometry(280, 276, 80, 28);
  abcPicBtn3->SetOnClick([this](QObject*) { abcPicBtn3Click(); });
  abcPicBtn4 = new TabcPicBtn(this);
  abcPicBtn4->setObjectName("abcPicBtn4");
  abcPicBtn4->SetCaption(PseudoSetupCaption(kPsCancel));
  abcPicBtn4->setGeometry(370, 276, 80, 28);
  abcPicBtn4->SetOnClick([this](QObject*) { abcPicBtn4Click(); });
}

// Keeps only the address of the section, which therefore has to outlive its use by the dialog.
// Margins are read through Settings(), the other values directly from the engine's data.
void TPseudosetupForm::LoadPseudoSetup(TPseudoSection2d& section) {
  section_ = &section;
  const PseudoSectionData& d = section.Data();
  abcFileOpenEdit1->setVisible(d.FHasColorNames);
  const SectionSettings s = section.Settings();
  PSLeftval->setValue(s.margins.left);
  PStopval->setValue(s.margins.top);
  PSRightval->setValue(s.margins.right);
  PSBottomval->setValue(s.margins.bottom);
  PSLevNum->setValue(d.FLevelCount);
  PSLinesVisible->setChecked(d.FShowIsolines);
  PSMinIsoline->SetColor(d.FLineMinColor);
  PSMaxIsoline->SetColor(d.FLineMaxColor);
  PSMinContour->SetColor(d.FFillMinColor);
  PSMaxContour->SetColor(d.FFillMaxColor);
  PScontour1_3->SetColor(d.FFillMidColors[0]);
  PScontour2_3->SetColor(d.FFillMidColors[1]);
  PSuseExternal->setChecked(d.FUseUserLimits);
  PSExtMin->setText(QString::fromStdString(FloatToStrDigits(d.FUserMin, 0, 1)));
  PSExtMax->setText(QString::fromStdString(FloatToStrDigits(d.FUserMax, 0, 1)));
  // Brings the limit fields in line with the check box just set in code.
  PSuseExternalClick();
}

// Starts from the section's current settings, so whatever has no control here keeps its value.
// Without a loaded section it does nothing.
void TPseudosetupForm::ApplyPseudoSetup() {
  if (section_ == nullptr) return;
  SectionSettings s = section_->Settings();
  // Filled by position as left, right, top, bottom, which is not the top-to-bottom order of the
  // rows in the dialog (left, top, right, bottom).
  s.margins = {PSLeftval->value(), PSRightval->value(), PStopval->value(), PSBottomval->value()};
  s.levelCount = PSLevNum->value();
  s.showIsolines = PSLinesVisible->isChecked();
  s.lineMinColor = PSMinIsoline->Color();
  s.lineMaxColor = PSMaxIsoline->Color();
  s.fillMinColor = PSMinContour->Color();
  s.fillMaxColor = PSMaxContour->Color();
  s.fillMidColors = {PScontour1_3->Color(), PScontour2_3->Color()};
  s.useUserLimits = PSuseExternal->isChecked();
  // Both limits are converted even when the check box is off, and before the section is changed.
  s.userMin = StrToFloatChecked(PSExtMin->text().toStdString());
  s.userMax = StrToFloatChecked(PSExtMax->text().toStdString());
  section_->ApplySettingsText(s);
  // The nodes are the same, so false asks for new labels only. The order matters: the levels
  // follow the rebuild, and the picture comes last because it is drawn from them.
  section_->Rebuild(false);
  section_->BuildColorLevels();
  section_->RefreshImage();
}

void TPseudosetupForm::abcPicBtn3Click() {
  ApplyPseudoSetup();
  // Reads the values back so that the controls show what the section now holds, in the dialog's
  // own number format.
  if (section_ != nullptr) LoadPseudoSetup(*section_);
}

// Only closes the dialog: values already applied, a changed font and a chosen level file stay in
// the section.
void TPseudosetupForm::abcPicBtn4Click() { reject(); }

// The editor works on the section's own font object, so a change holds without Apply. The section
// must already have its FColorBarFont.
void TPseudosetupForm::Button1Click() {
  if (section_ == nullptr) return;
  chart::TVuzFont& font = *section_->FColorBarFont;
  // The chart font editor is the program's; without it the button does nothing.
  // The editor opens over this dialog, not over the main window behind it.
  if (section_->Hooks.ShowChartFontEditor && section_->Hooks.ShowChartFontEditor(this, font)) {
    // A repaint is enough here; levels and picture are not built again.
    section_->Invalidate();
  }
}

// Disabled fields keep their text, and Apply still reads it.
void TPseudosetupForm::PSuseExternalClick() {
  const bool on = PSuseExternal->isChecked();
  PSExtMin->setEnabled(on);
  PSExtMax->setEnabled(on);
}

// Stores the file name at once but redraws nothing. The flag tested is the one that decides in
// LoadPseudoSetup whether the field is visible.
void TPseudosetupForm::abcFileOpenEdit1AfterExecute() {
  if (section_ == nullptr || !section_->Data().FHasColorNames) return;
  section_->Data().FLevelFile = abcFileOpenEdit1->text().toStdString();
}

TPseudosetupForm& PseudoSetupForm() {
  // Made on first use and kept until the program ends; its texts are the language's
  // it was made in.
  static TPseudosetupForm* form = nullptr;
  static int language = -1;
  if (form == nullptr || language != UiLanguage()) {
    // On the first call this deletes a null pointer, which does nothing. After a language change
    // it ends the old dialog, so references from earlier calls become invalid and the new one
    // needs LoadPseudoSetup again.
    delete form;
    form = new TPseudosetupForm();
    language = UiLanguage();
  }
  return *form;
}

std::span<const UiText> PseudoSetupTexts() { return kPseudoSetupTexts; }

}  // namespace tarv

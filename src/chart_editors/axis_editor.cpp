/*
 * Builds and runs a tabbed Qt form that edits one chart axis at a time: its scale, title, labels,
 * ticks, minor ticks and position. Control handlers write straight to the axis behind axis_, so
 * there is no apply step, and Refresh copies the axis state back into the controls. Because
 * filling a control can emit the same signals as a user's edit, fillingControls_ and
 * fillingScales_ mark the fills and the handlers that could be triggered by them test these flags.
 * Picking, adding or deleting an axis changes axis_ first and then goes through Refresh, which
 * also relinks the pen buttons and font editors. ShowAxisDialog wraps the form as a modal dialog
 * for a single given axis, with the axis list hidden.
 */
#include "chart_editors/axis_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <memory>
#include <numbers>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart_editors/axis_limit_dialogs.h"
#include "chart_editors/core/axis_format_rules.h"
#include "chart_editors/format_editor.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/shape_editors.h"
#include "platform/prompt.h"
#include "platform/rounding.h"
#include "platform/scope_guard.h"

namespace tarv::chart {
namespace {

// List rows and axis positions below this number are the fixed axes; from here on both count the
// custom axes in the same order, so custom axis n sits at row and position 6 + n.
constexpr int kStandardAxes = 6;
constexpr int kRow = 17;
// The Scales page's right column: the limits' tabs, the LinLog options.
constexpr int kRightColumn = 154;
// The value labels inside the limit tabs take kRightWidth - 92 = 90 pixels; starting at x = 84
// they end at 174, inside the 182 of the tabs.
constexpr int kRightWidth = 182;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The spin boxes hold integers while the axis positions are doubles. A value that RoundToInt64
// cannot give comes out as 0.
int Rounded(double v) { return static_cast<int>(RoundToInt64(v).value_or(0)); }

// The list's order of the standard axes (left, right, top, bottom, depth, depth
// top) as positions of the chart's axes list (bottom, top, left, right, ...).
constexpr int kListToAxisList[kStandardAxes] = {2, 3, 1, 0, 4, 5};

QFont SmallFont(QFont font) {
  font.setPixelSize(9);
  return font;
}

}  // namespace

// Only builds and connects the controls; the values arrive later through FormShow or Refresh. The
// axis pointer is kept, not owned, and axis_ may change to another axis of the same chart while
// the form lives.
TFormVuzAxis::TFormVuzAxis(QWidget* parent, TCustomAxisPanel& chart, TChartAxisCore* axis)
    : TChartEditorForm(parent, "TFormVuzAxis"), chart_(chart), axis_(axis) {
  resize(403, 233);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);

  panel1_ = new QWidget(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFixedWidth(83);
  // This box and CBAxisBeh act on the chart as a whole, unlike CBVisible on the Scales page, which
  // shows or hides the edited axis alone.
  cbShow_ = Check(panel1_, "Visible", "CBShow", {4, 4, 76, kRow},
                  [this](bool v) { chart_.SetAxisVisible(v); });
  cbAxisBeh_ = Check(panel1_, "&Behind", "CBAxisBeh", {4, 24, 76, kRow},
                     [this](bool v) { chart_.SetAxisBehind(v); });
  auto* axesLabel = new QLabel(QStringLiteral("A&xes:"), panel1_);
  axesLabel->move(4, 46);
  lbAxes_ = Placed(new QListWidget(panel1_), "LBAxes", {4, 62, 76, 130});
  axesLabel->setBuddy(lbAxes_);
  bAdd_ = Placed(new QPushButton(QStringLiteral("+"), panel1_), "BAdd", {4, 198, 36, 25});
  bDelete_ = Placed(new QPushButton(QStringLiteral("-"), panel1_), "BDelete", {44, 198, 36, 25});
  // Refresh enables the button once a custom axis is selected; the six standard axes cannot be
  // deleted here.
  bDelete_->setEnabled(false);
  for (QPushButton* button : {bAdd_, bDelete_}) button->setFlat(true);
  // Rebuilding the list moves the current row as well, and clearing it leaves no row (-1), so a
  // change counts only outside a fill and with a real row. ChooseAxis needs a row of at least 0
  // because it indexes an array with it.
  connect(lbAxes_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!Filling() && row >= 0) ChooseAxis(row);
  });
  connect(bAdd_, &QPushButton::clicked, this, [this] { AddAxis(); });
  connect(bDelete_, &QPushButton::clicked, this, [this] { DeleteAxis(); });
  layout->addWidget(panel1_);

  pageAxis_ = new QTabWidget(this);
  pageAxis_->setObjectName(QStringLiteral("PageAxis"));
  pageAxis_->addTab(BuildScalesPage(), QStringLiteral("Scales"));
  pageAxis_->addTab(BuildTitlePage(), QStringLiteral("Title"));
  pageAxis_->addTab(BuildLabelsPage(), QStringLiteral("Labels"));
  pageAxis_->addTab(BuildTicksPage(), QStringLiteral("Ticks"));
  pageAxis_->addTab(BuildMinorPage(), QStringLiteral("Minor"));
  pageAxis_->addTab(BuildPositionPage(), QStringLiteral("Position"));
  // Connected after all pages are added: adding the first tab already emits currentChanged, and a
  // Refresh at that point would reach for controls that do not exist yet. Later, each tab change
  // reads the axis again, so a page shows what edits on another page did to it.
  connect(pageAxis_, &QTabWidget::currentChanged, this, [this] {
    if (!Filling()) Refresh();
  });
  layout->addWidget(pageAxis_, 1);
}

// Makes a spin box whose changes go to write. QSpinBox emits valueChanged for setValue too, so the
// handler is silent during a fill; without that test, showing a rounded value would store it in
// the axis.
QSpinBox* TFormVuzAxis::Spin(QWidget* page, const char* editName, const char* upDownName,
                             const QRect& place, int minimum, int maximum,
                             std::function<void(int)> write) {
  QSpinBox* spin = MakeUpDown(page, editName, upDownName, place, 15, minimum, maximum);
  connect(spin, &QSpinBox::valueChanged, this, [this, write = std::move(write)](int v) {
    if (!fillingControls_ && axis_) write(v);
  });
  return spin;
}

// Makes a check box whose clicks go to write. QCheckBox emits clicked for the user's action but
// not for setChecked, so filling the form needs no guard here. The reverse also holds: code that
// calls setChecked must do the follow-up work itself, as EditAxisLimit does.
QCheckBox* TFormVuzAxis::Check(QWidget* page, const char* caption, const char* name,
                               const QRect& place, std::function<void(bool)> write) {
  auto* box = Placed(new QCheckBox(QString::fromUtf8(caption), page), name, place);
  connect(box, &QCheckBox::clicked, this, [write = std::move(write)](bool v) {
    write(v);
  });
  return box;
}

QWidget* TFormVuzAxis::BuildScalesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabScales"));
  cbAutomatic_ = Check(page, "Auto", "CBAutomatic", {6, 4, 146, kRow},
                       [this](bool v) { AutomaticClicked(v); });
  cbVisible_ = Check(page, "Visible", "CBVisible", {6, 24, 146, kRow},
                     [this](bool v) { axis_->SetVisible(v); });
  cbInverted_ = Check(page, "Inverted", "CBInverted", {6, 44, 146, kRow},
                      [this](bool v) { axis_->SetInverted(v); });
  auto* bIncre = Placed(new QPushButton(QStringLiteral("&Change..."), page), "BIncre", {6, 64, 75, 23});
  connect(bIncre, &QPushButton::clicked, this, [this] { EditIncrement(); });
  lAxisIncre_ = Placed(new QLabel(page), "LAxisIncre", {86, 68, 66, 15});
  cbLogarithmic_ = Check(page, "Logarithmic", "CBLogarithmic", {6, 94, 146, kRow},
                         [this](bool v) { LogarithmicClicked(v); });
  auto* label2 = Placed(new QLabel(QStringLiteral("Base"), page), "Label2", {6, 120, 70, 15});
  eLogBase_ = Placed(new QLineEdit(QStringLiteral("10"), page), "ELogBase", {76, 116, 44, 21});
  label2->setBuddy(eLogBase_);
  // Listens to textChanged rather than textEdited because LogEClicked sets the text from code and
  // counts on this handler to store the base. The price is that fills arrive here too, so
  // LogBaseChanged tests fillingControls_.
  connect(eLogBase_, &QLineEdit::textChanged, this, [this](const QString& t) { LogBaseChanged(t); });
  logE_ = Placed(new QCheckBox(QStringLiteral("e"), page), "LogE", {122, 118, 30, kRow});
  connect(logE_, &QCheckBox::clicked, this, [this] { LogEClicked(); });
  auto* limits = new QTabWidget(page);
  limits->setObjectName(QStringLiteral("PageScalesLimits"));
  limits->setGeometry(kRightColumn, 2, kRightWidth, 104);
  // Builds one tab for either limit and stores its controls in the matching members. The flag is
  // captured by value in the handlers, since they run long after this lambda's call has ended.
  auto limitPage = [&](bool minimum) {
    auto* tab = new QWidget;
    QCheckBox* automatic = Check(tab, minimum ? "Aut&o" : "A&uto", minimum ? "CBAutoMin" : "CBAutoMax",
                                 {4, 4, 146, kRow},
                                 [this, minimum](bool v) { AutoLimitClicked(minimum, v); });
    auto* change = Placed(new QPushButton(minimum ? QStringLiteral("Cha&nge...") : QStringLiteral("C&hange..."), tab),
                          minimum ? "BAxisMin" : "BAxisMax", {4, 24, 75, 23});
    connect(change, &QPushButton::clicked, this, [this, minimum] { EditAxisLimit(minimum); });
    QLabel* value = Placed(new QLabel(minimum ? QStringLiteral("(min)") : QStringLiteral("(max)"), tab),
                           minimum ? "LAxisMin" : "LAxisMax", {84, 28, kRightWidth - 92, 15});
    // Spin's own guard is not enough for the offsets: FillScalesPage also runs outside Refresh,
    // for example after a click on an automatic box, when fillingControls_ is false.
    // fillingScales_ covers those calls.
    QSpinBox* offset = Spin(tab, minimum ? "EMinOff" : "EMaxOff", minimum ? "UDMinOff" : "UDMaxOff",
                            {70, 52, 50, 21}, -10000, 10000, [this, minimum](int v) {
                              if (fillingScales_) return;
                              minimum ? axis_->SetMinimumOffset(v) : axis_->SetMaximumOffset(v);
                            });
    (new QLabel(QStringLiteral("Offset:"), tab))->move(4, 55);
    (minimum ? cbAutoMin_ : cbAutoMax_) = automatic;
    (minimum ? lAxisMin_ : lAxisMax_) = value;
    (minimum ? udMinOff_ : udMaxOff_) = offset;
    limits->addTab(tab, minimum ? QStringLiteral("Minimum") : QStringLiteral("Maximum"));
  };
  limitPage(true);
  limitPage(false);

  groupBox1_ = Placed(new QGroupBox(QStringLiteral("LinLog options"), page), "GroupBox1",
                      {kRightColumn, 108, kRightWidth, 66});
  auto* label8 = Placed(new QLabel(QStringLiteral("Dec shift"), groupBox1_), "Label8", {8, 20, 70, 13});
  label8->setFont(SmallFont(label8->font()));
  spinEdit1_ = Placed(new QSpinBox(groupBox1_), "SpinEdit1", {84, 16, 50, 21});
  // The range is set before the signal is connected: a new spin box holds 0, so the lower bound of
  // 1 moves its value, and that change must not reach DecShiftChanged.
  spinEdit1_->setRange(1, 15);
  label8->setBuddy(spinEdit1_);
  connect(spinEdit1_, &QSpinBox::valueChanged, this, [this] { DecShiftChanged(); });
  checkBox1_ = Placed(new QCheckBox(QStringLiteral("Min dec"), groupBox1_), "CheckBox1", {8, 42, 74, kRow});
  checkBox1_->setFont(SmallFont(checkBox1_->font()));
  connect(checkBox1_, &QCheckBox::clicked, this, [this](bool v) { MinDecClicked(v); });
  edit3_ = Placed(new QLineEdit(groupBox1_), "Edit3", {84, 40, 66, 21});
  checkBox2_ = Check(page, "Rounded limits", "CheckBox2", {kRightColumn, 180, kRightWidth, kRow},
                     [this](bool v) { RoundedClicked(v); });
  // Only what the user types applies: filling the page writes nothing back.
  connect(edit3_, &QLineEdit::textEdited, this, [this](const QString& t) { MinDecValueEdited(t); });
  return page;
}

QWidget* TFormVuzAxis::BuildTitlePage() {
  pageTitle_ = new QTabWidget;
  pageTitle_->setObjectName(QStringLiteral("TabTitle"));
  auto* page = new QWidget;
  eTitle_ = Placed(new QLineEdit(page), "ETitle", {70, 6, 150, 21});
  (new QLabel(QStringLiteral("T&itle:"), page))->move(6, 9);
  // textEdited leaves out setText, so FillOtherPages can show the caption without writing it back.
  connect(eTitle_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (axis_) axis_->Title().SetCaption(t.toStdString());
  });
  udTitleAngle_ = Spin(page, "SETitleAngle", "UDTitleAngle", {70, 32, 40, 21}, 0, 360,
                       [this](int v) { axis_->Title().SetAngle(v); });
  // The arrows move by quarter turns (0, 90, 180, 270, 360), while any whole angle in the range
  // can still be typed.
  udTitleAngle_->setSingleStep(90);
  (new QLabel(QStringLiteral("&Angle:"), page))->move(6, 35);
  udTitleSize_ = Spin(page, "SETitleSize", "UDTitleSize", {70, 58, 40, 21}, 0, 1000,
                      [this](int v) { axis_->SetTitleSize(v); });
  (new QLabel(QStringLiteral("Si&ze:"), page))->move(6, 61);
  cbTitleVisible_ = Check(page, "&Visible", "CBTitleVisible", {6, 86, 150, kRow},
                          [this](bool v) { axis_->Title().SetVisible(v); });
  pageTitle_->addTab(page, QStringLiteral("Style"));
  auto* text = new QWidget;
  text->setObjectName(QStringLiteral("TabTitleText"));
  pageTitle_->addTab(text, QStringLiteral("Text"));
  // The editor is embedded without a font; FillOtherPages hands it the title font of the current
  // axis through RefreshFont, and does so again after each change of axis.
  titleFontEditor_ = EmbedFontEditor(*text);
  return pageTitle_;
}

QWidget* TFormVuzAxis::BuildLabelsPage() {
  pageLabels_ = new QTabWidget;
  pageLabels_->setObjectName(QStringLiteral("TabLabels"));
  auto* style = new QWidget;
  cbLabels_ = Check(style, "V&isible", "CBLabels", {6, 4, 135, kRow},
                    [this](bool v) { axis_->SetLabels(v); });
  cbMultiline_ = Check(style, "Multi-lin&e", "CBMultiline", {6, 24, 135, kRow},
                       [this](bool v) { axis_->SetLabelsMultiLine(v); });
  cbRoundFirst_ = Check(style, "Ro&und First", "CBRoundFirst", {6, 44, 135, kRow},
                        [this](bool v) { axis_->SetRoundFirstLabel(v); });
  cbOnAxis_ = Check(style, "Label On A&xis", "CBOnAxis", {6, 64, 135, kRow},
                    [this](bool v) { axis_->SetLabelsOnAxis(v); });
  cbAlternate_ = Check(style, "&Alternate", "CBAlternate", {6, 84, 135, kRow},
                       [this](bool v) { axis_->SetLabelsAlternate(v); });
  udLabelsSize_ = Spin(style, "SELabelsSize", "UDLabelsSize", {250, 4, 40, 21}, -1, 1000,
                       [this](int v) { axis_->SetLabelsSize(v); });
  (new TRightLabel(QStringLiteral("Si&ze:"), style, 246, 7))->setBuddy(udLabelsSize_);
  udLabelsAngle_ = Spin(style, "SELabelsAngle", "UDLabelsAngle", {250, 30, 40, 21}, 0, 360,
                        [this](int v) { axis_->SetLabelsAngle(v); });
  udLabelsAngle_->setSingleStep(90);
  (new TRightLabel(QStringLiteral("An&gle:"), style, 246, 33))->setBuddy(udLabelsAngle_);
  udSepar_ = Spin(style, "SESepar", "UDSepar", {140, 108, 40, 21}, 0, 100,
                  [this](int v) { axis_->SetLabelsSeparation(v); });
  udSepar_->setSingleStep(10);
  (new TRightLabel(QStringLiteral("Min. Se&paration %:"), style, 136, 111))->setBuddy(udSepar_);
  cbLabelStyle_ = Placed(new TComboFlat(style), "CBLabelStyle", {200, 84, 96, 21});
  // The order of the items must match the values of TAxisLabelStyle: the chosen index is cast to
  // the enum, and FillLabelsPage uses the enum as the index. A new or moved item needs the same
  // change in both places.
  cbLabelStyle_->addItems({QStringLiteral("Auto"), QStringLiteral("None"), QStringLiteral("Value"),
                           QStringLiteral("Mark"), QStringLiteral("Text")});
  label3_ = new TRightLabel(QStringLiteral("&Style:"), style, 196, 87);
  label3_->setObjectName(QStringLiteral("Label3"));
  connect(cbLabelStyle_, &QComboBox::activated, this, [this](int index) {
    if (axis_) axis_->SetLabelStyle(static_cast<TAxisLabelStyle>(index));
  });
  pageLabels_->addTab(style, QStringLiteral("Style"));

  tabLabFormat_ = new QWidget;
  tabLabFormat_->setObjectName(QStringLiteral("TabLabFormat"));
  labelAxisFormat_ = Placed(new QLabel(QStringLiteral("Values For&mat:"), tabLabFormat_),
                            "LabelAxisFormat", {6, 6, 200, 15});
  cbFormat_ = Placed(new TComboFlat(tabLabFormat_), "CBFormat", {6, 24, 150, 21});
  cbFormat_->setEditable(true);
  labelAxisFormat_->setBuddy(cbFormat_);
  // Fires for typing, for a picked item and for text set from code. FormatButtonClicked relies on
  // the last case, while FillLabelsPage must run under fillingControls_ to keep its own text from
  // being stored.
  connect(cbFormat_, &QComboBox::editTextChanged, this, [this](const QString& t) { FormatChanged(t); });
  auto* button1 = Placed(new QPushButton(QStringLiteral("..."), tabLabFormat_), "Button1", {160, 23, 23, 23});
  connect(button1, &QPushButton::clicked, this, [this] { FormatButtonClicked(); });
  cbExpo_ = Check(tabLabFormat_, "&Exponential", "CBExpo", {6, 54, 200, kRow},
                  [this](bool v) { axis_->SetLabelsExponent(v); });
  // The box stands for two alignment values: checked writes alDefault, unchecked alOpposite.
  // Refresh enables it only for axes that are neither horizontal nor depth axes.
  cbLabelAlign_ = Check(tabLabFormat_, "&Default Alignment", "CBLabelAlign", {6, 74, 200, kRow},
                        [this](bool v) { axis_->SetLabelsAlign(v ? alDefault : alOpposite); });
  pageLabels_->addTab(tabLabFormat_, QStringLiteral("Format"));
  auto* text = new QWidget;
  text->setObjectName(QStringLiteral("TabLabText"));
  pageLabels_->addTab(text, QStringLiteral("Text"));
  labelsFontEditor_ = EmbedFontEditor(*text);
  return pageLabels_;
}

// The button has no pen yet. Refresh links it to a pen of the current axis, so a new pen button
// also needs a LinkPen call there, or it would not follow a change of axis.
TButtonPen* TFormVuzAxis::PenButton(QWidget* page, const char* caption, const char* name,
                                    const QRect& place) {
  auto* button = Placed(new TButtonPen(page), name, place);
  button->setText(QString::fromUtf8(caption));
  return button;
}

QWidget* TFormVuzAxis::BuildTicksPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabTicks"));
  bAxisPen_ = PenButton(page, "&Axis...", "BAxisPen", {6, 6, 110, 25});
  bTicksPen_ = PenButton(page, "T&icks...", "BTicksPen", {6, 36, 110, 25});
  udAxisTickLength_ = Spin(page, "SEAxisTickLength", "UDAxisTickLength", {190, 38, 40, 21}, 0, 1000,
                           [this](int v) { axis_->SetTickLength(v); });
  (new TRightLabel(QStringLiteral("Len:"), page, 186, 41))->setBuddy(udAxisTickLength_);
  bInnerPen_ = PenButton(page, "I&nner...", "BInnerPen", {6, 66, 110, 25});
  udInnerTicksLength_ = Spin(page, "SEInnerTicksLength", "UDInnerTicksLength", {190, 68, 40, 21}, 0,
                             1000, [this](int v) { axis_->SetTickInnerLength(v); });
  (new TRightLabel(QStringLiteral("Len:"), page, 186, 71))->setBuddy(udInnerTicksLength_);
  bGridPen_ = PenButton(page, "&Grid...", "BGridPen", {6, 96, 110, 25});
  cbGridCentered_ = Check(page, "C&entered", "CBGridCentered", {124, 100, 180, kRow},
                          [this](bool v) { axis_->SetGridCentered(v); });
  cbTickOnLabels_ = Check(page, "At Labels Onl&y", "CBTickOnLabels", {6, 130, 180, kRow},
                          [this](bool v) { axis_->SetTickOnLabelsOnly(v); });
  // This depth belongs to the grid alone; the Z % box on the Position page sets the depth position
  // of the axis itself.
  udGridZ_ = Spin(page, "Edit2", "UDGridZ", {250, 128, 40, 21}, 0, 100,
                  [this](int v) { axis_->Grid().SetZPosition(v); });
  label6_ = new TRightLabel(QStringLiteral("&Z:"), page, 246, 131);
  label6_->setObjectName(QStringLiteral("Label6"));
  label6_->setBuddy(udGridZ_);
  return page;
}

QWidget* TFormVuzAxis::BuildMinorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabMinorTicks"));
  bMinorTicksPen_ = PenButton(page, "&Ticks...", "BMinorTicksPen", {6, 6, 110, 25});
  bMinorGridPen_ = PenButton(page, "&Grid...", "BMinorGridPen", {6, 36, 110, 25});
  udAxisMinorTickLen_ = Spin(page, "SEAxisMinorTickLen", "UDAxisMinorTickLen", {220, 8, 40, 21}, 0,
                             1000, [this](int v) { axis_->SetMinorTickLength(v); });
  (new TRightLabel(QStringLiteral("Length:"), page, 216, 11))->setBuddy(udAxisMinorTickLen_);
  udMinorCount_ = Spin(page, "SEMinorCount", "UDMinorCount", {220, 38, 40, 21}, 0, 1000,
                       [this](int v) { axis_->SetMinorTickCount(v); });
  (new TRightLabel(QStringLiteral("&Count:"), page, 216, 41))->setBuddy(udMinorCount_);
  return page;
}

QWidget* TFormVuzAxis::BuildPositionPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabPositions"));
  udPos_ = Spin(page, "EPos", "UDPos", {90, 6, 50, 21}, -1000, 1000,
                [this](int v) { axis_->SetPositionPercent(v); });
  (new TRightLabel(QStringLiteral("&Position %:"), page, 86, 9))->setBuddy(udPos_);
  // Start and end use MakeUpDown directly instead of Spin because their values can be refused:
  // PositionChanged checks each against the other and may put the old number back.
  udStart_ = MakeUpDown(page, "EStart", "UDStart", {90, 32, 50, 21}, 15, 0, 100);
  connect(udStart_, &QSpinBox::valueChanged, this, [this](int v) { PositionChanged(true, v); });
  (new TRightLabel(QStringLiteral("St&art %:"), page, 86, 35))->setBuddy(udStart_);
  udEnd_ = MakeUpDown(page, "EEnd", "UDEnd", {90, 58, 50, 21}, 15, 0, 100);
  connect(udEnd_, &QSpinBox::valueChanged, this, [this](int v) { PositionChanged(false, v); });
  (new TRightLabel(QStringLiteral("&End %:"), page, 86, 61))->setBuddy(udEnd_);
  udZ_ = Spin(page, "Edit1", "UDZ", {90, 84, 50, 21}, 0, 100, [this](int v) { axis_->SetZPosition(v); });
  labelZ_ = new TRightLabel(QStringLiteral("&Z %:"), page, 86, 87);
  labelZ_->setObjectName(QStringLiteral("LabelZ"));
  labelZ_->setBuddy(udZ_);
  cbPosUnits_ = Placed(new TComboFlat(page), "CBPosUnits", {90, 110, 80, 21});
  // As with the label styles, the item order must match the TVuzUnits values, since the index is
  // cast to the enum here and set from it in FillOtherPages.
  cbPosUnits_->addItems({QStringLiteral("Percent"), QStringLiteral("Pixels")});
  (new TRightLabel(QStringLiteral("&Units:"), page, 86, 113))->setBuddy(cbPosUnits_);
  connect(cbPosUnits_, &QComboBox::activated, this, [this](int index) {
    if (!fillingControls_ && axis_) axis_->SetPositionUnits(static_cast<TVuzUnits>(index));
  });
  cbOtherSide_ = Check(page, "&Other side", "CBOtherSide", {190, 8, 140, kRow},
                       [this](bool v) { axis_->SetOtherSide(v); });
  cbHorizAxis_ = Check(page, "&Horizontal", "CBHorizAxis", {190, 28, 140, kRow},
                       [this](bool v) { HorizontalClicked(v); });
  return page;
}

// Gives the name used in the titles of the limit and increment dialogs. A TCustomChart can supply
// a default for an axis without a caption; for any other panel the plain title caption is used,
// which may be empty.
std::string TFormVuzAxis::AxisName() const {
  if (auto* chart = dynamic_cast<const TCustomChart*>(&chart_)) return chart->AxisCaptionOrDefault(*axis_);
  return axis_->Title().Caption();
}

// The six names must stay in the order kListToAxisList assumes. Custom axes are numbered from 0,
// so the axis at position 6 gets the number 0. Clearing and filling can move the current row, so
// callers set fillingControls_ first.
void TFormVuzAxis::FillAxesList() {
  lbAxes_->clear();
  for (EngineText name : {EngineText::LeftAxis, EngineText::RightAxis, EngineText::TopAxis,
                          EngineText::BottomAxis, EngineText::DepthRight, EngineText::DepthTop}) {
    lbAxes_->addItem(Q(Text(name)));
  }
  for (int i = kStandardAxes; i < chart_.AxisCount(); ++i) {
    lbAxes_->addItem(Q(Text(EngineText::CustomSpace) + std::to_string(i - kStandardAxes)));
  }
}

// Sets fillingControls_ itself because the list and the tab indexes change before Refresh runs;
// Refresh then clears the flag as it returns. All three tab widgets go back to their first page.
void TFormVuzAxis::FormShow() {
  fillingControls_ = true;
  FillAxesList();
  int item = -1;
  // Turns the axis into its list row, the reverse of ChooseAxis. The axis at position 2 matches
  // entry 0 and gets row 0; a custom axis at position 7 matches no entry and keeps row 7. If the
  // chart does not hold the axis, the row stays -1 and nothing is selected.
  for (int i = 0; i < chart_.AxisCount(); ++i) {
    if (chart_.Axis(i) != axis_) continue;
    item = i;
    for (int k = 0; k < kStandardAxes; ++k) {
      if (kListToAxisList[k] == i) item = k;
    }
  }
  lbAxes_->setCurrentRow(item);
  cbShow_->setChecked(chart_.AxisVisible());
  cbAxisBeh_->setChecked(chart_.AxisBehind());
  pageAxis_->setCurrentIndex(0);
  pageLabels_->setCurrentIndex(0);
  pageTitle_->setCurrentIndex(0);
  Refresh();
}

// Loads the current axis into all controls. It also ends the fill that FormShow, AddAxis and
// DeleteAxis start: they set fillingControls_ and leave it to the guard here to clear it, which
// works on the early return for a null axis as well.
void TFormVuzAxis::Refresh() {
  fillingControls_ = true;
  Finally done([this] { fillingControls_ = false; });
  if (!axis_) return;
  // The buttons hold the pens of one axis, so they are linked anew each time; otherwise they would
  // go on editing the pens of the axis chosen before, or of one already deleted.
  bGridPen_->LinkPen(&axis_->Grid());
  bMinorTicksPen_->LinkPen(&axis_->MinorTicks());
  bInnerPen_->LinkPen(&axis_->TicksInner());
  bTicksPen_->LinkPen(&axis_->Ticks());
  bAxisPen_->LinkPen(&axis_->Axis());
  bMinorGridPen_->LinkPen(&axis_->MinorGrid());
  FillScalesPage();
  FillLabelsPage();
  FillOtherPages();
  // Rows 0 to 5 are the standard axes, and -1 means no selection; the button stays disabled for
  // both.
  bDelete_->setEnabled(lbAxes_->currentRow() >= kStandardAxes);
  cbVisible_->setChecked(axis_->Visible());
  cbLabelAlign_->setChecked(axis_->LabelsAlign() == alDefault);
  cbLabelAlign_->setEnabled(!axis_->Horizontal() && !axis_->IsDepthAxis());
}

// Runs as part of Refresh and also alone after changes to the limits or the increment, since those
// can alter several fields of the page at once. It needs a non-null axis_.
void TFormVuzAxis::FillScalesPage() {
  TChartAxisCore& a = *axis_;
  const bool dateTime = a.IsDateTimeAxis();
  lAxisIncre_->setText(Q(AxisIncrementText(dateTime, a.ExactDateTime(), a.AxisValuesFormat(), a.Increment())));
  const NumberLocale& locale = EngineNumberLocale();
  auto limitText = [&](double v) {
    if (!dateTime) return FormatFloat(a.AxisValuesFormat(), v);
    // A date-time value counts days, so one below 1 has no whole day and only its time is shown:
    // 0.5 goes to TimeText, 2.25 to the date-time format.
    return v >= 1 ? FormatDateTime("c", v) : TimeText(v, locale);
  };
  lAxisMin_->setText(Q(limitText(a.Minimum())));
  lAxisMax_->setText(Q(limitText(a.Maximum())));
  // The translation sizes labels to their designed texts; the values need the room.
  for (QLabel* label : {lAxisMin_, lAxisMax_}) label->resize(kRightWidth - 92, label->height());
  // Uses the space left in the left column: with the label at x = 86 this is 154 - 2 - 86 = 66
  // pixels, which stops it short of the limit tabs.
  lAxisIncre_->resize(kRightColumn - 2 - lAxisIncre_->x(), lAxisIncre_->height());
  fillingScales_ = true;
  cbAutomatic_->setChecked(a.Automatic());
  cbAutoMin_->setChecked(a.AutomaticMinimum());
  cbAutoMax_->setChecked(a.AutomaticMaximum());
  udMinOff_->setValue(a.MinimumOffset());
  udMaxOff_->setValue(a.MaximumOffset());
  fillingScales_ = false;
  cbLogarithmic_->setChecked(a.Logarithmic());
  cbLogarithmic_->setEnabled(!a.IsDepthAxis());
  // The comparison is exact, so a base of 2.718 leaves the box unchecked; only the full double
  // value of e checks it.
  logE_->setChecked(a.LogarithmicBase() == std::numbers::e);
  eLogBase_->setText(Q(FloatToText(a.LogarithmicBase())));
  spinEdit1_->setValue(a.DecShift());
  edit3_->setText(Q(FloatToText(a.MinDec())));
  checkBox1_->setChecked(a.MinDecFixed());
  checkBox2_->setChecked(a.RoundedLimits());
  // The fixed minimum decade and the decade shift exclude each other: MinDecFixed enables Edit3
  // and disables SpinEdit1, the same switch MinDecClicked makes. The group around them is enabled
  // only for a logarithmic axis.
  edit3_->setEnabled(a.MinDecFixed());
  groupBox1_->setEnabled(cbLogarithmic_->isChecked());
  eLogBase_->setEnabled(cbLogarithmic_->isChecked() && cbLogarithmic_->isEnabled());
  logE_->setEnabled(eLogBase_->isEnabled());
  spinEdit1_->setEnabled(!a.MinDecFixed());
  cbInverted_->setChecked(a.Inverted());
}

// Called from Refresh only, and it has to stay under fillingControls_: clearing the format box and
// setting its text both reach FormatChanged, which would otherwise overwrite the format of the
// axis.
void TFormVuzAxis::FillLabelsPage() {
  TChartAxisCore& a = *axis_;
  cbLabels_->setChecked(a.Labels());
  cbMultiline_->setChecked(a.LabelsMultiLine());
  cbRoundFirst_->setChecked(a.RoundFirstLabel());
  cbOnAxis_->setChecked(a.LabelsOnAxis());
  cbAlternate_->setChecked(a.LabelsAlternate());
  udLabelsSize_->setValue(a.LabelsSize());
  udLabelsAngle_->setValue(a.LabelsAngle());
  udSepar_->setValue(a.LabelsSeparation());
  cbLabelStyle_->setCurrentIndex(a.LabelStyle());
  cbExpo_->setChecked(a.LabelsExponent());
  labelsFontEditor_->RefreshFont(&a.LabelsFont());
  const bool dateTime = a.IsDateTimeAxis();
  const double range = a.Maximum() - a.Minimum();
  std::string current;
  if (dateTime) {
    labelAxisFormat_->setText(QStringLiteral("DateTime For&mat:"));
    // An axis without its own format shows the one picked for its present range. This is display
    // only; the axis keeps its empty format until the user edits the box.
    current = a.DateTimeFormat().empty() ? ChooseDateTimeFormat(range) : a.DateTimeFormat();
  } else {
    labelAxisFormat_->setText(QStringLiteral("Values For&mat:"));
    // The box shows number formats in the local notation and the axis stores the neutral one.
    // FormatChanged converts back with NeutralizeNumberFormat, so the two calls must stay a pair.
    current = LocalizeNumberFormat(a.AxisValuesFormat().empty() ? "#,##0.###" : a.AxisValuesFormat());
  }
  TranslateChartDialog(labelAxisFormat_);
  cbFormat_->clear();
  for (const std::string& item : AxisFormatItems(dateTime, range)) cbFormat_->addItem(Q(item));
  // The suggestions depend on the range, so the format in use may not be among them; it is then
  // added, and the user can return to it after trying others.
  if (cbFormat_->findText(Q(current), Qt::MatchExactly) < 0) cbFormat_->addItem(Q(current));
  cbFormat_->setEditText(Q(current));
}

// Positions are shown rounded: 12.6 appears as 13, and the axis keeps 12.6 until the user changes
// the box. This holds only because the fill runs under fillingControls_. Other side and Horizontal
// can be changed only for custom axes.
void TFormVuzAxis::FillOtherPages() {
  TChartAxisCore& a = *axis_;
  eTitle_->setText(Q(a.Title().Caption()));
  udTitleAngle_->setValue(a.Title().Angle());
  udTitleSize_->setValue(a.TitleSize());
  cbTitleVisible_->setChecked(a.Title().Visible());
  titleFontEditor_->RefreshFont(&a.Title().Font());
  udAxisTickLength_->setValue(a.TickLength());
  udInnerTicksLength_->setValue(a.TickInnerLength());
  cbTickOnLabels_->setChecked(a.TickOnLabelsOnly());
  cbGridCentered_->setChecked(a.GridCentered());
  udGridZ_->setValue(Rounded(a.Grid().ZPosition()));
  udAxisMinorTickLen_->setValue(a.MinorTickLength());
  udMinorCount_->setValue(a.MinorTickCount());
  udPos_->setValue(Rounded(a.PositionPercent()));
  udStart_->setValue(Rounded(a.StartPosition()));
  udEnd_->setValue(Rounded(a.EndPosition()));
  udZ_->setValue(Rounded(a.ZPosition()));
  cbPosUnits_->setCurrentIndex(a.PositionUnits());
  cbOtherSide_->setChecked(a.OtherSide());
  cbHorizAxis_->setChecked(a.Horizontal());
  cbOtherSide_->setEnabled(a.IsCustomAxis());
  cbHorizAxis_->setEnabled(a.IsCustomAxis());
}

// Switches the form to another axis from outside. Going through RunFormShow also selects the list
// row again, which ChooseAxis has no need to do because the row was just picked there.
void TFormVuzAxis::SetEditedAxis(TChartAxisCore* axis) {
  axis_ = axis;
  RunFormShow();
}

// Maps a list row to an axis and loads it: row 0 (left) gives position 2, row 3 (bottom) gives
// position 0, and row 6 or above is the position itself. The row must not be negative.
void TFormVuzAxis::ChooseAxis(int item) {
  axis_ = item < kStandardAxes ? chart_.Axis(kListToAxisList[item]) : chart_.Axis(item);
  Refresh();
}

// axis_ points to the new axis before the list is rebuilt, and the fill flag keeps the row change
// from choosing an axis in between. Selecting the last row fits an axis that was appended to the
// chart's list.
void TFormVuzAxis::AddAxis() {
  axis_ = &chart_.CustomAxes().Add();
  fillingControls_ = true;
  FillAxesList();
  lbAxes_->setCurrentRow(lbAxes_->count() - 1);
  Refresh();
}

// Deletes a custom axis: row 7 is custom axis 1. axis_ is cleared right after the deletion so that
// nothing can use the old pointer while the list is rebuilt. The row above is then chosen; after
// row 6 that is row 5, a standard axis, so a valid choice always remains.
void TFormVuzAxis::DeleteAxis() {
  const int item = lbAxes_->currentRow();
  if (item < kStandardAxes) return;
  fillingControls_ = true;
  chart_.CustomAxes().Delete(item - kStandardAxes);
  axis_ = nullptr;
  FillAxesList();
  lbAxes_->setCurrentRow(item - 1);
  ChooseAxis(item - 1);
}

// Shared by the handlers of the LinLog options. On a linear axis the new setting is only stored,
// with no rescale.
void TFormVuzAxis::RescaleWhenLogarithmic() {
  if (axis_->Logarithmic()) axis_->RescaleAndNotify();
}

void TFormVuzAxis::LogarithmicClicked(bool checked) {
  try {
    axis_->SetLogarithmic(checked);
  } catch (const AxisException& e) {
    // The axis can refuse a logarithmic scale by throwing. Both the axis and the box then go back
    // to linear before the message appears; setChecked emits no clicked, so this does not call the
    // handler again.
    axis_->SetLogarithmic(false);
    cbLogarithmic_->setChecked(false);
    EditorPrompt(this).Message(e.what());
  }
  eLogBase_->setEnabled(cbLogarithmic_->isChecked() && cbLogarithmic_->isEnabled());
  logE_->setEnabled(eLogBase_->isEnabled());
  groupBox1_->setEnabled(cbLogarithmic_->isChecked());
}

// Runs on each keystroke. Text that is not a number falls back to the present base, and a base
// LogBaseAccepted refuses is not stored, so the field may for a while show something other than
// the axis holds. LogE is disabled while checked: the way off e is to type another base.
void TFormVuzAxis::LogBaseChanged(const QString& text) {
  if (fillingControls_ || !axis_) return;
  const double base = ReadNumber(text.toStdString(), EngineNumberLocale()).value_or(axis_->LogarithmicBase());
  if (LogBaseAccepted(base)) axis_->SetLogarithmicBase(base);
  logE_->setChecked(axis_->LogarithmicBase() == std::numbers::e);
  logE_->setEnabled(!logE_->isChecked());
}

// Setting the text is what stores the base: it triggers LogBaseChanged, which parses the number
// and updates the axis.
void TFormVuzAxis::LogEClicked() {
  eLogBase_->setText(Q(FloatToText(std::numbers::e)));
  logE_->setEnabled(false);
}

void TFormVuzAxis::MinDecClicked(bool checked) {
  edit3_->setEnabled(checked);
  axis_->SetMinDecFixed(checked);
  spinEdit1_->setEnabled(!checked);
  RescaleWhenLogarithmic();
}

void TFormVuzAxis::DecShiftChanged() {
  // The text is empty while the user replaces the number; the shift is then left alone until there
  // is a digit again.
  if (fillingControls_ || !axis_ || spinEdit1_->text().isEmpty()) return;
  axis_->SetDecShift(spinEdit1_->value());
  RescaleWhenLogarithmic();
}

// Each accepted keystroke applies at once, checked against the current limits of the axis. A
// refused number stays in the field so that typing can go on, for instance when the first digits
// alone are out of range.
void TFormVuzAxis::MinDecValueEdited(const QString& text) {
  // An unreadable text ("", "-", "1e") is a number being typed: nothing changes.
  const auto value = ReadNumber(text.toStdString(), EngineNumberLocale());
  if (!value || !MinDecAccepted(*value, axis_->Minimum(), axis_->Maximum())) return;
  axis_->SetMinDec(*value);
  RescaleWhenLogarithmic();
}

void TFormVuzAxis::RoundedClicked(bool checked) {
  axis_->SetRoundedLimits(checked);
  // The order matters: the limits are computed anew under the changed rounding, the mapping is
  // then selected from them, and the repaint comes last.
  axis_->ComputeLimits();
  axis_->SelectMapping();
  chart_.Invalidate();
}

// Switching off also clears both single automatic flags, so neither limit goes on following the
// data. The page is filled again because the two boxes and the limit texts may have changed with
// it.
void TFormVuzAxis::AutomaticClicked(bool checked) {
  if (fillingScales_) return;
  axis_->SetAutomatic(checked);
  if (axis_->Automatic()) {
    axis_->ComputeLimits();
  } else {
    axis_->SetAutomaticMaximum(false);
    axis_->SetAutomaticMinimum(false);
  }
  FillScalesPage();
}

// Handles the automatic box of one limit. The limits are computed before the fill so that the
// labels show the new values and the Auto box reflects the combined state. EditAxisLimit calls it
// directly as well.
void TFormVuzAxis::AutoLimitClicked(bool minimum, bool checked) {
  if (fillingScales_) return;
  minimum ? axis_->SetAutomaticMinimum(checked) : axis_->SetAutomaticMaximum(checked);
  axis_->ComputeLimits();
  FillScalesPage();
}

// Lets the user enter a fixed minimum or maximum. Cancelling, or a value the axis refuses with an
// AxisException, leaves before the automatic flag is touched.
void TFormVuzAxis::EditAxisLimit(bool minimum) {
  auto dialog = std::make_unique<TAxisMaxMin>(this);
  dialog->setWindowTitle(Q(Text(minimum ? EngineText::Minimum : EngineText::Maximum) + " " + AxisName()));
  dialog->DateTimeMode = axis_->IsDateTimeAxis();
  dialog->LimitValue = minimum ? axis_->Minimum() : axis_->Maximum();
  TranslateChartDialog(dialog.get());
  if (RunModalDialog(*dialog) != QDialog::Accepted) return;
  try {
    minimum ? axis_->SetMinimum(dialog->LimitValue) : axis_->SetMaximum(dialog->LimitValue);
  } catch (const AxisException& e) {
    EditorPrompt(this).Message(e.what());
    return;
  }
  QCheckBox* automatic = minimum ? cbAutoMin_ : cbAutoMax_;
  // A box changed from code emits no clicked, so the handler is called by hand to switch off the
  // automatic limit and refresh the page.
  automatic->setChecked(false);
  AutoLimitClicked(minimum, false);
}

void TFormVuzAxis::EditIncrement() {
  auto dialog = std::make_unique<TAxisIncrement>(this);
  std::string caption = Text(EngineText::DesiredSIncrement);
  // Puts the axis name in place of the two characters "%s"; a translated text without the mark is
  // used as it is.
  if (const auto at = caption.find("%s"); at != std::string::npos) caption.replace(at, 2, AxisName());
  dialog->setWindowTitle(Q(caption));
  dialog->DateTimeMode = axis_->IsDateTimeAxis();
  dialog->ExactSteps = axis_->ExactDateTime();
  dialog->IncrementValue = axis_->Increment();
  dialog->StepIndex = DateTimeStepIndex(axis_->Increment());
  TranslateChartDialog(dialog.get());
  if (RunModalDialog(*dialog) != QDialog::Accepted) return;
  try {
    axis_->SetIncrement(dialog->IncrementValue);
  } catch (const AxisException& e) {
    EditorPrompt(this).Message(e.what());
    return;
  }
  // Set only after the increment was accepted, so a refused one leaves both settings as they were.
  axis_->SetExactDateTime(dialog->ExactSteps);
  FillScalesPage();
}

// Stores the text on each change, in the date-time or the number format of the axis. The kind is
// read at that moment, matching how FillLabelsPage chose what to show.
void TFormVuzAxis::FormatChanged(const QString& text) {
  if (fillingControls_ || !axis_) return;
  if (axis_->IsDateTimeAxis()) {
    axis_->SetDateTimeFormat(text.toStdString());
  } else {
    axis_->SetAxisValuesFormat(NeutralizeNumberFormat(text.toStdString()));
  }
}

void TFormVuzAxis::FormatButtonClicked() {
  const std::string format =
      TFormatEditor::EditValueFormat(this, cbFormat_->currentText().toStdString(), axis_->IsDateTimeAxis());
  // Setting the text triggers FormatChanged, which stores the format, so the axis is not written
  // here.
  cbFormat_->setEditText(Q(format));
}

// Tests a new start against the stored end, or a new end against the stored start. A refused value
// is replaced by the stored one, and the axis is not touched.
void TFormVuzAxis::PositionChanged(bool start, int value) {
  if (fillingControls_ || !axis_) return;
  QSpinBox* spin = start ? udStart_ : udEnd_;
  const bool accepted = start ? StartPositionAccepted(value, axis_->EndPosition())
                              : EndPositionAccepted(value, axis_->StartPosition());
  if (!accepted) {
    // Without the blocker, setValue would call this method again with the rounded number, and a
    // stored 33.4 could become 33.
    const QSignalBlocker block(spin);
    spin->setValue(Rounded(start ? axis_->StartPosition() : axis_->EndPosition()));
    return;
  }
  start ? axis_->SetStartPosition(value) : axis_->SetEndPosition(value);
}

// Only custom axes can change direction. The hook, when one is set, runs after the change and so
// sees the new direction.
void TFormVuzAxis::HorizontalClicked(bool checked) {
  if (!axis_->IsCustomAxis()) return;
  axis_->SetHorizontal(checked);
  if (AxisChangedHook) AxisChangedHook(*axis_);
}

// Leaves out what does not fit an editor bound to one axis: the panel with the axis list, so the
// axis cannot be switched, and the label style and depth controls. They are hidden, not deleted,
// since Refresh still fills them.
void TFormVuzAxis::HideForSingleAxis() {
  for (QWidget* control : std::initializer_list<QWidget*>{panel1_, cbLabelStyle_, label3_, udGridZ_, label6_, udZ_, labelZ_}) {
    control->hide();
  }
}

// The tab is found by its widget, so its place among the label tabs may change. A hidden tab keeps
// its controls, and FillLabelsPage goes on filling them.
void TFormVuzAxis::SetFormatTabVisible(bool visible) {
  pageLabels_->setTabVisible(pageLabels_->indexOf(tabLabFormat_), visible);
}

void ShowAxisDialog(TCustomAxisPanel& chart, TChartAxisCore& axis) {
  // Both sides are compared as AxisChart pointers; the cast matters because a base part of an
  // object may have a different address. An axis of another chart opens nothing.
  if (axis.Chart() != static_cast<AxisChart*>(&chart)) return;
  auto* form = new TFormVuzAxis(&chart, chart, &axis);
  form->setWindowFlags(Qt::Tool);
  form->resize(350, 250);
  // The axis is recognised by its address. Depth and custom axes match none of the four and get an
  // empty title.
  const char* caption = &axis == &chart.LeftAxis()     ? "Left axis edit"
                        : &axis == &chart.RightAxis()  ? "Right axis edit"
                        : &axis == &chart.TopAxis()    ? "Top axis edit"
                        : &axis == &chart.BottomAxis() ? "Bottom axis edit"
                                                       : "";
  form->setWindowTitle(QString::fromLatin1(caption));  // translated with the form
  TranslateChartDialog(form);
  // Filled as its showing fills it, without a show: a window shown, hidden and
  // shown again at once may be left unmapped by the window manager.
  form->RunFormShow();
  // Follows the fill, and relies on nothing later showing the tab again; an axis in LinLog mode
  // has no Format tab.
  form->SetFormatTabVisible(!axis.LinLog());
  form->HideForSingleAxis();
  if (const QRect screen = form->screen()->availableGeometry(); screen.isValid()) {
    // Puts the middle of the form on the middle of the free screen area: on 1920 by 1080 a form of
    // 350 by 250 goes to (959 - 174, 539 - 124) = (785, 415).
    form->move(screen.center() - form->rect().center());
  }
  RunModalDialog(*form);
  // The form was created with new and is needed until the modal run returns; deleteLater frees it
  // from the event loop, after events still pending for it.
  form->deleteLater();
}

}  // namespace tarv::chart

/*
 * Builds two Qt forms that edit a chart's legend and its symbol in place. The constructors lay out
 * the controls and connect them to setters, BindLegend and BindSymbol supply the object, and
 * showing a form fills its controls from that object. While code fills the controls,
 * fillingControls_ is up, so the change signals this causes are not written back. Position changes
 * take a longer path: the chart is drawn at once and the position controls are read again from the
 * legend. InstallLegendEditor puts the legend form behind the engine's hook as a modal dialog.
 */
#include "chart_editors/legend_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "chart/chart.h"
#include "chart/chart_popups.h"
#include "chart/chart_resources.h"
#include "chart_editors/core/legend_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/shape_editors.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

// The title's alignment is cast between the two enums in both directions below. If either enum
// were renumbered, this stops the build instead of letting the form show or set the wrong
// alignment.
static_assert(static_cast<int>(TextAlign::LeftJustify) == taLeftJustify &&
              static_cast<int>(TextAlign::RightJustify) == taRightJustify &&
              static_cast<int>(TextAlign::Center) == taCenter);

// ---- Symbol editor.

TSymbolEditor::TSymbolEditor(QWidget* parent) : TChartEditorForm(parent, "TSymbolEditor") {
  setWindowTitle(QStringLiteral("Legend Symbol Editor"));
  setFixedSize(302, 154);
  udColWi_ = LabelledUpDown(this, "&Width:", "SEColWi", "UDColWi", {124, 8, 45, 21}, 0, 100);
  udColWi_->setSingleStep(5);
  cbColWUnits_ = NamedCombo(this, "CBColWUnits", {124, 36, 84, 21}, {"Percent", "Pixels"});
  (new TRightLabel(QStringLiteral("Width &Units:"), this, 120, 39))->setBuddy(cbColWUnits_);
  cbSymbolPos_ = NamedCombo(this, "CBSymbolPos", {124, 64, 84, 21}, {"Left", "Right"});
  (new TRightLabel(QStringLiteral("&Position:"), this, 120, 67))->setBuddy(cbSymbolPos_);
  cbContinuous_ = NamedCheck(this, "CBContinuous", "&Continuous", {8, 94, 140, 17});
  cbVisible_ = NamedCheck(this, "CBVisible", "&Visible", {8, 114, 140, 17});
  cbSquared_ = NamedCheck(this, "CBSquared", "&Squared", {8, 134, 140, 17});
  cbSymPen_ = NamedCheck(this, "CBSymPen", "&Default border", {152, 94, 148, 17});
  bSymPen_ = Placed(new TButtonPen(this), "BSymPen", {214, 8, 84, 25});
  bSymPen_->setText(QStringLiteral("&Border..."));
  bSymGradient_ = Placed(new TButtonGradient(this), "BSymGradient", {214, 40, 84, 25});
  bSymGradient_->setText(QStringLiteral("&Gradient..."));
  // The flag reaches the gradient editor when the button opens it. End and Swap are then hidden,
  // so this form offers no end colour for the symbol.
  bSymGradient_->NoEnd = true;

  // QSpinBox sends valueChanged for setValue as well as for typing, so this handler also checks
  // fillingControls_. The combos and check boxes below use activated and clicked, which Qt does
  // not send for setCurrentIndex or setChecked; a test for a bound symbol is enough there.
  connect(udColWi_, &QSpinBox::valueChanged, this, [this](int v) {
    if (symbol_ && !fillingControls_) symbol_->SetWidth(v);
  });
  connect(cbColWUnits_, &QComboBox::activated, this, [this](int i) {
    if (symbol_) symbol_->SetWidthUnits(i == 1 ? lcsPixels : lcsPercent);
  });
  connect(cbSymbolPos_, &QComboBox::activated, this, [this](int i) {
    if (symbol_) symbol_->SetPosition(i == 1 ? spRight : spLeft);
  });
  connect(cbContinuous_, &QCheckBox::clicked, this, [this](bool on) {
    if (symbol_) symbol_->SetContinuous(on);
  });
  connect(cbVisible_, &QCheckBox::clicked, this, [this](bool on) {
    if (symbol_) symbol_->SetVisible(on);
  });
  // The width field follows the box at once, and does so even when no symbol is bound.
  connect(cbSquared_, &QCheckBox::clicked, this, [this](bool on) {
    if (symbol_) symbol_->SetSquared(on);
    UpdateWidthEnabled();
  });
  connect(cbSymPen_, &QCheckBox::clicked, this, [this](bool on) {
    if (symbol_) symbol_->SetDefaultPen(on);
    bSymPen_->setEnabled(!on);
  });
}

// Showing the form again reads the symbol afresh, so changes made elsewhere since the last show
// appear. Without a symbol nothing is filled or translated.
void TSymbolEditor::FormShow() {
  if (symbol_) BindSymbol(symbol_);
}

// A null symbol is accepted: the controls keep what they showed, and their handlers do nothing
// because each tests symbol_. The owning legend form calls this from its own FormShow, so the same
// editor can move from one symbol to another.
void TSymbolEditor::BindSymbol(TLegendSymbol* symbol) {
  symbol_ = symbol;
  fillingControls_ = true;
  if (symbol_) {
    udColWi_->setValue(symbol_->Width());
    cbColWUnits_->setCurrentIndex(symbol_->WidthUnits() == lcsPixels ? 1 : 0);
    cbSymbolPos_->setCurrentIndex(symbol_->Position() == spRight ? 1 : 0);
    cbContinuous_->setChecked(symbol_->Continuous());
    cbSquared_->setChecked(symbol_->Squared());
    cbVisible_->setChecked(symbol_->Visible());
    cbSymPen_->setChecked(symbol_->DefaultPen());
    bSymPen_->LinkPen(&symbol_->Pen());
    bSymPen_->setEnabled(!symbol_->DefaultPen());
    bSymGradient_->LinkGradient(&symbol_->Gradient());
    UpdateWidthEnabled();
  }
  fillingControls_ = false;
  TranslateChartDialog(this);
  // A translated caption ("Градиент...") longer than the button: the buttons grow to
  // the right and the page with them.
  int right = width();
  // QRect::right() is left + width - 1. The border button at 214, 84 wide, ends at 297, and 5 more
  // gives 302, the form's own width, so nothing changes. A caption that needs 110 makes it end at
  // 323, and the form becomes 328 wide. Buttons are never made narrower, so a second bind keeps
  // the size reached.
  for (TVuzButton* b : {static_cast<TVuzButton*>(bSymPen_), static_cast<TVuzButton*>(bSymGradient_)}) {
    b->resize(std::max(b->width(), b->WidthForCaption()), b->height());
    right = std::max(right, b->geometry().right() + 5);
  }
  if (right > width()) setFixedSize(right, height());
}

// The check box is read, not the symbol, so this works both after a click and after BindSymbol has
// set the box. In BindSymbol it must come after the line that fills cbSquared_.
void TSymbolEditor::UpdateWidthEnabled() {
  const bool on = !cbSquared_->isChecked();
  udColWi_->setEnabled(on);
}

// ---- Legend editor.

TFormVuzLegend::TFormVuzLegend(QWidget* parent) : TChartEditorForm(parent, "TFormVuzLegend") {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(374, 224);
  move(406, 279);
  // The tab widget takes the form's rect(), so the fixed size has to be set before this line.
  pageControl1_ = Placed(new QTabWidget(this), "PageControl1", rect());

  QWidget* style = AddNamedPage(*pageControl1_, "TabStyle", "Style");
  cbShow_ = NamedCheck(style, "CBShow", "&Visible", {8, 8, 170, 17});
  cbInverted_ = NamedCheck(style, "CBInverted", "&Inverted", {8, 30, 170, 17});
  cbFontColor_ = NamedCheck(style, "CBFontColor", "&Font Series Color", {8, 52, 178, 17});
  cbCheckBoxes_ = NamedCombo(style, "CBCheckBoxes", {8, 80, 150, 21},
                              {"No check boxes", "Check boxes", "Radio buttons"});
  bDivLines_ = Placed(new TButtonPen(style), "BDivLines", {8, 112, 176, 25});
  bDivLines_->setText(QStringLiteral("&Dividing Lines..."));
  // The row number is cast straight to TLegendStyle, and the text style combo below does the same
  // with TLegendTextStyle. The items must stay in the order of the enum values, and a new style
  // needs its row at the matching place.
  cbLegendStyle_ = NamedCombo(style, "CBLegendStyle", {196, 24, 160, 21},
                               {"Automatic", "Series Names", "Series Values", "Last Values"});
  LabelAbove(cbLegendStyle_, "Legend &Style:");
  cbLegStyle_ = NamedCombo(style, "CBLegStyle", {196, 68, 160, 21},
                            {"Plain", "Left Value", "Right Value", "Left Percent", "Right Percent",
                             "X Value", "Value", "Percent", "X and Value", "X and Percent"});
  cbLegStyle_->setMaxVisibleItems(11);
  LabelAbove(cbLegStyle_, "Text St&yle:");
  udVertSpacing_ =
      MakeUpDown(style, "EVertSpacing", "UDVertSpacing", {196, 112, 45, 21}, 15, -10, 100);
  LabelAbove(udVertSpacing_, "V&ert. Spacing:");

  QWidget* position = AddNamedPage(*pageControl1_, "TabPosition", "Position");
  rgPosition_ = new TRadioGroup(QStringLiteral("Position"), position);
  Placed(rgPosition_, "RGPosition", {8, 6, 96, 120});
  // The button's index is cast to TLegendAlignment on a click and set from Alignment() on a fill,
  // so this order has to match that enum.
  for (const char* item : {"&Left", "&Right", "&Top", "&Bottom"})
    rgPosition_->AddItem(QString::fromUtf8(item));
  cbResizeChart_ = NamedCheck(position, "CBResizeChart", "Resi&ze Chart", {116, 8, 240, 17});
  udMargin_ = LabelledUpDown(position, "&Margin:", "SEMargin", "UDMargin", {290, 32, 50, 21}, -1000, 1000);
  udTopPos_ = LabelledUpDown(position, "&Position Offset %:", "SETopPos", "UDTopPos", {290, 60, 50, 21}, -100, 100);
  cbCustPos_ = NamedCheck(position, "CBCustPos", "&Custom:", {116, 96, 120, 17});
  cbPosPercent_ = NamedCheck(position, "CBPosPercent", "Percent", {240, 96, 120, 17});
  // One range serves both units: the same two fields hold pixels or percent, depending on
  // PositionUnits.
  udLeft_ = LabelledUpDown(position, "L&eft:", "ECustLeft", "UDLeft", {170, 124, 50, 21}, -100, 1000);
  udLeft_->setSingleStep(5);
  udTop_ = LabelledUpDown(position, "T&op:", "ECustTop", "UDTop", {290, 124, 50, 21}, -100, 1000);
  udTop_->setSingleStep(5);

  tabSymbols_ = AddNamedPage(*pageControl1_, "TabSymbols", "Symbols");
  QWidget* title = AddNamedPage(*pageControl1_, "TabTitle", "Title");
  pageControl2_ = Placed(new QTabWidget(title), "PageControl2", {0, 0, 366, 196});
  QWidget* options = AddNamedPage(*pageControl2_, "TabOptions", "Options");
  memoText_ = Placed(new QPlainTextEdit(options), "MemoText", {8, 24, 200, 130});
  LabelAbove(memoText_, "&Text:");
  cbTextAlign_ = NamedCombo(options, "CBTextAlign", {220, 24, 130, 21}, {"Left", "Center", "Right"});
  LabelAbove(cbTextAlign_, "Text &alignment:");
  cbTitleVisible_ = NamedCheck(options, "CBTitleVisible", "&Visible", {220, 58, 130, 17});
  pageControl1_->setCurrentIndex(0);

  // One symbol editor for the life of the form, rebound at every show: making one
  // per show stacked them in the tab.
  symbolEditor_ = new TSymbolEditor(tabSymbols_);
  EmbedEditorForm(*symbolEditor_, *tabSymbols_, nullptr);

  connect(cbShow_, &QCheckBox::clicked, this, [this](bool on) {
    if (legend_) legend_->SetVisible(on);
  });
  connect(cbInverted_, &QCheckBox::clicked, this, [this](bool on) {
    if (legend_) legend_->SetInverted(on);
  });
  connect(cbFontColor_, &QCheckBox::clicked, this, [this](bool on) {
    if (legend_) legend_->SetFontSeriesColor(on);
  });
  connect(cbLegendStyle_, &QComboBox::activated, this, [this](int i) {
    if (legend_ && i >= 0) legend_->SetLegendStyle(static_cast<TLegendStyle>(i));
  });
  connect(cbLegStyle_, &QComboBox::activated, this, [this](int i) {
    if (legend_ && i >= 0) legend_->SetTextStyle(static_cast<TLegendTextStyle>(i));
  });
  // Idle() is false until the first FormShow has finished, because fillingControls_ starts as
  // true. A value set while the form is being built therefore never reaches the legend.
  connect(udVertSpacing_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Idle()) legend_->SetVertSpacing(v);
  });
  // One row stands for two legend settings, whether there are boxes and which kind. Both are
  // written on each choice, so no style from an earlier choice is left behind.
  connect(cbCheckBoxes_, &QComboBox::activated, this, [this](int i) {
    if (!legend_) return;
    const CheckBoxChoice choice = CheckBoxChoiceFor(i);
    legend_->SetCheckBoxes(choice.checkBoxes);
    legend_->SetCheckBoxesStyle(choice.radio ? cbsRadio : cbsCheck);
  });
  for (int i = 0; i < rgPosition_->Items().size(); ++i) {
    connect(rgPosition_->Items()[i], &QRadioButton::clicked, this, [this, i] {
      if (!legend_) return;
      legend_->SetAlignment(static_cast<TLegendAlignment>(i));
      // The margin edit now means the other margin; the chart may place the legend
      // itself on this side.
      FollowDrawnLegend();
    });
  }
  connect(cbResizeChart_, &QCheckBox::clicked, this, [this](bool on) {
    if (!legend_) return;
    legend_->SetResizeChart(on);
    FollowDrawnLegend();
  });
  // One field edits two properties. With a vertical layout the number is the horizontal margin,
  // otherwise the vertical one. FormShow and FollowDrawnLegend choose by the same test; if the
  // three disagreed, an edit would overwrite a margin the user was not shown.
  connect(udMargin_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!Idle()) return;
    if (legend_->IsVerticalLayout())
      legend_->SetHorizMargin(v);
    else
      legend_->SetVertMargin(v);
  });
  connect(udTopPos_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Idle()) legend_->SetTopPos(v);
  });
  connect(cbCustPos_, &QCheckBox::clicked, this, [this](bool on) { CustomPositionClicked(on); });
  // The number goes to the property of the current unit: 20 means SetLeft(20) in pixels and
  // SetLeftPercent(20) in percent. With no custom position the edit is dropped. The Top field
  // works the same way.
  connect(udLeft_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!Idle() || !legend_->CustomPosition()) return;
    if (legend_->PositionUnits() == muPixels)
      legend_->SetLeft(v);
    else
      legend_->SetLeftPercent(v);
  });
  connect(udTop_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!Idle() || !legend_->CustomPosition()) return;
    if (legend_->PositionUnits() == muPixels)
      legend_->SetTop(v);
    else
      legend_->SetTopPercent(v);
  });
  connect(cbPosPercent_, &QCheckBox::clicked, this, [this](bool on) { PercentClicked(on); });
  // QPlainTextEdit reports textChanged for text set by code too, so Idle() keeps FormShow from
  // writing the title back while it loads the memo.
  connect(memoText_, &QPlainTextEdit::textChanged, this, [this] {
    if (!Idle()) return;
    legend_->Title().SetText(MemoLines(*memoText_));
  });
  // The row is mapped by AlignmentForItem, not cast like the style combos; FormShow uses
  // AlignmentItemFor for the way back.
  connect(cbTextAlign_, &QComboBox::activated, this, [this](int i) {
    if (legend_)
      legend_->Title().SetTextAlignment(static_cast<TAlignment>(AlignmentForItem(i)));
  });
  connect(cbTitleVisible_, &QCheckBox::clicked, this, [this](bool on) {
    if (legend_) legend_->Title().SetVisible(on);
  });
}

TFormVuzLegend* TFormVuzLegend::CreateForLegend(QWidget* owner, TCustomChartLegend* legend) {
  auto* form = new TFormVuzLegend(owner);
  form->BindLegend(legend);
  return form;
}

// The shape pages are inserted once, at the first legend that is not null. A later bind changes
// just the pointer, and FormShow then hands the new legend and its title to the existing pages.
// Controls are not filled here, so a form already on screen keeps its old values until it is shown
// again.
void TFormVuzLegend::BindLegend(TCustomChartLegend* legend) {
  legend_ = legend;
  if (!legend_ || legendShapeEditor_) return;
  legendShapeEditor_ = InsertShapeEditorPages(*pageControl1_, legend_);
  titleShapeEditor_ = InsertShapeEditorPages(*pageControl2_, &legend_->Title());
}

// Since legend_ is set in BindLegend alone, a legend here means that both shape editors exist, and
// they can be used without a test. The flag is lowered even without a legend; Idle() still stays
// false then.
void TFormVuzLegend::FormShow() {
  fillingControls_ = true;
  if (legend_) {
    TCustomChartLegend& l = *legend_;
    udTopPos_->setValue(l.TopPos());
    cbCustPos_->setChecked(l.CustomPosition());
    cbPosPercent_->setChecked(l.PositionUnits() == muPercent);
    // The nested guard puts fillingControls_ back to true, its value on entry, so the fields
    // filled after this call are still covered.
    FillCustomPosition();
    cbFontColor_->setChecked(l.FontSeriesColor());
    cbResizeChart_->setChecked(l.ResizeChart());
    cbLegendStyle_->setCurrentIndex(l.LegendStyle());
    cbLegStyle_->setCurrentIndex(l.TextStyle());
    cbShow_->setChecked(l.Visible());
    cbInverted_->setChecked(l.Inverted());
    cbCheckBoxes_->setCurrentIndex(CheckBoxItemFor(l.CheckBoxes(), l.CheckBoxesStyle() == cbsRadio));
    rgPosition_->SetItemIndex(l.Alignment());
    udVertSpacing_->setValue(l.VertSpacing());
    bDivLines_->LinkPen(&l.DividingLines());
    udMargin_->setValue(l.IsVerticalLayout() ? l.HorizMargin() : l.VertMargin());
    UpdatePositionControls();
    symbolEditor_->BindSymbol(&l.Symbol());
    SetMemoLines(*memoText_, l.Title().Text());
    cbTextAlign_->setCurrentIndex(
        AlignmentItemFor(static_cast<TextAlign>(l.Title().TextAlignment())));
    cbTitleVisible_->setChecked(l.Title().Visible());
    legendShapeEditor_->RefreshShape(&l);
    titleShapeEditor_->RefreshShape(&l.Title());
  }
  fillingControls_ = false;
  TranslateChartDialog(this);
}

void TFormVuzLegend::FillCustomPosition() {
  const Restore<bool> filling(fillingControls_, true);
  const LegendPlace place = LegendCustomPlace(legend_->PositionUnits(), legend_->Left(),
                                              legend_->Top(), legend_->LeftPercent(),
                                              legend_->TopPercent());
  udLeft_->setValue(place.left);
  udTop_->setValue(place.top);
}

// Uses legend_ without a test, so callers must have one. The two groups of controls are enabled
// separately: one holds the custom place and its unit, the other the margin, the offset and chart
// resizing.
void TFormVuzLegend::UpdatePositionControls() {
  const Restore<bool> filling(fillingControls_, true);
  FillCustomPosition();
  const LegendPositionEnabling on = LegendPositionControls(legend_->CustomPosition());
  EnableControlList(on.custom, {udLeft_, udTop_, cbPosPercent_});
  EnableControlList(on.marginAndOffset, {cbResizeChart_, udMargin_, udTopPos_});
}

// The flag is read back after it is set, and what follows goes by the legend's answer. Taking a
// custom position also turns chart resizing off, in the legend and in its box; clearing it again
// does not turn resizing back on.
void TFormVuzLegend::CustomPositionClicked(bool on) {
  if (!legend_) return;
  legend_->SetCustomPosition(on);
  if (legend_->CustomPosition()) {
    legend_->SetResizeChart(false);
    cbResizeChart_->setChecked(false);
  }
  FollowDrawnLegend();
}

// Only the unit is set here. The numbers in Left and Top change because FollowDrawnLegend fills
// them again for the new unit.
void TFormVuzLegend::PercentClicked(bool on) {
  if (!legend_) return;
  legend_->SetPositionUnits(on ? muPercent : muPixels);
  FollowDrawnLegend();
}

// Must run after the legend has been changed, since it ends by replacing what the position
// controls show.
void TFormVuzLegend::FollowDrawnLegend() {
  if (!legend_) return;
  // A chart may move its legend as it draws (the graph view keeps a legend on the
  // right beside its plot, a custom place it drops on any other side): the
  // controls show the legend as drawn, so that what they say is what an edit acts on.
  for (QWidget* w : QApplication::allWidgets()) {
    // The form holds no pointer to its chart, so the chart is found among the application's
    // widgets by the address of its legend. If none matches, nothing is drawn and the controls are
    // filled from the legend as it stands.
    auto* chart = dynamic_cast<TCustomChart*>(w);
    if (!chart || &chart->Legend() != legend_) continue;
    // Drawn now (a repaint waits while the window is not yet exposed), then shown
    // from the drawing.
    chart->Invalidate();
    (void)chart->grab();
    // grab() paints into a pixmap, not onto the screen, so the visible widget still needs its own
    // repaint.
    chart->update();
  }
  // Raised after the drawing and before the first setValue. Without it, filling the margin after a
  // change of side would fire valueChanged and write the number back to the legend.
  const Restore<bool> filling(fillingControls_, true);
  const TCustomChartLegend& l = *legend_;
  rgPosition_->SetItemIndex(l.Alignment());
  cbCustPos_->setChecked(l.CustomPosition());
  cbPosPercent_->setChecked(l.PositionUnits() == muPercent);
  cbResizeChart_->setChecked(l.ResizeChart());
  udMargin_->setValue(l.IsVerticalLayout() ? l.HorizMargin() : l.VertMargin());
  udTopPos_->setValue(l.TopPos());
  UpdatePositionControls();
}

// A panel that is not a TCustomChart is ignored. The form is a child of the chart, but the
// unique_ptr deletes it as soon as the dialog closes. The dialog's result is not used, because the
// edits are already in the legend.
void InstallLegendEditor() {
  ChartEditors().ShowLegendEditor = [](TCustomAxisPanel& panel, const std::string& caption) {
    auto* chart = dynamic_cast<TCustomChart*>(&panel);
    if (!chart) return;
    std::unique_ptr<TFormVuzLegend> form(TFormVuzLegend::CreateForLegend(chart, &chart->Legend()));
    form->setWindowTitle(QString::fromStdString(caption));
    RunModalDialog(*form);
  };
}

}  // namespace tarv::chart

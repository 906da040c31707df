/*
 * Builds the forms for a chart's panel, its four titles and its walls, and wires their controls
 * straight to the edited object. Constructors create the controls and connect handlers; FormShow
 * then copies the object's present values into them. The title and wall forms can switch to
 * another object while open, by changing their pointer and running FillControls again. Because Qt
 * spin boxes, text edits and tab bars also signal when code sets them, filling runs under flags or
 * the Showing() test, so that a value being displayed is not written back. The gradient, shadow,
 * shape, pen and brush parts are handed to other editors.
 */
#include "chart_editors/page_editors.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include "chart/chart_resources.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/core/legend_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/shape_editors.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

// Pages of the chart editor fill the page they are put on.
void FillParent(QWidget& form) {
  // Replaces the size the constructor has just set; a form without a parent keeps that size.
  if (QWidget* parent = form.parentWidget()) form.setGeometry(parent->rect());
}

}  // namespace

// ---- Panel editor.

TFormVuzPanel::TFormVuzPanel(QWidget* owner, TCustomVuzPanelExtended* panel)
    : TChartEditorForm(owner, "TFormVuzPanel"), panel_(panel) {
  setWindowTitle(QStringLiteral("Panel Editor"));
  resize(351, 199);
  FillParent(*this);
  pageControl1_ = Placed(new QTabWidget(this), "PageControl1", {0, 0, 351, 199});
  QWidget* back = AddNamedPage(*pageControl1_, "TabBack", "Background");
  bPanelColor_ = Placed(new TButtonColor(back), "BPanelColor", {8, 8, 96, 25});
  bPanelColor_->setText(QStringLiteral("&Color..."));
  cbColorDef_ = NamedCheck(back, "CBColorDef", "&Default", {8, 40, 114, 17});
  auto* imageBox = new QGroupBox(QStringLiteral("Back Image:"), back);
  Placed(imageBox, "GBImage", {124, 4, 222, 164});
  rgBitmap_ = new TRadioGroup(QStringLiteral("St&yle"), imageBox);
  Placed(rgBitmap_, "RGBitmap", {6, 18, 112, 110});
  // The item order matters, because an item's index is cast directly to TVuzBackImageMode, and
  // FormShow uses the mode as the index.
  for (const char* item : {"Stretch", "Tile", "Center", "C&ustom"})
    rgBitmap_->AddItem(QString::fromUtf8(item));
  bBrowseImage_ =
      Placed(new QPushButton(QStringLiteral("B&rowse..."), imageBox), "BBrowseImage", {122, 20, 96, 25});
  cbImageInside_ = NamedCheck(imageBox, "CBImageInside", "I&nside", {122, 52, 98, 17});
  cbTransp_ = NamedCheck(imageBox, "CBTransp", "&Transparent", {122, 74, 98, 17});
  udLeft_ = LabelledUpDown(imageBox, "&Left:", "ELeft", "UDLeft", {56, 134, 36, 21}, 0, 100);
  udTop_ = LabelledUpDown(imageBox, "T&op:", "ETop", "UDTop", {164, 134, 36, 21}, 0, 100);

  QWidget* borders = AddNamedPage(*pageControl1_, "TabBorders", "Borders");
  // The ranges limit what can be shown: a spin box clamps values set by code, so a bevel width of
  // 0 would appear as 1 in the next box. The handlers' Showing() test guards against such a
  // clamped value being stored.
  udPanelBor_ = LabelledUpDown(borders, "&Separation:", "SEPanelBor", "UDPanelBor",
                               {120, 8, 45, 21}, 0, 100);
  udPanelWi_ =
      LabelledUpDown(borders, "Widt&h:", "SEPanelWi", "UDPanelWi", {120, 36, 45, 21}, 1, 100);
  udRound_ =
      LabelledUpDown(borders, "&Round border:", "ERound", "UDRound", {120, 64, 55, 21}, 0, 10000);
  // None, Lowered and Raised are written as TBevelCut values 0, 1 and 2, here and in the outer
  // list, so the items must stay in the enum's order.
  cbInner_ = NamedCombo(borders, "CBInner", {120, 96, 90, 21}, {"None", "Lowered", "Raised"});
  (new TRightLabel(QStringLiteral("Bevel &inner:"), borders, 116, 99))->setBuddy(cbInner_);
  cbOuter_ = NamedCombo(borders, "CBOuter", {120, 124, 90, 21}, {"None", "Lowered", "Raised"});
  (new TRightLabel(QStringLiteral("Bevel &outer:"), borders, 116, 127))->setBuddy(cbOuter_);
  bBorder_ = Placed(new TButtonPen(borders), "BBorder", {230, 8, 100, 25});
  bBorder_->setText(QStringLiteral("&Border..."));

  QWidget* gradient = AddNamedPage(*pageControl1_, "TabGradient", "Gradient");
  QWidget* shadow = AddNamedPage(*pageControl1_, "TabShadow", "Shadow");
  // The gradient and the shadow are handed over once, here, which works because panel_ never
  // changes after construction.
  panelGradientEditor_ =
      TVuzGradientEditor::CreateEmbedded(gradient, panel_ ? &panel_->Gradient() : nullptr);
  EmbedEditorForm(*panelGradientEditor_, *gradient, nullptr);
  shadowEditor_ = EmbedShadowEditor(*shadow);
  if (panel_) shadowEditor_->RefreshShadow(&panel_->Shadow());
  pageControl1_->setCurrentIndex(0);

  // The button asks for the colour through this callback, so a change made elsewhere appears after
  // an update() of the button.
  bPanelColor_->OnGetColor = [this] { return panel_ ? panel_->Color() : clBtnFace; };
  bPanelColor_->OnClick = [this] {
    if (!panel_) return;
    panel_->SetColor(bPanelColor_->OwnColor());
    panel_->update();
    UpdateDefaultColorBox();
  };
  // Ticking the box writes clBtnFace. Going back to another colour is done with the colour button,
  // since UpdateDefaultColorBox disables the box while the default is in use.
  connect(cbColorDef_, &QCheckBox::clicked, this, [this] {
    if (!panel_ || settingColorBox_) return;
    panel_->SetColor(clBtnFace);
    UpdateDefaultColorBox();
    bPanelColor_->update();
  });
  for (int i = 0; i < rgBitmap_->Items().size(); ++i) {
    // The index is captured by value, so each button keeps its own mode: a click on "Tile", item
    // 1, stores mode value 1. The refresh afterwards is needed because the mode decides whether
    // Left and Top can be edited.
    connect(rgBitmap_->Items()[i], &QRadioButton::clicked, this, [this, i] {
      if (!panel_) return;
      panel_->SetBackImageMode(static_cast<TVuzBackImageMode>(i));
      UpdateBackImageControls();
    });
  }
  // One button serves both states of the image, so its caption and the dependent controls are
  // refreshed after the toggle, whatever the user did in it.
  connect(bBrowseImage_, &QPushButton::clicked, this, [this] {
    if (!panel_) return;
    ToggleBackImage(this, panel_->BackImage());
    UpdateBackImageControls();
  });
  connect(cbImageInside_, &QCheckBox::clicked, this, [this](bool on) {
    if (panel_) panel_->SetBackImageInside(on);
  });
  connect(cbTransp_, &QCheckBox::clicked, this, [this](bool on) {
    if (panel_ && cbTransp_->isEnabled()) panel_->SetBackImageTransp(on);
  });
  // valueChanged also fires when FormShow sets the box, hence Showing() here and in the spin box
  // handlers below. It also covers a null panel_.
  connect(udLeft_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) panel_->BackImage().SetLeft(v);
  });
  connect(udTop_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) panel_->BackImage().SetTop(v);
  });
  connect(udPanelBor_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing() && panel_->BorderWidth() != v) panel_->SetBorderWidth(v);
  });
  connect(udPanelWi_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing() && panel_->BevelWidth() != v) panel_->SetBevelWidth(v);
  });
  connect(udRound_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) panel_->SetBorderRound(v);
  });
  // activated comes from a user's choice and not from setCurrentIndex, so FormShow can fill the
  // list without a guard. Choosing the present bevel again writes nothing.
  connect(cbInner_, &QComboBox::activated, this, [this](int i) {
    if (panel_ && i >= 0 && panel_->BevelInner() != i)
      panel_->SetBevelInner(static_cast<TBevelCut>(i));
  });
  connect(cbOuter_, &QComboBox::activated, this, [this](int i) {
    if (panel_ && i >= 0 && panel_->BevelOuter() != i)
      panel_->SetBevelOuter(static_cast<TBevelCut>(i));
  });
}

// Loads the panel's values into the controls. The two Update methods come after the plain values
// because they derive enabled states and captions from the panel itself. Without a panel the
// controls keep their initial state, and just the page reset and translation run.
void TFormVuzPanel::FormShow() {
  if (panel_) {
    cbInner_->setCurrentIndex(panel_->BevelInner());
    cbOuter_->setCurrentIndex(panel_->BevelOuter());
    bBorder_->LinkPen(&panel_->Border());
    udRound_->setValue(panel_->BorderRound());
    udPanelWi_->setValue(panel_->BevelWidth());
    udPanelBor_->setValue(panel_->BorderWidth());
    rgBitmap_->SetItemIndex(panel_->BackImageMode());
    cbImageInside_->setChecked(panel_->BackImageInside());
    udLeft_->setValue(panel_->BackImage().Left());
    udTop_->setValue(panel_->BackImage().Top());
    UpdateBackImageControls();
    UpdateDefaultColorBox();
    bPanelColor_->update();
    panelGradientEditor_->show();
  }
  pageControl1_->setCurrentIndex(0);
  TranslateChartDialog(this);
}

void TFormVuzPanel::UpdateBackImageControls() {
  // The style and Inside controls have a meaning only with a picture, so they are disabled without
  // one.
  const bool picture = panel_ && panel_->HasBackImage();
  rgBitmap_->setEnabled(picture);
  cbImageInside_->setEnabled(picture);
  bBrowseImage_->setText(picture ? QStringLiteral("Clea&r") : QStringLiteral("B&rowse..."));
  // The caption has just been set to its English text, so the button has to be translated again
  // after each change.
  TranslateChartDialog(bBrowseImage_);
  // A box that was explicitly hidden is left alone. Otherwise it shows a tick only with a picture,
  // even if the panel's transparency flag is set without one.
  if (!cbTransp_->isHidden()) {
    cbTransp_->setEnabled(picture);
    cbTransp_->setChecked(picture && panel_->BackImageTransp());
  }
  // Left and Top depend on the mode alone: they are enabled in custom mode and disabled in the
  // others.
  const bool custom = panel_ && panel_->BackImageMode() == pbmCustom;
  EnableControlList(custom, {udLeft_, udTop_});
}

// Ticks and disables the box when the panel has the default colour, and clears and enables it
// otherwise. The box therefore acts as a one-way "reset" that becomes available again once another
// colour is chosen.
void TFormVuzPanel::UpdateDefaultColorBox() {
  const Restore<bool> setting(settingColorBox_, true);
  const bool isDefault = panel_ && panel_->Color() == clBtnFace;
  cbColorDef_->setChecked(isDefault);
  cbColorDef_->setEnabled(!isDefault);
}

// ---- Title editor.

TFormVuzTitle::TFormVuzTitle(QWidget* owner, TChartTitle* title, TCustomChart* chart)
    : TChartEditorForm(owner, "TFormVuzTitle"), chart_(chart), title_(title) {
  // Removes the window flags of a dialog, so the form sits inside its owner instead of opening as
  // a window of its own.
  setWindowFlags(Qt::Widget);
  resize(360, 230);
  cbTitles_ = NamedCombo(this, "CBTitles", {8, 4, 130, 21}, {"Title", "SubTitle", "SubFoot", "Foot"});
  pageControlTitle_ = Placed(new QTabWidget(this), "PageControlTitle", {0, 30, 360, 200});
  QWidget* style = AddNamedPage(*pageControlTitle_, "TabStyle", "Style");
  mText_ = Placed(new QPlainTextEdit(style), "MText", {8, 24, 200, 130});
  KeepTextsUntranslated(mText_);  // the user's own text
  LabelAbove(mText_, "&Text:");
  cbAlign_ = NamedCombo(style, "CBAlign", {220, 24, 120, 21}, {"Left", "Center", "Right"});
  LabelAbove(cbAlign_, "Alig&nment:");
  cbVisible_ = NamedCheck(style, "CBVisible", "&Visible", {220, 56, 130, 17});
  cbAdjust_ = NamedCheck(style, "CBAdjust", "&Adjust Frame", {220, 78, 136, 17});
  QWidget* position = AddNamedPage(*pageControlTitle_, "TabPosition", "Position");
  cbCustPos_ = NamedCheck(position, "CBCustPos", "&Custom:", {8, 8, 140, 17});
  // Negative values are allowed, down to -1000, and the arrows move by 5 while typed values can be
  // any whole number in the range.
  udLeft_ = LabelledUpDown(position, "L&eft:", "ECustLeft", "UDLeft", {80, 34, 55, 21}, -1000, 1000);
  udLeft_->setSingleStep(5);
  udTop_ = LabelledUpDown(position, "T&op:", "ECustTop", "UDTop", {80, 62, 55, 21}, -1000, 1000);
  udTop_->setSingleStep(5);
  // The shape pages exist only if a title was given at construction. Otherwise shapeEditor_ stays
  // null and FillControls skips it.
  if (title_) shapeEditor_ = InsertShapeEditorPages(*pageControlTitle_, title_);
  pageControlTitle_->setCurrentIndex(0);

  connect(cbTitles_, &QComboBox::activated, this, [this](int i) {
    if (!chart_) return;
    // Same order as the items of cbTitles_: item 2, "SubFoot", picks SubFoot(). FormShow makes the
    // reverse mapping, so the three places must change together.
    TChartTitle* titles[] = {&chart_->Title(), &chart_->SubTitle(), &chart_->SubFoot(),
                             &chart_->Foot()};
    if (i < 0 || i > 3) return;
    title_ = titles[i];
    FillControls();
  });
  // textChanged fires for text set by code too, so settingMemo_ blocks it while the memo is
  // filled. The comparison avoids setting the title's text again when the lines are equal.
  connect(mText_, &QPlainTextEdit::textChanged, this, [this] {
    if (!title_ || settingMemo_) return;
    std::vector<std::string> lines = MemoLines(*mText_);
    if (lines != title_->Text()) title_->SetText(std::move(lines));
  });
  // The item is converted by AlignmentForItem instead of being cast, and FillControls uses
  // AlignmentItemFor for the way back. A new item has to be handled in both.
  connect(cbAlign_, &QComboBox::activated, this, [this](int i) {
    if (title_) title_->SetAlignment(static_cast<TAlignment>(AlignmentForItem(i)));
  });
  connect(cbVisible_, &QCheckBox::clicked, this, [this](bool on) {
    if (title_) title_->SetVisible(on);
  });
  connect(cbAdjust_, &QCheckBox::clicked, this, [this](bool on) {
    if (title_) title_->SetAdjustFrame(on);
  });
  // The boxes are refilled after the switch, because the title may report another position once
  // the custom flag has changed.
  connect(cbCustPos_, &QCheckBox::clicked, this, [this](bool on) {
    if (!title_) return;
    title_->SetCustomPosition(on);
    UpdateCustomPosition();
  });
  // A position is stored only by a real edit: not while the boxes are filled, not unless the title
  // has a custom position, and not when the value is unchanged. For example, a Left of 1500 is
  // shown clamped as 1000, but the title keeps 1500.
  connect(udLeft_, &QSpinBox::valueChanged, this, [this](int v) {
    if (title_ && !fillingTitle_ && title_->CustomPosition() && title_->Left() != v)
      title_->SetLeft(v);
  });
  connect(udTop_, &QSpinBox::valueChanged, this, [this](int v) {
    if (title_ && !fillingTitle_ && title_->CustomPosition() && title_->Top() != v)
      title_->SetTop(v);
  });
}

// Selects the title's entry, fills the controls and then opens the position boxes for editing.
void TFormVuzTitle::FormShow() {
  if (title_ && chart_) {
    // Foot is the fallback: a title that matches none of the three comparisons below is shown as
    // item 3.
    int item = 3;
    if (title_ == &chart_->Title()) item = 0;
    else if (title_ == &chart_->SubTitle()) item = 1;
    else if (title_ == &chart_->SubFoot()) item = 2;
    cbTitles_->setCurrentIndex(item);
  }
  FillControls();
  // The flag starts as true, so position changes are ignored until this first fill is complete.
  fillingTitle_ = false;
  // The title's own text stays as typed.
  CallChartTranslateHook(this, {mText_});
}

void TFormVuzTitle::SetEditedTitle(TChartTitle* title) {
  // The whole show sequence runs, not just FillControls, because the title selector has to move to
  // the new title as well.
  title_ = title;
  RunFormShow();
}

// Copies the current title into the controls, and leaves them as they are when there is none. The
// check boxes and the alignment list need no guard, as their handlers listen to signals of user
// actions.
void TFormVuzTitle::FillControls() {
  if (!title_) return;
  cbAlign_->setCurrentIndex(AlignmentItemFor(static_cast<TextAlign>(title_->Alignment())));
  cbVisible_->setChecked(title_->Visible());
  cbAdjust_->setChecked(title_->AdjustFrame());
  cbCustPos_->setChecked(title_->CustomPosition());
  UpdateCustomPosition();
  {
    // The guard lasts just for this block; without it, loading the text would count as typing and
    // be compared with the title while the memo is being filled.
    const Restore<bool> setting(settingMemo_, true);
    SetMemoLines(*mText_, title_->Text());
  }
  if (shapeEditor_) shapeEditor_->RefreshShape(title_);
}

// Enables the position boxes for a custom position and shows the title's present position in
// either case, so automatic coordinates can be read but not edited.
void TFormVuzTitle::UpdateCustomPosition() {
  const bool custom = title_ && title_->CustomPosition();
  EnableControlList(custom, {udLeft_, udTop_});
  if (!title_) return;
  // Restore puts back the earlier value, not false, so during the first FormShow the flag stays
  // true until that method clears it.
  const Restore<bool> filling(fillingTitle_, true);
  udLeft_->setValue(title_->Left());
  udTop_->setValue(title_->Top());
}

// ---- Wall editor.

TFormVuzWall::TFormVuzWall(QWidget* owner, TCustomChartWall* wall, TCustomChart* chart)
    : TChartEditorForm(owner, "TFormVuzWall"), chart_(chart), wall_(wall) {
  resize(367, 234);
  FillParent(*this);
  tabSubWalls_ = Placed(new QTabBar(this), "TabSubWalls", {0, 0, 367, 26});
  for (const char* tab : {"Left", "Right", "Bottom", "Back"}) tabSubWalls_->addTab(tab);
  auto* content = Placed(new QWidget(this), "WallPage", {0, 26, 367, 170});
  bWallColor_ = Placed(new TButtonColor(content), "BWallColor", {8, 8, 112, 25});
  bWallColor_->setText(QStringLiteral("&Color..."));
  bWallPen_ = Placed(new TButtonPen(content), "BWallPen", {8, 40, 112, 25});
  bWallPen_->setText(QStringLiteral("B&order..."));
  auto* bWallBrush =
      Placed(new QPushButton(QStringLiteral("&Pattern..."), content), "BWallBrush", {8, 72, 112, 25});
  bGradient_ = Placed(new TButtonGradient(content), "BGradient", {8, 104, 112, 25});
  bGradient_->setText(QStringLiteral("&Gradient..."));
  udWallSize_ =
      LabelledUpDown(content, "Siz&e:", "SEWallSize", "UDWallSize", {230, 8, 45, 21}, 0, 100);
  udTransp_ =
      LabelledUpDown(content, "T&ransparency:", "Edit1", "UDTransp", {230, 36, 45, 21}, 0, 100);
  cbTransp_ = NamedCheck(content, "CBTransp", "&Transparent", {130, 66, 230, 17});
  cbDark3D_ = NamedCheck(content, "CBDark3D", "&Dark 3D", {130, 88, 230, 17});
  cbVisible_ = NamedCheck(content, "CBVisible", "V&isible", {130, 110, 230, 17});
  cbAutoHide_ = NamedCheck(content, "CBAutoHide", "&Auto Hide", {130, 132, 230, 17});
  auto* panel = Placed(new QWidget(this), "Panel1", {0, 196, 367, 38});
  cbView3dWalls_ = NamedCheck(panel, "CBView3dWalls", "&Visible Walls", {8, 10, 180, 17});
  udAllSize_ = LabelledUpDown(panel, "Size:", "EAllSize", "UDAllSize", {290, 8, 45, 21}, 0, 100);

  // Connected after the tabs were added, because the first addTab makes tab 0 current and emits
  // this signal. Here that would switch to the left wall before the controls exist. The filling_
  // test does the same job when FormShow selects a tab.
  connect(tabSubWalls_, &QTabBar::currentChanged, this, [this](int i) {
    if (!chart_ || filling_ || i < 0) return;
    TChartWalls& walls = chart_->Walls();
    // Same order as the tabs, so tab 2 edits the bottom wall. FormShow maps walls back to these
    // indexes.
    TCustomChartWall* all[] = {&walls.Left(), &walls.Right(), &walls.Bottom(), &walls.Back()};
    wall_ = all[i];
    FillControls();
  });
  connect(cbView3dWalls_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->SetView3DWalls(on);
  });
  connect(bWallBrush, &QPushButton::clicked, this, [this] {
    if (wall_) EditChartBrush(this, wall_->Brush());
  });
  bWallColor_->OnGetColor = [this] { return wall_ ? wall_->Color() : clBlack; };
  bWallColor_->OnClick = [this] {
    if (wall_) wall_->SetColor(bWallColor_->OwnColor());
  };
  connect(udWallSize_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!Showing() || filling_) return;
    wall_->SetSize(v);
    // Dark 3D applies to a wall with thickness: at size 0 the box is disabled, at 1 or more
    // enabled. FillControls applies the same rule, since this handler is skipped while filling.
    cbDark3D_->setEnabled(v > 0);
  });
  connect(udTransp_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing() && !filling_) wall_->SetTransparency(v);
  });
  connect(cbTransp_, &QCheckBox::clicked, this, [this](bool on) {
    if (wall_) wall_->SetTransparent(on);
  });
  connect(cbDark3D_, &QCheckBox::clicked, this, [this](bool on) {
    if (wall_) wall_->SetDark3D(on);
  });
  connect(cbVisible_, &QCheckBox::clicked, this, [this](bool on) {
    if (wall_) wall_->SetVisible(on);
  });
  connect(cbAutoHide_, &QCheckBox::clicked, this, [this](bool on) {
    if (wall_) wall_->SetAutoHide(on);
  });
  // Runs after the gradient button's own action and does nothing if the gradient is not visible.
  bGradient_->OnClick = [this] {
    if (!wall_ || !wall_->Gradient().Visible()) return;
    // A visible gradient needs an opaque wall to show.
    wall_->SetTransparent(false);
    // setChecked emits no clicked signal, so the box alone would not change the wall; the call
    // above does that.
    cbTransp_->setChecked(false);
  };
  connect(udAllSize_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!Showing() || fillingAllSize_ || !chart_) return;
    // The controls are refilled because the edited wall's size may have changed with the rest.
    // Entering 5 calls SetAllSizes(5), then FillControls shows the wall's size in both size boxes,
    // with the flags stopping their handlers from writing again.
    chart_->Walls().SetAllSizes(v);
    FillControls();
  });
}

void TFormVuzWall::FormShow() {
  if (wall_ && chart_) {
    TChartWalls& walls = chart_->Walls();
    // Back, tab 3, is the fallback for a wall that is not the left, right or bottom one.
    int tab = 3;
    if (wall_ == &walls.Left()) tab = 0;
    else if (wall_ == &walls.Right()) tab = 1;
    else if (wall_ == &walls.Bottom()) tab = 2;
    // Selecting the tab would otherwise run the tab handler and fill the controls an extra time.
    // The guard ends with this block, before FillControls sets its own.
    const Restore<bool> filling(filling_, true);
    tabSubWalls_->setCurrentIndex(tab);
  }
  FillControls();
  TranslateChartDialog(this);
}

// Shows the current wall in the controls, with filling_ set so that the size, transparency and tab
// handlers ignore the changes. Without a wall nothing is touched.
void TFormVuzWall::FillControls() {
  if (!wall_) return;
  const Restore<bool> filling(filling_, true);
  if (chart_) cbView3dWalls_->setChecked(chart_->View3DWalls());
  udWallSize_->setValue(wall_->Size());
  udTransp_->setValue(wall_->Transparency());
  cbTransp_->setChecked(wall_->Transparent());
  cbDark3D_->setChecked(wall_->Dark3D());
  cbVisible_->setChecked(wall_->Visible());
  cbAutoHide_->setChecked(wall_->AutoHide());
  cbDark3D_->setEnabled(wall_->Size() > 0);
  {
    // The box for all walls shows the size of the edited wall. Its handler tests this separate
    // flag, without which showing one wall's size would give that size to the others.
    const Restore<bool> all(fillingAllSize_, true);
    udAllSize_->setValue(wall_->Size());
  }
  // The pen and gradient buttons hold on to one object, so they must be linked again whenever
  // wall_ changes, or they would go on editing the previous wall.
  bWallPen_->LinkPen(&wall_->Pen());
  bGradient_->LinkGradient(&wall_->Gradient());
  // Auto Hide is offered for every wall but the bottom one; without a chart the wall cannot be
  // identified and the box stays visible.
  cbAutoHide_->setVisible(!chart_ || wall_ != &chart_->Walls().Bottom());
  bWallColor_->update();
}

}  // namespace tarv::chart

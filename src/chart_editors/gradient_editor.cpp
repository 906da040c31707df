/*
 * Lets the user edit a chart gradient in a tabbed dialog, and offers a button that shows a
 * gradient and opens that dialog. Edits go straight into the caller's gradient, while a copy taken
 * on binding lets a cancel put the old state back. Handlers write a control's value to the
 * gradient, then refresh the preview and mark the editor modified. Loading runs the other way,
 * from gradient to controls, with settingUp_ raised so that the controls' own signals are not
 * taken for user edits. The direction list is the hub: a click in the direction gallery goes
 * through it to the gradient.
 */
#include "chart_editors/gradient_editor.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"
#include "chart_editors/core/gradient_rules.h"
#include "chart_editors/editor_routines.h"
#include "platform/scope_guard.h"
#include "widgets/text_fit.h"

namespace tarv::chart {
namespace {

constexpr int kEditorWidth = 259;
constexpr int kEditorHeight = 224;
constexpr int kOkHeight = 25;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The panel paints a gradient of its own; UpdatePreview() copies the edited one into it.
TPreviewGradient::TPreviewGradient(QWidget* parent) : TCustomVuzPanelExtended(parent) {
  setObjectName(QStringLiteral("TPreviewGradient"));
  SetBevelOuter(bvLowered);
}

// ---- TVuzGradientEditor.

TVuzGradientEditor::TVuzGradientEditor(QWidget* parent, bool noEnd)
    : TChartEditorForm(parent, "TVuzGradientEditor"), noEnd_(noEnd) {
  setWindowTitle(QStringLiteral("Gradient Editor"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(kEditorWidth, kEditorHeight);

  cbVisible_ =
      Placed(new QCheckBox(QStringLiteral("&Visible"), this), "CBVisible", {8, 8, 80, 17});
  cbDirection_ = Placed(new TComboFlat(this), "CBDirection", {140, 6, 111, 21});
  // The list is filled in direction order, so an item's index is the direction's number.
  // RefreshControls() and DirectionChanged() convert between the two without a lookup.
  for (int d = 0; d < kGradientDirectionCount; ++d) cbDirection_->addItem(Q(GradientDirectionName(d)));
  cbDirection_->setMaxVisibleItems(kGradientDirectionCount);
  directionLabel_ = new TRightLabel(QStringLiteral("&Direction:"), this, 136, 9);
  directionLabel_->setBuddy(cbDirection_);

  pages_ = Placed(new QTabWidget(this), "PageControl1", {0, 32, kEditorWidth, 156});
  auto* tabDefault = new QWidget;
  tabDefault->setObjectName(QStringLiteral("TabDefault"));
  gallery_ = Placed(new QListWidget(tabDefault), "Gallery", {4, 4, 110, 118});
  gallery_->setSortingEnabled(true);
  KeepTextsUntranslated(gallery_);  // the themes' names
  for (int n = 0; n < kGradientThemeCount; ++n) {
    auto* item = new QListWidgetItem(Q(GradientThemes()[static_cast<std::size_t>(n)].name));
    // The list is sorted by name, so a row does not tell which theme it holds. The theme's number
    // travels with the item and ThemeChosen() reads it back.
    item->setData(Qt::UserRole, n);
    gallery_->addItem(item);
  }
  preview_ = new TPreviewGradient(tabDefault);
  preview_->setGeometry(118, 4, 129, 118);
  preview_->SetRepaintEnabled(true);
  pages_->addTab(tabDefault, QStringLiteral("Default"));

  auto* tabColors = new QWidget;
  tabColors->setObjectName(QStringLiteral("TabColors"));
  bStart_ = Placed(new TButtonColor(tabColors), "BStart", {8, 8, 96, 25});
  bStart_->setText(QStringLiteral("&Start..."));
  bMid_ = Placed(new TButtonColor(tabColors), "BMid", {8, 40, 96, 25});
  bMid_->setText(QStringLiteral("&Middle..."));
  bEnd_ = Placed(new TButtonColor(tabColors), "BEnd", {8, 72, 96, 25});
  bEnd_->setText(QStringLiteral("&End..."));
  cbMid_ = Placed(new QCheckBox(QStringLiteral("&No Middle"), tabColors), "CBMid",
                  {108, 44, 120, 17});
  bSwap_ = Placed(new QPushButton(QStringLiteral("S&wap"), tabColors), "BSwap",
                  {108, 72, 75, 25});
  pages_->addTab(tabColors, QStringLiteral("Colors"));

  auto* tabOptions = new QWidget;
  tabOptions->setObjectName(QStringLiteral("TabOptions"));
  auto* balanceLabel = Placed(new QLabel(QStringLiteral("&Balance:"), tabOptions), "Label1",
                              {8, 8, 60, 16});
  sbBalance_ = Placed(new QScrollBar(Qt::Horizontal, tabOptions), "SBBalance", {8, 26, 180, 17});
  sbBalance_->setRange(0, 100);
  balanceLabel->setBuddy(sbBalance_);
  labelBalance_ = Placed(new QLabel(tabOptions), "LabelBalance", {196, 26, 50, 17});
  radialBox_ = Placed(new QGroupBox(QStringLiteral("Radial offset:"), tabOptions), "GroupBox1",
                      {4, 50, 244, 74});
  // Builds one row of the radial box: caption, slider and value label. The value label is handed
  // back through the reference, and its object name is set by the caller. The slider starts 2
  // pixels above the row's top, so top 20 puts it at 18.
  auto makeTrack = [&](const char* name, const char* labelName, const char* caption, int top,
                       QLabel*& value) {
    auto* label = Placed(new QLabel(QString::fromUtf8(caption), radialBox_), labelName,
                         {8, top, 44, 16});
    auto* track = Placed(new QSlider(Qt::Horizontal, radialBox_), name, {54, top - 2, 140, 22});
    track->setRange(-300, 300);
    label->setBuddy(track);
    value = new QLabel(radialBox_);
    value->setGeometry(198, top, 40, 16);
    return track;
  };
  trackX_ = makeTrack("TrackBar1", "Label2", "&Horiz:", 20, lRadialX_);
  lRadialX_->setObjectName(QStringLiteral("LRadialX"));
  trackY_ = makeTrack("TrackBar2", "Label3", "&Vert:", 46, lRadialY_);
  lRadialY_->setObjectName(QStringLiteral("LRadialY"));
  pages_->addTab(tabOptions, QStringLiteral("Options"));

  auto* tabDirections = new QWidget;
  tabDirections->setObjectName(QStringLiteral("TabDirections"));
  directions_ = Placed(new TChartGalleryPanel(tabDirections), "Directions", {0, 0, 251, 126});
  directions_->DisplaySub = false;
  directions_->FocusRotation = false;
  directions_->View3D = false;
  directions_->SetNumRows(2);
  directions_->SetNumCols(5);
  // One small chart per direction, created in direction order. The position in the gallery must
  // equal the direction's number, because OnChangeChart passes it to the list as an index and
  // SelectDirectionChart() uses the direction to pick the chart.
  for (int d = 0; d < kGradientDirectionCount; ++d) {
    auto* chart = new TGalleryChart(directions_);
    chart->setToolTip(Q(GradientDirectionName(d)));
    // Title, axes and 3-D are turned off so that the back wall with its gradient is what the small
    // chart shows.
    chart->Title().SetText({});
    chart->Title().SetVisible(false);
    chart->SetView3D(false);
    chart->SetAxisVisible(false);
    TChartBackWall& wall = chart->BackWall();
    wall.SetTransparent(false);
    wall.Gradient().SetDirection(static_cast<TGradientDirection>(d));
    wall.Gradient().SetVisible(true);
    const int margins[4] = {16, 22, 16, 22};
    for (int i = 0; i < 4; ++i) chart->SetMargin(i, margins[i]);
  }
  directions_->PlaceCharts();
  TranslateChartDialog(directions_);
  pages_->addTab(tabDirections, QStringLiteral("Directions"));
  pages_->setCurrentWidget(tabColors);

  panel1_ = Placed(new QWidget(this), "Panel1", {0, kEditorHeight - 35, kEditorWidth, 35});
  auto* bOk = Placed(new QPushButton(QStringLiteral("OK"), panel1_), "BOk", {96, 5, 75, kOkHeight});
  bOk->setDefault(true);
  auto* bCancel =
      Placed(new QPushButton(QStringLiteral("Cancel"), panel1_), "BCancel", {176, 5, 75, kOkHeight});

  // Without an end colour there is nothing to swap with, so the swap button goes together with the
  // end button.
  if (noEnd_) {
    bEnd_->hide();
    bSwap_->hide();
  }
  // Everything stays disabled until SetGradient() binds a gradient.
  SetAllEnabled(false);

  // The signals are connected after the lists are filled. Adding the first item to the combo box
  // makes it current and emits currentIndexChanged, which would otherwise reach DirectionChanged()
  // during construction.
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The check boxes use clicked, which setChecked() does not emit, so loading them from the
  // gradient does not run their handlers.
  connect(cbVisible_, &QCheckBox::clicked, this, [this](bool c) { VisibleClicked(c); });
  connect(cbDirection_, &QComboBox::currentIndexChanged, this,
          [this](int i) { DirectionChanged(i); });
  connect(gallery_, &QListWidget::currentItemChanged, this, [this] { ThemeChosen(); });
  // The handler sets no colour itself; it redraws from what the gradient holds, since
  // SetGradient() binds the button to the colour property.
  bStart_->OnClick = [this] {
    UpdatePreview();
    Changed();
  };
  bEnd_->OnClick = bStart_->OnClick;
  bMid_->OnClick = [this] { MiddleClicked(); };
  connect(bSwap_, &QPushButton::clicked, this, [this] { SwapClicked(); });
  connect(cbMid_, &QCheckBox::clicked, this, [this](bool c) { NoMiddleClicked(c); });
  connect(sbBalance_, &QScrollBar::valueChanged, this, [this](int v) { BalanceChanged(v); });
  connect(trackX_, &QSlider::valueChanged, this, [this] { RadialChanged(); });
  connect(trackY_, &QSlider::valueChanged, this, [this] { RadialChanged(); });
  // Setting the list's index emits currentIndexChanged, and DirectionChanged() does the writing.
  // Choosing the direction that is already current emits nothing and changes nothing.
  directions_->OnChangeChart = [this](TChartGalleryPanel& panel) {
    if (settingUp_ || !gradient_) return;
    const int index = panel.IndexOf(panel.SelectedChart());
    if (index >= 0) cbDirection_->setCurrentIndex(index);
  };
}

TVuzGradientEditor::~TVuzGradientEditor() = default;

// Builds the editor without its OK and Cancel row, for use inside another form. The gradient is
// just stored here; the controls stay disabled until FormShow() binds it. The height becomes 224 -
// 25 = 199, which still leaves room for the pages ending at 32 + 156 = 188.
TVuzGradientEditor* TVuzGradientEditor::CreateEmbedded(QWidget* owner,
                                                       TCustomVuzGradient* gradient) {
  auto* editor = new TVuzGradientEditor(owner);
  editor->embedded_ = true;
  editor->gradient_ = gradient;
  editor->panel1_->hide();
  editor->setFixedSize(kEditorWidth, kEditorHeight - kOkHeight);
  return editor;
}

void TVuzGradientEditor::HideVisibleBox() { cbVisible_->hide(); }

// Each show binds the gradient anew, so the state a cancel returns to is the one at this moment.
// FitTopRow() must come after the translation because it measures the translated texts.
void TVuzGradientEditor::FormShow() {
  if (gradient_) SetGradient(gradient_);
  modified_ = false;
  TranslateChartDialog(this);
  FitTopRow();
}

// Translated texts can be longer than the designed ones: the check box, the label and
// the list keep apart, the list taking what is left of the row and its drop-down as
// wide as its items.
void TVuzGradientEditor::FitTopRow() {
  constexpr int kGap = 6;
  int left = 8;
  // isHidden() tells whether the box was hidden on purpose, even while the window itself is not
  // yet on screen; isVisible() would be false then.
  if (!cbVisible_->isHidden()) {
    cbVisible_->resize(std::max(80, cbVisible_->sizeHint().width()), cbVisible_->height());
    left = cbVisible_->x() + cbVisible_->width() + kGap;
  }
  directionLabel_->adjustSize();
  directionLabel_->SetRight(std::max(136, left + directionLabel_->width()));
  const int comboLeft = directionLabel_->Right() + 4;
  // The list shows the direction chosen whole; where the row has no room for it the
  // editor grows.
  const int need = std::max(60, widgets::NeededTextWidth(cbDirection_, true));
  // Every page's tab shows whole, none behind scroll arrows.
  const int tabs = pages_->tabBar()->sizeHint().width() + 4;
  // The widest need wins, and never less than the designed width. With an 80 pixel check box, left
  // is 8 + 80 + 6 = 94; a 50 pixel label then ends at 144 and the list starts at 148. A list
  // needing 60 asks for 148 + 60 + 8 = 216, so the editor stays at 259 and the list gets 259 - 8 -
  // 148 = 103.
  const int width = std::max({kEditorWidth, comboLeft + need + 8, tabs});
  if (width != this->width()) {
    setFixedWidth(width);
    pages_->resize(width, pages_->height());
    panel1_->resize(width, panel1_->height());
  }
  cbDirection_->setGeometry(comboLeft, cbDirection_->y(), width - 8 - comboLeft, cbDirection_->height());
  cbDirection_->view()->setMinimumWidth(cbDirection_->view()->sizeHintForColumn(0) +
                                        cbDirection_->view()->frameWidth() * 2 + 4);
}

void TVuzGradientEditor::SetAllEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbVisible_, cbDirection_, gallery_, bStart_, bMid_, bEnd_, bSwap_, cbMid_, sbBalance_,
           trackX_, trackY_, radialBox_, directions_}) {
    w->setEnabled(enabled);
  }
}

// Binds the editor to a gradient, or disables it for null. The backup is copied before the
// controls are loaded, so it holds the gradient as it was handed over. The guard covers the whole
// function, which also keeps SelectDirectionChart() from coming back through OnChangeChart.
void TVuzGradientEditor::SetGradient(TCustomVuzGradient* gradient) {
  const Restore<bool> settingUp(settingUp_, true);
  gradient_ = gradient;
  if (!gradient_) {
    SetAllEnabled(false);
    return;
  }
  backup_ = std::make_unique<TVuzGradient>();
  backup_->Assign(*gradient_);
  bStart_->BindProperty(gradient_, "StartColor");
  bMid_->BindProperty(gradient_, "MidColor");
  bEnd_->BindProperty(gradient_, "EndColor");
  SetAllEnabled(true);
  RefreshControls();
  EnableStates();
  UpdatePreview();
  SelectDirectionChart();
}

// Loads the controls from the gradient. The guard matters most for the sliders: RadialChanged()
// writes both offsets at once. With offsets 50 and 20 and both sliders at 0, moving the first
// would otherwise write 0 over the 20 before the second slider was loaded.
void TVuzGradientEditor::RefreshControls() {
  if (!gradient_) return;
  const Restore<bool> settingUp(settingUp_, true);
  sbBalance_->setValue(gradient_->Balance());
  // Called directly because the scroll bar emits no valueChanged when the value is the one it
  // already has.
  ShowBalance();
  cbVisible_->setChecked(gradient_->Visible());
  cbDirection_->setCurrentIndex(gradient_->Direction());
  cbMid_->setChecked(gradient_->GetMidColor() == clNone);
  trackX_->setValue(gradient_->RadialX());
  trackY_->setValue(gradient_->RadialY());
  lRadialX_->setText(QString::number(gradient_->RadialX()));
  lRadialY_->setText(QString::number(gradient_->RadialY()));
  bStart_->update();
  bMid_->update();
  bEnd_->update();
  ColourDirectionCharts();
}

// Copies visibility, direction and the three colours into the preview's own gradient, then
// recolours the direction gallery. A handler calls this after it has written to the edited
// gradient, since the values are read from there.
void TVuzGradientEditor::UpdatePreview() {
  if (!gradient_) return;
  TVuzGradient& p = preview_->Gradient();
  p.SetVisible(gradient_->Visible());
  p.SetDirection(gradient_->Direction());
  p.SetStartColor(gradient_->StartColor());
  p.SetMidColor(gradient_->GetMidColor());
  p.SetEndColor(gradient_->EndColor());
  ColourDirectionCharts();
}

// Needs a bound gradient; both callers check for null first. The directions were fixed at
// construction, so just the colours follow.
void TVuzGradientEditor::ColourDirectionCharts() {
  for (TGalleryChart* chart : directions_->Charts()) {
    TVuzGradient& g = chart->BackWall().Gradient();
    g.SetStartColor(gradient_->StartColor());
    g.SetMidColor(gradient_->GetMidColor());
    g.SetEndColor(gradient_->EndColor());
  }
}

// Leaves out the Visible box, so that a gradient switched off can be switched on again.
void TVuzGradientEditor::EnableOnGroup(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{cbDirection_, bStart_, bMid_, bEnd_, cbMid_,
                                                   bSwap_, gallery_}) {
    w->setEnabled(on);
  }
}

void TVuzGradientEditor::EnableStates() {
  if (!gradient_) return;
  const GradientControlStates s = GradientStatesFor(*gradient_, noEnd_);
  // The group goes first because it also sets the two middle controls, which the finer states
  // below then overrule.
  EnableOnGroup(s.on);
  cbMid_->setEnabled(s.middle);
  bMid_->setEnabled(s.middle);
  radialBox_->setEnabled(s.radial);
  trackX_->setEnabled(s.radial);
  trackY_->setEnabled(s.radial);
}

// Callers raise settingUp_ around this, otherwise the selection would come back through
// OnChangeChart as a user's choice.
void TVuzGradientEditor::SelectDirectionChart() {
  if (!gradient_) return;
  const auto& charts = directions_->Charts();
  const std::size_t d = gradient_->Direction();
  if (d < charts.size()) directions_->SelectChart(charts[d]);
}

// Marks that there is something for reject() to undo; FormShow() and reject() clear the mark.
void TVuzGradientEditor::Changed() { modified_ = true; }

void TVuzGradientEditor::VisibleClicked(bool checked) {
  if (settingUp_ || !gradient_) return;
  gradient_->SetVisible(checked);
  EnableOnGroup(GradientStatesFor(*gradient_, noEnd_).on);
  UpdatePreview();
  Changed();
}

void TVuzGradientEditor::DirectionChanged(int index) {
  if (settingUp_ || !gradient_ || index < 0) return;
  gradient_->SetDirection(static_cast<TGradientDirection>(index));
  EnableStates();
  // A non-linear direction drops the theme selection. With no current item left, picking the same
  // theme again counts as a change and applies it anew.
  if (!IsLinearGradientDirection(index)) {
    const Restore<bool> settingUp(settingUp_, true);
    gallery_->setCurrentRow(-1);
    gallery_->clearSelection();
  }
  UpdatePreview();
  {
    const Restore<bool> settingUp(settingUp_, true);
    SelectDirectionChart();
  }
  Changed();
}

// RefreshControls() moves the direction list under the guard, so DirectionChanged() returns early.
// The states, the preview and the gallery's selection are therefore updated here.
void TVuzGradientEditor::ThemeChosen() {
  QListWidgetItem* item = gallery_->currentItem();
  if (settingUp_ || !gradient_ || !item) return;
  ApplyGradientTheme(*gradient_, item->data(Qt::UserRole).toInt());
  RefreshControls();
  EnableStates();
  UpdatePreview();
  {
    const Restore<bool> settingUp(settingUp_, true);
    SelectDirectionChart();
  }
  Changed();
}

void TVuzGradientEditor::MiddleClicked() {
  if (!gradient_) return;
  {
    const Restore<bool> settingUp(settingUp_, true);
    // The colour chosen decides the box: clNone means no middle colour, any other colour unticks
    // "No Middle".
    cbMid_->setChecked(gradient_->GetMidColor() == clNone);
  }
  UpdatePreview();
  Changed();
}

void TVuzGradientEditor::SwapClicked() {
  if (!gradient_) return;
  const TColor start = gradient_->StartColor();
  gradient_->SetStartColor(gradient_->EndColor());
  gradient_->SetEndColor(start);
  bStart_->update();
  bEnd_->update();
  UpdatePreview();
  Changed();
}

void TVuzGradientEditor::NoMiddleClicked(bool checked) {
  if (settingUp_ || !gradient_) return;
  if (checked) {
    gradient_->SetMidColor(clNone);
  } else {
    gradient_->EnableMidColor();
    // Unticking must leave a real colour, or the box and the gradient would disagree; white steps
    // in when enabling gave none.
    if (gradient_->GetMidColor() == clNone) gradient_->SetMidColor(clWhite);
  }
  bMid_->update();
  UpdatePreview();
  Changed();
}

void TVuzGradientEditor::ShowBalance() {
  const int balance = gradient_ ? gradient_->Balance() : sbBalance_->value();
  labelBalance_->setText(
      QString::fromStdString(FormatFloat(Text(EngineText::PercentFormat), balance)));
}

// The text is refreshed during loading too; just the write to the gradient is held back.
void TVuzGradientEditor::BalanceChanged(int value) {
  if (!settingUp_ && gradient_) {
    gradient_->SetBalance(value);
    Changed();
  }
  ShowBalance();
}

void TVuzGradientEditor::RadialChanged() {
  if (settingUp_ || !gradient_) return;
  gradient_->SetRadialX(trackX_->value());
  gradient_->SetRadialY(trackY_->value());
  // The labels show what the gradient holds after the write, not the slider positions.
  lRadialX_->setText(QString::number(gradient_->RadialX()));
  lRadialY_->setText(QString::number(gradient_->RadialY()));
  Changed();
}

// Undoes the edits by copying the backup into the same gradient object, so pointers to it stay
// valid. OnChange is then called so that its listener learns of the restored values. An unmodified
// editor closes without touching the gradient.
void TVuzGradientEditor::reject() {
  if (modified_ && gradient_ && backup_) {
    gradient_->Assign(*backup_);
    if (const TNotifyEvent& onChange = gradient_->OnChange()) onChange(*gradient_);
    modified_ = false;
    const Restore<bool> settingUp(settingUp_, true);
    RefreshControls();
  }
  TChartEditorForm::reject();
}

// The caller gets a new editor with the gradient set but not yet shown; EditGradient() and
// TButtonGradient::Click() hold it in a unique_ptr.
TVuzGradientEditor* CreateGradientEditor(QWidget* owner, TCustomVuzGradient* gradient, bool noEnd,
                                         bool hideVisible) {
  auto* editor = new TVuzGradientEditor(qobject_cast<QWidget*>(EditorOwnerForm(owner)), noEnd);
  editor->SetEditedGradient(gradient);
  if (hideVisible) editor->HideVisibleBox();
  return editor;
}

// True means accepted. The edits are already in the gradient by then, and on Cancel reject() has
// put the old values back.
bool EditGradient(QWidget* owner, TCustomVuzGradient* gradient, bool noEnd, bool hideVisible) {
  std::unique_ptr<TVuzGradientEditor> editor(
      CreateGradientEditor(owner, gradient, noEnd, hideVisible));
  return RunModalDialog(*editor) == QDialog::Accepted;
}

// ---- TButtonGradient.

void TButtonGradient::LinkGradient(TCustomVuzGradient* gradient) {
  BindProperty(gradient, {});
  update();
}

TCustomVuzGradient* TButtonGradient::LinkedGradient() const {
  // Null when nothing is linked or the bound object is not a gradient; the callers check for it.
  return dynamic_cast<TCustomVuzGradient*>(Instance());
}

void TButtonGradient::DrawSymbol(TCanvas3D& canvas) {
  TCustomVuzGradient* gradient = LinkedGradient();
  if (!isEnabled() || !gradient) return;
  const TRect area = GetSymbolArea();
  gradient->FillRect(canvas, area, 0);
  // The brush is cleared so that the frame does not paint over the gradient just filled. The frame
  // is black for a visible gradient and gray for one switched off.
  canvas.SetBrushStyle(bsClear);
  PenState pen;
  pen.color = gradient->Visible() ? clBlack : clGray;
  canvas.SetPen(pen);
  canvas.DrawRect(area);
}

// Without a gradient this is a plain button. Otherwise the base click runs just after an accepted
// edit, when the symbol has been repainted with the new colours; a cancelled dialog reports no
// click.
void TButtonGradient::Click() {
  TCustomVuzGradient* gradient = LinkedGradient();
  if (!gradient) {
    TVuzButton::Click();
    return;
  }
  std::unique_ptr<TVuzGradientEditor> editor(CreateGradientEditor(this, gradient, NoEnd, false));
  editor_ = editor.get();
  if (RunModalDialog(*editor) != QDialog::Accepted) return;
  repaint();
  TVuzButton::Click();
}

}  // namespace tarv::chart

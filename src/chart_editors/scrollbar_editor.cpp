/*
 * Edits a chart scroll bar in place: there is no OK or Cancel step, and a changed control writes
 * to the bar at once. Bar() is asked again at each event and may give null, in which case the
 * handlers do nothing. FormShow loads the bar's values, and handlers that also fire for such
 * loading test Filling() so as not to write them back.
 */
#include "chart_editors/scrollbar_editor.h"

#include <QCheckBox>
#include <QSpinBox>

#include "chart/chart_resources.h"
#include "chart_editors/brush_dialog.h"

namespace tarv::chart {

TScrollbarEditor::TScrollbarEditor(QWidget* parent)
    : TChartEditorForm(parent, "TScrollBarEditor") {
  setFixedSize(262, 170);
  bBorder_ = Placed(new TButtonPen(this), "BBorder", {8, 8, 85, 25});
  bBorder_->setText(QStringLiteral("&Border..."));
  auto* bThumb = Placed(new QPushButton(QStringLiteral("&Thumb..."), this), "BThumb",
                        {8, 40, 85, 25});
  auto* bBack =
      Placed(new QPushButton(QStringLiteral("B&ack..."), this), "BBack", {8, 72, 85, 25});
  auto* bArrows = Placed(new QPushButton(QStringLiteral("A&rrows..."), this), "BArrows",
                         {8, 104, 85, 25});
  cbBevel_ = Placed(new TComboFlat(this), "CBBevel", {176, 8, 78, 21});
  // The order must match TBevelCut, since the index is cast to it and FormShow uses the bar's
  // bevel as the index. Filling the list before connecting keeps the first automatic selection
  // from reaching the bar.
  cbBevel_->addItems({QStringLiteral("None"), QStringLiteral("Lowered"), QStringLiteral("Raised")});
  (new TRightLabel(QStringLiteral("B&evel:"), this, 172, 11))->setBuddy(cbBevel_);
  udSize_ = MakeUpDown(this, "ESize", "UDSize", {176, 38, 41, 21}, 15, 1, 300);
  (new TRightLabel(QStringLiteral("&Size:"), this, 172, 41))->setBuddy(udSize_);
  udDelay_ = MakeUpDown(this, "EDelay", "UDDelay", {176, 66, 48, 21}, 15, 0, 5000);
  // Steps only concern the arrows and the keys; a typed delay may lie between them.
  udDelay_->setSingleStep(25);
  (new TRightLabel(QStringLiteral("&Initial delay"), this, 172, 69))->setBuddy(udDelay_);
  bBackColor_ = Placed(new TButtonColor(this), "BBackColor", {104, 104, 150, 25});
  bBackColor_->setText(QStringLiteral("Back &Color..."));
  bGradient_ = Placed(new TButtonGradient(this), "BGradient", {104, 136, 150, 25});
  bGradient_->setText(QStringLiteral("&Gradient..."));
  cbAutoRepeat_ = Placed(new QCheckBox(QStringLiteral("A&uto-repeat"), this), "CBAutoRepeat",
                         {8, 140, 90, 17});

  connect(bThumb, &QPushButton::clicked, this, [this] { EditBrush(&TVuzScrollBar::ThumbBrush); });
  connect(bBack, &QPushButton::clicked, this, [this] { EditBrush(&TVuzScrollBar::Brush); });
  connect(bArrows, &QPushButton::clicked, this, [this] { EditBrush(&TVuzScrollBar::ArrowBrush); });
  // This signal also comes from code, and with -1 when nothing is selected, which is no bevel and
  // must not be cast.
  connect(cbBevel_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (TVuzScrollBar* bar = Bar(); bar && !Filling() && index >= 0) {
      bar->SetBevel(static_cast<TBevelCut>(index));
    }
  });
  connect(udSize_, &QSpinBox::valueChanged, this, [this](int v) {
    if (TVuzScrollBar* bar = Bar(); bar && !Filling()) bar->SetSize(v);
  });
  connect(udDelay_, &QSpinBox::valueChanged, this, [this](int v) {
    if (TVuzScrollBar* bar = Bar(); bar && !Filling()) bar->SetInitialDelay(v);
  });
  // No Filling() test is needed: QCheckBox emits clicked for the user's clicks, not for the
  // setChecked in FormShow.
  connect(cbAutoRepeat_, &QCheckBox::clicked, this, [this](bool on) {
    if (TVuzScrollBar* bar = Bar()) bar->SetAutoRepeat(on);
  });
  // The button shows the bar's present colour; its own serves only when there is no bar.
  bBackColor_->OnGetColor = [this] { return Bar() ? Bar()->BackColor() : bBackColor_->OwnColor(); };
  bBackColor_->OnClick = [this] {
    if (TVuzScrollBar* bar = Bar()) bar->SetBackColor(bBackColor_->OwnColor());
  };
}

// Takes the brush as a pointer to the member function that returns it, so one method serves thumb,
// back and arrows. The dialog gets a reference to the bar's own brush, not a copy.
void TScrollbarEditor::EditBrush(TChartBrush& (TVuzScrollBar::*brush)()) {
  if (TVuzScrollBar* bar = Bar()) EditChartBrush(this, (bar->*brush)());
}

// Pen and gradient are linked by address, so their buttons work on the bar's own objects; the
// other values are copied into the controls. Without a bar the controls keep their starting
// values, and the captions are still translated.
void TScrollbarEditor::FormShow() {
  if (TVuzScrollBar* bar = Bar()) {
    bBorder_->LinkPen(&bar->Pen());
    cbBevel_->setCurrentIndex(bar->Bevel());
    udSize_->setValue(bar->Size());
    udDelay_->setValue(bar->InitialDelay());
    cbAutoRepeat_->setChecked(bar->AutoRepeat());
    bBackColor_->update();
    bGradient_->LinkGradient(&bar->Gradient());
  }
  TranslateChartDialog(this);
}

// Must run before an editor for a scroll bar is asked for by its class name. The function
// registered makes a new form on each call, owned by the given parent.
void RegisterScrollbarEditor() {
  RegisterEditorForm(TVuzScrollBar::EditorClassName(),
                     [](QWidget* parent) { return new TScrollbarEditor(parent); });
}

}  // namespace tarv::chart

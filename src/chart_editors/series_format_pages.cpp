/*
 * Builds the settings pages for a line-type series and for its point marker, and runs the marker
 * page as a dialog for callouts. Each constructor places the controls and connects handlers that
 * write straight to the edited object; FormShow later finds that object and loads its values into
 * the controls. Handlers that store a control's value skip the write while Filling() is true, so
 * loading is not taken for user input. The line page adds the marker page beside itself when first
 * shown and deletes it when it goes. A marker passed through SetPointer takes precedence over the
 * form's Tag.
 */
#include "chart_editors/series_format_pages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>

#include "chart/chart_axis_panel.h"
#include "chart/chart_controls.h"
#include "chart/chart_line_series.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart/core/series_pointer.h"
#include "chart/qpainter_canvas.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/core/series_list_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/gradient_editor.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/shape_editors.h"

namespace tarv::chart {

namespace {

// Starts at 97 by 17 and widens to the size hint when the caption needs more room; it never gets
// narrower than 97.
QCheckBox* CheckBoxAt(QWidget* parent, const char* name, const char* caption, QPoint at) {
  auto* box = Placed(new QCheckBox(QString::fromUtf8(caption), parent), name, {at, QSize(97, 17)});
  box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
  return box;
}

// After a translation: every check box as wide as its text, and the page wide
// enough for them.
void FitTranslatedPage(QWidget& page) {
  // The search is recursive, so boxes inside group boxes are widened too.
  for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
  }
  // Only direct children are measured, since geometry() is relative to the parent and a nested box
  // would give a position within its group. The page only grows: a box at x 250 that becomes 120
  // wide has right() 369, so a page 368 wide is resized to 374.
  int right = page.width();
  for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // isHidden() is true only for controls hidden explicitly, so this also works before the page
    // itself is on screen, when isVisible() would be false for all of them.
    if (!w->isHidden()) right = std::max(right, w->geometry().right() + 5);
  }
  if (right > page.width()) page.resize(right, page.height());
}

}  // namespace

// ---- The line format page.

TCustomSeriesEditor::TCustomSeriesEditor(QWidget* parent)
    : TChartEditorForm(parent, "TCustomSeriesEditor") {
  resize(368, 176);
  bLineBorder_ = Placed(new TButtonPen(this), "BLineBorder", {4, 9, 75, 25});
  bLineBorder_->setText(QStringLiteral("&Border..."));
  bLineColor_ = Placed(new TButtonColor(this), "BLineColor", {4, 41, 75, 25});
  bLineColor_->setText(QStringLiteral("&Color..."));
  auto* bBrush = Placed(new QPushButton(QStringLiteral("&Pattern..."), this), "BBrush", {4, 73, 75, 25});
  bOutline_ = Placed(new TButtonPen(this), "BOutline", {136, 8, 81, 25});
  bOutline_->setText(QStringLiteral("&Outline..."));
  auto* bShadow = Placed(new QPushButton(QStringLiteral("S&hadow..."), this), "Button1", {136, 40, 81, 25});
  auto* gbStair = Placed(new QGroupBox(QStringLiteral("Line Mode:"), this), "GBStair", {136, 72, 105, 60});
  auto* cbStairs = CheckBoxAt(gbStair, "CBStairs", "&Stairs", {8, 17});
  auto* cbInvStairs = CheckBoxAt(gbStair, "CBInvStairs", "&Inverted", {8, 37});
  auto* checkBox1 = CheckBoxAt(this, "CheckBox1", "Color Each line", {248, 8});
  auto* cbDark3D = CheckBoxAt(this, "CBDark3D", "&Dark 3D", {250, 36});
  auto* cbColorEach = CheckBoxAt(this, "CBColorEach", "Color &Each", {250, 65});
  auto* cbClick = CheckBoxAt(this, "CBClick", "Clic&kable", {250, 93});
  cbStack_ = Placed(new TComboFlat(this), "CBStack", {52, 108, 81, 21});
  // The row number is the stacking value: the handler casts it to TCustomSeriesStack and FormShow
  // selects a row by it, so row 2, "Stack", stands for value 2. Reordering these texts would
  // change what is stored.
  cbStack_->addItems({QStringLiteral("None"), QStringLiteral("Overlap"), QStringLiteral("Stack"),
                      QStringLiteral("Stack 100%")});
  auto* stackLabel = new TRightLabel(QStringLiteral("S&tack:"), this, 49, 111);
  stackLabel->setObjectName(QStringLiteral("Label1"));
  stackLabel->setBuddy(cbStack_);
  udHeight_ = MakeUpDown(this, "EHeight", "UDHeight", {312, 119, 41, 21}, 15, 0, 100000);
  auto* lHeight = new TRightLabel(QStringLiteral("&Height 3D:"), this, 308, 122);
  lHeight->setObjectName(QStringLiteral("LHeight"));
  lHeight->setBuddy(udHeight_);

  // Wraps a setter into a click handler. The series is looked up at each click and not captured,
  // so the handler follows the form's current Tag and does nothing without a line-type series.
  auto seriesDo = [this](auto change) {
    return [this, change](bool on) {
      if (TCustomSeries* s = Series(); s && !Filling()) change(*s, on);
    };
  };
  // Not made with seriesDo because it must also switch the Inverted box, which is usable only
  // while Stairs is ticked.
  connect(cbStairs, &QCheckBox::clicked, this, [this, cbInvStairs](bool on) {
    if (TCustomSeries* s = Series(); s && !Filling()) s->SetStairs(on);
    cbInvStairs->setEnabled(on);
  });
  connect(cbInvStairs, &QCheckBox::clicked, this,
          seriesDo([](TCustomSeries& s, bool on) { s.SetInvertedStairs(on); }));
  connect(cbColorEach, &QCheckBox::clicked, this,
          seriesDo([](TCustomSeries& s, bool on) { s.SetColorEachPoint(on); }));
  connect(cbDark3D, &QCheckBox::clicked, this,
          seriesDo([](TCustomSeries& s, bool on) { s.SetDark3D(on); }));
  connect(cbClick, &QCheckBox::clicked, this,
          seriesDo([](TCustomSeries& s, bool on) { s.ClickableLine = on; }));
  connect(checkBox1, &QCheckBox::clicked, this,
          seriesDo([](TCustomSeries& s, bool on) { s.SetColorEachLine(on); }));
  // Unlike clicked, currentIndexChanged also fires when code sets the row, so the Filling() test
  // matters here. An index of -1 means no row is selected and must not be cast.
  connect(cbStack_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (TCustomSeries* s = Series(); s && !Filling() && index >= 0) {
      s->SetStacked(static_cast<TCustomSeriesStack>(index));
    }
  });
  connect(udHeight_, &QSpinBox::valueChanged, this, [this](int v) {
    // The initial text set while the page is made changes nothing.
    if (TCustomSeries* s = Series(); s && !Filling() && isVisible()) s->SetLineHeight(v);
  });
  connect(bBrush, &QPushButton::clicked, this, [this] {
    if (TCustomSeries* s = Series()) EditChartBrush(this, s->Brush());
  });
  // Without a series the button falls back to its own colour, so it can still be painted.
  bLineColor_->OnGetColor = [this] {
    return Series() ? Series()->SeriesColor() : bLineColor_->OwnColor();
  };
  // Stores the picked colour in the series and repaints the border button; a border change
  // repaints this button in turn, which keeps both samples current.
  bLineColor_->OnClick = [this] {
    if (TCustomSeries* s = Series()) s->SetSeriesColor(bLineColor_->OwnColor());
    bLineBorder_->update();
  };
  bLineBorder_->OnClick = [this] { bLineColor_->update(); };
  connect(bShadow, &QPushButton::clicked, this, [this] { EditShadow(); });
}

// The marker page is created under this form's parent, so Qt does not delete it along with this
// form. If the parent has already destroyed it, the guarded pointer is null and the delete does
// nothing.
TCustomSeriesEditor::~TCustomSeriesEditor() { delete pointerPage_.data(); }

// Remembers the controls as well as hiding them, because FormShow shows the line-only group again
// and then has to hide these once more. Names that match no child are skipped.
void TCustomSeriesEditor::KeepHidden(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) keptHidden_ << w;
  }
  ShowControls(false, keptHidden_);
}

// Null when the Tag is unset or is not a TCustomSeries, so callers test the result.
TCustomSeries* TCustomSeriesEditor::Series() const { return dynamic_cast<TCustomSeries*>(Tag()); }

// Callers use the result without a test, so the name must be that of a check box made in the
// constructor.
QCheckBox* TCustomSeriesEditor::Box(const char* name) const {
  return findChild<QCheckBox*>(QString::fromLatin1(name));
}

void TCustomSeriesEditor::FormShow() {
  TCustomSeries* s = Series();
  if (!s) return;
  Box("CBColorEach")->setChecked(s->ColorEachPoint());
  bLineBorder_->LinkPen(&s->LinePen());
  cbStack_->setCurrentIndex(s->Stacked());
  Box("CBClick")->setChecked(s->ClickableLine);
  Box("CheckBox1")->setChecked(s->ColorEachLine());
  const bool line = dynamic_cast<TLineSeries*>(s) != nullptr;
  // Other series types skip these values, as the controls for them are hidden below.
  if (line) {
    Box("CBStairs")->setChecked(s->Stairs());
    Box("CBInvStairs")->setChecked(s->InvertedStairs());
    // Setting a check mark from code does not emit clicked, so the Stairs handler will not do this
    // while loading.
    Box("CBInvStairs")->setEnabled(s->Stairs());
    Box("CBDark3D")->setChecked(s->Dark3D());
    udHeight_->setValue(s->LineHeight());
    bOutline_->LinkPen(&s->OutLine());
  }
  QList<QWidget*> lineOnly;
  for (const char* name : {"BBrush", "BOutline", "GBStair", "CBDark3D", "LHeight", "UDHeight"}) {
    lineOnly << findChild<QWidget*>(QString::fromLatin1(name));
  }
  ShowControls(line, lineOnly);
  // Has to follow the line-only call: a control in both lists would otherwise become visible again
  // for a line series.
  ShowControls(false, keptHidden_);
  bLineColor_->update();
  TranslateChartDialog(this);
  // Runs after the translation, because the widths depend on the final captions.
  FitTranslatedPage(*this);
  // Added once, however often this page is shown, and only when there is a parent to put it in. If
  // the marker page has been destroyed meanwhile, the pointer is null and the next show makes a
  // new one.
  if (parentWidget() && !pointerPage_) {
    pointerPage_ = AddPointerPage(parentWidget(), &s->Pointer(), s,
                                  QString::fromStdString(Text(EngineText::Point)));
  }
}

void TCustomSeriesEditor::EditShadow() {
  TCustomSeries* s = Series();
  if (!s) return;
  TVuzShadowEditor editor(this);
  editor.RefreshShadow(&s->Shadow());
  // A series' shadow is neither smoothed nor transparent.
  QWidget* transparency = editor.findChild<QWidget*>(QStringLiteral("UDShadowTransp"));
  // The caption of the transparency control is found through its buddy link, so that it does not
  // stay behind when the control is hidden.
  for (QLabel* label : editor.findChildren<QLabel*>()) {
    if (label->buddy() == transparency) label->hide();
  }
  ShowControls(false, {editor.findChild<QWidget*>(QStringLiteral("CBSmooth")), transparency});
  TranslateChartDialog(&editor);  // in the program's language, as every editor
  RunModalDialog(editor);
}

// ---- The point marker editor.

class TSeriesPointerEditor::StyleDelegate : public QStyledItemDelegate {
 public:
  // The form is also the delegate's Qt parent, so the delegate does not outlive the form it refers
  // to for long enough to paint.
  explicit StyleDelegate(TSeriesPointerEditor& form) : QStyledItemDelegate(&form), form_(form) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Adds the 14 pixels that paint() keeps free on the left for the marker, and fixes the row
    // height at 16, so the marker's offset of 8 is the middle of the row.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 14, 16};
  }
  // Paints the background, then a sample of the marker, then the name. For a row at left 0, top
  // 32, the marker is drawn at (6, 40) with size 4 and the text starts at x 14. Without a pointer,
  // or if the canvas cannot start, the name is still drawn.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    painter->fillRect(r, back);
    if (TSeriesPointer* pointer = form_.EditedPointer()) {
      const TColor c = form_.SampleColor();
      const int style = index.row();
      QPainterCanvas canvas;
      canvas.SetPalette(option.palette);
      if (canvas.BeginDrawingOn(*painter)) {
        pointer->PrepareCanvas(canvas, c);
        // Outline-only shapes would vanish without a pen.
        if (PointerStyleNeedsPen(style) && !pointer->Pen().Visible()) {
          // Set after PrepareCanvas, so that this is the pen in force when the marker is drawn.
          PenState pen;
          pen.color = c;
          canvas.SetPen(pen);
        }
        pointer->DrawPointer(canvas, false, r.left() + 6, r.top() + 8, 4, 4, c,
                             static_cast<TSeriesPointerStyle>(style));
        canvas.EndDrawingOn();
      }
    }
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + 14, r.top() + 2, r.width() - 14, r.height()),
                      Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    painter->restore();
  }

 private:
  TSeriesPointerEditor& form_;
};

TSeriesPointerEditor::TSeriesPointerEditor(QWidget* parent)
    : TChartEditorForm(parent, "TSeriesPointerEditor") {
  resize(304, 211);
  auto* group = Placed(new QGroupBox(this), "GPPoint", {4, 0, 296, 136});
  cbDrawPoint_ = CheckBoxAt(group, "CBDrawPoint", "&Visible", {8, 15});
  cb3dPoint_ = CheckBoxAt(group, "CB3dPoint", "&3D", {8, 39});
  // Narrower than the usual 97 so it ends at x 68, clear of the Dark 3D box that starts at 80.
  cb3dPoint_->resize(60, 17);
  cbPoDark_ = CheckBoxAt(group, "CBPoDark", "Dar&k 3D", {80, 39});
  cbInflate_ = CheckBoxAt(group, "CBInflate", "Inflate &Margins", {8, 63});
  cbStyle_ = Placed(new TComboFlat(group), "CBStyle", {173, 12, 117, 21});
  // Item k is style k.
  for (int style = 0; style < kPointerStyleCount; ++style) {
    const std::string_view name = PointerStyleName(style);
    cbStyle_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  cbStyle_->setMaxVisibleItems(kPointerStyleCount);
  cbStyle_->setItemDelegate(new StyleDelegate(*this));
  (new TRightLabel(QStringLiteral("&Style:"), group, 169, 15))->setBuddy(cbStyle_);
  udHoriz_ = MakeUpDown(group, "SEPointHorizSize", "UDPointHorizSize", {233, 40, 41, 21}, 15, 1, 1000);
  auto* lWidth = new TRightLabel(QStringLiteral("&Width:"), group, 229, 43);
  lWidth->setBuddy(udHoriz_);
  udVert_ = MakeUpDown(group, "SEPointVertSize", "UDPointVertSize", {233, 66, 41, 21}, 15, 1, 1000);
  auto* lHeight = new TRightLabel(QStringLiteral("&Height:"), group, 229, 69);
  lHeight->setBuddy(udVert_);
  sizeControls_ = {lWidth, lHeight, udHoriz_, udVert_};
  auto* colours = Placed(new QGroupBox(group), "GroupBox1", {4, 88, 288, 44});
  bPointFillColor_ =
      Placed(new QPushButton(QStringLiteral("&Pattern..."), colours), "BPointFillColor", {6, 12, 80, 25});
  bPoinPenCol_ = Placed(new TButtonPen(colours), "BPoinPenCol", {92, 12, 80, 25});
  bPoinPenCol_->setText(QStringLiteral("B&order..."));
  cbDefBrushColor_ = CheckBoxAt(colours, "CBDefBrushColor", "&Default", {176, 16});
  cbColorEach_ = CheckBoxAt(this, "CBColorEach", "&Color Each ", {10, 144});
  bGradient_ = Placed(new QPushButton(QStringLiteral("&Gradient..."), this), "BGradient", {200, 140, 94, 25});
  panelBottom_ = Placed(new QWidget(this), "PanelBottom", {0, 174, 304, 37});
  auto* close = Placed(new QPushButton(QStringLiteral("Close"), panelBottom_), "Button1", {220, 6, 75, 25});
  // The Close row is for use as a dialog; ShowCalloutPointerDialog shows it again.
  panelBottom_->hide();
  cbDrawPoint_->setFocus();

  connect(cbDrawPoint_, &QCheckBox::clicked, this, [this](bool on) {
    if (pointer_ && !Filling()) ApplyVisible(on);
  });
  connect(cb3dPoint_, &QCheckBox::clicked, this, [this](bool on) {
    if (pointer_ && !Filling()) pointer_->SetDraw3D(on);
    // Dark 3D has a meaning only with 3D on. The 3D box can be clicked only while enabled, so its
    // new state is enough to decide.
    cbPoDark_->setEnabled(on);
  });
  connect(cbPoDark_, &QCheckBox::clicked, this, [this](bool on) {
    if (pointer_ && !Filling()) pointer_->SetDark3D(on);
  });
  connect(cbInflate_, &QCheckBox::clicked, this, [this](bool on) {
    if (pointer_ && !Filling()) pointer_->SetInflateMargins(on);
  });
  connect(cbStyle_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!pointer_ || Filling() || index < 0) return;
    pointer_->SetStyle(static_cast<TSeriesPointerStyle>(index));
    // Must come after SetStyle, since whether 3D is offered depends on the pointer's current
    // style.
    Update3DBoxes();
  });
  connect(udHoriz_, &QSpinBox::valueChanged, this, [this](int v) {
    if (pointer_ && !Filling() && isVisible()) pointer_->SetHorizSize(v);
  });
  connect(udVert_, &QSpinBox::valueChanged, this, [this](int v) {
    if (pointer_ && !Filling() && isVisible()) pointer_->SetVertSize(v);
  });
  connect(bPointFillColor_, &QPushButton::clicked, this, [this] {
    if (!pointer_) return;
    EditChartBrush(this, pointer_->Brush());
    Changed();
  });
  bPoinPenCol_->OnClick = [this] { Changed(); };
  // Ticking gives both fill and border the default colour. Clearing changes only the border
  // colour, by the rule in PenColorAfterDefaultCleared, and leaves the fill as it is.
  connect(cbDefBrushColor_, &QCheckBox::clicked, this, [this](bool on) {
    if (!pointer_ || Filling()) return;
    if (on) {
      pointer_->SetColor(PointerDefaultColor);
      pointer_->Pen().SetColor(PointerDefaultColor);
    } else {
      pointer_->Pen().SetColor(PenColorAfterDefaultCleared(pointer_->Pen().Color()));
    }
    bPoinPenCol_->update();
    cbStyle_->update();
  });
  connect(cbColorEach_, &QCheckBox::clicked, this, [this](bool on) {
    if (auto* s = dynamic_cast<TCustomSeries*>(Tag()); s && !Filling()) s->SetColorEachPoint(on);
  });
  connect(bGradient_, &QPushButton::clicked, this, [this] {
    if (!pointer_) return;
    // Only a callout's gradient has its own end colours.
    const bool ownColors = dynamic_cast<TCallout*>(pointer_) != nullptr;
    EditGradient(this, &pointer_->Gradient(), !ownColors, false);
  });
  connect(close, &QPushButton::clicked, this, [this] { accept(); });
}

// Call this before the form is shown: it only stores the arguments, and FormShow is what makes the
// pointer the edited one.
void TSeriesPointerEditor::SetPointer(TSeriesPointer* pointer, TChartSeries* series) {
  handedPointer_ = pointer;
  handedSeries_ = series;
}

// With a handed pointer the Tag is ignored, even if no series came with it; the result may then be
// null.
TChartSeries* TSeriesPointerEditor::OwnerSeries() const {
  if (handedPointer_) return dynamic_cast<TChartSeries*>(handedSeries_.data());
  return dynamic_cast<TChartSeries*>(Tag());
}

// The default colour is a marker value meaning "as the series", so it is replaced by the series
// colour. With no series it is returned unchanged, and with no pointer the result is black.
TColor TSeriesPointerEditor::SampleColor() const {
  if (!pointer_) return clBlack;
  TColor c = pointer_->Color();
  if (c == PointerDefaultColor) {
    if (TChartSeries* s = OwnerSeries()) c = s->SeriesColor();
  }
  return c;
}

void TSeriesPointerEditor::FormShow() {
  if (handedPointer_) {
    pointer_ = handedPointer_;
    // A handed pointer has no per-point colouring here, as that setting is read from and written
    // to the Tag's series.
    cbColorEach_->setEnabled(false);
    cbColorEach_->hide();
  } else if (auto* s = dynamic_cast<TCustomSeries*>(Tag())) {
    pointer_ = &s->Pointer();
    cbColorEach_->show();
    cbColorEach_->setChecked(s->ColorEachPoint());
  } else {
    return;
  }
  // Writes back the value just read; the call is made for its other effect, enabling the controls
  // to match.
  ApplyVisible(pointer_->Visible());
  cbDrawPoint_->setChecked(pointer_->Visible());
  cb3dPoint_->setChecked(pointer_->Draw3D());
  // Runs after the 3D box is ticked, because the Dark 3D box depends on that tick.
  Update3DBoxes();
  udHoriz_->setValue(pointer_->HorizSize());
  udVert_->setValue(pointer_->VertSize());
  cbStyle_->setCurrentIndex(pointer_->Style());
  cbInflate_->setChecked(pointer_->InflateMargins());
  cbPoDark_->setChecked(pointer_->Dark3D());
  UpdateDefaultBox();
  bPoinPenCol_->LinkPen(&pointer_->Pen());
  TranslateChartDialog(this);
  FitTranslatedPage(*this);
}

// The 3D boxes depend on the chart and the style as well, so for a visible marker they are left to
// Update3DBoxes. The Visible box is not in the list, so a hidden marker can be turned on again.
void TSeriesPointerEditor::ApplyVisible(bool visible) {
  if (!pointer_) return;
  pointer_->SetVisible(visible);
  if (visible) {
    Update3DBoxes();
  } else {
    cb3dPoint_->setEnabled(false);
    cbPoDark_->setEnabled(false);
  }
  EnableControlList(visible, {cbInflate_, udHoriz_, udVert_, bPointFillColor_, cbStyle_,
                              bPoinPenCol_, cbDefBrushColor_});
}

// Without a series or a parent chart, the rule gets false for the chart, its 3D view and
// acceleration, and no chart member is touched.
void TSeriesPointerEditor::Update3DBoxes() {
  if (!pointer_) return;
  TChartSeries* s = OwnerSeries();
  TCustomAxisPanel* chart = s ? s->ParentChart() : nullptr;
  const bool enabled = Pointer3DEnabled(chart != nullptr, chart && chart->View3D(),
                                        pointer_->Style(), chart && chart->ChartCanvas().IsAccelerated());
  cb3dPoint_->setEnabled(enabled);
  cbPoDark_->setEnabled(PointerDark3DEnabled(enabled, cb3dPoint_->isChecked()));
}

// Setting the tick here does not emit clicked, so the colours are not written back.
void TSeriesPointerEditor::UpdateDefaultBox() {
  if (pointer_) cbDefBrushColor_->setChecked(PointerDefaultTicked(pointer_->Color(), pointer_->Pen().Color()));
}

// Called after the pattern or border was edited: either colour may have changed, which affects
// both the Default tick and the samples in the style list.
void TSeriesPointerEditor::Changed() {
  UpdateDefaultBox();
  cbStyle_->update();
}

// Runs the marker page modally on a callout, hiding the two options that do not apply to it.
// SetPointer has to precede RunModalDialog. The result is true however the dialog was closed, so
// it does not tell whether anything changed.
bool ShowCalloutPointerDialog(QWidget* owner, TCallout* callout, TChartSeries* series) {
  std::unique_ptr<TSeriesPointerEditor> form(CreateEditorDialog<TSeriesPointerEditor>(owner));
  form->setWindowTitle(QStringLiteral("Pointer"));
  form->SetPointer(callout, series);
  form->findChild<QWidget*>(QStringLiteral("CBInflate"))->hide();
  form->findChild<QWidget*>(QStringLiteral("CBColorEach"))->hide();
  form->findChild<QWidget*>(QStringLiteral("PanelBottom"))->show();
  RunModalDialog(*form);
  return true;
}

// Has to run before a page is requested by class name, as AddPointerPage and the series editor's
// lookup rely on the registry.
void RegisterSeriesFormatPages() {
  RegisterEditorForm("TCustomSeriesEditor", [](QWidget* parent) { return new TCustomSeriesEditor(parent); });
  RegisterEditorForm("TSeriesPointerEditor", [](QWidget* parent) { return new TSeriesPointerEditor(parent); });
}

}  // namespace tarv::chart

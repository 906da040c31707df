/*
 * Builds the forms that edit a shadow, a font and a framed shape, and wires their controls
 * straight to the edited object. A Set method merely stores the pointer; FormShow then passes it
 * to the matching Refresh method, which copies the object's values into the controls, and
 * translates the captions. While a Refresh method fills the controls, creating_ is true, so that
 * the spin boxes do not write back values that are still half filled. The edited objects are held
 * by plain pointers and never deleted here, so they have to outlive their use by the form. The
 * shape form hosts the smaller editors on its tabs and hands them the shape's parts from
 * RefreshShape.
 */
#include "chart_editors/shape_editors.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>
#include <utility>
#include <vector>

#include "chart/chart_resources.h"
#include "chart_editors/brush_dialog.h"
#include "chart_editors/editor_routines.h"
#include "platform/qt/qt_color.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

// ---- Shadow editor.

TVuzShadowEditor::TVuzShadowEditor(QWidget* parent)
    : TChartEditorForm(parent, "TVuzShadowEditor") {
  setWindowTitle(QStringLiteral("Shadow editor"));
  setFixedSize(186, 193);
  bColor_ = Placed(new TButtonColor(this), "BShadowColor", {56, 8, 75, 25});
  bColor_->setText(QStringLiteral("&Color..."));
  udHoriz_ = MakeUpDown(this, "Edit1", "UDShadowSize", {103, 39, 41, 21}, 15, -1000, 1000);
  (new TRightLabel(QStringLiteral("&Horiz. Size:"), this, 100, 42))->setBuddy(udHoriz_);
  udVert_ = MakeUpDown(this, "EVertSize", "UDShaVert", {103, 65, 41, 21}, 15, -1000, 1000);
  (new TRightLabel(QStringLiteral("&Vert. Size:"), this, 100, 68))->setBuddy(udVert_);
  udTransp_ = MakeUpDown(this, "EShadowTransp", "UDShadowTransp", {103, 94, 41, 21}, 15, 0, 100);
  (new TRightLabel(QStringLiteral("&Transparency:"), this, 100, 97))->setBuddy(udTransp_);
  cbSmooth_ =
      Placed(new QCheckBox(QStringLiteral("&Smooth"), this), "CBSmooth", {56, 128, 97, 17});
  // Comes before the toggled handler is connected and while shadow_ is null, so this default
  // reaches no shadow.
  cbSmooth_->setChecked(true);
  bOk_ = Placed(new QPushButton(QStringLiteral("OK"), this), "BOK", {104, 160, 75, 25});
  bOk_->setDefault(true);

  connect(bOk_, &QPushButton::clicked, this, &QDialog::accept);
  // valueChanged is emitted for setValue from code as well as for the user's input, which is why
  // SizeChanged has to test creating_.
  for (QSpinBox* spin : {udHoriz_, udVert_, udTransp_}) {
    connect(spin, &QSpinBox::valueChanged, this, [this] { SizeChanged(); });
  }
  // Every click of the box is stored, also while it is filled.
  connect(cbSmooth_, &QCheckBox::toggled, this, [this](bool on) {
    if (shadow_) shadow_->SetSmooth(on);
  });
}

// The explicit hide also makes isHidden() true, so the width measured in FormShow leaves the
// button out.
void TVuzShadowEditor::HideOkButton() { bOk_->hide(); }

// The width is measured after the translation, because the translated captions decide how much
// room is needed. The form only grows, and its height stays as it was.
void TVuzShadowEditor::FormShow() {
  if (shadow_) RefreshShadow(shadow_);
  TranslateChartDialog(this);
  // Translated texts: the up-downs move right of longer labels, the check box
  // grows to its text ("Сглаживание"), the form to hold them.
  std::vector<std::pair<TRightLabel*, QWidget*>> rows;
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    auto* right = dynamic_cast<TRightLabel*>(label);
    // A label without a buddy has no control to move along with it, so it forms no row.
    if (right && label->buddy()) rows.emplace_back(right, label->buddy());
  }
  FitLabelColumn(rows, 4);
  cbSmooth_->resize(std::max(cbSmooth_->width(), cbSmooth_->sizeHint().width()), cbSmooth_->height());
  int right = width();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // geometry().right() is left + width - 1: a check box at 56 that grew to 150 ends at 205 and
    // asks for a form 213 wide instead of 186.
    if (!w->isHidden()) right = std::max(right, w->geometry().right() + 8);
  }
  // The constructor fixed the size, so the limits themselves have to be set again; a plain resize
  // would be held to the old ones.
  if (right > width()) setFixedSize(right, height());
}

void TVuzShadowEditor::RefreshShadow(TVuzShadow* shadow) {
  // Without this flag the first setValue would run SizeChanged, which stores all three boxes. With
  // boxes at 3, 3, 0 and a new shadow of 5, 7, 20, setting the first box to 5 would write 3 and 0
  // over the 7 and the 20 before they are read.
  const Restore<bool> creating(creating_, true);
  // Stored before the controls are filled: the toggled handler of the check box does not test
  // creating_, so it must already find the new shadow, to which it returns the value just read
  // from it.
  shadow_ = shadow;
  // A null shadow is recorded too; the controls then keep their last values, and the handlers that
  // test shadow_ do nothing.
  if (!shadow_) return;
  udHoriz_->setValue(shadow_->HorizSize());
  udVert_->setValue(shadow_->VertSize());
  udTransp_->setValue(shadow_->Transparency());
  cbSmooth_->setChecked(shadow_->Smooth());
  bColor_->BindProperty(shadow_, "Color");
  bColor_->update();
}

// Serves all three spin boxes and does not know which one changed, so it stores every value. This
// is right only while the boxes agree with the shadow, as they do after RefreshShadow.
void TVuzShadowEditor::SizeChanged() {
  if (creating_ || Filling() || !shadow_) return;
  shadow_->SetHorizSize(udHoriz_->value());
  shadow_->SetVertSize(udVert_->value());
  shadow_->SetTransparency(udTransp_->value());
}

void EditShadow(QWidget* owner, TVuzShadow* shadow) {
  std::unique_ptr<TVuzShadowEditor> editor(CreateEditorDialog<TVuzShadowEditor>(owner));
  // Only records the shadow; the controls are filled from it in FormShow. The editor is deleted on
  // return, the shadow is not.
  editor->SetShadow(shadow);
  RunModalDialog(*editor);
}

// The editor is made as a child of the sheet, so Qt deletes it with the sheet. It starts without a
// shadow and stores nothing until RefreshShadow gives it one.
TVuzShadowEditor* EmbedShadowEditor(QWidget& sheet) {
  auto* editor = new TVuzShadowEditor(&sheet);
  editor->HideOkButton();
  EmbedEditorForm(*editor, sheet, nullptr);
  return editor;
}

// ---- Font editor.

TFontColorSquare::TFontColorSquare(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
}

void TFontColorSquare::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(ToQColor(Color, palette()));
  // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so a
  // 23 by 23 square is drawn as 22 by 22 to keep its frame inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFontColorSquare::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Qt sends the release to the widget that got the press, even when the pointer has left it. The
  // test of the position lets the user drag off the square to call the click off.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      OnRelease) {
    OnRelease();
  }
}

TVuzFontEditor::TVuzFontEditor(QWidget* parent) : TChartEditorForm(parent, "TVuzFontEditor") {
  setWindowTitle(QStringLiteral("VuzFont Editor"));
  setFixedSize(258, 136);
  auto* bFont = Placed(new QPushButton(QStringLiteral("&Font..."), this), "Button3",
                       {8, 8, 94, 25});
  shText_ = Placed(new TFontColorSquare(this), "SHText", {113, 9, 23, 23});
  bOutline_ = Placed(new TButtonPen(this), "BOutline", {157, 8, 94, 25});
  bOutline_->setText(QStringLiteral("&Outline..."));
  udInter_ = MakeUpDown(this, "Edit2", "UDInter", {151, 40, 41, 21}, 15, -100, 100);
  (new TRightLabel(QStringLiteral("&Inter-char spacing:"), this, 148, 43))->setBuddy(udInter_);
  bGradient_ = Placed(new TButtonGradient(this), "BGradient", {8, 72, 94, 25});
  bGradient_->setText(QStringLiteral("&Gradient..."));
  auto* bShadow = Placed(new QPushButton(QStringLiteral("&Shadow..."), this), "BShadow",
                         {157, 72, 94, 25});
  cbOutGrad_ = Placed(new QCheckBox(QStringLiteral("O&utline gradient"), this), "CBOutGrad",
                      {11, 107, 200, 17});

  connect(bFont, &QPushButton::clicked, this, [this] { FontClicked(); });
  shText_->OnRelease = [this] { ColorReleased(); };
  connect(udInter_, &QSpinBox::valueChanged, this, [this](int v) {
    // Besides the filling guard, the form must be visible: a value set before it is on screen is
    // not stored in the font.
    if (font_ && !creating_ && isVisible()) font_->SetInterCharSize(v);
  });
  connect(bShadow, &QPushButton::clicked, this, [this] { ShadowClicked(); });
  // clicked, unlike toggled, is not emitted by setChecked, so RefreshFont can fill this box
  // without a write to the gradient and no test of creating_ is needed.
  connect(cbOutGrad_, &QCheckBox::clicked, this, [this](bool on) {
    if (font_) font_->Gradient().SetOutline(on);
  });
}

void TVuzFontEditor::FormShow() {
  if (font_) RefreshFont(font_);
  TranslateChartDialog(this);
  // Translated captions stay clear of the samples at the buttons' right
  // ("Градиент..."): the left column grows right, the right column left.
  bGradient_->resize(std::max(bGradient_->width(), bGradient_->WidthForCaption()), bGradient_->height());
  // The right edge stays put and the left edge moves. The button spans 157 to 250; a caption that
  // needs 110 puts it at 250 + 1 - 110 = 141, still ending at 250.
  if (const int need = bOutline_->WidthForCaption(); need > bOutline_->width()) {
    bOutline_->setGeometry(bOutline_->geometry().right() + 1 - need, bOutline_->y(), need, bOutline_->height());
  }
  std::vector<std::pair<TRightLabel*, QWidget*>> rows;
  for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    auto* right = dynamic_cast<TRightLabel*>(label);
    // Only the label of the spacing box takes part, so fitting the label column leaves the two
    // button columns alone.
    if (right && label->buddy() == udInter_) rows.emplace_back(right, udInter_);
  }
  FitLabelColumn(rows, 8);
  int right = width();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isHidden()) right = std::max(right, w->geometry().right() + 8);
  }
  // Fixes the size anew only when a control has grown past the right margin of 8; otherwise the
  // designed width of 258 stays.
  if (right > width()) setFixedSize(right, height());
}

void TVuzFontEditor::RefreshFont(TVuzFont* font) {
  // Keeps the setValue below from storing the spacing back into the font while the other controls
  // still show the previous one.
  const Restore<bool> creating(creating_, true);
  font_ = font;
  if (!font_) return;
  shText_->Color = font_->Color();
  shText_->update();
  udInter_->setValue(font_->InterCharSize());
  // The pen and gradient buttons get the addresses of parts of this font, so they have to be
  // linked again whenever another font is edited.
  bOutline_->LinkPen(&font_->OutLine());
  cbOutGrad_->setChecked(font_->Gradient().Outline());
  bGradient_->LinkGradient(&font_->Gradient());
}

void TVuzFontEditor::FontClicked() {
  if (!font_) return;
  PickFont(this, *font_);
  // The font dialog works on the font itself and may have changed its colour, so the sample is
  // read again whatever the outcome.
  shText_->Color = font_->Color();
  shText_->update();
}

void TVuzFontEditor::ColorReleased() {
  if (!font_) return;
  // The dialog edits a local copy, so a cancelled choice leaves both the font and the sample as
  // they were.
  TColor color = font_->Color();
  if (!PickColor(this, color)) return;
  font_->SetColor(color);
  shText_->Color = color;
  shText_->update();
}

void TVuzFontEditor::ShadowClicked() {
  // Opens as a second modal dialog over this one, on the shadow inside the font; its changes are
  // in the font when it closes.
  if (font_) EditShadow(this, &font_->Shadow());
}

// The result is true however the dialog was closed, since the font is changed while it is open and
// there is nothing to undo.
bool ShowChartFontEditor(QWidget* owner, TVuzFont& font) {
  std::unique_ptr<TVuzFontEditor> editor(CreateEditorDialog<TVuzFontEditor>(owner));
  editor->SetFont(&font);
  // A dialog or tool window that asked stays in view beside it.
  if (QWidget* window = owner ? owner->window() : nullptr; window && window->windowType() != Qt::Window) {
    // Skipped for a null owner and for an owner in a plain Qt::Window, such as a main window.
    PlaceBesideEdited(*editor, *window);
  }
  RunModalDialog(*editor);
  return true;
}

TVuzFontEditor* EmbedFontEditor(QWidget& sheet) {
  auto* editor = new TVuzFontEditor(&sheet);
  EmbedEditorForm(*editor, sheet, nullptr);
  return editor;
}

// ---- Shape editor.

TFormVuzShape::TFormVuzShape(QWidget* parent) : TChartEditorForm(parent, "TFormVuzShape") {
  // Held for the whole constructor, so that no handler takes the initial values for input.
  const Restore<bool> creating(creating_, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(272, 205);
  pc1_ = Placed(new QTabWidget(this), "PC1", {0, 0, 272, 205});

  // The pages are made without a parent; addTab gives them to the tab widget, which then owns
  // them.
  tabFormat_ = new QWidget;
  tabFormat_->setObjectName(QStringLiteral("TabFormat"));
  bBackColor_ = Placed(new TButtonColor(tabFormat_), "BBackColor", {8, 3, 85, 25});
  bBackColor_->setText(QStringLiteral("&Color..."));
  bFrame_ = Placed(new TButtonPen(tabFormat_), "Button4", {8, 35, 85, 25});
  bFrame_->setText(QStringLiteral("&Frame..."));
  auto* bPattern = Placed(new QPushButton(QStringLiteral("&Pattern..."), tabFormat_), "Button6",
                          {8, 68, 85, 25});
  cbBevel_ = Placed(new TComboFlat(tabFormat_), "CBBevel", {156, 5, 81, 21});
  // The order must match TBevelCut: the index is cast to it when the user chooses, and
  // RefreshShape uses the shape's bevel as the index.
  cbBevel_->addItems({QStringLiteral("None"), QStringLiteral("Lowered"), QStringLiteral("Raised")});
  (new TRightLabel(QStringLiteral("&Bevel:"), tabFormat_, 152, 8))->setBuddy(cbBevel_);
  udBevW_ = MakeUpDown(tabFormat_, "EBevWidth", "UDBevW", {156, 32, 41, 21}, 15, 1, 100);
  udBevW_->setValue(1);
  (new TRightLabel(QStringLiteral("Siz&e:"), tabFormat_, 152, 35))->setBuddy(udBevW_);
  cbRound_ = Placed(new QCheckBox(QStringLiteral("&Round Frame"), tabFormat_), "CBRound",
                    {128, 60, 160, 17});
  cbTransparent_ = Placed(new QCheckBox(QStringLiteral("&Transparent"), tabFormat_),
                          "CBTransparent", {128, 81, 160, 17});
  udTransp_ =
      MakeUpDown(tabFormat_, "EShadowTransp", "UDShadowTransp", {128, 104, 41, 21}, 15, 0, 100);
  (new TRightLabel(QStringLiteral("&Transparency:"), tabFormat_, 124, 107))->setBuddy(udTransp_);
  pc1_->addTab(tabFormat_, QStringLiteral("Format"));

  auto* tabText = new QWidget;
  tabText->setObjectName(QStringLiteral("TabText"));
  pc1_->addTab(tabText, QStringLiteral("Text"));
  auto* tabGradient = new QWidget;
  tabGradient->setObjectName(QStringLiteral("TabGradient"));
  pc1_->addTab(tabGradient, QStringLiteral("Gradient"));
  auto* tabShadow = new QWidget;
  tabShadow->setObjectName(QStringLiteral("TabShadow"));
  pc1_->addTab(tabShadow, QStringLiteral("Shadow"));

  // The gradient page has no gradient until a shape is given: it stays disabled.
  gradientEditor_ = TVuzGradientEditor::CreateEmbedded(tabGradient, nullptr);
  EmbedEditorForm(*gradientEditor_, *tabGradient, nullptr);
  fontEditor_ = EmbedFontEditor(*tabText);
  // The embedded font and shadow editors have no object yet; RefreshShape hands them the shape's
  // own.
  shadowEditor_ = EmbedShadowEditor(*tabShadow);

  // The button asks the shape for its colour each time, so RefreshShape needs only to repaint it.
  // With no shape it falls back on the colour it holds itself.
  bBackColor_->OnGetColor = [this] { return shape_ ? shape_->Color() : bBackColor_->OwnColor(); };
  bBackColor_->OnClick = [this] {
    if (shape_) shape_->SetColor(bBackColor_->OwnColor());
  };
  connect(bPattern, &QPushButton::clicked, this, [this] {
    if (shape_) EditChartBrush(this, shape_->Brush());
  });
  connect(cbRound_, &QCheckBox::clicked, this, [this](bool on) {
    // The box knows two styles: clearing it sets a plain rectangle, whatever style the shape had
    // before.
    if (shape_) shape_->SetShapeStyle(on ? fosRoundRectangle : fosRectangle);
  });
  connect(cbTransparent_, &QCheckBox::clicked, this, [this](bool on) {
    if (shape_) shape_->SetTransparent(on);
  });
  connect(cbBevel_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A combo box reports index -1 when nothing is chosen, and that must not be cast to a bevel.
    if (!shape_ || creating_ || index < 0) return;
    shape_->SetBevel(static_cast<TBevelCut>(index));
    // Comes after SetBevel, because it reads the bevel back from the shape.
    EnableBevelWidth();
  });
  connect(udBevW_, &QSpinBox::valueChanged, this, [this](int v) {
    if (shape_ && !creating_) shape_->SetBevelWidth(v);
  });
  connect(udTransp_, &QSpinBox::valueChanged, this, [this](int v) {
    if (shape_ && !creating_) shape_->SetTransparency(v);
  });
}

// Each showing starts on the Format page, whichever page was left open.
void TFormVuzShape::FormShow() {
  pc1_->setCurrentWidget(tabFormat_);
  if (shape_) RefreshShape(shape_);
  TranslateChartDialog(this);
}

void TFormVuzShape::EnableBevelWidth() {
  // A bevel width means nothing without a bevel, so the box is off for bvNone and also when there
  // is no shape.
  const bool on = shape_ && shape_->Bevel() != bvNone;
  udBevW_->setEnabled(on);
}

void TFormVuzShape::RefreshShape(TVuzCustomShape* shape) {
  // Guards the bevel and spin box handlers of this form; the embedded editors fill themselves
  // under flags of their own. The check boxes need no guard, as they listen to clicked.
  const Restore<bool> creating(creating_, true);
  shape_ = shape;
  if (!shape_) return;
  cbRound_->setChecked(shape_->ShapeStyle() == fosRoundRectangle);
  cbTransparent_->setChecked(shape_->Transparent());
  cbBevel_->setCurrentIndex(shape_->Bevel());
  udBevW_->setValue(shape_->BevelWidth());
  udTransp_->setValue(shape_->Transparency());
  gradientEditor_->SetGradient(&shape_->Gradient());
  fontEditor_->RefreshFont(&shape_->Font());
  // Shadow() gives a pointer where Font() and Gradient() give references; RefreshShadow accepts
  // null.
  shadowEditor_->RefreshShadow(shape_->Shadow());
  bFrame_->LinkPen(&shape_->Pen());
  bBackColor_->update();
  // Has to be called here: the bevel handler, which would do it, returns early while creating_ is
  // set.
  EnableBevelWidth();
}

// The box belongs to the host, which passes it in, so this form needs no member for it.
void TFormVuzShape::CBVisibleChecked(QCheckBox& box) {
  if (shape_) shape_->SetVisible(box.isChecked());
}

TFormVuzShape* CreateShapeEditor(QWidget* owner, TVuzCustomShape* shape, QTabWidget* pages) {
  if (!pages) {
    // Returned without being shown: the caller runs the dialog and disposes of it.
    TFormVuzShape* editor = CreateEditorDialog<TFormVuzShape>(owner);
    editor->SetShape(shape);
    return editor;
  }
  auto* editor = new TFormVuzShape(pages);
  // Turns the dialog into a plain child, so that the geometry below counts from the corner of the
  // tab widget. Changing the flags hides a widget, hence the show() at the end.
  editor->setWindowFlags(Qt::Widget);
  editor->SetShape(shape);
  editor->setGeometry(pages->rect());
  TranslateChartDialog(editor);
  editor->show();
  return editor;
}

TFormVuzShape* InsertShapeEditorPages(QTabWidget& pages, TVuzCustomShape* shape) {
  auto* editor = new TFormVuzShape(&pages);
  editor->setWindowFlags(Qt::Widget);
  editor->setGeometry(pages.rect());
  // The editor itself stays hidden but must live on as a child of the host: its handlers serve the
  // controls on the pages that move away.
  editor->hide();
  editor->SetShape(shape);
  // Translated while its pages are its own, so that their tab captions are too.
  TranslateChartDialog(editor);
  QTabWidget& own = editor->Pages();
  // removeTab does not delete the page, and the next one slides to index 0. A host with two pages
  // gets Format, Text, Gradient and Shadow at 2 to 5. Afterwards Pages() has no tabs, while
  // FormatPage() and the embedded editors remain valid.
  while (own.count() > 0) {
    QWidget* page = own.widget(0);
    const QString caption = own.tabText(0);
    own.removeTab(0);
    pages.addTab(page, caption);
  }
  pages.setCurrentIndex(0);
  for (int i = 0; i < pages.count(); ++i) TranslateChartDialog(pages.widget(i));
  return editor;
}

}  // namespace tarv::chart

#pragma once
// The small editors of a chart's sub-objects: the shadow editor, the font editor
// ("VuzFont Editor") and the framed shape editor, whose Text, Gradient and Shadow
// pages embed the other three. Each changes its object at once (no Cancel puts it
// back); the chart repaints through the object's notification. Each runs as a
// modal dialog or as pages of a larger editor.
#include <QTabWidget>
#include <QWidget>

#include "chart/core/framed_shape.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/gradient_editor.h"
#include "chart_editors/pen_dialog.h"

class QCheckBox;
class QSpinBox;

namespace tarv::chart {

class TVuzShadowEditor : public TChartEditorForm {
 public:
  explicit TVuzShadowEditor(QWidget* parent = nullptr);

  TVuzShadow* Shadow() const { return shadow_; }
  void SetShadow(TVuzShadow* shadow) { shadow_ = shadow; }
  // Records the shadow and fills the controls from it, changing nothing.
  void RefreshShadow(TVuzShadow* shadow);
  void HideOkButton();

 protected:
  void FormShow() override;

 private:
  void SizeChanged();
  TVuzShadow* shadow_ = nullptr;
  bool creating_ = false;
  TButtonColor* bColor_;
  QSpinBox* udHoriz_;
  QSpinBox* udVert_;
  QSpinBox* udTransp_;
  QCheckBox* cbSmooth_;
  QPushButton* bOk_;
};

// The dialog on the window of `owner`, with OK, modal.
void EditShadow(QWidget* owner, TVuzShadow* shadow);
// A page of `sheet` without OK; the caller hands it shadows with RefreshShadow.
TVuzShadowEditor* EmbedShadowEditor(QWidget& sheet);

// The font's colour as a small square; a release of the mouse on it opens the
// colour dialog.
class TFontColorSquare : public QWidget {
 public:
  explicit TFontColorSquare(QWidget* parent);
  TColor Color = clBlack;
  std::function<void()> OnRelease;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TVuzFontEditor : public TChartEditorForm {
 public:
  explicit TVuzFontEditor(QWidget* parent = nullptr);

  TVuzFont* Font() const { return font_; }
  void SetFont(TVuzFont* font) { font_ = font; }
  // Records the font and fills the controls; the font's outline and gradient are
  // made now, its shadow only by "&Shadow...".
  void RefreshFont(TVuzFont* font);

 protected:
  void FormShow() override;

 private:
  void FontClicked();
  void ColorReleased();
  void ShadowClicked();
  TVuzFont* font_ = nullptr;
  bool creating_ = false;
  TFontColorSquare* shText_;
  TButtonPen* bOutline_;
  QSpinBox* udInter_;
  TButtonGradient* bGradient_;
  QCheckBox* cbOutGrad_;
};

// The font editor as a modal dialog of its own, without OK: the font changes while
// it is open and its title bar closes it. True: the caller repaints.
bool ShowChartFontEditor(QWidget* owner, TVuzFont& font);
// A page of `sheet`; the caller hands it fonts with RefreshFont.
TVuzFontEditor* EmbedFontEditor(QWidget& sheet);

class TFormVuzShape : public TChartEditorForm {
 public:
  explicit TFormVuzShape(QWidget* parent = nullptr);

  TVuzCustomShape* Shape() const { return shape_; }
  void SetShape(TVuzCustomShape* shape) { shape_ = shape; }
  // Records the shape and fills every page from it.
  void RefreshShape(TVuzCustomShape* shape);
  // The handler of a "&Visible" box a host adds to the Format page.
  void CBVisibleChecked(QCheckBox& box);

  QTabWidget& Pages() { return *pc1_; }
  QWidget& FormatPage() { return *tabFormat_; }
  TVuzGradientEditor& GradientEditor() { return *gradientEditor_; }
  TVuzFontEditor& FontEditor() { return *fontEditor_; }
  TVuzShadowEditor& ShadowEditor() { return *shadowEditor_; }

 protected:
  void FormShow() override;

 private:
  void EnableBevelWidth();
  TVuzCustomShape* shape_ = nullptr;
  bool creating_ = false;
  QTabWidget* pc1_;
  QWidget* tabFormat_;
  TButtonColor* bBackColor_;
  TButtonPen* bFrame_;
  TComboFlat* cbBevel_;
  QSpinBox* udBevW_;
  QCheckBox* cbRound_;
  QCheckBox* cbTransparent_;
  QSpinBox* udTransp_;
  TVuzGradientEditor* gradientEditor_;
  TVuzFontEditor* fontEditor_;
  TVuzShadowEditor* shadowEditor_;
};

// The editor for the shape; with a page control, a borderless child filling it,
// translated and shown.
TFormVuzShape* CreateShapeEditor(QWidget* owner, TVuzCustomShape* shape, QTabWidget* pages);
// The editor's four pages moved, in order, after the host's own; the host's first
// page active. The host hands it shapes with RefreshShape.
TFormVuzShape* InsertShapeEditorPages(QTabWidget& pages, TVuzCustomShape* shape);

}  // namespace tarv::chart

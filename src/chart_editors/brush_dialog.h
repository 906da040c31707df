#pragma once
// The brush dialog "Pattern Color Editor" and the brush pattern bitmaps. The dialog
// edits a chart brush in place: its style (the eight platform styles or one of the
// patterns 0 to 34), its colour and its picture; Cancel, Escape and the title bar
// put the brush back as it was when the dialog was shown. The chart canvas paints
// brush styles of 8 and above with the pattern bitmaps loaded here.
#include <QImage>
#include <memory>

#include "chart/chart_controls.h"
#include "chart_editors/editor_kit.h"

class QGroupBox;
class QListWidget;
class QPushButton;

namespace tarv {
class TBitmap;
}

namespace tarv::chart {

// Pattern bitmap k: the resource "BBitmap<k + 1>", white its fixed transparent
// colour. A pattern that is not there raises EResNotFound.
void LoadBrushPatternBitmap(int k, TBitmap& bitmap);
// The same for the chart canvas, which paints while it asks: false when there is no
// such pattern.
bool LoadBrushPatternImage(int k, QImage& pattern);

class TBrushDialog : public TChartEditorForm {
 public:
  explicit TBrushDialog(QWidget* parent = nullptr);
  ~TBrushDialog() override;

  TChartBrush* Brush() const { return brush_; }
  void SetBrush(TChartBrush* brush) { brush_ = brush; }
  // A new bitmap of pattern k.
  static std::unique_ptr<TBitmap> PatternBitmap(int k);

  // Cancel: the brush takes the backup again.
  void reject() override;
  void done(int result) override;

 protected:
  void FormShow() override;

 private:
  class StyleItemDelegate;
  void StyleClicked(int row);
  void ImageClicked();
  void UpdateImageGroup();
  void UpdateColorEnabled();
  // The style list as wide as its longest name in the language shown.
  void FitStyleList();
  // The list's selection, telling no one.
  void SelectStyleRow(int style);

  TChartBrush* brush_ = nullptr;
  std::unique_ptr<TChartBrush> backup_;
  bool clearsImage_ = false;
  QListWidget* lStyle_;
  TButtonColor* bColor_;
  QPushButton* button2_;
  QPushButton* button3_;
  QGroupBox* groupBox2_;
  QPushButton* button1_;
  QLabel* image1_;
};

// The dialog on the window of `form`, modal, for the brush. True when closed by OK.
bool EditChartBrush(QWidget* form, TChartBrush& brush);

}  // namespace tarv::chart

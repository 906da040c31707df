/*
 * Edits a chart brush in place: its style or pattern, colour and picture. A row in the style list
 * equals the brush's style number, with the platform styles first and the bitmap patterns after
 * them, and the list's delegate paints a sample for each. Clicks go straight to the brush, after
 * which the image group and the colour button are refreshed from it. FormShow copies the brush
 * beforehand, reject restores that copy, and done discards it once the dialog has ended.
 */
#include "chart_editors/brush_dialog.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "chart/qpainter_canvas.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/editor_routines.h"
#include "widgets/picture.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

// Splits the row numbers: a lower row is a platform style, and a row from here on is pattern row
// minus this value. The names added in the constructor must fill exactly the rows below it.
constexpr int kPlatformBrushStyles = bsFirstPattern;
// Where an item's text begins in the list: right of its sample.
constexpr int kStyleTextLeft = 22;

// The pattern's bitmap as the program holds it; null when there is none.
QImage PatternResource(int k) {
  if (k < 0 || k >= kPatternBitmapCount) return {};
  // The resources have to be registered before the path is looked up, otherwise QFile::exists
  // would not find the bitmap.
  InitChartEditorResources();
  const QString path =
      QStringLiteral(":/chart/bitmaps/") + QString::fromStdString(PatternBitmapName(k)) + ".bmp";
  if (!QFile::exists(path)) return {};
  return QImage(path);
}

// A pattern as a brush picture: its pixels, white left out.
TPicture PatternPicture(int k) {
  // Goes through PatternBitmap, so a missing pattern throws here instead of giving an empty
  // picture.
  TPicture picture = PictureFromImage(TBrushDialog::PatternBitmap(k)->Image());
  picture.SetTransparent(true);
  return picture;
}

}  // namespace

// The throwing variant, for callers that cannot go on without the pattern. The exception leaves
// before `bitmap` is touched.
void LoadBrushPatternBitmap(int k, TBitmap& bitmap) {
  QImage image = PatternResource(k);
  if (image.isNull()) throw EResNotFound("Resource " + PatternBitmapName(k) + " not found");
  bitmap.SetImage(std::move(image));
  bitmap.SetTransparentColor(clWhite);
  bitmap.SetTransparentMode(tmFixed);
}

// The quiet variant: a missing pattern gives false, and `pattern` keeps its former contents.
bool LoadBrushPatternImage(int k, QImage& pattern) {
  QImage image = PatternResource(k);
  if (image.isNull()) return false;
  pattern = std::move(image);
  return true;
}

// ---- TBrushDialog.

// The style list's items: a sample square of the style in black (the patterns
// with their bitmaps), then the text; "None" has no sample.
class TBrushDialog::StyleItemDelegate : public QStyledItemDelegate {
 public:
  explicit StyleItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const int item = index.row();
    QPoint text(r.left() + 20, r.top());
    if (item != bsClear) {
      // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the outer edge
      // before the margin of 2 is taken off. For an item at 0,0 that is 16 high, the sample runs
      // from 2,2 to 16,14.
      const TRect sample{r.left() + 2, r.top() + 2, r.left() + 16, r.bottom() + 1 - 2};
      QPainterCanvas canvas;
      canvas.SetPalette(option.palette);
      if (canvas.BeginDrawingOn(*painter)) {
        // Declared outside the branch because the brush keeps a pointer to it, which must stay
        // valid until FillRect has run.
        TPicture picture;
        BrushState brush;
        brush.color = clBlack;
        if (item < kPlatformBrushStyles) {
          brush.style = item;
        } else {
          picture = PatternPictureAt(item - kPlatformBrushStyles);
          brush.image = &picture;
        }
        canvas.SetBrush(brush);
        canvas.SetBkColor(clWhite);
        canvas.SetBkMode(TRANSPARENT);
        canvas.FillRect(sample);
        canvas.EndDrawingOn();
      }
      // Two pixels of margin plus 20 put the text at 22 from the item's left edge, the figure
      // kStyleTextLeft gives to FitStyleList. Change them together.
      text = QPoint(sample.Left + 20, sample.Top);
    }
    // The view uses the same painter for its other items, so the pen change is undone afterwards.
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(text, r.bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width() + 36, 16};
  }

 private:
  // Loaded once per list: the list paints its items often.
  TPicture PatternPictureAt(int k) const {
    // Filled on the first request, which is why the member is mutable: paint is const. A missing
    // bitmap still adds an entry, so the vector index remains the pattern number.
    if (patterns_.empty()) {
      for (int i = 0; i < kBrushStyleItems - kPlatformBrushStyles; ++i) {
        patterns_.push_back(PictureFromImage(PatternResource(i)));
      }
    }
    return patterns_[static_cast<std::size_t>(k)];
  }
  mutable std::vector<TPicture> patterns_;
};

TBrushDialog::TBrushDialog(QWidget* parent) : TChartEditorForm(parent, "TBrushDialog") {
  setWindowTitle(QStringLiteral("Pattern Color Editor"));
  // Wider than the designed 227: the image group lies inside, right of OK and Cancel.
  setFixedSize(330, 164);

  lStyle_ = Placed(new QListWidget(this), "LStyle", {3, 3, 129, 149});
  lStyle_->setUniformItemSizes(true);
  lStyle_->setItemDelegate(new StyleItemDelegate(lStyle_));
  lStyle_->addItems({QStringLiteral("Solid"), QStringLiteral("None"), QStringLiteral("Horizontal"),
                     QStringLiteral("Vertical"), QStringLiteral("Diagonal"),
                     QStringLiteral("Back Diagonal"), QStringLiteral("Cross"),
                     QStringLiteral("Diagonal Cross")});
  // Patterns have no name, but each needs a row of its own so that row and style number stay
  // equal.
  for (int i = kPlatformBrushStyles; i < kBrushStyleItems; ++i) lStyle_->addItem(QString());

  bColor_ = Placed(new TButtonColor(this), "BColor", {148, 3, 75, 25});
  bColor_->setText(QStringLiteral("&Color..."));
  button2_ = Placed(new QPushButton(QStringLiteral("OK"), this), "Button2", {147, 35, 75, 25});
  button2_->setDefault(true);
  button3_ = Placed(new QPushButton(QStringLiteral("Cancel"), this), "Button3", {147, 64, 75, 25});
  groupBox2_ =
      Placed(new QGroupBox(QStringLiteral("Image:"), this), "GroupBox2", {231, 3, 92, 113});
  button1_ = Placed(new QPushButton(QStringLiteral("&Image..."), groupBox2_), "Button1",
                    {8, 21, 75, 25});
  image1_ = Placed(new QLabel(groupBox2_), "Image1", {13, 56, 64, 48});
  image1_->setScaledContents(true);

  connect(button2_, &QPushButton::clicked, this, &QDialog::accept);
  connect(button3_, &QPushButton::clicked, this, &QDialog::reject);
  // A click on the current item applies it again, as a change of item does.
  connect(lStyle_, &QListWidget::currentRowChanged, this, [this](int row) { StyleClicked(row); });
  connect(lStyle_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { StyleClicked(lStyle_->row(item)); });
  connect(button1_, &QPushButton::clicked, this,
          [this] { GuardEntry(this, [this] { ImageClicked(); }); });
  bColor_->OnClick = [this] { lStyle_->viewport()->update(); };
}

TBrushDialog::~TBrushDialog() = default;

// The caller owns the result. The exception for a missing pattern passes through, and the
// unique_ptr then frees the unfinished bitmap.
std::unique_ptr<TBitmap> TBrushDialog::PatternBitmap(int k) {
  auto bitmap = std::make_unique<TBitmap>();
  LoadBrushPatternBitmap(k, *bitmap);
  return bitmap;
}

void TBrushDialog::FitStyleList() {
  // The names are longer in Russian ("Обратная диагональ"): the list grows to show
  // its widest whole beside its scroll bar, and the controls to its right move over.
  int widest = 0;
  for (int i = 0; i < lStyle_->count(); ++i)
    widest = std::max(widest, lStyle_->fontMetrics().horizontalAdvance(lStyle_->item(i)->text()));
  // Text offset, widest name, a gap of 4, scroll bar and both frame edges. With a widest name of
  // 120, a scroll bar of 16 and a frame of 1 this gives 22 + 120 + 4 + 16 + 2 = 164, so a list 129
  // wide grows by 35 and the dialog goes from 330 to 365.
  const int needed = kStyleTextLeft + widest + 4 + lStyle_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                     2 * lStyle_->frameWidth();
  const int extra = needed - lStyle_->width();
  // The list grows but does not shrink, and once it fits, showing the dialog again moves nothing
  // further.
  if (extra <= 0) return;
  lStyle_->resize(needed, lStyle_->height());
  for (QWidget* w : std::initializer_list<QWidget*>{bColor_, button2_, button3_, groupBox2_})
    w->move(w->x() + extra, w->y());
  setFixedSize(width() + extra, height());
}

void TBrushDialog::FormShow() {
  FitStyleList();
  // The copy must be taken before any control can change the brush, since reject relies on it.
  backup_ = std::make_unique<TChartBrush>();
  if (!brush_) return;
  backup_->Assign(*brush_);
  // A brush with a picture shows no style.
  SelectStyleRow(brush_->HasImage() ? -1 : brush_->Style());
  bColor_->BindProperty(brush_, "Color");
  UpdateImageGroup();
  UpdateColorEnabled();
}

void TBrushDialog::SelectStyleRow(int style) {
  // Without the blocker, currentRowChanged would call StyleClicked, and merely showing the brush's
  // state would write to the brush. A style outside the list clears the selection.
  const QSignalBlocker quiet(lStyle_);
  lStyle_->setCurrentRow(style >= 0 && style < kBrushStyleItems ? style : -1);
}

// A row of -1 means that the selection was cleared, which must not reach the brush as a style.
void TBrushDialog::StyleClicked(int row) {
  if (Filling() || !brush_ || row < 0) return;
  brush_->SetStyle(row);
  if (row < kPlatformBrushStyles) {
    if (brush_->HasImage()) brush_->SetImage(nullptr);
  } else {
    const TPicture pattern = PatternPicture(row - kPlatformBrushStyles);
    // A click that changes the row arrives twice, through currentRowChanged and itemClicked.
    // Comparing first keeps the second call from setting an equal picture again.
    if (!brush_->HasImage() || !(brush_->Image() == pattern)) brush_->SetImage(&pattern);
  }
  UpdateImageGroup();
  UpdateColorEnabled();
}

// One button has two actions: it clears an existing picture or browses for a new one, as
// clearsImage_ says. Cancelling the file choice leaves the brush unchanged, and the file is loaded
// before SetImage, so an exception while loading does not alter the brush either.
void TBrushDialog::ImageClicked() {
  if (Filling() || !brush_) return;
  SelectStyleRow(brush_->Style());
  if (clearsImage_) {
    brush_->SetImage(nullptr);
  } else if (const std::string file = PickPictureFile(this); !file.empty()) {
    const TPicture picture = LoadPictureFile(file);
    brush_->SetImage(&picture);
  }
  UpdateImageGroup();
}

// Sets the flag that ImageClicked acts on together with the caption and the preview. It has to run
// after each picture change, or the button would do something other than what it says.
void TBrushDialog::UpdateImageGroup() {
  clearsImage_ = brush_ && brush_->HasImage();
  button1_->setText(
      QString::fromStdString(Text(clearsImage_ ? EngineText::Clear : EngineText::Browse)));
  image1_->setPixmap(clearsImage_ ? QPixmap::fromImage(PictureImage(brush_->Image()))
                                  : QPixmap());
}

// The "None" style paints nothing, so a colour would have no effect.
void TBrushDialog::UpdateColorEnabled() {
  bColor_->setEnabled(brush_ && brush_->Style() != bsClear);
}

void TBrushDialog::reject() {
  // The edits are already in the live brush, so cancelling means copying the saved state back.
  // This must precede the base call, because QDialog::reject ends in done, which drops the backup.
  if (brush_ && backup_) brush_->Assign(*backup_);
  TChartEditorForm::reject();
}

void TBrushDialog::done(int result) {
  TChartEditorForm::done(result);
  backup_.reset();
}

// The dialog works on `brush` itself, which must therefore outlive the call. Translation comes
// before the run, so that FormShow measures the translated style names. True means the edits were
// kept; after Cancel the brush is back in its former state.
bool EditChartBrush(QWidget* form, TChartBrush& brush) {
  std::unique_ptr<TBrushDialog> dialog(CreateEditorDialog<TBrushDialog>(form));
  dialog->SetBrush(&brush);
  TranslateChartDialog(dialog.get());
  return RunModalDialog(*dialog) == QDialog::Accepted;
}

}  // namespace tarv::chart

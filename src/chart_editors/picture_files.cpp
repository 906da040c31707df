/*
 * Turns the chart of SourcePanel into picture bytes, as SVG or as a bitmap, and sends them to a
 * file or to the clipboard. CopyPicture and SavePictureFile run the shared steps in order: check
 * the panel, make the options form, fill in the size, then hand over to the format's own encoding.
 * The bitmap format reads its form just before it encodes, so the form's state at that moment
 * decides depth and monochrome.
 */
#include "chart_editors/picture_files.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>

#include "chart/chart_controls.h"
#include "chart/chart_panel.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart_editors/export_formats.h"
#include "platform/file_io.h"
#include "widgets/picture.h"

namespace tarv::chart {

// ---- TBMPOptions.

TBMPOptions::TBMPOptions(QWidget* parent) : TChartEditorForm(parent, "TBMPOptions") {
  setFixedSize(187, 92);
  cbColors_ = Placed(new TComboFlat(this), "CBColors", {64, 12, 113, 21});
  // The order matters: Depth() casts the item's index straight to BmpDepth, so an item added or
  // moved here needs the same change in the enum.
  cbColors_->addItems({QStringLiteral("Default"), QStringLiteral("2 (1 bit)"),
                       QStringLiteral("16 (4 bit)"), QStringLiteral("256 (8 bit)"),
                       QStringLiteral("32768 (15 bit)"), QStringLiteral("65536 (16 bit)"),
                       QStringLiteral("16M (24 bit)"), QStringLiteral("16M (32 bit)")});
  cbColors_->setCurrentIndex(0);
  (new TRightLabel(QStringLiteral("&Colors:"), this, 60, 15))->setBuddy(cbColors_);
  cbMono_ = Placed(new QCheckBox(QStringLiteral("&Monochrome"), this), "CBMono", {64, 48, 113, 17});
  // Ticking only disables the list and keeps its item, so the depth chosen before is back when the
  // tick goes.
  connect(cbMono_, &QCheckBox::toggled, this, [this](bool on) { cbColors_->setEnabled(!on); });
  TranslateChartDialog(this);
}

// Each showing starts again at the default depth, while the monochrome tick stays as it was left.
void TBMPOptions::FormShow() { cbColors_->setCurrentIndex(0); }

BmpDepth TBMPOptions::Depth() const {
  // The index is -1 when no item is current; that and item 0 both give Default, while item 3, "256
  // (8 bit)", becomes depth value 3.
  const int item = cbColors_->currentIndex();
  return item > 0 && item <= static_cast<int>(BmpDepth::Bits32) ? static_cast<BmpDepth>(item)
                                                                : BmpDepth::Default;
}

bool TBMPOptions::Monochrome() const { return cbMono_->isChecked(); }

// ---- Pictures of every format.

void TVuzExportFormat::CheckPanel() const {
  if (!SourcePanel) throw ChartException(Text(EngineText::PanelPropertyIsNotSetIn));
}

void TVuzExportFormat::CopyPicture() {
  CheckPanel();
  OptionsForm(true);
  FillDefaultSize();
  PutOnClipboard();
}

// The picture is encoded completely in memory before the path is touched, so a failed encoding
// returns its status and leaves an existing file alone. A missing panel throws instead of
// returning a status.
Status TVuzExportFormat::SavePictureFile(const std::filesystem::path& path) {
  CheckPanel();
  OptionsForm(true);
  FillDefaultSize();
  std::string bytes;
  if (Status st = WritePicture(bytes); !st.ok()) return st;
  return WriteFileAtomic(path, bytes);
}

// ---- The metafile: SVG.

Status TEMFExportFormat::WritePicture(std::string& bytes) {
  if (!SourcePanel) return Status::Error(Text(EngineText::PanelPropertyIsNotSetIn));
  FillDefaultSize();
  QByteArray svg;
  if (Status st = SourcePanel->MakeSvg({0, 0, PictureWidth, PictureHeight}, svg); !st.ok()) return st;
  bytes = svg.toStdString();
  return Status::Ok();
}

void TEMFExportFormat::PutOnClipboard() {
  std::string bytes;
  // A failed encoding ends here and leaves the clipboard with its old content.
  if (!WritePicture(bytes).ok()) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"),
                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (QClipboard* c = QGuiApplication::clipboard()) c->setMimeData(data);
}

// ---- The bitmap.

TBMPExportFormat::TBMPExportFormat() = default;
TBMPExportFormat::~TBMPExportFormat() = default;

// The form is made on the first call with create set and then kept, so its choices carry over to
// later pictures. Until then the result is null.
QWidget* TBMPExportFormat::OptionsForm(bool create) {
  if (!options_ && create) options_ = std::make_unique<TBMPOptions>();
  return options_.get();
}

void TBMPExportFormat::TakeOptions() {
  // Without a form, Monochrome and Depth keep the values the caller gave them; once a form exists,
  // it overrides both.
  if (options_) {
    Monochrome = options_->Monochrome();
    Depth = options_->Depth();
  }
  // Comes after the form's choice so that it wins: an accelerated canvas gets 24 bits whatever was
  // chosen.
  if (SourcePanel && SourcePanel->Canvas().IsAccelerated()) Depth = BmpDepth::Bits24;
}

Status TBMPExportFormat::WritePicture(std::string& bytes) {
  if (!SourcePanel) return Status::Error(Text(EngineText::PanelPropertyIsNotSetIn));
  TakeOptions();
  const QImage image = MakeBitmap();
  if (image.isNull()) return Status::Error(Text(EngineText::PanelPropertyIsNotSetIn));
  const DibImage dib = DibFromImage(image);
  // Monochrome goes first, and Depth then plays no part.
  bytes = Monochrome ? WriteMonochromeBmp(dib) : WriteBmp(dib, Depth);
  return Status::Ok();
}

void TBMPExportFormat::PutOnClipboard() {
  std::string bytes;
  if (!WritePicture(bytes).ok()) return;
  QImage image;
  // The image is read back from the encoded bytes, so the clipboard gets the colours as the chosen
  // depth left them, not the full-colour original.
  image.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
  if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(image);
}

}  // namespace tarv::chart

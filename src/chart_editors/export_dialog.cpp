/*
 * Lets the user take a chart out of the program as a picture, in the native format or as a data
 * table, by clipboard, file or mail. The constructor builds the three pages and connects the
 * signals; FormShow then takes over the panel and fills sizes, formats and series. Copy, Save and
 * Send each branch on the current page and run inside Guarded, which turns failures into a
 * message. Save and Send share the SavePictureAs, SaveNativeAs and SaveDataAs steps. The base form
 * knows no series: TVuzExportForm supplies the check for them, the series list and the data
 * exporter.
 */
#include "chart_editors/export_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <stdexcept>

#include "chart/chart_axis_panel.h"
#include "chart/chart_panel.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart_editors/chart_mail.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/export_formats.h"
#include "chart_editors/series_data_exports.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "platform/prompt.h"
#include "platform/qt/radio_group.h"

namespace tarv::chart {

using Model = ExportDialogModel;

namespace {
// Empty until a writer is set; the form takes its WriteNative from here when it is constructed,
// and an empty one hides the Native page in FormShow.
NativeWriter& DefaultWriterSlot() {
  static NativeWriter writer;
  return writer;
}

QString ExportQ(const std::string& s) { return QString::fromStdString(s); }

constexpr int kSideLimit = 3000;

// A menu text as a list item: hot-key markers dropped, "&&" a plain "&".
std::string ExportListText(const std::string& menuText) {
  std::string out;
  for (size_t i = 0; i < menuText.size(); ++i) {
    // The marker is skipped and the character after it copied unseen: "Save &As" gives "Save As"
    // and "A && B" gives "A & B". A marker at the very end is dropped.
    if (menuText[i] == '&' && ++i >= menuText.size()) break;
    out += menuText[i];
  }
  return out;
}
}  // namespace

void SetDefaultNativeWriter(NativeWriter writer) { DefaultWriterSlot() = std::move(writer); }
const NativeWriter& DefaultNativeWriter() { return DefaultWriterSlot(); }

TVuzExportFormBase::TVuzExportFormBase(QWidget* parent, const char* className)
    : TChartEditorForm(parent, className), WriteNative(DefaultNativeWriter()) {
  setWindowTitle(QStringLiteral("Export Dialog"));
  setFixedSize(378, 239);
  pages_ = Placed(new QTabWidget(this), "PageControl1", {4, 4, 370, 196});

  // ---- "Picture"
  auto* picture = new QWidget;
  picture->setObjectName(QStringLiteral("TabPicture"));
  // The pages are added in the order Picture, Native, Data because CurrentPage() casts the tab
  // index to Model::Page; a page put in between needs the same place in that enum.
  pages_->addTab(picture, QStringLiteral("Picture"));
  auto* formatBox = Placed(new QGroupBox(QStringLiteral("&Format"), picture), "GBFormat", {4, 4, 150, 160});
  lbFormat_ = Placed(new QListWidget(formatBox), "LBFormat", {8, 20, 134, 132});
  pageOptions_ = Placed(new QTabWidget(picture), "PageOptions", {160, 4, 200, 160});
  optionsPage_ = new QWidget;
  optionsPage_->setObjectName(QStringLiteral("TabOptions"));
  pageOptions_->addTab(optionsPage_, QStringLiteral("Options"));
  auto* sizePage = new QWidget;
  sizePage->setObjectName(QStringLiteral("TabSize"));
  pageOptions_->addTab(sizePage, QStringLiteral("Size"));
  udWidth_ = MakeUpDown(sizePage, "EWidth", "UDWidth", {72, 12, 50, 21}, 15, 0, kSideLimit);
  (new TRightLabel(QStringLiteral("&Width:"), sizePage, 68, 15))->setBuddy(udWidth_);
  udHeight_ = MakeUpDown(sizePage, "EHeight", "UDHeight", {72, 42, 50, 21}, 15, 0, kSideLimit);
  (new TRightLabel(QStringLiteral("&Height:"), sizePage, 68, 45))->setBuddy(udHeight_);
  cbAspect_ = Placed(new QCheckBox(QStringLiteral("&Keep aspect ratio"), sizePage), "CBAspect",
                     {12, 76, 170, 17});
  cbAspect_->setChecked(true);

  // ---- "Native"
  auto* native = new QWidget;
  native->setObjectName(QStringLiteral("TabNative"));
  pages_->addTab(native, QStringLiteral("Native"));
  cbNativeData_ = Placed(new QCheckBox(QStringLiteral("&Include Series data"), native), "CBNativeData",
                         {12, 12, 200, 17});
  cbNativeData_->setChecked(true);
  cbNativeFormat_ = Placed(new QComboBox(native), "CBNativeFormat", {80, 40, 100, 21});
  // The position matters: index 1 is read as the text format by the buttons, the copy and the
  // writer call.
  cbNativeFormat_->addItems({QStringLiteral("Binary"), QStringLiteral("Text")});
  (new TRightLabel(QStringLiteral("&Format:"), native, 76, 43))->setBuddy(cbNativeFormat_);
  cbFileSize_ = Placed(new QCheckBox(QStringLiteral("&File size:"), native), "CBFileSize", {12, 76, 100, 17});
  labelSize_ = Placed(new QLabel(QStringLiteral("?"), native), "LabelSize", {116, 76, 200, 17});

  // ---- "Data"
  dataPage_ = new QWidget;
  dataPage_->setObjectName(QStringLiteral("TabData"));
  pages_->addTab(dataPage_, QStringLiteral("Data"));
  cbSeries_ = Placed(new QComboBox(dataPage_), "CBSeries", {64, 6, 180, 21});
  (new TRightLabel(QStringLiteral("Se&ries:"), dataPage_, 60, 9))->setBuddy(cbSeries_);
  rgText_ = Placed(new TRadioGroup(QStringLiteral("&Format:"), dataPage_), "RGText", {4, 32, 126, 124});
  // Item order must follow Model::DataFormat, since DataFormat() casts the selected index to it.
  for (const char* item : {"Text", "XML", "HTML Table", "Excel"}) rgText_->AddItem(QString::fromLatin1(item));
  cbDelim_ = Placed(new QComboBox(dataPage_), "CBDelim", {236, 34, 98, 21});
  // The same holds for Model::Delimiter, to which the combo's index is cast.
  cbDelim_->addItems({QStringLiteral("Space"), QStringLiteral("Tab"), QStringLiteral("Comma"),
                      QStringLiteral("Colon"), QStringLiteral("Custom")});
  (new TRightLabel(QStringLiteral("&Delimiter:"), dataPage_, 232, 37))->setBuddy(cbDelim_);
  eCustom_ = Placed(new QLineEdit(dataPage_), "ECustom", {338, 34, 21, 21});
  eCustom_->setMaxLength(1);
  eCustom_->setEnabled(false);
  eQuotes_ = Placed(new QLineEdit(dataPage_), "EQuotes", {236, 62, 21, 21});
  eQuotes_->setMaxLength(1);
  (new TRightLabel(QStringLiteral("Text &Quotes:"), dataPage_, 232, 65))->setBuddy(eQuotes_);
  auto* include = Placed(new QGroupBox(QStringLiteral("&Include:"), dataPage_), "GBInclude", {134, 88, 228, 68});
  cbLabels_ = Placed(new QCheckBox(QStringLiteral("Point &Labels"), include), "CBLabels", {8, 20, 110, 17});
  cbLabels_->setChecked(true);
  cbIndex_ = Placed(new QCheckBox(QStringLiteral("Point &Index"), include), "CBIndex", {8, 42, 110, 17});
  cbHeader_ = Placed(new QCheckBox(QStringLiteral("&Header"), include), "CBHeader", {118, 20, 106, 17});
  cbHeader_->setChecked(true);
  cbColors_ = Placed(new QCheckBox(QStringLiteral("Point &Colors"), include), "CBColors", {118, 42, 106, 17});

  // ---- Buttons
  bCopy_ = Placed(new QPushButton(QStringLiteral("&Copy"), this), "BCopy", {8, 206, 75, 25});
  bSave_ = Placed(new QPushButton(QStringLiteral("&Save..."), this), "BSave", {96, 206, 75, 25});
  bSend_ = Placed(new QPushButton(QStringLiteral("S&end..."), this), "BSend", {184, 206, 75, 25});
  bClose_ = Placed(new QPushButton(QStringLiteral("Close"), this), "BClose", {295, 206, 75, 25});
  bClose_->setDefault(true);
  // The question's text, translated with the form.
  replaceText_ = new QLabel(QStringLiteral("This file already exists. Do you want to replace it?"), this);
  replaceText_->setObjectName(QStringLiteral("LabelReplace"));
  replaceText_->hide();

  connect(bClose_, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCopy_, &QPushButton::clicked, this, [this] { CopyClick(); });
  connect(bSave_, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(bSend_, &QPushButton::clicked, this, [this] { SendClick(); });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
  connect(lbFormat_, &QListWidget::currentRowChanged, this, [this] { FormatClick(); });
  connect(udWidth_, &QSpinBox::valueChanged, this, [this] { SizeChanged(true); });
  connect(udHeight_, &QSpinBox::valueChanged, this, [this] { SizeChanged(false); });
  connect(cbFileSize_, &QCheckBox::clicked, this, [this] { FileSizeClick(); });
  connect(cbNativeData_, &QCheckBox::clicked, this, [this] { FileSizeClick(); });
  // The format changes both which buttons apply and the length of the stream, so a shown file size
  // is worked out again.
  connect(cbNativeFormat_, &QComboBox::currentIndexChanged, this, [this] {
    UpdateButtons();
    FileSizeClick();
  });
  connect(cbDelim_, &QComboBox::currentIndexChanged, this, [this] { DelimChange(); });
  for (QRadioButton* button : rgText_->Items()) {
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      // A change of choice toggles two buttons, the old one off and the new one on; reacting to
      // the one switched on handles it once.
      if (on) TextFormatClick();
    });
  }
  // Made after the connections, so that the handlers run and bring the delimiter fields and the
  // buttons into line with the starting choices.
  rgText_->SetItemIndex(0);
  cbDelim_->setCurrentIndex(static_cast<int>(Model::Delimiter::Tab));
  cbNativeFormat_->setCurrentIndex(0);
}

TVuzExportFormBase::~TVuzExportFormBase() = default;

std::string TVuzExportFormBase::NativeFilter() {
  return "Halvero files (*." + std::string(NativeExtension) + ")|*." + NativeExtension;
}

std::string TVuzExportFormBase::DataFilter() {
  std::string filter;
  // Walks the text ids from the first filter to the last, so these entries must stay adjacent in
  // EngineText. Their order counts as well: DataFilterIndex() picks a position in this list, and
  // DataFormatOfFilterIndex() turns the chosen position back into a format.
  for (int id = static_cast<int>(EngineText::SpaceDelimitedTextFilesTxtTxt);
       id <= static_cast<int>(EngineText::MicrosoftExcelFilesXlsXls); ++id) {
    if (!filter.empty()) filter += '|';
    filter += Text(static_cast<EngineText>(id));
  }
  return filter;
}

void TVuzExportFormBase::FormShow() {
  rgText_->SetItemIndex(0);
  // Opened as a page, the form gets its panel through the tag; otherwise the ExportPanel set by
  // the caller stays.
  if (auto* panel = dynamic_cast<TCustomVuzPanel*>(Tag())) ExportPanel = panel;
  // A hidden tab keeps its index, so the cast in CurrentPage() stays right without this page.
  pages_->setTabVisible(static_cast<int>(Model::Page::Native), static_cast<bool>(WriteNative));
  if (ExportPanel) {
    // Keeps SizeChanged() from recalculating: setting the width would otherwise adjust the height
    // by the ratio of the panel shown before.
    updatingSize_ = true;
    udWidth_->setValue(ExportPanel->width());
    udHeight_->setValue(ExportPanel->height());
    aspectRatio_ = Model::AspectRatio(ExportPanel->width(), ExportPanel->height());
    PrepareDataPage();
    FillFormatList();
    cbDelim_->setCurrentIndex(static_cast<int>(Model::Delimiter::Tab));
    if (lbFormat_->count() > 0) lbFormat_->setCurrentRow(0);
    // setCurrentRow() brings the handler only when the row changes, so the options page is settled
    // here in any case, an empty list included.
    FormatClick();
    updatingSize_ = false;
  }
  UpdateButtons();
  TranslateChartDialog(this);
}

// A plain panel has no series, so the Data page goes, and with it the question about including
// series data. TVuzExportForm replaces this step with one that fills the series list.
void TVuzExportFormBase::PrepareDataPage() {
  pages_->setTabVisible(pages_->indexOf(dataPage_), false);
  cbNativeData_->hide();
}

// Rebuilds three things that must stay in step: the list rows, formats_ (row n is formats_[n]) and
// the joined file filter. The format objects are made anew for the current panel at each showing.
// Without a list of registered formats all three stay empty.
void TVuzExportFormBase::FillFormatList() {
  lbFormat_->clear();
  formats_.clear();
  pictureFilter_.clear();
  const std::vector<TVuzExportFormatClass>* classes = ExportFormatList();
  if (!classes) return;
  int counter = 0;
  for (TVuzExportFormatClass make : *classes) {
    std::unique_ptr<TVuzExportFormat> format = make();
    format->SourcePanel = ExportPanel.data();
    // One counter goes through all formats in the order their filters are joined, so that
    // DialogFilterIndex() can later name the format's entry in pictureFilter_.
    format->TakeFilterIndex(counter);
    if (!pictureFilter_.empty()) pictureFilter_ += '|';
    pictureFilter_ += format->DialogFilter();
    lbFormat_->addItem(ExportQ(ExportListText(format->MenuText())));
    formats_.push_back(std::move(format));
  }
}

TVuzExportFormat* TVuzExportFormBase::SelectedFormat() const {
  const int row = lbFormat_->currentRow();
  return row >= 0 && row < static_cast<int>(formats_.size()) ? formats_[row].get() : nullptr;
}

void TVuzExportFormBase::FormatClick() {
  // Options forms of formats chosen earlier remain children of the page, so they are hidden before
  // the new one is embedded.
  for (QWidget* w : optionsPage_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->hide();
  TVuzExportFormat* format = SelectedFormat();
  auto* options = format ? dynamic_cast<TChartEditorForm*>(format->OptionsForm(true)) : nullptr;
  const int optionsTab = pageOptions_->indexOf(optionsPage_);
  // A form without any child widget has nothing to set and counts as no options; the Size page
  // then comes to the front.
  if (options && !options->findChildren<QWidget*>().isEmpty()) {
    pageOptions_->setTabVisible(optionsTab, true);
    pageOptions_->setCurrentIndex(optionsTab);
    EmbedEditorForm(*options, *optionsPage_, nullptr);
    TranslateChartDialog(options);
  } else {
    pageOptions_->setTabVisible(optionsTab, false);
    pageOptions_->setCurrentWidget(udWidth_->parentWidget());
  }
}

// updatingSize_ breaks the circle: writing the other field signals a change again, which would
// come back and alter the field being typed in. A ratio of 0 means there is no proportion to keep.
// The check for visibility keeps values set before the show from being adjusted.
void TVuzExportFormBase::SizeChanged(bool width) {
  if (!isVisible() || updatingSize_ || !cbAspect_->isChecked() || aspectRatio_ == 0) return;
  updatingSize_ = true;
  if (width) {
    udHeight_->setValue(Model::HeightForWidth(udWidth_->value(), aspectRatio_, kSideLimit));
  } else {
    udWidth_->setValue(Model::WidthForHeight(udHeight_->value(), aspectRatio_, kSideLimit));
  }
  updatingSize_ = false;
}

ExportDialogModel::Page TVuzExportFormBase::CurrentPage() const {
  return static_cast<Model::Page>(std::max(0, pages_->currentIndex()));
}

ExportDialogModel::DataFormat TVuzExportFormBase::DataFormat() const {
  return static_cast<Model::DataFormat>(std::max(0, rgText_->ItemIndex()));
}

int TVuzExportFormBase::DataFilterIndex() const {
  return Model::DataFilterIndex(DataFormat(), static_cast<Model::Delimiter>(std::max(0, cbDelim_->currentIndex())));
}

void TVuzExportFormBase::UpdateButtons() {
  // The rules for which button applies sit in the model; the form only gathers the state: page,
  // series, text or binary, data format and whether mail is available.
  const Model::Buttons b = Model::ButtonStates(
      {CurrentPage(), HasSeries(), cbNativeFormat_->currentIndex() == 1, DataFormat(), MapiAvailable()});
  bCopy_->setEnabled(b.copy);
  bSave_->setEnabled(b.save);
  bSend_->setEnabled(b.send);
}

void TVuzExportFormBase::DelimChange() {
  const auto delimiter = static_cast<Model::Delimiter>(std::max(0, cbDelim_->currentIndex()));
  // Reads whether the combo is enabled, so TextFormatClick() must set that state before it calls
  // here.
  eCustom_->setEnabled(cbDelim_->isEnabled() && Model::CustomEditEnabled(delimiter));
  if (eCustom_->isEnabled() && eCustom_->isVisible()) eCustom_->setFocus();
}

void TVuzExportFormBase::TextFormatClick() {
  cbDelim_->setEnabled(Model::DelimiterEnabled(DataFormat()));
  DelimChange();
  UpdateButtons();
}

// Makes the complete native content in memory, for the clipboard, a file or just its length. With
// no panel it throws, so its callers run inside Guarded().
std::string TVuzExportFormBase::NativeStream() {
  if (!ExportPanel) throw std::runtime_error(Text(EngineText::PanelPropertyIsNotSetIn));
  return WriteNative(*ExportPanel, cbNativeData_->isChecked(), cbNativeFormat_->currentIndex() == 1);
}

void TVuzExportFormBase::FileSizeClick() {
  // The size is known only by writing the whole stream, so the work is done just while the box is
  // ticked.
  if (!cbFileSize_->isChecked() || !WriteNative) {
    labelSize_->setText(QStringLiteral("?"));
    return;
  }
  Guarded([this] {
    const std::string stream = NativeStream();
    labelSize_->setText(
        ExportQ(ExportDialogModel::SizeText(Text(EngineText::DBytes), static_cast<long long>(stream.size()))));
    return Status::Ok();
  });
}

void TVuzExportFormBase::ClearFileSize() {
  // setChecked() does not emit clicked, so FileSizeClick() will not run and the text is reset
  // here.
  cbFileSize_->setChecked(false);
  labelSize_->setText(QStringLiteral("?"));
}

// Takes both ways of failing, a returned Status and a thrown exception, to one message; Qt does
// not allow exceptions to leave a slot. The message comes after the action has unwound, when an
// hourglass made inside it has already been restored.
void TVuzExportFormBase::Guarded(const std::function<Status()>& action) {
  std::string error;
  try {
    if (Status st = action(); !st.ok()) error = st.message();
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) EditorPrompt(this).Message(error);
}

void TVuzExportFormBase::CopyClick() {
  Guarded([this] {
    switch (CurrentPage()) {
      case Model::Page::Picture:
        if (TVuzExportFormat* format = SelectedFormat()) {
          format->PictureWidth = udWidth_->value();
          format->PictureHeight = udHeight_->value();
          format->CopyPicture();
        }
        break;
      case Model::Page::Data: {
        THourGlass wait;
        if (std::unique_ptr<TSeriesData> exporter = CreateExporter()) exporter->CopyToClipboard();
        break;
      }
      case Model::Page::Native:
        // Only the text form can go to the clipboard as text; for the binary one nothing is
        // copied.
        if (cbNativeFormat_->currentIndex() == 1) {
          QGuiApplication::clipboard()->setText(ExportQ(NativeStream()));
        }
        break;
    }
    return Status::Ok();
  });
}

namespace {
FileDialogRequest ExportSaveRequest(std::string filter, int filterIndex, std::string defaultExt) {
  FileDialogRequest r;
  r.Kind = FileDialogKind::Save;
  r.Filter = std::move(filter);
  r.FilterIndex = filterIndex;
  r.DefaultExt = std::move(defaultExt);
  r.Options = OpenOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
  return r;
}
}  // namespace

void TVuzExportFormBase::SaveClick() {
  Guarded([this]() -> Status {
    FileChooser& chooser = EditorFileChooser(this);
    switch (CurrentPage()) {
      case Model::Page::Picture: {
        TVuzExportFormat* format = SelectedFormat();
        if (!format) return Status::Ok();
        FileDialogRequest request = ExportSaveRequest(pictureFilter_, format->DialogFilterIndex(), format->Extension());
        // The typed extension picks the format: a file of any of them is a picture.
        request.Writes.Kind = SaveWrites::Always(FileKind::Picture);
        const FileDialogResult r = chooser.Execute(request);
        if (!r.Accepted || r.Files.empty()) return Status::Ok();
        return SavePictureAs(r.Files.front());
      }
      case Model::Page::Native: {
        FileDialogRequest request = ExportSaveRequest(NativeFilter(), 1, NativeExtension);
        // Tells the chooser which file the typed name leads to: "plan.txt" is written as
        // "plan.vuz", so the question about replacing concerns that file.
        request.Writes.File = [](const std::string& chosen, int) {
          return Model::ReplaceExtension(chosen, NativeExtension);
        };
        request.Writes.Kind = SaveWrites::Always(FileKind::ChartFile);
        const FileDialogResult r = chooser.Execute(request);
        if (!r.Accepted || r.Files.empty()) return Status::Ok();
        // The chooser asked about the file written, the .vuz one.
        return SaveNativeAs(Model::ReplaceExtension(r.Files.front(), NativeExtension));
      }
      case Model::Page::Data: {
        // A data table's text is no kind the program tells: every file there is asked about.
        FileDialogRequest request = ExportSaveRequest(DataFilter(), DataFilterIndex(), "");
        const FileDialogResult r = chooser.Execute(request);
        if (!r.Accepted || r.Files.empty()) return Status::Ok();
        // Must precede the saving: SaveDataAs() takes its exporter from the radio group, and the
        // chosen filter may name another format than the one selected before.
        rgText_->SetItemIndex(static_cast<int>(Model::DataFormatOfFilterIndex(r.FilterIndex)));
        return SaveDataAs(r.Files.front());
      }
    }
    return Status::Ok();
  });
}

Status TVuzExportFormBase::SavePictureAs(const std::string& name) {
  THourGlass wait;
  std::vector<std::string> extensions;
  for (const auto& f : formats_) extensions.push_back(f->Extension());
  // Gives the model the extensions in the order of formats_, so the index it returns can be used
  // there directly; an index outside the list writes nothing.
  const int index = Model::FormatForFileName(extensions, name, lbFormat_->currentRow());
  if (index < 0 || index >= static_cast<int>(formats_.size())) return Status::Ok();
  TVuzExportFormat& format = *formats_[index];
  format.PictureWidth = udWidth_->value();
  format.PictureHeight = udHeight_->value();
  return format.SavePictureFile(name);
}

Status TVuzExportFormBase::SaveNativeAs(const std::string& name) {
  THourGlass wait;
  // The stream is complete before WriteFileAtomic() is entered, so an exception while making it
  // leaves an existing file as it was. Callers already pass the right extension; replacing it
  // again changes nothing.
  return WriteFileAtomic(Model::ReplaceExtension(name, NativeExtension), NativeStream());
}

Status TVuzExportFormBase::SaveDataAs(const std::string& name) {
  THourGlass wait;
  std::unique_ptr<TSeriesData> exporter = CreateExporter();
  if (!exporter) return Status::Ok();
  return exporter->WriteToFile(name);
}

void TVuzExportFormBase::SendClick() { Guarded([this] { return Send(); }); }

Status TVuzExportFormBase::Send() {
  const std::string base = NewMailFolder() + "/" + MailName + ".";
  std::string name;
  Status saved = Status::Ok();
  switch (CurrentPage()) {
    case Model::Page::Picture: {
      TVuzExportFormat* format = SelectedFormat();
      if (!format) return Status::Ok();
      name = base + format->Extension();
      saved = SavePictureAs(name);
      break;
    }
    case Model::Page::Native:
      name = base + NativeExtension;
      saved = SaveNativeAs(name);
      break;
    case Model::Page::Data:
      name = base + Model::DataExtension(DataFilterIndex());
      saved = SaveDataAs(name);
      break;
  }
  // A failed save ends here, so no mail is started, and Guarded() shows the reason.
  if (!saved.ok()) return saved;
  // The file stays: the mail program reads it after the mailer has returned. A
  // mailer that fails later says so, over this dialog while it is open.
  SendFileByMail(name, MailName, [self = QPointer<QWidget>(this)](const std::string& error) {
    // self is null once the dialog has been destroyed, and the message then has no parent window.
    EditorPrompt(self.data()).Error(error);
  });
  return Status::Ok();
}

// ---- The chart dialog.

TVuzExportForm::TVuzExportForm(QWidget* parent) : TVuzExportFormBase(parent, "TVuzExportForm") {}

bool TVuzExportForm::HasSeries() const {
  // Having no panel and having a panel that is not an axis chart both give a null pointer here,
  // and so false.
  auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel.data());
  return chart && chart->SeriesCount() > 0;
}

void TVuzExportForm::PrepareDataPage() {
  series_.clear();
  cbSeries_->clear();
  if (auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel.data())) {
    std::vector<TChartSeries*> all;
    for (PanelSeries* s : chart->SeriesList()) {
      if (auto* cs = dynamic_cast<TChartSeries*>(s)) all.push_back(cs);
    }
    for (const SeriesNameEntry& e : FillSeriesNames(all, true)) {
      // Filled in step with the combo rows, before the entry for all series goes in front: combo
      // row n then belongs to series_[n - 1].
      series_.push_back(e.series);
      cbSeries_->addItem(ExportQ(e.text));
    }
  }
  cbSeries_->insertItem(0, ExportQ(Text(EngineText::AllCaption)));
  cbSeries_->setCurrentIndex(0);
}

std::unique_ptr<TSeriesData> TVuzExportForm::CreateExporter() {
  auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel.data());
  if (!chart) return nullptr;
  const int row = cbSeries_->currentIndex();
  // Row 0 stands for all series and gives a null series; row 3 gives series_[2].
  TChartSeries* series = row > 0 && row <= static_cast<int>(series_.size()) ? series_[row - 1] : nullptr;
  std::unique_ptr<TSeriesData> exporter;
  switch (DataFormat()) {
    case Model::DataFormat::Text: {
      auto text = std::make_unique<TSeriesDataText>(chart, series);
      text->Separator = Model::DelimiterChar(static_cast<Model::Delimiter>(std::max(0, cbDelim_->currentIndex())),
                                             eCustom_->text().toStdString());
      text->Quote = eQuotes_->text().toStdString();
      exporter = std::move(text);
      break;
    }
    case Model::DataFormat::XML: exporter = std::make_unique<TSeriesDataXML>(chart, series); break;
    case Model::DataFormat::HTML: exporter = std::make_unique<TSeriesDataHTML>(chart, series); break;
    case Model::DataFormat::Excel: exporter = std::make_unique<TSeriesDataXLS>(chart, series); break;
  }
  // Common to the four formats. A new DataFormat needs its own case above, as exporter would still
  // be null here.
  exporter->WithLabels = cbLabels_->isChecked();
  exporter->WithIndex = cbIndex_->isChecked();
  exporter->WithHeader = cbHeader_->isChecked();
  exporter->WithColors = cbColors_->isChecked();
  return exporter;
}

}  // namespace tarv::chart

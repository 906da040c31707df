#pragma once
// The export dialog: a chart copied, saved or mailed as a picture (the registered
// picture formats), as a native chart file, or as its series data.
// TVuzExportFormBase knows panels only; TVuzExportForm adds the "Data" page for
// charts with series. Either is modal with the panel in Tag, or embedded as a
// page. The rules (buttons, filters, delimiters, aspect) are ExportDialogModel's.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart_editors/core/export_dialog_model.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/series_data_exports.h"
#include "platform/status.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace tarv {
class TRadioGroup;
}

namespace tarv::chart {

class TCustomVuzPanel;
class TChartSeries;
class TVuzExportFormat;

// The native chart stream of a panel: binary or text, with or without the
// series' data.
using NativeWriter = std::function<std::string(TCustomVuzPanel& panel, bool includeData, bool asText)>;
// The writer new dialogs take; none leaves their "Native" page hidden.
void SetDefaultNativeWriter(NativeWriter writer);
const NativeWriter& DefaultNativeWriter();

class TVuzExportFormBase : public TChartEditorForm {
 public:
  explicit TVuzExportFormBase(QWidget* parent = nullptr, const char* className = "TVuzExportFormBase");
  ~TVuzExportFormBase() override;

  QPointer<TCustomVuzPanel> ExportPanel;
  NativeWriter WriteNative;
  static constexpr const char* NativeExtension = "vuz";
  static constexpr const char* MailName = "Halvero";

  // "Halvero files (*.vuz)|*.vuz" and the eight data entries.
  static std::string NativeFilter();
  static std::string DataFilter();
  std::string PictureFilter() const { return pictureFilter_; }
  const std::vector<std::unique_ptr<TVuzExportFormat>>& FormatList() const { return formats_; }
  ExportDialogModel::Page CurrentPage() const;
  int DataFilterIndex() const;

  // The actions behind the buttons; errors are shown, never thrown.
  void CopyClick();
  void SaveClick();
  void SendClick();
  // The embedding editor hides "Close" and clears the size before refreshing.
  void ClearFileSize();
  void UpdateButtons();

 protected:
  void FormShow() override;
  virtual std::unique_ptr<TSeriesData> CreateExporter() { return nullptr; }
  virtual bool HasSeries() const { return false; }
  virtual void PrepareDataPage();
  ExportDialogModel::DataFormat DataFormat() const;

  QTabWidget* pages_;
  QWidget* dataPage_;
  QCheckBox* cbNativeData_;
  QComboBox* cbSeries_;
  TRadioGroup* rgText_;
  QComboBox* cbDelim_;
  QLineEdit* eCustom_;
  QLineEdit* eQuotes_;
  QCheckBox* cbLabels_;
  QCheckBox* cbIndex_;
  QCheckBox* cbHeader_;
  QCheckBox* cbColors_;

 private:
  void FillFormatList();
  void FormatClick();
  void SizeChanged(bool width);
  void FileSizeClick();
  void DelimChange();
  void TextFormatClick();
  TVuzExportFormat* SelectedFormat() const;
  std::string NativeStream();
  // Each raises or returns a failed status; the callers show it.
  Status SavePictureAs(const std::string& name);
  Status SaveNativeAs(const std::string& name);
  Status SaveDataAs(const std::string& name);
  Status Send();
  void Guarded(const std::function<Status()>& action);

  QListWidget* lbFormat_;
  QTabWidget* pageOptions_;
  QWidget* optionsPage_;
  QSpinBox* udWidth_;
  QSpinBox* udHeight_;
  QCheckBox* cbAspect_;
  QComboBox* cbNativeFormat_;
  QCheckBox* cbFileSize_;
  QLabel* labelSize_;
  QPushButton* bCopy_;
  QPushButton* bSave_;
  QPushButton* bSend_;
  QPushButton* bClose_;
  QLabel* replaceText_;
  std::vector<std::unique_ptr<TVuzExportFormat>> formats_;
  std::string pictureFilter_;
  double aspectRatio_ = 0;
  bool updatingSize_ = false;
};

class TVuzExportForm : public TVuzExportFormBase {
 public:
  explicit TVuzExportForm(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TSeriesData> CreateExporter() override;
  bool HasSeries() const override;
  void PrepareDataPage() override;

 private:
  std::vector<TChartSeries*> series_;
};

}  // namespace tarv::chart

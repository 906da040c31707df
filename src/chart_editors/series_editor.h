#pragma once
// The series editor ("TFormVuzSeries"): a series chooser over the pages
// "Format" (the series class's own format editor, found by class name),
// "General", "Marks" and "Data Source", all working on the live series. Pages a
// format editor adds ("Point") come and go with the series; the rules of what
// shows live in SeriesEditorModel.
//
// The Data Source page keeps one container per choice ("Manual", "Function") in
// a stack; the data grid and the function editor are embedded there by their
// owners through EmbedDataSourceWidget.
#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>
#include <memory>
#include <vector>

#include "chart_editors/core/series_editor_rules.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/series_list_box.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace tarv::chart {

class TVuzFuncEditor;

class TButtonPen;
class TChartListBox;
class TChartSeries;
class TComboFlat;
class TCustomAxisPanel;
class TCustomChartElement;
class TFormVuzShape;
class TSeriesPointer;
class TChartValueList;

class TFormVuzSeries : public TChartEditorForm {
 public:
  explicit TFormVuzSeries(QWidget* parent = nullptr);
  ~TFormVuzSeries() override;

  SeriesEditorModel Model;

  TChartSeries* EditedSeries() const { return edited_.data(); }
  void SetEditedSeries(TChartSeries* series) { edited_ = series; }
  // The chooser's item of EditedSeries selected and the pages built; without a
  // series the pages are hidden.
  void SelectEditedSeries();
  // The chooser's items: the series of the chart, by display title.
  void FillChooser(TCustomAxisPanel* chart);
  void CBSeriesChange();
  void BuildPages(const QString& keepCaption);
  void RemoveExtraPages();
  void FillAxisLists();
  void PageSeriesChange();
  bool PageSeriesChanging() const { return CanLeavePage(); }
  // An open function editor with unapplied changes may keep the page.
  bool CanLeavePage() const;
  bool FormCloseQuery() const { return CanLeavePage(); }
  // The list box kept selecting the chooser's series.
  void SetSeriesListBox(TChartListBox* list) { listBox_ = list; }

  QTabWidget& PageSeries() const { return *pageSeries_; }
  QWidget& FormatSheet() const { return *tabFormat_; }
  QWidget& TopPanel() const { return *panel1_; }
  // The container of the choice's content on the Data Source page; `content`
  // fills it (the editor keeps it until it goes).
  void EmbedDataSourceWidget(DataSourceStyle style, QWidget* content);
  QWidget& DataSourceContainer(DataSourceStyle style) const;
  DataSourceStyle CurrentDataSourceStyle() const;

 protected:
  void FormShow() override;

 private:
  class Listener;
  class ColorBox;
  TChartValueList* ZValueList() const;
  bool ChangesAllowed() const { return !selecting_ && !switching_ && edited_; }
  void LoadGeneralPage();
  void LoadMarksPage();
  void FitMarksStylePage();
  void LoadDataSourcePage();
  void ShowDataSourceContent();
  void DataSourceStyleChange();
  void DetachDataSource();
  void UpdateSampleDefault();
  void AddCustomAxes(QComboBox& combo, bool horizontal);
  void UpdateMultiLineBox();
  bool AllMarksVisible() const;
  void SortChange(int item);
  void SeriesRemoved();
  void SeriesColorChanged();
  void ListenTo(TCustomAxisPanel* chart);
  void BuildMarksEditors();

  QPointer<TChartSeries> edited_;
  QPointer<TChartSeries> lastBuilt_;
  QPointer<QObject> listenedChart_;
  std::shared_ptr<Listener> listener_;
  QPointer<TChartListBox> listBox_;
  // The Data Source page's contents, made for one series at a time.
  QPointer<QWidget> manualGrid_, manualNavigator_;
  QPointer<TVuzFuncEditor> functionEditor_;
  QPointer<TChartSeries> manualFor_, functionFor_;
  std::vector<QPointer<TChartSeries>> chooserSeries_;
  bool selecting_ = true;
  bool switching_ = false;

  QWidget* panel1_;
  QComboBox* cbSeries_;
  QLabel* imageSeries_;
  QLabel* labelSeriesClass_;
  ColorBox* paintBox1_;
  QCheckBox* cbPersistent_;
  QTabWidget* pageSeries_;
  QWidget *tabFormat_, *tabGeneral_, *tabMarks_, *tabDataSource_;
  // General.
  QCheckBox *cbShowInLegend_, *cbDepth_, *cbXDateTime_, *cbYDateTime_, *cbZDateTime_;
  TComboFlat *cbCursor_, *cbHorizAxis_, *cbVertAxis_, *cbSort_;
  QComboBox* cbFormat_;
  QLineEdit* ePercentFormat_;
  QSpinBox* udDepth_;
  QList<QWidget*> sortAndDepth_;
  // Marks.
  QTabWidget* pageControlMarks_;
  QCheckBox *cbMarksVisible_, *cbAllVisible_, *cbMarkClip_, *cbMultiLine_;
  TComboFlat *rgMarkStyle_, *cbHead_;
  QSpinBox *udEvery_, *udMarksAngle_, *udArrowsLength_, *udArrowDist_, *udHeadSize_;
  TButtonPen* bMarkLinCol_;
  TFormVuzShape* marksShapeEditor_ = nullptr;
  TFormVuzShape* marksSymbolEditor_ = nullptr;
  QCheckBox* symbolVisible_ = nullptr;
  // Data Source.
  TComboFlat* cbDataSourceStyle_;
  QStackedWidget* dataSourceStack_;
  QWidget *manualPage_, *functionPage_;
  QWidget* panel4_;
  QLineEdit* eSamples_;
  QCheckBox* cbSamplesDefault_;
  QPushButton* bApplyRandom_;
};

// The Format page's form when it is a Form.
template <class Form>
Form* FormatPageOf(const TFormVuzSeries& editor) {
  for (QObject* child : editor.FormatSheet().children()) {
    if (auto* form = dynamic_cast<Form*>(child)) return form;
  }
  return nullptr;
}

// The editor form class a chart element names, from the registry (letter case
// ignored); none when it names none or none is registered.
const EditorFormFactory* EditorClassOf(const TCustomChartElement& element);

// A page for an editor form: inside a series editor, a new tab at `position`
// of its pages with the form embedded showing `object`; otherwise the form owned
// by `owner`, with the caption and the object as its tag, unshown.
// `prepare`, if any, gets the form before it is shown.
TChartEditorForm* AddSeriesEditorPage(QWidget* owner, std::string_view className,
                                      const QString& caption, QObject* object, int position,
                                      const std::function<void(TChartEditorForm&)>& prepare = {});
// The point marker editor right after "Format", for the pointer of `series`.
TChartEditorForm* AddPointerPage(QWidget* owner, TSeriesPointer* pointer, TChartSeries* series,
                                 const QString& caption);

}  // namespace tarv::chart

#pragma once
// The function editor of a series' data source: a function chooser ("Copy" for
// none), the source series (one series and its value list, or several through the
// two-list picker) and the function's option page, found by class name. Choosing
// a function attaches it to the series at once; "&Apply" writes the sources and
// the options and recalculates. Leaving with unapplied changes asks first.
#include <QPointer>
#include <vector>

#include "chart_editors/chart_grid.h"
#include "chart_editors/core/function_editor_rules.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/series_list_box.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarv::chart {

class PanelSeries;
class TChartSeries;
struct TFunctionClass;
class TSelectListForm;
class TVuzFunction;
class TVuzEvent;

// Base of data-source editors: the top panel with the source chooser and
// "&Apply"; the question on leaving with unapplied changes.
class TBaseSourceEditor : public TChartEditorForm {
 public:
  TBaseSourceEditor(QWidget* parent, const char* className);
  TChartSeries* EditedSeries() const;
  QComboBox* CBSources() const { return cbSources_; }
  QPushButton* BApply() const { return bApply_; }
  // "Apply Changes ?" when "&Apply" is enabled: Yes applies (false when that
  // failed), No drops the changes, Cancel stays (false).
  bool FormCloseQuery();
  virtual void BApplyClick() {}

 protected:
  QWidget* pan_;
  QLabel* lLabel_;
  QComboBox* cbSources_;
  QPushButton* bApply_;
};

class TVuzFuncEditor : public TBaseSourceEditor {
 public:
  explicit TVuzFuncEditor(QWidget* parent = nullptr);
  ~TVuzFuncEditor() override;
  void BApplyClick() override;
  void FillSourceLists();
  TChartEditorForm* OptionsEditor() const { return optionsEditor_; }
  TSelectListForm* SourceChooser() const { return sourceChooser_; }
  QTabWidget* PageControl() const { return pageControl_; }
  // The function class of the chosen item; none for "Copy".
  const TFunctionClass* ChosenClass() const;

 protected:
  void FormShow() override;

 private:
  friend class ForwardingChartListener<TVuzFuncEditor>;
  void CBSourcesChange();
  void CBSingleChange();
  void ApplyFunctionClass(const TFunctionClass* functionClass);
  void ApplySources();
  void CreateOptionsEditor(const std::string& className);
  void ChartEvent(TVuzEvent& event);
  void JoinChart();
  void LeaveChart();
  TChartSeries* ChosenSingle() const;

  QTabWidget* pageControl_;
  QWidget* tabSource_;
  QWidget* tabOptions_;
  QWidget* panSingle_;
  QComboBox* cbSingle_;
  QLabel* lValues_;
  QComboBox* cbValues_;
  QPushButton* bNone_;
  QPointer<TSelectListForm> sourceChooser_;
  QPointer<TChartEditorForm> optionsEditor_;
  std::vector<TChartSeries*> singleSeries_;
  std::shared_ptr<ForwardingChartListener<TVuzFuncEditor>> listener_;
  QPointer<QObject> listenedChart_;
  bool fillingLists_ = false;
  bool destroying_ = false;
  const PanelSeries* leaving_ = nullptr;
};

// Base of a function's option pages: Loading while the controls are filled;
// the edited function is the page's tag.
class TBaseFunctionEditor : public TChartEditorForm {
 public:
  TBaseFunctionEditor(QWidget* parent, const char* className);
  bool Loading() const { return loading_; }
  TVuzFunction* EditedFunction() const;
  // The apply step: makes the chosen function when there is none yet, writes
  // the controls into it and recalculates.
  bool FormCloseQuery();
  // Enables "&Apply" of the function editor that holds the page.
  void Changed();

 protected:
  void FormShow() override;
  virtual void ApplyToFunction() {}
  virtual void LoadFromFunction() {}

 private:
  bool loading_ = false;
  QPointer<TVuzFunction> created_;
};

// The period options: "Calculate using", number of points (or range), alignment.
class TVuzFunctionEditor : public TBaseFunctionEditor {
 public:
  explicit TVuzFunctionEditor(QWidget* parent = nullptr);

 protected:
  void ApplyToFunction() override;
  void LoadFromFunction() override;

 private:
  void CBStyleChange();
  void BChangeClick();
  QComboBox* cbStyle_;
  QLineEdit* eNum_;
  QPushButton* bChange_;
  QComboBox* cbAlign_;
};

// The period page registers under its class name for the function editor.
void RegisterFunctionEditors();

// The series editor's "Function" content: a function editor filling `parent`,
// on the series. The caller asks its FormCloseQuery before leaving the page or
// freeing it.
TVuzFuncEditor* EmbedFunctionEditor(QWidget& parent, TChartSeries* series);

}  // namespace tarv::chart

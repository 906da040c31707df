#pragma once
// The chart editor's Tools page: the chart's tools in a list, adding one from the
// "Chart Tools Gallery", deleting, reordering, switching on and off, and the
// selected tool's own editor form beside the list. Each list item holds its tool,
// so reordering moves the tools shown even while some tools are not listed.
#include <QPointer>
#include <QStyle>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_tools.h"
#include "chart/core/series_registry.h"
#include "chart_editors/editor_kit.h"

class QCheckBox;
class QListWidget;
class QPainter;
class QPushButton;
class QTabBar;
class QToolButton;

namespace tarv::chart {

// What the editors know of a tool class: how to make one and its editor form.
struct TToolClassEntry {
  const TChartClassInfo* info;
  TVuzCustomTool* (*make)(QObject* owner);
  const char* editorClass;
  const std::type_info* type;
};
// The registry's tool classes that can be made (their factories are the engine's),
// in its order, then the legend scroll bar when the registry does not hold it.
std::vector<TToolClassEntry> EditorToolClasses();
// The editor form class of the tool's class; empty when it names none.
std::string ToolEditorClass(const TVuzCustomTool& tool);

enum class ToolKind { Series, Axis, Other };
ToolKind ToolKindOf(const TVuzCustomTool& tool);
// The tool's description, else its class name.
std::string ToolDescription(const TVuzCustomTool& tool);

// The items of both tool lists are this high.
inline constexpr int kToolItemHeight = 18;
// One item of a tool list: the highlight or the list's colours, the tool class's
// bitmap at (left + 2, top + 1) and the item's text at (left + 22, top + 2).
void DrawToolItem(QPainter& painter, const QListWidget& list, int index, const QRect& rect,
                  const TVuzCustomTool* tool, QStyle::State state);

// Exchanges the places of two children of one owner in its list of children;
// objects of different owners stay.
void ExchangeChildPositions(QObject& a, QObject& b);

class TRivEroroGallery : public TChartEditorForm {
 public:
  explicit TRivEroroGallery(QWidget* parent = nullptr);
  // None without a selection.
  const TToolClassEntry* SelectedToolClass() const;
  void FillGallery();

 protected:
  void FormShow() override;

 private:
  std::vector<TToolClassEntry> classes_;
  QTabBar* tabControl1_;
  QListWidget* lbTool_;
  QPushButton* bOk_;
};

class TFormRivEroro : public TChartEditorForm {
 public:
  TFormRivEroro(QWidget* owner, TCustomAxisPanel* chart);
  ~TFormRivEroro() override;

  std::function<void(TVuzCustomTool*)> OnToolAdded, OnToolDeleted;

  void FillToolsList();
  void FillAndSelect();
  void RefreshToolsList();
  void LBToolsClick();
  void BAddClick();
  void BDeleteClick();
  void Move(int by);
  TVuzCustomTool* SelectedTool() const;
  // The tool's editor form shown beside the list, if any.
  TChartEditorForm* ToolEditor() const;

 protected:
  void FormShow() override;

 private:
  void UpdateMoveButtons();
  int RowOf(const TVuzCustomTool* tool) const;
  QPointer<TCustomAxisPanel> chart_;
  QListWidget* lbTools_;
  QPushButton* bAdd_;
  QPushButton* bDelete_;
  QCheckBox* cbActive_;
  QCheckBox* cbShowInEditor_;
  QToolButton* bMoveUp_;
  QToolButton* bMoveDown_;
  QWidget* panelToolEditor_;
  QWidget* pBottom_;
};

}  // namespace tarv::chart

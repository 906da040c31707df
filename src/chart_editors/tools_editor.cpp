/*
 * Provides the page that lists a chart's tools and the gallery from which a new one is chosen,
 * with the helpers both use to describe and draw tools. A list row carries its data under
 * Qt::UserRole: an index into classes_ in the gallery, a pointer to the tool on the page. Choosing
 * a row on the page replaces the form in the side panel with the editor of that tool's class.
 * Adding and deleting change the chart first and then rebuild the list, because the rows hold
 * plain pointers. Rows cannot be taken for positions in the chart's tool list, since tools may be
 * kept out of the editor.
 */
#include "chart_editors/tools_editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "chart/chart_resources.h"
#include "chart/chart_tool_classes.h"
#include "chart_editors/core/chart_page_rules.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/form_parts.h"

namespace tarv::chart {

namespace {

// The entry keeps the address of the class description, so that description must outlive it.
TToolClassEntry EntryOf(const TToolClass& c) { return {&c, c.create, c.editorClass, c.type}; }

// A temporary tool of the class, for its kind and description.
struct Probe {
  // Made without a parent, so no QObject owns the tool and the destructor has to delete it.
  // Copying is barred because two probes would delete the same tool.
  explicit Probe(const TToolClassEntry& entry) : tool(entry.make(nullptr)) {}
  ~Probe() { delete tool; }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  TVuzCustomTool* tool;
};

// "Axis" is no chart message: the translator's captions cover it.
QString GalleryTabText(int tab) {
  // The numbers 0, 1 and 2 for series, axis and other are the same ones FillGallery compares with
  // the current tab.
  if (tab == 1) return QStringLiteral("Axis");
  return QString::fromStdString(Text(tab == 0 ? EngineText::Series : EngineText::Other));
}

// Stored as QObject*, the very type ItemTool asks for; a variant holding another pointer type
// would not be found by it so directly. The variant does not own the tool.
QVariant ToolData(TVuzCustomTool* tool) { return QVariant::fromValue(static_cast<QObject*>(tool)); }

TVuzCustomTool* ItemTool(const QModelIndex& index) {
  return dynamic_cast<TVuzCustomTool*>(index.data(Qt::UserRole).value<QObject*>());
}

std::string ToolClassName(const TVuzCustomTool& tool) {
  const TToolClass* c = ToolClassOf(tool);
  // A tool whose class is not found gets an empty name.
  return c ? c->name : std::string();
}

// Draws the items of a tool list with DrawToolItem; `toolAt` gives the item's
// tool, or makes a temporary one that lives for the drawing.
class ToolItemDelegate final : public QStyledItemDelegate {
 public:
  using ToolAt = std::function<TVuzCustomTool*(const QModelIndex&, std::unique_ptr<TVuzCustomTool>& temporary)>;
  // setItemDelegate takes no ownership; the list deletes the delegate because it is its parent.
  ToolItemDelegate(QListWidget* list, ToolAt toolAt)
      : QStyledItemDelegate(list), list_(list), toolAt_(std::move(toolAt)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Declared here so that a tool made by toolAt_ lives until the drawing is done and is then
    // deleted; for a tool of the chart it stays empty.
    std::unique_ptr<TVuzCustomTool> temporary;
    const TVuzCustomTool* tool = toolAt_(index, temporary);
    DrawToolItem(*painter, *list_, index.row(), option.rect, tool, option.state);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The 22 extra pixels are the picture column, the same offset at which DrawToolItem starts the
    // text.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 22, kToolItemHeight};
  }

 private:
  QListWidget* list_;
  ToolAt toolAt_;
};

}  // namespace

void DrawToolItem(QPainter& painter, const QListWidget& list, int index, const QRect& rect,
                  const TVuzCustomTool* tool, QStyle::State state) {
  const bool selected = (state & QStyle::State_Selected) != 0;
  const QPalette& colors = list.palette();
  painter.save();
  // Colours come from the Active group whatever the state of the window, so a selected row looks
  // the same when the list loses the focus.
  painter.fillRect(rect, colors.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
  if (tool) {
    QImage bitmap;
    LoadBitmapForClass(ToolClassName(*tool), "TVuzCustomTool", bitmap);
    // With no picture the text still starts at the same offset, so the rows stay aligned.
    if (!bitmap.isNull()) painter.drawImage(QPoint(rect.left() + 2, rect.top() + 1), bitmap);
  }
  if (const QListWidgetItem* item = list.item(index)) {
    painter.setFont(list.font());
    painter.setPen(colors.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    // The width is kept from going negative when the list is narrower than the picture column.
    painter.drawText(QRect(rect.left() + 22, rect.top() + 2, std::max(0, rect.width() - 22), rect.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->text());
  }
  painter.restore();
}

void ExchangeChildPositions(QObject& a, QObject& b) {
  QObject* owner = a.parent();
  // Only two different children of one parent can change places; otherwise nothing happens.
  if (!owner || owner != b.parent() || &a == &b) return;
  // A copy, because the parent's own list is reordered while the loop below runs.
  QObjectList order = owner->children();
  const qsizetype first = std::min(order.indexOf(&a), order.indexOf(&b));
  order.swapItemsAt(order.indexOf(&a), order.indexOf(&b));
  // Qt appends a child that comes back, and raising a widget moves it to the end
  // of the list: sending every child from the first exchanged place on to the end,
  // in the new order, rebuilds the list (widgets keep their stacking).
  for (qsizetype i = first; i < order.size(); ++i) {
    QObject* child = order[i];
    if (child->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(child);
      // Raising a separate window would bring it to the front on the screen without changing its
      // place among the children, so windows are passed over.
      if (!widget->isWindow()) widget->raise();
    } else {
      // Setting the parent a child already has does nothing, so the child must leave first to be
      // appended again.
      child->setParent(nullptr);
      child->setParent(owner);
    }
  }
}

std::vector<TToolClassEntry> EditorToolClasses() {
  std::vector<TToolClassEntry> classes;
  bool scrollBar = false;
  TVuzToolTypes& types = ToolTypes();
  for (int i = 0; i < types.Count(); ++i) {
    // A registered type without a class description is left out of the result.
    if (const TToolClass* c = FindToolClass(types.ItemAt(i))) {
      classes.push_back(EntryOf(*c));
      scrollBar = scrollBar || c == &LegendScrollBarClass();
    }
  }
  // The legend scroll bar is offered even if it is not among the registered types; the flag keeps
  // it from being listed twice.
  if (!scrollBar) classes.push_back(EntryOf(LegendScrollBarClass()));
  return classes;
}

ToolKind ToolKindOf(const TVuzCustomTool& tool) {
  // The kind follows from the base class alone, so a new tool class gets its gallery tab by what
  // it derives from.
  if (dynamic_cast<const TVuzCustomToolSeries*>(&tool)) return ToolKind::Series;
  if (dynamic_cast<const TVuzCustomToolAxis*>(&tool)) return ToolKind::Axis;
  return ToolKind::Other;
}

std::string ToolEditorClass(const TVuzCustomTool& tool) {
  const TToolClass* c = ToolClassOf(tool);
  return c ? c->editorClass : std::string();
}

std::string ToolDescription(const TVuzCustomTool& tool) {
  std::string text = tool.Description();
  // A tool without a description is listed by its class name.
  return text.empty() ? ToolClassName(tool) : text;
}

// ---- Gallery.

TRivEroroGallery::TRivEroroGallery(QWidget* parent)
    : TChartEditorForm(parent, "TRivEroroGallery"), classes_(EditorToolClasses()) {
  setWindowTitle(QStringLiteral("Chart Tools Gallery"));
  resize(256, 328);
  auto* column = new QVBoxLayout(this);
  tabControl1_ = Placed(new QTabBar(this), "TabControl1", {});
  column->addWidget(tabControl1_);
  lbTool_ = Placed(new QListWidget(this), "LBTool", {});
  // Sorting separates the row from the position in classes_, so each item carries its index as
  // data and rows must not be used as indexes.
  lbTool_->setSortingEnabled(true);
  lbTool_->setUniformItemSizes(true);
  lbTool_->setItemDelegate(new ToolItemDelegate(
      lbTool_, [this](const QModelIndex& index, std::unique_ptr<TVuzCustomTool>& temporary) {
        const int i = index.data(Qt::UserRole).toInt();
        if (i >= 0 && i < static_cast<int>(classes_.size()))
          temporary.reset(classes_[static_cast<size_t>(i)].make(nullptr));
        // Null for an index out of range; the row is then drawn without a picture.
        return temporary.get();
      }));
  column->addWidget(lbTool_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bOk_ = Placed(new QPushButton(QStringLiteral("&Add"), this), "BOk", {});
  bOk_->setDefault(true);
  bOk_->setEnabled(false);
  auto* cancel = Placed(new QPushButton(QStringLiteral("Cancel"), this), "BCan", {});
  bottom->addWidget(bOk_);
  bottom->addWidget(cancel);
  column->addLayout(bottom);
  // The tabs are added before currentChanged is connected: the first one becomes current at once
  // and would otherwise fill the list here already.
  for (int tab = 0; tab < 3; ++tab) tabControl1_->addTab(GalleryTabText(tab));
  connect(tabControl1_, &QTabBar::currentChanged, this, [this] { FillGallery(); });
  connect(lbTool_, &QListWidget::itemClicked, this, [this] { bOk_->setEnabled(lbTool_->currentRow() >= 0); });
  connect(lbTool_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(bOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRivEroroGallery::FormShow() {
  // Puts back the untranslated "Axis" before translating, so a second showing does not start from
  // a translated caption.
  for (int tab = 0; tab < 3; ++tab) tabControl1_->setTabText(tab, GalleryTabText(tab));
  FillGallery();
  TranslateChartDialog(this);
}

// Makes a tool of each class for a moment, because the kind and the description can only be asked
// of an object.
void TRivEroroGallery::FillGallery() {
  lbTool_->clear();
  const int tab = tabControl1_->currentIndex();
  for (size_t i = 0; i < classes_.size(); ++i) {
    const Probe probe(classes_[i]);
    const ToolKind kind = ToolKindOf(*probe.tool);
    const bool fits = tab > 2 || (tab == 0 && kind == ToolKind::Series) ||
                      (tab == 1 && kind == ToolKind::Axis) || (tab == 2 && kind == ToolKind::Other);
    if (!fits) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(ToolDescription(*probe.tool)));
    // The index survives sorting; SelectedToolClass and the delegate use it to find the class
    // again.
    item->setData(Qt::UserRole, static_cast<int>(i));
    lbTool_->addItem(item);
  }
  // Nothing is chosen after a change of tab, so the Add button stays off until an item is clicked.
  lbTool_->setCurrentRow(-1);
  bOk_->setEnabled(false);
}

const TToolClassEntry* TRivEroroGallery::SelectedToolClass() const {
  const QListWidgetItem* item = lbTool_->currentItem();
  // An item can be current without being selected; that counts as no choice.
  if (!item || !item->isSelected()) return nullptr;
  // Points into classes_, so the result is good only as long as the gallery lives.
  return &classes_[static_cast<size_t>(item->data(Qt::UserRole).toInt())];
}

// ---- Tools page.

TFormRivEroro::TFormRivEroro(QWidget* owner, TCustomAxisPanel* chart)
    : TChartEditorForm(owner, "TFormRivEroro"), chart_(chart) {
  setWindowFlags(Qt::Widget);
  resize(393, 270);
  auto* top = Placed(new QWidget(this), "PTop", {0, 0, 393, 41});
  bAdd_ = Placed(new QPushButton(QStringLiteral("&Add..."), top), "BAdd", {6, 8, 75, 25});
  bDelete_ = Placed(new QPushButton(QStringLiteral("&Delete"), top), "BDelete", {90, 8, 75, 25});
  cbActive_ = NamedCheck(top, "CBActive", "A&ctive", {183, 11, 130, 17});
  cbShowInEditor_ = NamedCheck(top, "CBShowInEditor", "Show in this editor", {183, 20, 130, 17});
  cbShowInEditor_->hide();
  QImage up, down;
  LoadArrowBitmaps(up, down);
  bMoveUp_ = Placed(new QToolButton(top), "BMoveUp", {324 + 5, 6, 27, 25});
  bMoveDown_ = Placed(new QToolButton(top), "BMoveDown", {324 + 37, 6, 27, 25});
  bMoveUp_->setIcon(QIcon(QPixmap::fromImage(up)));
  bMoveDown_->setIcon(QIcon(QPixmap::fromImage(down)));
  for (QToolButton* b : {bMoveUp_, bMoveDown_}) b->setAutoRaise(true);
  lbTools_ = Placed(new QListWidget(this), "LBTools", {0, 41, 100, 205});
  lbTools_->setUniformItemSizes(true);
  // These rows belong to tools that exist in the chart, so the delegate never needs a temporary
  // one.
  lbTools_->setItemDelegate(new ToolItemDelegate(
      lbTools_, [](const QModelIndex& index, std::unique_ptr<TVuzCustomTool>&) { return ItemTool(index); }));
  panelToolEditor_ = Placed(new QFrame(this), "PanelToolEditor", {103, 41, 290, 205});
  static_cast<QFrame*>(panelToolEditor_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pBottom_ = Placed(new QLabel(this), "PBottom", {0, 246, 393, 24});
  pBottom_->hide();

  connect(bAdd_, &QPushButton::clicked, this, [this] { BAddClick(); });
  connect(bDelete_, &QPushButton::clicked, this, [this] { BDeleteClick(); });
  connect(lbTools_, &QListWidget::itemClicked, this, [this] { LBToolsClick(); });
  // clicked is not emitted by setChecked, so LBToolsClick can show a tool's state without writing
  // it back.
  connect(cbActive_, &QCheckBox::clicked, this, [this](bool on) {
    if (TVuzCustomTool* tool = SelectedTool()) tool->SetActive(on);
  });
  connect(cbShowInEditor_, &QCheckBox::clicked, this, [this](bool on) {
    if (TVuzCustomTool* tool = SelectedTool()) tool->SetShowInEditor(on);
  });
  connect(bMoveUp_, &QToolButton::clicked, this, [this] { Move(-1); });
  connect(bMoveDown_, &QToolButton::clicked, this, [this] { Move(1); });
}

TFormRivEroro::~TFormRivEroro() = default;

void TFormRivEroro::FormShow() {
  if (chart_) FillAndSelect();
  TranslateChartDialog(this);
}

TVuzCustomTool* TFormRivEroro::SelectedTool() const {
  const QListWidgetItem* item = lbTools_->currentItem();
  if (!item) return nullptr;
  return dynamic_cast<TVuzCustomTool*>(item->data(Qt::UserRole).value<QObject*>());
}

int TFormRivEroro::RowOf(const TVuzCustomTool* tool) const {
  // Compares tools by address, and gives -1 for one that has no row, such as a tool kept out of
  // the editor.
  for (int row = 0; row < lbTools_->count(); ++row)
    if (ItemTool(lbTools_->model()->index(row, 0)) == tool) return row;
  return -1;
}

TChartEditorForm* TFormRivEroro::ToolEditor() const {
  // The shown editor is looked up in the panel and not kept in a member, so there is no pointer to
  // clear when it is deleted. This relies on the panel holding one form at a time.
  return panelToolEditor_->findChild<TChartEditorForm*>(QString(), Qt::FindDirectChildrenOnly);
}

// Leaves no row selected; each caller selects one and then calls LBToolsClick or
// UpdateMoveButtons.
void TFormRivEroro::FillToolsList() {
  lbTools_->clear();
  if (chart_) {
    TChartTools& tools = chart_->Tools();
    for (int i = 0; i < tools.Count(); ++i) {
      TVuzCustomTool* tool = tools.GetTool(i);
      // From here rows and tool positions may differ: with tools A, B, C and B left out, C is row
      // 1 but position 2.
      if (!tool->ShowInEditor()) continue;
      auto* item = new QListWidgetItem(QString::fromStdString(ToolDescription(*tool)));
      item->setData(Qt::UserRole, ToolData(tool));
      lbTools_->addItem(item);
    }
  }
  const bool any = lbTools_->count() > 0;
  cbActive_->setEnabled(any);
  bDelete_->setEnabled(any);
}

void TFormRivEroro::FillAndSelect() {
  FillToolsList();
  if (lbTools_->count() > 0) {
    lbTools_->setCurrentRow(0);
    // setCurrentRow from code emits no itemClicked, so the handler that brings up the editor is
    // called by hand.
    LBToolsClick();
  } else {
    UpdateMoveButtons();
  }
}

void TFormRivEroro::RefreshToolsList() {
  if (!chart_) return;
  int listed = 0;
  TChartTools& tools = chart_->Tools();
  for (int i = 0; i < tools.Count(); ++i) listed += tools.GetTool(i)->ShowInEditor() ? 1 : 0;
  // A differing count means that tools came or went: the list is rebuilt and its first row
  // selected. With equal counts the selection stays and its editor is made anew below.
  if (listed != lbTools_->count()) FillAndSelect();
  if (lbTools_->currentRow() >= 0) LBToolsClick();
}

void TFormRivEroro::LBToolsClick() {
  TVuzCustomTool* tool = SelectedTool();
  if (!tool) return;
  // An editor that cannot let go keeps its own tool selected, and is made anew.
  if (TChartEditorForm* shown = ToolEditor(); shown && !shown->CloseQuery()) {
    // The Tag is the tool given to EmbedEditorForm when the form was embedded. If that tool no
    // longer has a row, the new selection goes ahead.
    auto* edited = dynamic_cast<TVuzCustomTool*>(shown->Tag());
    if (const int row = RowOf(edited); row >= 0) {
      lbTools_->setCurrentRow(row);
      tool = edited;
    }
  }
  cbActive_->setChecked(tool->Active());
  // Must go before the next form is embedded, or ToolEditor() could find the old one.
  delete ToolEditor();
  // A class without an editor gives no form, and the panel stays empty.
  if (TChartEditorForm* form = CreateEditorForm(ToolEditorClass(*tool), this)) {
    TranslateChartDialog(form);
    EmbedEditorForm(*form, *panelToolEditor_, tool);
    form->resize(panelToolEditor_->size() - QSize(8, 8));
  }
  UpdateMoveButtons();
}

void TFormRivEroro::UpdateMoveButtons() {
  const int row = lbTools_->currentRow();
  bMoveUp_->setEnabled(row > 0);
  // Of three rows, row 0 can only move down and row 2 only up; with no selection (-1) both buttons
  // are off.
  bMoveDown_->setEnabled(row >= 0 && row < lbTools_->count() - 1);
}

void TFormRivEroro::BAddClick() {
  if (!chart_) return;
  std::unique_ptr<TRivEroroGallery> gallery(CreateEditorDialog<TRivEroroGallery>(this));
  if (RunModalDialog(*gallery) != QDialog::Accepted) return;
  // Points into the gallery, which therefore has to live until the tool is made; it is deleted
  // when this method ends.
  const TToolClassEntry* chosen = gallery->SelectedToolClass();
  if (!chosen) return;
  TChartTools& tools = chart_->Tools();
  bool chartOwns = false;
  for (int i = 0; i < tools.Count(); ++i) chartOwns = chartOwns || tools.GetTool(i)->parent() == chart_;
  // The new tool gets the chart as owner if one of its tools already has it, or if the chart has
  // no parent; otherwise it gets the chart's parent, such as the form that holds the chart.
  QObject* owner = chartOwns || !chart_->parent() ? static_cast<QObject*>(chart_.data()) : chart_->parent();
  TVuzCustomTool* tool = chosen->make(owner);
  tool->SetParentChart(chart_.data());
  // The name has to be unique only among the direct children of the owner chosen above, which is
  // where the search looks.
  tool->setObjectName(QString::fromStdString(MakeUniqueComponentName("ChartTool", [&](std::string_view name) {
    return owner->findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                      Qt::FindDirectChildrenOnly) != nullptr;
  })));
  // Called once the tool has its owner, chart and name, so the handler can rely on all three.
  if (OnToolAdded) OnToolAdded(tool);
  FillToolsList();
  // Counts on the new tool being last in the chart's list and shown in the editor, so that the
  // last row is its own.
  lbTools_->setCurrentRow(lbTools_->count() - 1);
  lbTools_->setFocus();
  LBToolsClick();
}

void TFormRivEroro::BDeleteClick() {
  TVuzCustomTool* tool = SelectedTool();
  if (!tool || !ConfirmDelete(ToolDescription(*tool), bDelete_)) return;
  // Remembered now, since rebuilding the list loses the current row.
  const int position = lbTools_->currentRow();
  // The handler runs while the tool still exists and can read it.
  if (OnToolDeleted) OnToolDeleted(tool);
  delete tool;
  delete ToolEditor();
  FillToolsList();
  lbTools_->setCurrentRow(SelectionAfterDelete(position, lbTools_->count()));
  // FillToolsList enabled the button by the number of rows; here it follows the selection.
  bDelete_->setEnabled(lbTools_->currentRow() >= 0);
  if (lbTools_->currentRow() >= 0) LBToolsClick();
  else UpdateMoveButtons();
}

void TFormRivEroro::Move(int by) {
  const int row = lbTools_->currentRow();
  const int other = row + by;
  // Rejects a missing selection and a move past either end.
  if (!chart_ || row < 0 || other < 0 || other >= lbTools_->count()) return;
  // The items' own tools change places, whatever tools are left out of the list.
  auto* a = dynamic_cast<TVuzCustomTool*>(lbTools_->item(row)->data(Qt::UserRole).value<QObject*>());
  auto* b = dynamic_cast<TVuzCustomTool*>(lbTools_->item(other)->data(Qt::UserRole).value<QObject*>());
  chart_->Tools().Exchange(a, b);
  // The order among the owner's children is changed along with the chart's list, so that the two
  // agree.
  if (a && b) ExchangeChildPositions(*a, *b);
  // takeItem hands the item over and insertItem gives it back to the list. As the rows are
  // neighbours this is an exchange: moving A down in A B C leaves B C, and inserting at 1 gives B
  // A C.
  QListWidgetItem* moved = lbTools_->takeItem(row);
  lbTools_->insertItem(other, moved);
  // Taking the item out moved the selection, so it is set on the moved tool again; its editor
  // stays open unchanged.
  lbTools_->setCurrentRow(other);
  chart_->Invalidate();
  UpdateMoveButtons();
}

}  // namespace tarv::chart

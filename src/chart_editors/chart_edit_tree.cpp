// The chart editor's sub-page editors, its Tools page and its tree mode. In tree
// mode the tree shows one page at a time in TreePagePanel: a sheet taken out of
// its tab widget, or a page control taken out of the axis, title or tools editor.
// Every moved widget remembers its home and goes back there before the next node
// is shown, when the form is destroyed, and when a list command needs it home.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <climits>

#include "chart/chart.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/chart_tools.h"
#include "chart/core/chart_texts.h"
#include "chart/editor_options.h"
#include "chart_editors/axis_editor.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/core/chart_tree_rules.h"
#include "chart_editors/general_editors.h"
#include "chart_editors/legend_editor.h"
#include "chart_editors/page_editors.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/series_list_box.h"
#include "chart_editors/tools_editor.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

// Each node stores its TreeNodeKind as an int, an index within its own list and, only if it stands
// for an object, that object's slot in TreePages::objects.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kObjectRole = Qt::UserRole + 2;
constexpr int kDesignedTreeWidth = 126;
constexpr int kTreeIndent = 19;
constexpr int kTreeHelpLeft = 16;

// Where a widget the tree shows lives otherwise.
struct Home {
  // Null once the widget is destroyed; ReturnHome then skips the entry.
  QPointer<QWidget> widget;
  QPointer<QTabWidget> tabs;  // a sheet: its tab widget, tab index and caption
  QString caption;
  QPointer<QWidget> parent;  // any other control: its parent, layout slot or place
  // The tab index or the box layout slot. It stays -1 when the parent has no box layout, and the
  // saved geometry is then used instead.
  int index = -1;
  int stretch = 0;
  QRect geometry;
  bool visible = true;
};

// QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the sheet's
// grandparent. The indexOf check rejects a widget that merely sits at that depth.
QTabWidget* TabWidgetOf(QWidget* sheet) {
  QWidget* stack = sheet->parentWidget();
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(sheet) >= 0 ? tabs : nullptr;
}

// A page's editor: borderless, in its page's colours, filling it.
void EmbedInPage(TChartEditorForm& editor, QWidget& page) {
  editor.setParent(&page, Qt::Widget);
  editor.setAutoFillBackground(false);
  editor.setPalette(page.palette());
  if (!page.layout()) (new QVBoxLayout(&page))->setContentsMargins(0, 0, 0, 0);
  page.layout()->addWidget(&editor);
  // Lays the page out now, so that sizes read right after embedding, as RightOverflow does, are
  // real ones.
  page.layout()->activate();
  editor.show();
}

// How far the controls shown on `root` reach past the right edge of their page:
// the innermost tab page holding them, else `root`. Parts of composite controls
// are their owners' to place.
int RightOverflow(QWidget& root) {
  // Starting at 0 means that controls which fit never give a negative result. A control at x 380,
  // 60 wide, on a page 400 wide gives 440 - 400 = 40.
  int overflow = 0;
  for (QWidget* w : root.findChildren<QWidget*>()) {
    // isVisibleTo asks whether the control would show if root did, so this also works while root
    // itself is hidden. Names starting with "qt_" belong to Qt's own inner widgets.
    if (!w->isVisibleTo(&root) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    QWidget* page = &root;
    bool part = false;
    for (QWidget* p = w->parentWidget(); p && p != &root; p = p->parentWidget()) {
      if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
          qobject_cast<QTabBar*>(p)) {
        part = true;
      }
      // The walk goes upwards and stops looking once page has changed, so the innermost tab page
      // wins.
      if (page == &root && p->parentWidget() && qobject_cast<QStackedWidget*>(p->parentWidget()) &&
          qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())) {
        page = p;
      }
    }
    if (!part) overflow = std::max(overflow, w->mapTo(page, QPoint(w->width(), 0)).x() - page->width());
  }
  return overflow;
}

// EmbedInPage makes the editor a direct child of its page, so forms nested deeper inside an editor
// are not mistaken for it.
TChartEditorForm* EditorIn(const QWidget* page) {
  return page ? page->findChild<TChartEditorForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

// State behind the tree and the Tools page. ShowToolsPage creates it too, so its existence doesn't
// mean there is a tree: a non-null splitter does.
struct TChartEditForm::TreePages {
  QSplitter* splitter = nullptr;
  QTreeWidget* tree = nullptr;
  QWidget* panel = nullptr;
  QTreeWidgetItem* seriesNode = nullptr;
  QTreeWidgetItem* toolsNode = nullptr;
  // The form's width is treeWidth, the splitter handle and pageAreaWidth together; FormResize
  // keeps the last one in step.
  int treeWidth = kDesignedTreeWidth;
  int pageAreaWidth = 0;
  // Used as a stack: MoveIntoPanel pushes and ReturnAll pops.
  std::vector<Home> away;
  // The objects the nodes stand for, by the slot a node holds.
  std::vector<QPointer<QObject>> objects;
  // While the tree moves pages itself: page changes select no node.
  bool changing = false;
  // After the clean-up the form's width no longer counts the tree.
  bool cleanedUp = false;
  QPointer<TFormRivEroro> tools;

  // Null for a node without a slot, for a slot out of range and for an object destroyed since, as
  // the slots hold QPointers.
  QObject* ObjectOf(const QTreeWidgetItem* item) const {
    const QVariant slot = item->data(0, kObjectRole);
    if (!slot.isValid()) return nullptr;
    const auto i = static_cast<std::size_t>(slot.toInt());
    return i < objects.size() ? objects[i].data() : nullptr;
  }

  // Slots are only appended until BuildTree clears them. Deleting a node leaves its slot behind,
  // so the slots held by other nodes stay right.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, TreeNodeKind kind, int index, const QString& caption,
                           QObject* object) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, caption);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setData(0, kKindRole, static_cast<int>(kind));
    item->setData(0, kIndexRole, index);
    if (object) {
      item->setData(0, kObjectRole, static_cast<int>(objects.size()));
      objects.emplace_back(object);
    }
    return item;
  }

  // Gives the first match in tree order. With `under`, only direct children of that node count.
  QTreeWidgetItem* NodeOf(const QObject* object, const QTreeWidgetItem* under = nullptr) const {
    if (!tree || !object) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      if (ObjectOf(*it) == object && (!under || (*it)->parent() == under)) return *it;
    }
    return nullptr;
  }

  void MoveIntoPanel(QWidget* widget) {
    if (!widget) return;
    Home home;
    home.widget = widget;
    if (QTabWidget* tabs = TabWidgetOf(widget)) {
      home.tabs = tabs;
      home.index = tabs->indexOf(widget);
      home.caption = tabs->tabText(home.index);
      // removeTab would otherwise emit currentChanged and run the page change code in the middle
      // of the move.
      const QSignalBlocker quiet(tabs);
      tabs->removeTab(home.index);
    } else {
      home.parent = widget->parentWidget();
      home.geometry = widget->geometry();
      // isHidden reads the widget's own flag. isVisible would also be false when just an ancestor
      // is hidden, and the control would come back hidden.
      home.visible = !widget->isHidden();
      if (auto* box = home.parent ? qobject_cast<QBoxLayout*>(home.parent->layout()) : nullptr) {
        home.index = box->indexOf(widget);
        if (home.index >= 0) home.stretch = box->stretch(home.index);
      }
    }
    away.push_back(home);
    // setParent hides the widget, hence the show() below. The home must be recorded before this,
    // since parent and geometry change here.
    widget->setParent(panel);
    panel->layout()->addWidget(widget);
    widget->show();
  }

  static void ReturnHome(const Home& home) {
    QWidget* w = home.widget;
    if (!w) return;
    if (home.tabs) {
      const QSignalBlocker quiet(home.tabs.data());
      // The index is clamped in case there are fewer tabs now: a sheet from index 5 goes to the
      // end of a widget with 3 tabs, at index 3. insertTab also takes the sheet back as its child.
      home.tabs->insertTab(std::min(home.index, home.tabs->count()), w, home.caption);
      return;
    }
    // With its former parent destroyed, the widget stays where it is.
    if (!home.parent) return;
    w->setParent(home.parent);
    auto* box = qobject_cast<QBoxLayout*>(home.parent->layout());
    if (box && home.index >= 0) {
      box->insertWidget(std::min(home.index, box->count()), w, home.stretch);
    } else {
      w->setGeometry(home.geometry);
    }
    w->setVisible(home.visible);
  }

  // Last moved first, so that each goes back to the slot it left.
  void ReturnAll() {
    // If A leaves slot 1 and then B, which has moved up to slot 1, B returns to 1 first and A is
    // then inserted at 1 before it. The other order would swap them.
    while (!away.empty()) {
      const Home home = away.back();
      away.pop_back();
      ReturnHome(home);
    }
  }

  // Sends one widget home ahead of the others; does nothing if it isn't away.
  void Return(const QWidget* widget) {
    const auto it = std::find_if(away.begin(), away.end(), [&](const Home& h) { return h.widget == widget; });
    if (it == away.end()) return;
    const Home home = *it;
    away.erase(it);
    ReturnHome(home);
  }
};

// Defined here because delete needs the complete TreePages type.
void TChartEditForm::TreePagesDeleter::operator()(TreePages* pages) const { delete pages; }

// Creates the state on first use. Methods that only query test treePages_ themselves, so that
// asking doesn't create it.
TChartEditForm::TreePages& TChartEditForm::Pages() {
  if (!treePages_) treePages_.reset(new TreePages);
  return *treePages_;
}

TChartEditorForm* TChartEditForm::SubPageEditor(const char* sheetName) const {
  return EditorIn(findChild<QWidget*>(QString::fromLatin1(sheetName)));
}

TFormRivEroro* TChartEditForm::ToolsEditor() const { return treePages_ ? treePages_->tools.data() : nullptr; }

// ---- Chart sub-pages.

void TChartEditForm::SubPageChange() {
  QWidget* sheet = subPage_->currentWidget();
  if (!sheet) return;
  // TreeChange calls this method while `changing` is set; selecting a node then would start
  // another tree change from inside the first.
  if (treeMode_ && treePages_ && !treePages_->changing) SelectTreeNodeOf(sheet);
  auto* chart = EditedChart();
  if (!chart) return;
  // An editor is made on the first visit to its sheet and found there again on later ones.
  if (!EditorIn(sheet)) {
    // Null when the chart is only an axis panel. The title, legend, walls and 3-D sheets then get
    // no editor.
    auto* custom = dynamic_cast<TCustomChart*>(chart);
    const QString name = sheet->objectName();
    TChartEditorForm* editor = nullptr;
    QList<QWidget*> untranslated;
    if (name == QLatin1String("TabGeneral")) {
      editor = new TFormVuzGeneral(sheet, chart);
      untranslated << editor->findChild<QWidget*>(QStringLiteral("CBCursor"));
    } else if (name == QLatin1String("TabAxis")) {
      auto* axis = new TFormVuzAxis(sheet, *chart, &chart->LeftAxis());
      // An axis change in this editor refills the series editor's axis lists, if that editor
      // exists by then.
      axis->AxisChangedHook = [this](TChartAxisCore&) {
        if (seriesEditor_) seriesEditor_->FillAxisLists();
      };
      editor = axis;
    } else if (name == QLatin1String("TabTitle") && custom) {
      editor = new TFormVuzTitle(sheet, &custom->Title(), custom);
      untranslated << editor->findChild<QWidget*>(QStringLiteral("MText"));
    } else if (name == QLatin1String("TabLegend") && custom) {
      editor = TFormVuzLegend::CreateForLegend(sheet, &custom->Legend());
    } else if (name == QLatin1String("TabPanel")) {
      editor = new TFormVuzPanel(sheet, chart);
    } else if (name == QLatin1String("TabPaging")) {
      editor = new TFormVuzPage(sheet, chart);
    } else if (name == QLatin1String("TabWalls") && custom) {
      editor = new TFormVuzWall(sheet, &custom->LeftWall(), custom);
    } else if (name == QLatin1String("Tab3D") && custom) {
      editor = new TFormVuz3D(sheet, custom);
    }
    if (!editor) return;
    EmbedInPage(*editor, *sheet);
    CallChartTranslateHook(editor, untranslated);
    // A page wider than the form's default (the axis and 3-D pages in English)
    // widens the form once, within the screen, so that it shows whole. (The
    // tree's page panel keeps its own width.)
    if (const int overflow = treeMode_ ? 0 : RightOverflow(*sheet); overflow > 0) {
      // The form never shrinks here. At width 500 with overflow 40 it becomes 540, or 520 if the
      // screen has only 520; a form already 600 wide on that screen stays at 600.
      const int room = CurrentEditorScreen().available.width();
      resize(std::min(width() + overflow, std::max(width(), room)), height());
      if (QLayout* l = layout()) l->activate();
    }
  }
  // Runs on every visit, not just the first, so the 3-D page's enabled state follows changes made
  // on other pages.
  if (auto* view3d = dynamic_cast<TFormVuz3D*>(EditorIn(sheet))) view3d->UpdateEnabled();
}

// ---- Tools page.

void TChartEditForm::ShowToolsPage() {
  TCustomAxisPanel* chart = EditedChart();
  if (!chart) return;
  TreePages& p = Pages();
  // The first call builds the editor; later ones only reload its list.
  if (p.tools) {
    p.tools->RefreshToolsList();
    return;
  }
  QWidget* sheet = findChild<QWidget*>(QStringLiteral("TabTools"));
  if (!sheet) return;
  auto* tools = new TFormRivEroro(sheet, chart);
  // These hooks keep the tool nodes in step with the list while the tree stands.
  tools->OnToolAdded = [this](TVuzCustomTool* tool) { ToolAdded(tool); };
  tools->OnToolDeleted = [this](TVuzCustomTool* tool) { ToolRemoved(tool); };
  p.tools = tools;
  EmbedInPage(*tools, *sheet);
  // A sheet not on screen shows the form later; its list is needed now.
  if (!tools->isVisible()) tools->RunFormShow();
}

void TChartEditForm::ToolAdded(TVuzCustomTool* tool) {
  TreePages* p = treePages_.get();
  if (!p || !p->toolsNode || !tool || !tool->ShowInEditor()) return;
  // Index -1 will do, as TreeChange finds a tool by its object and not by its index.
  p->AddNode(p->toolsNode, TreeNodeKind::Tool, -1, QString::fromStdString(ToolDescription(*tool)), tool);
}

void TChartEditForm::ToolRemoved(TVuzCustomTool* tool) {
  TreePages* p = treePages_.get();
  if (!p || !p->toolsNode) return;
  // NodeOf compares with a QPointer, so the tool must still exist as a QObject at this point.
  // Deleting an item also takes it out of the tree, and a null result deletes nothing.
  delete p->NodeOf(tool, p->toolsNode);
}

// ---- Tree mode.

int TChartEditForm::PageAreaWidth() const {
  // With a tree, just the part right of it counts as page width; without one, the whole form does.
  return treePages_ && treePages_->splitter ? treePages_->pageAreaWidth : width();
}

// -1 tells the caller that there is no tree width to store.
int TChartEditForm::TreeWidthToStore() const {
  return treeMode_ && treePages_ && treePages_->splitter ? treePages_->treeWidth : -1;
}

void TChartEditForm::FormResize() {
  if (!treeMode_ || !treePages_ || !treePages_->splitter || treePages_->cleanedUp) return;
  TreePages& p = *treePages_;
  // For example, a form 640 wide with a tree of 126 and a handle of 4 leaves 510 for the page.
  p.pageAreaWidth = width() - p.treeWidth - p.splitter->handleWidth();
}

// The splitter, tree and panel are made on the first call only; every call refills the nodes from
// the current chart and tabs and then selects the series root.
void TChartEditForm::BuildTree() {
  TCustomAxisPanel* chart = EditedChart();
  if (!treeMode_ || !chart) return;
  TreePages& p = Pages();
  const Restore<bool> changing(p.changing, true);
  // Must precede the reading of tabs below: a sheet still in the panel would be missing from its
  // tab widget, shifting the indexes of those after it.
  p.ReturnAll();
  if (!p.splitter) {
    if (rememberSize_) {
      // INT_MIN stands for "nothing stored". Stored widths below 10 are raised to 10, the tree's
      // minimum width.
      const int stored = ReadEditorOptionInt("TreeWidth", INT_MIN);
      if (stored != INT_MIN) p.treeWidth = std::max(10, stored);
    }
    p.splitter = new QSplitter(Qt::Horizontal, this);
    p.splitter->setObjectName(QStringLiteral("TreeSplitter"));
    p.splitter->setChildrenCollapsible(false);
    p.tree = new QTreeWidget(p.splitter);
    p.tree->setObjectName(QStringLiteral("Tree"));
    p.tree->setHeaderHidden(true);
    p.tree->setIndentation(kTreeIndent);
    p.tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.tree->setMinimumWidth(10);
    p.panel = new QWidget(p.splitter);
    p.panel->setObjectName(QStringLiteral("TreePagePanel"));
    (new QVBoxLayout(p.panel))->setContentsMargins(0, 0, 0, 0);
    p.splitter->setStretchFactor(0, 0);
    p.splitter->setStretchFactor(1, 1);
    // The cast relies on the form's layout being a box layout. The splitter takes the place of the
    // hidden mainPage_.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, p.splitter, 1);
    p.splitter->show();
    mainPage_->hide();
    QMargins margins = panBottom_->layout()->contentsMargins();
    margins.setLeft(kTreeHelpLeft);
    panBottom_->layout()->setContentsMargins(margins);
    // The page area keeps its width; the form grows by the tree and the splitter.
    p.pageAreaWidth = width();
    // With a page area of 500, a tree of 126 and a handle of 4, the form becomes 630 wide.
    resize(p.treeWidth + p.pageAreaWidth + p.splitter->handleWidth(), height());
    geometry_.width = width();
    // Sizes given before the splitter has its own width would be scaled down.
    layout()->activate();
    p.splitter->setSizes({p.treeWidth, p.pageAreaWidth});
    connect(p.splitter, &QSplitter::splitterMoved, this, [this] {
      // Entry 0 of sizes() is the tree. The form's width is unchanged by a drag, so FormResize
      // gives the page area what the tree gained or lost.
      treePages_->treeWidth = treePages_->splitter->sizes().value(0);
      FormResize();
    });
    connect(p.tree, &QTreeWidget::currentItemChanged, this, [this] { TreeChange(); });
  }

  ChartTreeSource source;
  // The series list must be the first sub-page; the setTabVisible(0, ...) calls rely on this as
  // well.
  QWidget* seriesList = subPage_->widget(0);
  source.seriesCaption = subPage_->tabText(0).toStdString();
  // subPage_ has to be at home here, since its parent is looked up as a sheet of mainPage_.
  source.chartCaption = mainPage_->tabText(mainPage_->indexOf(subPage_->parentWidget())).toStdString();
  for (int i = 0; i < lbSeries_->Count(); ++i) {
    TChartSeries* s = lbSeries_->SeriesAt(i);
    source.series.push_back({lbSeries_->ItemText(i).toStdString(), s && s->ShowInEditor()});
  }
  source.chartSeriesCount = chart->SeriesCount();
  // Hidden tabs are listed too, with their flag, so that positions in the list match the tab
  // indexes. Roles go by object name because captions are display text.
  auto pagesOf = [](const QTabWidget& tabs) {
    std::vector<TreePage> pages;
    for (int i = 0; i < tabs.count(); ++i) {
      const QString name = tabs.widget(i)->objectName();
      TreePageRole role = TreePageRole::Other;
      if (name == QLatin1String("TabAxis")) role = TreePageRole::Axis;
      if (name == QLatin1String("TabTitle")) role = TreePageRole::Titles;
      if (name == QLatin1String("TabTools")) role = TreePageRole::Tools;
      pages.push_back({tabs.tabText(i).toStdString(), tabs.isTabVisible(i), role});
    }
    return pages;
  };
  source.subPages = pagesOf(*subPage_);
  source.mainPages = pagesOf(*mainPage_);
  source.axisCount = chart->AxisCount();
  TChartTools& tools = chart->Tools();
  for (int i = 0; i < tools.Count(); ++i) {
    source.tools.push_back({ToolDescription(*tools.GetTool(i)), tools.GetTool(i)->ShowInEditor()});
  }
  for (EngineText name : {EngineText::LeftAxis, EngineText::RightAxis, EngineText::TopAxis, EngineText::BottomAxis,
                          EngineText::DepthRight, EngineText::DepthTop}) {
    source.axisNames.push_back(Text(name));
  }
  source.customAxisPrefix = Text(EngineText::CustomSpace);
  // Same order as titles[] in TreeChange, which a title node's index selects from.
  for (EngineText name : {EngineText::Title, EngineText::SubTitle, EngineText::Footer, EngineText::SubFoot}) {
    source.titleNames.push_back(Text(name));
  }

  {
    // Without this, clear() could emit currentItemChanged and run TreeChange on a half-built tree.
    const QSignalBlocker quiet(p.tree);
    p.tree->clear();
    // Cleared together with the nodes, whose slot numbers start again from 0.
    p.objects.clear();
    p.seriesNode = p.toolsNode = nullptr;
    // A std::function, because the lambda calls itself for the children. Axis and title nodes get
    // no object; TreeChange finds theirs by index.
    std::function<void(const TreeNode&, QTreeWidgetItem*)> add = [&](const TreeNode& n, QTreeWidgetItem* parent) {
      QObject* object = nullptr;
      switch (n.kind) {
        case TreeNodeKind::SeriesRoot: object = seriesList; break;
        case TreeNodeKind::Series: object = lbSeries_->SeriesAt(n.index); break;
        case TreeNodeKind::ChartRoot: object = subPage_; break;
        case TreeNodeKind::SubPage: object = subPage_->widget(n.index); break;
        case TreeNodeKind::MainPage: object = mainPage_->widget(n.index); break;
        case TreeNodeKind::Tool: object = tools.GetTool(n.index); break;
        case TreeNodeKind::Axis:
        case TreeNodeKind::Title: break;
      }
      QTreeWidgetItem* item = p.AddNode(parent, n.kind, n.index, QString::fromStdString(n.caption), object);
      if (n.kind == TreeNodeKind::SeriesRoot) p.seriesNode = item;
      if (n.kind == TreeNodeKind::MainPage && object && object->objectName() == QLatin1String("TabTools")) {
        p.toolsNode = item;
      }
      for (const TreeNode& child : n.children) add(child, item);
      item->setExpanded(n.expanded);
    };
    for (const TreeNode& root : BuildChartTree(source)) add(root, nullptr);
  }
  p.changing = false;
  // The refill left no current item, so this emits currentItemChanged and TreeChange puts the
  // series list into the panel.
  p.tree->setCurrentItem(p.seriesNode);
  p.tree->setFocus();
}

// Shows the page of the current node: everything goes home, the node's sheet is made current so
// that its editor exists, and then the sheet or one control of that editor moves into the panel.
// With no current node the panel stays empty.
void TChartEditForm::TreeChange() {
  TreePages& p = Pages();
  if (!p.tree) return;
  const Restore<bool> changing(p.changing, true);
  p.ReturnAll();
  // Undoes the hiding done for the chart root below.
  subPage_->setTabVisible(0, true);
  QTreeWidgetItem* item = p.tree->currentItem();
  if (!item) return;
  const auto kind = static_cast<TreeNodeKind>(item->data(0, kKindRole).toInt());
  const int index = item->data(0, kIndexRole).toInt();
  QObject* object = p.ObjectOf(item);
  auto* chart = EditedChart();
  auto* custom = dynamic_cast<TCustomChart*>(chart);
  // The signal is blocked and the handler called by hand, so it runs exactly once, even if the
  // sheet was already current and no signal would come.
  auto activateSub = [this](QWidget* sheet) {
    {
      const QSignalBlocker quiet(subPage_);
      subPage_->setCurrentWidget(sheet);
    }
    SubPageChange();
  };
  auto activateMain = [this, &p](QWidget* sheet) {
    {
      const QSignalBlocker quiet(mainPage_);
      mainPage_->setCurrentWidget(sheet);
    }
    MainPageChange();
    if (sheet->objectName() == QLatin1String("TabTools") && !p.tools) ShowToolsPage();
  };
  switch (kind) {
    case TreeNodeKind::SeriesRoot:
    case TreeNodeKind::SubPage:
      if (auto* sheet = qobject_cast<QWidget*>(object)) {
        // Must come before the move: SubPageChange builds the editor for the current tab, and a
        // sheet in the panel is no longer a tab.
        activateSub(sheet);
        p.MoveIntoPanel(sheet);
      }
      if (kind == TreeNodeKind::SeriesRoot) {
        if (lbSeries_->focusPolicy() != Qt::NoFocus) lbSeries_->setFocus();
        lbSeries_->update();
      }
      break;
    case TreeNodeKind::MainPage:
      if (auto* sheet = qobject_cast<QWidget*>(object)) {
        activateMain(sheet);
        p.MoveIntoPanel(sheet);
      }
      break;
    case TreeNodeKind::Series:
      if (auto* series = dynamic_cast<TChartSeries*>(object)) ShowSeriesInTree(series);
      break;
    case TreeNodeKind::ChartRoot:
      // The chart root shows the whole sub-page tab widget, minus the series list, which has a
      // node of its own.
      p.MoveIntoPanel(subPage_);
      subPage_->setTabVisible(0, false);
      break;
    case TreeNodeKind::Tool: {
      auto* tool = dynamic_cast<TVuzCustomTool*>(object);
      QWidget* sheet = findChild<QWidget*>(QStringLiteral("TabTools"));
      if (!tool || !sheet) break;
      activateMain(sheet);
      if (!p.tools) break;
      auto* list = p.tools->findChild<QListWidget*>(QStringLiteral("LBTools"));
      for (int row = 0; list && row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).value<QObject*>() != tool) continue;
        list->setCurrentRow(row);
        // Called directly because setCurrentRow does nothing if the row is already current.
        p.tools->LBToolsClick();
        break;
      }
      // Only the tool's option panel moves; the list of tools stays behind on its sheet.
      p.MoveIntoPanel(p.tools->findChild<QWidget*>(QStringLiteral("PanelToolEditor")));
      break;
    }
    case TreeNodeKind::Axis: {
      QWidget* sheet = findChild<QWidget*>(QStringLiteral("TabAxis"));
      // The axis count may have changed since the tree was built, so the index is checked again:
      // with 6 axes, 0 to 5 pass.
      if (!chart || !sheet || index < 0 || index >= chart->AxisCount()) break;
      activateSub(sheet);
      auto* editor = dynamic_cast<TFormVuzAxis*>(EditorIn(sheet));
      if (!editor) break;
      editor->SetEditedAxis(chart->Axis(index));
      p.MoveIntoPanel(editor->findChild<QWidget*>(QStringLiteral("PageAxis")));
      break;
    }
    case TreeNodeKind::Title: {
      QWidget* sheet = findChild<QWidget*>(QStringLiteral("TabTitle"));
      if (!custom || !sheet) break;
      activateSub(sheet);
      auto* editor = dynamic_cast<TFormVuzTitle*>(EditorIn(sheet));
      if (!editor) break;
      TChartTitle* titles[] = {&custom->Title(), &custom->SubTitle(), &custom->Foot(), &custom->SubFoot()};
      if (index < 0 || index > 3) break;
      editor->SetEditedTitle(titles[index]);
      p.MoveIntoPanel(editor->findChild<QWidget*>(QStringLiteral("PageControlTitle")));
      break;
    }
  }
}

// Shows one series' editor in the panel, for a series node or a direct call. It sets `changing`
// and clears the panel itself, so it doesn't depend on TreeChange having done so.
void TChartEditForm::ShowSeriesInTree(TChartSeries* series) {
  TreePages& p = Pages();
  if (!p.panel || !series) return;
  const Restore<bool> changing(p.changing, true);
  p.ReturnAll();
  subPage_->setTabVisible(0, true);
  // If the page change is refused, the panel stays empty, as the earlier page has already gone
  // home.
  if (!MainPageChanging()) return;
  p.MoveIntoPanel(tabSeries_);
  // SelectSeries comes after a clear, so that no earlier selection remains beside this series.
  lbSeries_->clearSelection();
  lbSeries_->SelectSeries(series);
  ShowSeriesEditor();
  if (seriesEditor_) seriesEditor_->PageSeriesChange();
}

// True means that the object has a node. While the tree is moving pages the node is found but not
// selected.
bool TChartEditForm::SelectTreeNodeOf(QObject* data) {
  TreePages* p = treePages_.get();
  QTreeWidgetItem* node = p ? p->NodeOf(data) : nullptr;
  if (!node) return false;
  if (!p->changing) p->tree->setCurrentItem(node);
  return true;
}

void TChartEditForm::RetitleSeriesNode(TChartSeries* series) {
  TreePages* p = treePages_.get();
  QTreeWidgetItem* node = p ? p->NodeOf(series, p->seriesNode) : nullptr;
  // The list row is looked up by series, since rows and child positions can differ: with B of A,
  // B, C hidden from the editor, C is row 2 but child 1.
  const int row = lbSeries_->RowOf(series);
  if (node && row >= 0) node->setText(0, lbSeries_->ItemText(row));
}

void TChartEditForm::RefreshSeriesNodes() {
  TreePages* p = treePages_.get();
  // Equal counts are taken as up to date. A series hidden from the editor has a row but no node,
  // so the nodes are then rebuilt on each call.
  if (!p || !p->seriesNode || p->seriesNode->childCount() == lbSeries_->Count()) return;
  QTreeWidgetItem* current = p->tree->currentItem();
  // The object is remembered rather than its node, because all series nodes are deleted below.
  QObject* shown = current && current->parent() == p->seriesNode ? p->ObjectOf(current) : nullptr;
  const bool wasOnSeries = current && current->parent() == p->seriesNode;
  QTreeWidgetItem* again = nullptr;
  {
    const QSignalBlocker quiet(p->tree);
    // Moves the current item off a node that is about to be deleted.
    if (wasOnSeries) p->tree->setCurrentItem(p->seriesNode);
    qDeleteAll(p->seriesNode->takeChildren());
    for (int i = 0; i < lbSeries_->Count(); ++i) {
      TChartSeries* s = lbSeries_->SeriesAt(i);
      if (!s || !s->ShowInEditor()) continue;
      QTreeWidgetItem* node = p->AddNode(p->seriesNode, TreeNodeKind::Series, i, lbSeries_->ItemText(i), s);
      if (s == shown) again = node;
    }
    // The series shown keeps its page.
    if (again) p->tree->setCurrentItem(again);
  }
  // Signals were blocked, so when the series shown has gone, the page is changed by hand; the
  // series root is current by now.
  if (wasOnSeries && !again) TreeChange();
}

void TChartEditForm::ReturnSeriesSheet() {
  if (treePages_) treePages_->Return(tabSeries_);
}

// Puts the widget between the tree and the panel and hides the panel, so the widget gets the page
// area. On false there is no tree and the caller must place it elsewhere.
bool TChartEditForm::PutBesideTree(QWidget* widget) {
  TreePages* p = treePages_.get();
  if (!p || !p->splitter) return false;
  p->splitter->insertWidget(1, widget);
  p->splitter->setStretchFactor(1, 1);
  p->panel->hide();
  return true;
}

void TChartEditForm::TreeCleanUp() {
  TreePages* p = treePages_.get();
  if (!p || !p->splitter || p->cleanedUp) return;
  // Set before the resize below. Otherwise FormResize would subtract the tree again: with a page
  // area of 500, a tree of 126 and a handle of 4, it would record 370.
  p->cleanedUp = true;
  // Disconnected first, so that sending the pages home can't call back into TreeChange.
  p->tree->disconnect(this);
  p->splitter->disconnect(this);
  const Restore<bool> changing(p->changing, true);
  p->ReturnAll();
  subPage_->setTabVisible(0, true);
  if (!treeMode_) return;
  resize(p->pageAreaWidth, height());
  geometry_.width = p->pageAreaWidth;
}

}  // namespace tarv::chart

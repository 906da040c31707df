/*
 * Builds the graphics page, the parameter menu and the chart of the main window, and draws the
 * model's measurements into that chart as a scheme, a pseudo-section or graphs. Build must run
 * first, since the other methods use the widgets it makes. Handlers store the user's choice in the
 * model; those that change the picture then call RedrawDataView, which gathers the controls into
 * one DisplayControls value and hands it to the builder of the view. Scheme and pseudo-section
 * share one grid series, so a scheme build marks the pseudo-section as dirty.
 */
#include "display/qt/display_builder.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <exception>

#include "chart/chart_line_series.h"
#include "display/display_grid_link.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "display/qt/pseudo_section_2d.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "platform/prompt.h"
#include "widgets/window_controls.h"

namespace tarv {
namespace {

// The length is passed on, so the view needs no terminating zero.
QString U(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The array check boxes of "Показывать", by the code each accepts.
struct ArrayCheck {
  const char* name;
  const char* caption;
  // Index into DisplayControls::arrayChecks and into the result of ArrayCodesPresent, so it must
  // stay below kArrayCodeCount.
  int code;
};
// Code 7 has no box here, so GatherControls leaves that entry of arrayChecks at its default.
constexpr ArrayCheck kArrayChecks[] = {
    {"CheckBox4", "Поль-диполь право", 1}, {"CheckBox5", "Поль-диполь лево", 2},
    {"CheckBox6", "Диполь-диполь право", 3}, {"CheckBox7", "Диполь-диполь лево", 4},
    {"CheckBox8", "Веннер", 5},             {"CheckBox12", "Градиент", 6},
    {"CheckBox24", "Поль-поль право", 8},   {"CheckBox25", "Поль-поль лево", 9},
    {"CheckBox10", "Остальные", 0}};

// The position is the GraphGrouping value that ShowGrouping looks up, and it also pairs each
// button with its caption and with its handler in Wire. The three lists must keep the same order.
constexpr const char* kRadioNames[] = {"RadioButton1", "RadioButton2", "RadioButton3",
                                       "RadioButton4", "RadioButton5"};
constexpr const char* kRadioCaptions[] = {"Изоразносы", "Изоисточники", "Совм. изоисточники",
                                          "Изоприемники", "Совм. изоприемники"};
// The position is the view mode: SetViewButtons compares it with the mode it is given.
constexpr const char* kViewButtons[] = {"SpeedButton22", "SpeedButton4", "SpeedButton5"};

// A toolbar button's flat look is its on state, kept in the property "Flat".
void SetFlat(QToolButton* b, bool flat) {
  // Callers pass the result of a control lookup unchecked; a window without that button is simply
  // skipped.
  if (b == nullptr) return;
  b->setProperty("Flat", flat);
  b->setAutoRaise(flat);
}

// The "Параметр" shortcuts are undo, cut and copy of a focused grid or edit: those
// keep them.
class ShortcutKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::ControlModifier) return false;
    if (key->key() != Qt::Key_Z && key->key() != Qt::Key_X && key->key() != Qt::Key_C) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    for (; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
      if (w->inherits("QAbstractItemView") || w->inherits("QLineEdit") ||
          w->inherits("QAbstractSpinBox") || w->inherits("QTextEdit") ||
          w->inherits("QPlainTextEdit")) {
        event->accept();
        return true;
      }
    }
    return false;
  }
};

}  // namespace

// Runs a handler called from a Qt signal and turns a std::exception into a message, since
// exceptions must not travel through Qt's event loop. What the handler changed before it threw
// stays changed. Exceptions of other types pass through.
template <class F>
void DisplayBuilder::Guard(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void DisplayBuilder::ReportError(const char* text) {
  // Without a prompt the text is dropped and the handler just ends.
  if (prompt_ != nullptr) prompt_->Message(text);
}

// The window is the QObject parent and deletes the builder. The model is held by reference and
// must outlive it.
DisplayBuilder::DisplayBuilder(QMainWindow& window, SurveyModel& model, Prompt* prompt)
    : QObject(&window), window_(window), model_(model), prompt_(prompt) {
  setObjectName("DisplayBuilder");
}

DisplayBuilder::~DisplayBuilder() = default;

// The order matters: BuildPage makes the controls that Wire looks up by name, and the chart exists
// before any handler that draws can be connected.
void DisplayBuilder::Build(QTabWidget& pages, QWidget& chartPane) {
  // The chart takes the place the shell kept for it.
  for (QObject* child : chartPane.children()) {
    if (auto* w = qobject_cast<QWidget*>(child); w && w->objectName() == "PseudoSection2d1") delete w;
  }
  section_ = new TPseudoSection2d(&chartPane, prompt_);
  section_->setObjectName("PseudoSection2d1");
  section_->setMouseTracking(true);
  if (chartPane.layout() == nullptr) new QVBoxLayout(&chartPane);
  chartPane.layout()->addWidget(section_);
  // The hook reads the mode from the model at each call, so a change of view needs no message to
  // the chart.
  section_->Hooks.ViewMode = [this] { return model_.ViewMode; };
  section_->Hooks.ShowStatus = [this](const std::string& text) {
    // The link is tested at each call, so it may be set after Build; until then the status text is
    // dropped.
    if (link_ != nullptr) link_->SetStatusText(1, text);
  };
  // Marks stay in the order they are added: electrodes, then the measurement.
  section_->FMarkerSeries->XValues().SetOrder(chart::TChartListOrder::loNone);

  BuildPage(pages);
  BuildParameterMenu();
  Wire();
}

// The object names given here are lookup keys: Wire, GatherControls, EnableArrayChecks,
// ShowGrouping and SetGrouping find the controls by them. Renaming one breaks its lookup without a
// compile error.
void DisplayBuilder::BuildPage(QTabWidget& pages) {
  page_ = new QWidget(&pages);
  page_->setObjectName("TabSheet11");
  pages.addTab(page_, QStringLiteral("Графика"));
  auto* grid = new QGridLayout(page_);

  auto* show = new QGroupBox(QStringLiteral("Показывать"), page_);
  show->setObjectName("GroupBox6");
  auto* sl = new QVBoxLayout(show);
  for (const ArrayCheck& a : kArrayChecks) {
    auto* c = new QCheckBox(U(a.caption), show);
    c->setObjectName(a.name);
    c->setChecked(true);
    sl->addWidget(c);
  }
  grid->addWidget(show, 0, 0, 3, 1);

  auto* groups = new QGroupBox(page_);
  groups->setObjectName("GroupBox7");
  auto* gl = new QVBoxLayout(groups);
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(U(kRadioCaptions[i]), groups);
    r->setObjectName(kRadioNames[i]);
    // Only the starting look: ShowGrouping later moves the mark to the model's grouping.
    r->setChecked(i == 1);
    gl->addWidget(r);
  }
  auto* normalise = new QCheckBox(QStringLiteral("Нормировать"), groups);
  normalise->setObjectName("CheckBox20");
  normalise->setChecked(true);
  // Matches the button marked at the start, whose handler also disables this box. The tick stays
  // set and is still read by GatherControls while the box is disabled.
  normalise->setEnabled(false);
  gl->addWidget(normalise);
  grid->addWidget(groups, 0, 1);

  auto* style = new QHBoxLayout();
  auto* styleButton = new QToolButton(page_);
  styleButton->setObjectName("SpeedButton26");
  styleButton->setToolTip(QStringLiteral("Параметры графиков"));
  styleButton->setIcon(page_->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  style->addWidget(styleButton);
  auto* styleLabel = new QLabel(QStringLiteral("Параметры графиков"), page_);
  styleLabel->setObjectName("Label50");
  style->addWidget(styleLabel);
  style->addStretch();
  grid->addLayout(style, 1, 1);

  // The parameter list moves here from where the shell made it.
  auto* params = new QHBoxLayout();
  parameters_ = FindWindowControl<QComboBox*>(window_, "ComboBox9");
  // The layout gives the list a new parent, the page. A window without the list leaves parameters_
  // null, which the later uses test for.
  if (parameters_) params->addWidget(parameters_);
  auto* ipLabel = new QLabel(QStringLiteral("ВП"), page_);
  ipLabel->setObjectName("Label49");
  params->addWidget(ipLabel);
  ipWindows_ = new QComboBox(page_);
  ipWindows_->setObjectName("ComboBox11");
  // Stays disabled and empty until FillIPWindowList fills it.
  ipWindows_->setEnabled(false);
  params->addWidget(ipWindows_);
  params->addStretch();
  grid->addLayout(params, 2, 1);
  // Row 3 and column 2 hold nothing and take up the spare space, which keeps the controls packed
  // at the top left.
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
}

// Makes one checkable action for each entry of ParameterMenuItems and ties it to its handler by
// object name. An entry whose name is not in the handler table gets an action that changes no
// parameter.
void DisplayBuilder::BuildParameterMenu() {
  QMenu* show = FindWindowControl<QMenu*>(window_, "N74");
  // A window without the menu N74 still gets the actions and their shortcuts; the new menu then
  // belongs to the window itself.
  parameterMenu_ = new QMenu(QStringLiteral("Параметр"), show ? static_cast<QWidget*>(show) : &window_);
  parameterMenu_->setObjectName("N75");
  if (show != nullptr) show->addMenu(parameterMenu_);
  for (const ParameterMenuItem& item : ParameterMenuItems()) {
    QAction* a = parameterMenu_->addAction(U(item.caption));
    a->setObjectName(U(item.objectName));
    a->setCheckable(true);
    if (!item.shortcut.empty()) {
      a->setShortcut(QKeySequence(U(item.shortcut)));
      // The menu bar's window answers the keys wherever the focus is in it.
      window_.addAction(a);
    }
    static const std::pair<const char*, void (DisplayBuilder::*)()> kHandlers[] = {
        {"CUI1", &DisplayBuilder::CUI1Click}, {"N80", &DisplayBuilder::N80Click}, {"UI1", &DisplayBuilder::UI1Click},
        {"N81", &DisplayBuilder::N81Click},   {"N82", &DisplayBuilder::N82Click}, {"UI2", &DisplayBuilder::UI2Click},
        {"N83", &DisplayBuilder::N83Click},   {"N84", &DisplayBuilder::N84Click}, {"N85", &DisplayBuilder::N85Click}};
    for (const auto& [name, handler] : kHandlers) {
      if (item.objectName != name) continue;
      // The lambda outlives the loop, so it keeps its own copy of the handler. The copy is named h
      // because a structured binding cannot be captured directly before C++20.
      connect(a, &QAction::triggered, this, [this, h = handler] { Guard([&] { (this->*h)(); }); });
    }
  }
  // Triggering a checkable action flips its own mark, so the marks are set anew from the parameter
  // list each time the menu opens.
  connect(parameterMenu_, &QMenu::aboutToShow, this, [this] { N75Click(); });
  window_.installEventFilter(new ShortcutKeeper(this));
}

// Connects clicked and activated, which Qt emits for user actions only. ShowGrouping and
// SelectParameter can therefore set a button or the list from code without starting a handler a
// second time.
void DisplayBuilder::Wire() {
  for (int i = 0; i < 5; ++i) {
    auto* r = page_->findChild<QRadioButton*>(kRadioNames[i]);
    void (DisplayBuilder::*handlers[])() = {&DisplayBuilder::RadioButton1Click, &DisplayBuilder::RadioButton2Click,
                                            &DisplayBuilder::RadioButton3Click, &DisplayBuilder::RadioButton4Click,
                                            &DisplayBuilder::RadioButton5Click};
    auto h = handlers[i];
    connect(r, &QRadioButton::clicked, this, [this, h] { Guard([&] { (this->*h)(); }); });
  }
  connect(page_->findChild<QToolButton*>("SpeedButton26"), &QToolButton::clicked, this, [this] {
    // The callback is tested at the click, not here, so it may be assigned after Build.
    if (SpeedButton26Click) Guard([&] { SpeedButton26Click(); });
  });
  if (parameters_)
    connect(parameters_, &QComboBox::activated, this, [this] { Guard([&] { ComboBox9Change(); }); });
  // A tab page's parent is the stacked widget inside the QTabWidget, so the tab widget itself is
  // two steps up.
  if (auto* tabs = qobject_cast<QTabWidget*>(page_->parentWidget() ? page_->parentWidget()->parentWidget() : nullptr)) {
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
      if (tabs->widget(index) == page_) Guard([&] { TabSheet11Show(); });
    });
  }
  if (QAction* fix = FindWindowControl<QAction*>(window_, "N76"))
    connect(fix, &QAction::triggered, this, [this] { Guard([&] { N76Click(); }); });
}

// Takes a snapshot of the model's choices and the controls for one build. Controls that are not
// found leave their fields at the defaults, except the array boxes, which then count as not
// ticked.
DisplayControls DisplayBuilder::GatherControls() const {
  DisplayControls c;
  c.viewMode = model_.ViewMode;
  c.parameter = model_.DisplayParameter;
  const int item = ipWindows_ ? ipWindows_->currentIndex() : -1;
  // Translates the list position into a measurement column through ipColumns_. With three entries,
  // position 2 gives ipColumns_[2]; position -1, when nothing is selected, gives kNoIPColumn.
  c.ipColumn = item >= 0 && static_cast<std::size_t>(item) < ipColumns_.size()
                   ? ipColumns_[static_cast<std::size_t>(item)]
                   : kNoIPColumn;
  c.grouping = model_.GraphGrouping;
  if (page_ != nullptr) {
    for (const ArrayCheck& a : kArrayChecks) {
      auto* box = page_->findChild<QCheckBox*>(a.name);
      // Only the tick counts: a box that EnableArrayChecks disabled but that is still ticked is
      // passed on as true.
      c.arrayChecks[static_cast<std::size_t>(a.code)] = box != nullptr && box->isChecked();
    }
    if (auto* n = page_->findChild<QCheckBox*>("CheckBox20")) c.normalise = n->isChecked();
  }
  if (auto* only = FindWindowControl<QCheckBox*>(window_, "CheckBox9")) c.activeProfileOnly = only->isChecked();
  if (auto* profile = FindWindowControl<QComboBox*>(window_, "ComboBox8")) c.activeProfile = profile->currentIndex();
  if (auto* type = FindWindowControl<QComboBox*>(window_, "ComboBox1")) c.surveyType = type->currentIndex();
  if (MergeDialogSpin) {
    // An empty optional means the dialog is not open; mergeSpin then keeps its default.
    if (const std::optional<int> spin = MergeDialogSpin()) {
      c.mergeDialogOpen = true;
      c.mergeSpin = *spin;
    }
  }
  c.currentDialogOpen = CurrentDialogOpen && CurrentDialogOpen();
  return c;
}

// ---------------------------------------------------------------------------
// Builds.

void DisplayBuilder::RedrawDataView(int mode, int parameter, bool force) {
  TPseudoSection2d& s = *section_;
  // The page shows the model's grouping before anything is drawn, even when there are no
  // measurements.
  ShowGrouping();
  observed_.ClearCurves();
  secondSet_.ClearCurves();
  s.FGridSeries->ClearValues();
  // With no rows the image, colour bar and marks are switched off and the build ends before state_
  // is touched, so the next build with data still compares with the last one drawn.
  if (model_.Measurements.empty()) {
    // Nothing of rows that no longer exist stays on the chart.
    s.Data().FNextNode = 1;
    s.FImageTool->SetActive(false);
    s.FImageSeries->SetActive(false);
    s.Data().FShowColorBar = false;
    s.FMarkerSeries->ClearValues();
    s.RefreshImage();
    s.Invalidate();
    return;
  }
  DisplayControls c = GatherControls();
  // The arguments win over the model's values that GatherControls has just read.
  c.viewMode = mode;
  c.parameter = parameter;
  const ViewBuildStart start = StartViewBuild(state_, mode, parameter, c.grouping);
  // The marks survive a redraw of the same parameter and go when it changes.
  if (start.parameterChanged) s.FMarkerSeries->ClearValues();
  // Off for every view; BuildPseudoSection switches it on again.
  s.Data().FShowColorBar = false;
  // Ends a left axis fixed through N76Click once the parameter changes. This matters for the
  // graphs, as ProfileExtent makes the axis automatic in the other two views anyway.
  if (start.parameterChanged) s.LeftAxis().SetAutomatic(true);
  s.LeftAxis().SetRoundedLimits(true);
  if (mode == view::PseudoSection) BuildPseudoSection(c, start);
  // Graphs are drawn by a callback, the only user of force. If it is not set, the view stays
  // without curves.
  if (mode == view::Graphs && BuildGraphView) BuildGraphView(c, start, force);
  if (mode == view::Scheme) BuildScheme(c);
}

namespace {

// Positions are drawn relative to the start of the profile: one from 100 to 350 gives a bottom
// axis from 0 to 250. An index that names no profile leaves the axis to fit its data.
void ProfileExtent(TPseudoSection2d& s, const SurveyModel& m, int profile) {
  if (m.IsProfileIndex(profile)) {
    const apr& p = m.Profiles[static_cast<std::size_t>(profile)];
    s.BottomAxis().SetMinMax(0, p.endPos - p.startPos);
  } else {
    s.BottomAxis().SetAutomatic(true);
  }
  s.LeftAxis().SetAutomatic(true);
}

}  // namespace

void DisplayBuilder::BuildPseudoSection(const DisplayControls& c, const ViewBuildStart& start) {
  TPseudoSection2d& s = *section_;
  PseudoSectionData& d = s.Data();
  s.LeftAxis().SetLogarithmic(false);
  s.LeftAxis().SetInverted(true);
  s.Legend().SetVisible(false);
  d.FShowColorBar = true;
  s.Title().SetText({ViewTitle(view::PseudoSection, c.parameter, MessageLanguage())});
  ProfileExtent(s, model_, c.activeProfile);
  s.FGridSeries->SetExcludeFromAutoX(true);
  s.FGridSeries->SetExcludeFromAutoY(true);
  s.FGridSeries->SetColorEachPoint(false);
  // Remembered so that nodes added below are noticed: if the counter goes from 1 to 41, Rebuild
  // gets true. With an unchanged counter it gets true only when the model is marked dirty.
  const std::int32_t before = d.FNextNode;
  // Reset only with the parameter, so a scale chosen by the user lasts through redraws of the same
  // one.
  if (start.parameterChanged) d.FLogScale = DefaultLogScale(c.parameter);
  KeepUserLimitsWithParameter(c, d);
  AddPseudoSectionNodes(model_, c, d);
  s.Rebuild(d.FNextNode != before || model_.PseudoSectionDirty);
  s.BuildColorLevels();
  s.FImageTool->SetActive(true);
  s.FImageSeries->SetActive(true);
  s.RefreshImage();
  // Cleared last: if a step above throws, the next build still sees the section as dirty.
  model_.PseudoSectionDirty = false;
}

// Keeps separate colour limits for each parameter and, for the three IP parameters, for each IP
// column. Going from chargeability column 2 to column 3 stores the limits under the first key and
// loads those of the second, or the defaults if there are none yet.
void DisplayBuilder::KeepUserLimitsWithParameter(const DisplayControls& c, PseudoSectionData& d) {
  const bool ip = c.parameter == param::Chargeability || c.parameter == param::UIChargeability ||
                  c.parameter == param::MetalFactor;
  // Other parameters ignore the IP column, so choosing another window leaves their key and limits
  // as they are.
  const LimitsKey key{c.parameter, ip ? c.ipColumn : kNoIPColumn};
  if (limitsOf_ == key) return;
  // On the first call there is no earlier key, so the limits found in the data are replaced
  // without being stored.
  if (limitsOf_) userLimits_[*limitsOf_] = {d.FUseUserLimits, d.FUserMin, d.FUserMax};
  const auto it = userLimits_.find(key);
  const UserLimits own = it == userLimits_.end() ? UserLimits{} : it->second;
  d.FUseUserLimits = own.use;
  d.FUserMin = own.min;
  d.FUserMax = own.max;
  limitsOf_ = key;
}

void DisplayBuilder::BuildScheme(const DisplayControls& c) {
  TPseudoSection2d& s = *section_;
  s.Legend().SetVisible(false);
  s.LeftAxis().SetLogarithmic(false);
  s.LeftAxis().SetInverted(true);
  s.FGridSeries->ClearValues();
  s.FImageTool->SetActive(false);
  s.FImageSeries->SetActive(false);
  s.Title().SetText({ViewTitle(view::Scheme, c.parameter, MessageLanguage())});
  ProfileExtent(s, model_, c.activeProfile);
  chart::TPointSeries& g = *s.FGridSeries;
  g.SetExcludeFromAutoX(false);
  g.SetExcludeFromAutoY(false);
  g.SetColorEachPoint(true);
  // Done once: a second pass would add another row list to the series. The style callback and the
  // unsorted order then stay in force in the other views too.
  if (!schemeStyled_) {
    schemeStyled_ = true;
    rowList_ = new chart::TChartValueList(&g, "tmp");
    g.OnGetPointerStyle = [this](chart::TChartSeries& series, int index) {
      return SchemePointStyle(series, index);
    };
    // Sorting by value would move points away from their indices, and rowList_ finds a point's
    // measurement by index.
    g.XValues().SetOrder(chart::TChartListOrder::loNone);
    g.YValues().SetOrder(chart::TChartListOrder::loNone);
  }
  const std::vector<SchemePoint> points = BuildSchemePoints(model_, c);
  std::vector<double> xs(points.size()), ys(points.size());
  std::vector<TColor> colors(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    xs[k] = points[k].x;
    ys[k] = points[k].y;
    colors[k] = static_cast<TColor>(points[k].color);
  }
  const int first = g.PointCount();
  g.AddXYValues(xs, ys, {}, colors);
  // Stores the measurement row beside each new point. With first at 0, the point k = 4 gets its
  // row at index 4, where SchemePointStyle reads it.
  for (std::size_t k = 0; k < points.size(); ++k)
    rowList_->SetValue(first + static_cast<int>(k), points[k].row);
  // The grid series now holds scheme points, so the next pseudo-section must be rebuilt even if no
  // node is added.
  model_.PseudoSectionDirty = true;
}

// Called by the series for a point about to be drawn. Besides returning the shape, it sets the
// pen, brush and size on the series' shared pointer.
chart::TSeriesPointerStyle DisplayBuilder::SchemePointStyle(chart::TChartSeries& series, int index) {
  auto* custom = dynamic_cast<chart::TCustomSeries*>(&series);
  if (custom == nullptr) return chart::psRectangle;
  chart::TSeriesPointer& p = custom->Pointer();
  try {
    std::optional<double> row;
    // Only the grid series has rows; for any other series row stays empty.
    if (rowList_ != nullptr && &series == section_->FGridSeries) {
      if (index >= 0 && index < rowList_->Count())
        row = rowList_->Value(index);
      else
        row = -1.0;  // a point without its row: the plain look
    }
    // Runs for every point, so only the view mode and the merge fields are filled, without the
    // control lookups of GatherControls.
    DisplayControls c;
    c.viewMode = model_.ViewMode;
    if (MergeDialogSpin) {
      if (const std::optional<int> spin = MergeDialogSpin()) {
        c.mergeDialogOpen = true;
        c.mergeSpin = *spin;
      }
    }
    // The qualifier picks the free function, which the member of the same name would otherwise
    // hide.
    const SchemePointLook look = tarv::SchemePointStyle(model_, c, row);
    if (look.hollow) p.Brush().SetStyle(chart::bsClear);
    if (look.classSized) {
      // The size of this point only: the saved sizes come back after it.
      const int h = p.SavedHorizSize, v = p.SavedVertSize;
      p.SetHorizSize(look.size);
      p.SetVertSize(look.size);
      p.SavedHorizSize = h;
      p.SavedVertSize = v;
      p.Pen().SetColor(static_cast<TColor>(look.frameColor));
    }
    // Comes after the hollow case, so a look with both flags ends up solid black.
    if (look.plain) {
      p.Pen().SetColor(clBlack);
      p.Brush().SetColor(clBlack);
      p.Brush().SetStyle(chart::bsSolid);
    }
    // The canvas was prepared before this call: this point takes its own look.
    if (chart::TCustomAxisPanel* panel = series.ParentChart())
      p.PrepareCanvas(panel->Canvas(), series.ValueColor(index));
    return look.rightTriangle ? chart::psRightTriangle : p.Style();
  } catch (...) {
    // An error here must not break off the painting; the point is drawn in the pointer's current
    // style.
    return p.Style();
  }
}

// ---------------------------------------------------------------------------
// Marker.

void DisplayBuilder::MarkCurrentMeasurement(int row, bool withElectrodes, std::int32_t color) {
  TPseudoSection2d& s = *section_;
  const auto marks = CurrentMeasurementMarks(model_, GatherControls(), row, withElectrodes, color,
                                             s.LeftAxis().Minimum());
  // No result means nothing to change: the marks already shown stay.
  if (!marks) return;
  if (marks->clear) {
    // Both charts are cleared together, so they do not show marks of different measurements.
    s.FMarkerSeries->ClearValues();
    if (cableMarkers_ != nullptr) cableMarkers_->ClearValues();
  }
  for (const MarkPoint& m : marks->display)
    s.FMarkerSeries->AddXYValue(m.x, m.y, m.label, static_cast<TColor>(m.color));
  PlotCableMarks(marks->cable);
}

void DisplayBuilder::PlotCableMarks(const std::vector<MarkPoint>& marks) {
  if (cableMarkers_ == nullptr) return;
  for (const MarkPoint& m : marks) cableMarkers_->AddXYValue(m.x, m.y, m.label, static_cast<TColor>(m.color));
}

void DisplayBuilder::CableMarksFollow(int row) {
  // No marks shown (the cable tab cleared them, or no row was ever current): none
  // come up without the user moving to a row.
  if (cableMarkers_ == nullptr || cableMarkers_->PointCount() == 0) return;
  // Only the cable chart is renewed; the marks on the section stay. If the row gives no marks, the
  // cable chart is left empty, and later calls return above.
  cableMarkers_->ClearValues();
  const auto marks = CurrentMeasurementMarks(model_, GatherControls(), row, true, kViewGreen,
                                             section_->LeftAxis().Minimum());
  if (marks) PlotCableMarks(marks->cable);
}

// Also stops CableMarksFollow, which does nothing while the cable chart has no points.
void DisplayBuilder::ForgetMarks() {
  section_->FMarkerSeries->ClearValues();
  if (cableMarkers_ != nullptr) cableMarkers_->ClearValues();
}

// ---------------------------------------------------------------------------
// View commands.

void DisplayBuilder::SetViewButtons(int mode) {
  // Mode 1 makes SpeedButton4 flat and raises the other two.
  for (int v = 0; v < 3; ++v) SetFlat(FindWindowControl<QToolButton*>(window_, kViewButtons[v]), v == mode);
}

// Goes through the button handlers, so the buttons and the model's mode change with the picture.
// An unknown mode does nothing.
void DisplayBuilder::ShowView(int mode) {
  if (mode == view::Scheme) SpeedButton22Click();
  if (mode == view::PseudoSection) SpeedButton4Click();
  if (mode == view::Graphs) SpeedButton5Click();
}

void DisplayBuilder::SpeedButton22Click() {
  SetViewButtons(view::Scheme);
  model_.ViewMode = view::Scheme;
  // The scheme consists of the points of this series, so it must be active even if it was switched
  // off before.
  section_->FGridSeries->SetActive(true);
  RedrawDataView(model_.ViewMode, model_.DisplayParameter, false);
}

void DisplayBuilder::SpeedButton4Click() {
  SetViewButtons(view::PseudoSection);
  model_.ViewMode = view::PseudoSection;
  // Forces a full rebuild, as the node counter alone would not show that one is wanted.
  model_.PseudoSectionDirty = true;
  RedrawDataView(model_.ViewMode, model_.DisplayParameter, false);
}

void DisplayBuilder::SpeedButton5Click() {
  SetViewButtons(view::Graphs);
  model_.ViewMode = view::Graphs;
  model_.PseudoSectionDirty = true;
  model_.RegroupPending = true;
  RedrawDataView(model_.ViewMode, model_.DisplayParameter, false);
  // Placed after the redraw, when the curves of this view have been built.
  section_->PlaceLegend();
}

void DisplayBuilder::SpeedButton12Click() {
  FindProfileOrigins(model_);
  RedrawDataView(model_.ViewMode, model_.DisplayParameter, false);
}

void DisplayBuilder::FillIPWindowList() {
  // The qualifier calls the free function; without it the name would mean this member.
  const IPWindowList list = tarv::FillIPWindowList(model_.Measurements);
  ipWindows_->clear();
  ipColumns_.clear();
  for (const IPWindowItem& item : list.items) {
    ipWindows_->addItem(U(item.text));
    // Filled in step with the list, because GatherControls uses the list position as an index
    // here.
    ipColumns_.push_back(item.column);
  }
  ipWindows_->setCurrentIndex(list.itemIndex);
  ipWindows_->setEnabled(list.enabled);
}

void DisplayBuilder::ComboBox9Change() {
  // Stores the choice without redrawing. The list position itself is the parameter code; without a
  // list the code becomes -1.
  model_.DisplayParameter = parameters_ ? parameters_->currentIndex() : -1;
}

void DisplayBuilder::EnableArrayChecks() {
  const std::array<bool, kArrayCodeCount> present = ArrayCodesPresent(model_.Measurements);
  for (const ArrayCheck& a : kArrayChecks) {
    if (auto* box = page_->findChild<QCheckBox*>(a.name))
      box->setEnabled(present[static_cast<std::size_t>(a.code)]);
  }
}

void DisplayBuilder::TabSheet11Show() {
  EnableArrayChecks();
  ShowGrouping();
}

void DisplayBuilder::ShowGrouping() {
  const int g = model_.GraphGrouping;
  // Valid values are 0 to 4; any other leaves the marked button as it is.
  if (page_ == nullptr || g < 0 || g >= static_cast<int>(std::size(kRadioNames))) return;
  if (auto* r = page_->findChild<QRadioButton*>(kRadioNames[g]); r != nullptr && !r->isChecked())
    r->setChecked(true);  // no click: nothing else changes
}

void DisplayBuilder::N75Click() {
  const int index = parameters_ ? parameters_->currentIndex() : -1;
  const auto actions = parameterMenu_->actions();
  // Relies on the menu entries being in the order of the parameter list. An index of -1 leaves no
  // entry marked.
  for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == index);
}

void DisplayBuilder::SelectParameter(int parameter) {
  if (parameters_) parameters_->setCurrentIndex(parameter);
  // setCurrentIndex does not emit activated, so the handler is called by hand.
  ComboBox9Change();
  // The menu sets the index whatever the list holds.
  if (!parameters_ || parameters_->currentIndex() != parameter) model_.DisplayParameter = parameter;
  SpeedButton12Click();
}

void DisplayBuilder::CUI1Click() { SelectParameter(param::SyntheticUI); }
void DisplayBuilder::N80Click() { SelectParameter(param::Resistivity); }
void DisplayBuilder::UI1Click() { SelectParameter(param::UI); }
void DisplayBuilder::N81Click() { SelectParameter(param::Quality); }
void DisplayBuilder::N82Click() { SelectParameter(param::Chargeability); }
void DisplayBuilder::UI2Click() { SelectParameter(param::UIChargeability); }
void DisplayBuilder::N83Click() { SelectParameter(param::MetalFactor); }
void DisplayBuilder::N84Click() { SelectParameter(param::Voltage); }
void DisplayBuilder::N85Click() { SelectParameter(param::Field); }

// Stores the grouping without redrawing. The regroup flag is only ever raised here: false leaves a
// pending request standing.
void DisplayBuilder::SetGrouping(int grouping, bool normaliseEnabled, bool regroup) {
  model_.GraphGrouping = grouping;
  if (auto* n = page_->findChild<QCheckBox*>("CheckBox20")) n->setEnabled(normaliseEnabled);
  if (regroup) model_.RegroupPending = true;
}

void DisplayBuilder::RadioButton1Click() { SetGrouping(grouping::IsoSpacing, false, false); }
void DisplayBuilder::RadioButton2Click() { SetGrouping(grouping::IsoSource, false, false); }
// The two joint groupings are the ones that allow normalising and ask for new groups.
void DisplayBuilder::RadioButton3Click() { SetGrouping(grouping::JointIsoSource, true, true); }
void DisplayBuilder::RadioButton4Click() { SetGrouping(grouping::IsoReceiver, false, false); }
void DisplayBuilder::RadioButton5Click() { SetGrouping(grouping::JointIsoReceiver, true, true); }

void DisplayBuilder::N76Click() {
  // In the other two views ProfileExtent sets the left axis at each build, so switching it has an
  // effect for graphs only.
  if (model_.ViewMode != view::Graphs) return;
  chart::TChartAxis& left = section_->LeftAxis();
  left.SetAutomatic(!left.Automatic());
}

}  // namespace tarv

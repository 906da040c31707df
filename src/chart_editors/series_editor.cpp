/*
 * Edits one chart series at a time on a tabbed form. Choosing a series runs CBSeriesChange, which
 * makes it edited_ and lets BuildPages rebuild the tabs for its kind; PageSeriesChange then fills
 * the page on screen, and the other own pages wait until they are turned to. The control handlers
 * write the user's choices back into the series. selecting_ and switching_ mark the spans in which
 * code moves the controls, so that a fill does not come back as an edit. A listener on the chart
 * repaints the colour swatch and empties the form when the edited series is removed.
 */
#include "chart_editors/series_editor.h"

#include <QEvent>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_controls.h"
#include "chart/chart_resources.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"
#include "chart/core/series_marks.h"
#include "chart/core/series_pointer.h"
#include "chart/series_types.h"
#include "chart_editors/chart_grid.h"
#include "chart_editors/editor_routines.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/format_editor.h"
#include "chart_editors/function_editor.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/series_format_pages.h"
#include "chart_editors/series_list_box.h"
#include "chart_editors/shape_editors.h"
#include "platform/scope_guard.h"
#include "widgets/text_fit.h"

namespace tarv::chart {

namespace {

// Runs `shown` each time the watched widget is shown.
class MarksStyleShowWatch : public QObject {
 public:
  MarksStyleShowWatch(QObject* parent, std::function<void()> shown) : QObject(parent), shown_(std::move(shown)) {}
  // Returns false so that the show event still reaches the widget; the filter listens without
  // consuming anything.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown_();
    return false;
  }

 private:
  std::function<void()> shown_;
};


QString Q(const std::string& s) { return QString::fromStdString(s); }

// The designed captions. Format, General and Data Source also stand for their tabs when BuildPages
// looks for the page to keep, whatever text the tab bar displays by then.
constexpr const char* kFormatCaption = "Format";
constexpr const char* kGeneralCaption = "General";
constexpr const char* kMarksCaption = "Marks";
constexpr const char* kDataSourceCaption = "Data Source";

// Tells the four tabs made by the constructor from those added by series editors. It goes by
// object name because captions can be translated. AddSeriesEditorPage names its sheets "Tab" plus
// the class name, for example "TabTSeriesPointerEditor", which matches none of the four.
bool IsOwnSheet(const QWidget* sheet) {
  const QString n = sheet->objectName();
  return n == u"TabFormat" || n == u"TabGeneral" || n == u"TabMarks" || n == u"TabDataSource";
}

// Deletes the direct child widgets, which take their own descendants along. The loop walks a list
// that findChildren has already returned, so deleting inside it does not disturb the iteration.
// The sheet's layout is no widget and stays.
void FreeChildren(QWidget& sheet) {
  for (QWidget* w : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
}

}  // namespace

// Passes chart events on to the form. The form and the chart's listener list both refer to this
// object, so it can outlive the form; the form's destructor therefore clears form_, and an event
// arriving later does nothing.
class TFormVuzSeries::Listener : public IChartEventListener {
 public:
  explicit Listener(TFormVuzSeries* form) : form_(form) {}
  void ChartEvent(TVuzEvent& event) override {
    auto* e = dynamic_cast<TVuzSeriesEvent*>(&event);
    if (!form_ || !e) return;
    TChartSeries* edited = form_->EditedSeries();
    // A Changed event repaints the swatch whichever series sent it, which costs one small repaint.
    // Removed is compared with the edited series, because emptying the form for another series
    // would drop the user's place.
    if (e->kind == TVuzSeriesEvent::Changed) {
      form_->SeriesColorChanged();
    } else if (e->kind == TVuzSeriesEvent::Removed && edited &&
               e->Series == static_cast<PanelSeries*>(edited)) {
      form_->SeriesRemoved();
    }
  }
  TFormVuzSeries* form_;
};

// The series colour's swatch: the legend symbol on the box's colour; a click
// picks another colour.
class TFormVuzSeries::ColorBox : public QWidget {
 public:
  explicit ColorBox(TFormVuzSeries& form, QWidget* parent) : QWidget(parent), form_(form) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    TChartSeries* s = form_.EditedSeries();
    // Between a removal and the next choice there is no edited series, and the box is left
    // unpainted.
    if (!s) return;
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 4, 0, -4);
    painter.fillRect(r, palette().color(QPalette::Window));
    // QRect's right and bottom name the last pixel inside, while the rectangle passed on gets the
    // edge after it, hence the + 1. A box of 20 by 25 shrinks by 4 at top and bottom to rows 4 to
    // 20 and is passed as {0, 4, 20, 21}.
    DrawSeriesSymbol(*s, painter, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                     dynamic_cast<TCustomChart*>(s->ParentChart()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    TChartSeries* s = form_.EditedSeries();
    if (!s) return;
    TColor color = s->SeriesColor();
    // The dialog starts from the present colour, and the series is written to when PickColor
    // reports a choice, so a cancelled dialog changes nothing.
    if (PickColor(this, color)) {
      s->SetSeriesColor(color);
      update();
    }
  }

 private:
  TFormVuzSeries& form_;
};

// Builds the widgets first and connects the handlers last, so the starting values and the first
// page set here trigger no handler. No series is loaded: the pages stay unfilled until
// SelectEditedSeries or CBSeriesChange runs. Object names given here are looked up later by
// findChild and by IsOwnSheet, so a renamed widget must be renamed there too.
TFormVuzSeries::TFormVuzSeries(QWidget* parent) : TChartEditorForm(parent, "TFormVuzSeries") {
  resize(398, 257);
  listener_ = std::make_shared<Listener>(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panel1_ = new QWidget(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFixedHeight(25);
  layout->addWidget(panel1_);
  cbSeries_ = Placed(new QComboBox(panel1_), "CBSeries", {4, 2, 205, 21});
  cbSeries_->setMaxVisibleItems(16);
  KeepTextsUntranslated(cbSeries_);  // the series' titles
  imageSeries_ = Placed(new QLabel(panel1_), "ImageSeries", {220, 0, 24, 24});
  labelSeriesClass_ = Placed(new QLabel(panel1_), "LabelSeriesClass", {252, 6, 130, 16});
  paintBox1_ = Placed(new ColorBox(*this, panel1_), "PaintBox1", {370, 0, 20, 25});
  cbPersistent_ = NamedCheck(this, "CBPersistent", "Persistent", {307, 27, 80, 17});
  cbPersistent_->hide();
  pageSeries_ = new QTabWidget(this);
  pageSeries_->setObjectName(QStringLiteral("PageSeries"));
  layout->addWidget(pageSeries_, 1);
  tabFormat_ = AddNamedPage(*pageSeries_, "TabFormat", kFormatCaption);
  tabGeneral_ = AddNamedPage(*pageSeries_, "TabGeneral", kGeneralCaption);
  tabMarks_ = AddNamedPage(*pageSeries_, "TabMarks", kMarksCaption);
  tabDataSource_ = AddNamedPage(*pageSeries_, "TabDataSource", kDataSourceCaption);

  // ---- General.
  QWidget* g = tabGeneral_;
  auto* gb5 = Placed(new QGroupBox(QStringLiteral("General:"), g), "GB5", {4, 2, 180, 108});
  cbShowInLegend_ = NamedCheck(gb5, "CBShowInLegend", "&Show In Legend", {8, 16, 160, 17});
  cbCursor_ = Placed(new TComboFlat(gb5), "CBCursor", {70, 36, 100, 21});
  (new TRightLabel(QStringLiteral("&Cursor:"), gb5, 66, 39))->setBuddy(cbCursor_);
  udDepth_ = MakeUpDown(gb5, "EDepth", "UDDepth", {70, 62, 41, 21}, 15, 0, 1200);
  auto* lDepth = new TRightLabel(QStringLiteral("&Depth:"), gb5, 66, 65);
  lDepth->setObjectName(QStringLiteral("LDepth"));
  lDepth->setBuddy(udDepth_);
  cbDepth_ = NamedCheck(gb5, "CBDepth", "Auto", {132, 64, 46, 17});
  auto* gb2 = Placed(new QGroupBox(QStringLiteral("Formats:"), g), "GB2", {4, 112, 180, 76});
  cbFormat_ = Placed(new QComboBox(gb2), "CBFormat", {60, 16, 90, 21});
  cbFormat_->setEditable(true);
  (new TRightLabel(QStringLiteral("&Values:"), gb2, 56, 19))->setBuddy(cbFormat_);
  auto* bValues = Placed(new QPushButton(QStringLiteral("..."), gb2), "Button1", {152, 16, 22, 21});
  ePercentFormat_ = Placed(new QLineEdit(gb2), "EPercentFormat", {60, 44, 90, 21});
  (new TRightLabel(QStringLiteral("&Percents:"), gb2, 56, 47))->setBuddy(ePercentFormat_);
  auto* bPercents = Placed(new QPushButton(QStringLiteral("..."), gb2), "Button2", {152, 44, 22, 21});
  auto* gbH = Placed(new QGroupBox(QStringLiteral("Horizontal Axis:"), g), "GBHorizAxis", {190, 2, 200, 60});
  // The handler casts the item index straight to THorizAxis, so these three must keep the enum's
  // order. Custom axes are appended behind them from index 3 on, which is why the handler tests
  // for an index above 2. The vertical list below follows the same rule.
  cbHorizAxis_ = NamedCombo(gbH, "CBHorizAxis", {8, 16, 110, 21}, {"Top", "Bottom", "Top and Bottom"});
  cbXDateTime_ = NamedCheck(gbH, "CBXDateTime", "Dat&eTime", {124, 18, 74, 17});
  auto* gbV = Placed(new QGroupBox(QStringLiteral("Vertical Axis:"), g), "GBVertAxis", {190, 64, 200, 60});
  cbVertAxis_ = NamedCombo(gbV, "CBVertAxis", {8, 16, 110, 21}, {"Left", "Right", "Left and Right"});
  cbYDateTime_ = NamedCheck(gbV, "CBYDateTime", "D&ateTime", {124, 18, 74, 17});
  cbSort_ = NamedCombo(g, "CBSort", {240, 134, 100, 21}, {"Ascending", "Descending", "None"});
  auto* lSort = new TRightLabel(QStringLiteral("S&ort:"), g, 236, 137);
  lSort->setObjectName(QStringLiteral("LSort"));
  lSort->setBuddy(cbSort_);
  cbZDateTime_ = NamedCheck(g, "CBZDateTime", "&Z DateTime", {200, 164, 100, 17});
  cbZDateTime_->hide();
  NamedCheck(g, "CBShowInEditor", "Show in this editor", {200, 184, 140, 17})->hide();
  // Controls that LoadGeneralPage shows or hides as one group, labels included.
  sortAndDepth_ = {cbSort_, lSort, lDepth, udDepth_, cbDepth_};

  // ---- Marks.
  pageControlMarks_ = new QTabWidget(tabMarks_);
  pageControlMarks_->setObjectName(QStringLiteral("PageControlMarks"));
  (new QVBoxLayout(tabMarks_))->addWidget(pageControlMarks_);
  QWidget* style = AddNamedPage(*pageControlMarks_, "TabSheet1", "Style");
  cbMarksVisible_ = NamedCheck(style, "CBMarksVisible", "&Visible", {8, 8, 120, 17});
  cbAllVisible_ = NamedCheck(style, "CBAllVisible", "All Series Visi&ble", {8, 30, 160, 17});
  // The item index is cast to TSeriesMarksStyle when chosen and set from the style when loaded, so
  // inserting or reordering items here would shift the meaning of the rest.
  rgMarkStyle_ = NamedCombo(style, "RGMarkStyle", {200, 6, 150, 21},
                            {"Value", "Percent", "Label", "Label and Percent", "Label and Value",
                             "Legend", "Percent Total", "Label and Percent Total", "X value",
                             "X and Y values"});
  (new TRightLabel(QStringLiteral("&Style:"), style, 196, 9))->setBuddy(rgMarkStyle_);
  udEvery_ = LabelledUpDown(style, "Draw &every:", "EMarksEvery", "UDEvery", {90, 56, 41, 21}, 1, 5000);
  cbMarkClip_ = NamedCheck(style, "CBMarkClip", "Cl&ipped", {200, 34, 120, 17});
  cbMultiLine_ = NamedCheck(style, "CBMultiLine", "&Multi line", {200, 56, 120, 17});
  udMarksAngle_ = LabelledUpDown(style, "&Angle:", "SEMarksAngle", "UDMarksAngle", {90, 84, 41, 21}, 0, 360);
  // Fitted to its texts each time it shows: they may be translated after it is filled.
  style->installEventFilter(new MarksStyleShowWatch(style, [this] { FitMarksStylePage(); }));
  // With wrapping on, stepping up from 360 goes on at 0 and stepping down from 0 at 360, so the
  // angle can be turned round in either direction.
  udMarksAngle_->setSingleStep(5);
  udMarksAngle_->setWrapping(true);
  QWidget* arrows = AddNamedPage(*pageControlMarks_, "TabSheet2", "Arrows");
  bMarkLinCol_ = Placed(new TButtonPen(arrows), "BMarkLinCol", {8, 8, 81, 25});
  bMarkLinCol_->setText(QStringLiteral("&Border..."));
  auto* bCalloutPointer =
      Placed(new QPushButton(QStringLiteral("&Pointer..."), arrows), "BCalloutPointer", {8, 40, 81, 25});
  udArrowsLength_ =
      LabelledUpDown(arrows, "&Length:", "SEArrowLength", "UDArrowsLength", {170, 8, 45, 21}, -1000, 1000);
  udArrowDist_ = LabelledUpDown(arrows, "&Distance:", "EArrowDist", "UDArrowDist", {170, 36, 45, 21}, -1000, 1000);
  cbHead_ = NamedCombo(arrows, "CBHead", {170, 64, 70, 21}, {"None", "Line", "Solid"});
  (new TRightLabel(QStringLiteral("&Arrow head:"), arrows, 166, 67))->setBuddy(cbHead_);
  udHeadSize_ = LabelledUpDown(arrows, "&Size:", "Edit1", "UDHeadSize", {170, 92, 45, 21}, -1000, 1000);
  // Left empty here; BuildMarksEditors finds the page by this name and puts the symbol's shape
  // editor on it at the first visit to Marks.
  AddNamedPage(*pageControlMarks_, "TabSymbol", "Symbol");

  // ---- Data Source.
  auto* dsLayout = new QVBoxLayout(tabDataSource_);
  dsLayout->setContentsMargins(0, 0, 0, 0);
  auto* panTop = new QWidget(tabDataSource_);
  panTop->setObjectName(QStringLiteral("PanTop"));
  panTop->setFixedHeight(24);
  dsLayout->addWidget(panTop);
  // The items follow the order of DataSourceStyle, because CurrentDataSourceStyle casts the index
  // and LoadDataSourcePage sets it from the enum.
  cbDataSourceStyle_ = NamedCombo(panTop, "CBDataSourcestyle", {4, 1, 140, 21}, {"Manual", "Random", "Function"});
  cbDataSourceStyle_->setMaxVisibleItems(12);
  for (auto [name, caption, x] : {std::tuple{"NewDataButton", "&New...", 150},
                                  {"EditDataButton", "&Edit...", 228}, {"DeleteDataButton", "&Delete", 306}}) {
    Placed(new QPushButton(QString::fromUtf8(caption), panTop), name, {x, 0, 75, 23})->hide();
  }
  auto* panel2 = new QWidget(tabDataSource_);
  panel2->setObjectName(QStringLiteral("Panel2"));
  dsLayout->addWidget(panel2, 1);
  auto* p2Layout = new QVBoxLayout(panel2);
  p2Layout->setContentsMargins(0, 0, 0, 0);
  dataSourceStack_ = new QStackedWidget(panel2);
  dataSourceStack_->setObjectName(QStringLiteral("DataSourceContent"));
  p2Layout->addWidget(dataSourceStack_);
  manualPage_ = new QWidget;
  manualPage_->setObjectName(QStringLiteral("ManualContent"));
  functionPage_ = new QWidget;
  functionPage_->setObjectName(QStringLiteral("FunctionContent"));
  panel4_ = new QWidget;
  panel4_->setObjectName(QStringLiteral("Panel4"));
  for (QWidget* page : {manualPage_, panel4_, functionPage_}) {
    // The pages were made without a parent; the stack takes ownership of them here. The layout
    // given to each lets an embedded grid or editor fill its page.
    dataSourceStack_->addWidget(page);
    (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
  }
  // The random page places its controls at fixed positions, so the layout the loop gave it is
  // taken away again. EmbedDataSourceWidget tests for a missing layout for that reason.
  delete panel4_->layout();
  auto* lSamples = Placed(new QLabel(QStringLiteral("&Number of sample values:"), panel4_), "Label3", {8, 12, 160, 16});
  lSamples->adjustSize();
  eSamples_ = Placed(new QLineEdit(QStringLiteral("0"), panel4_), "ESamples", {8, 30, 60, 21});
  lSamples->setBuddy(eSamples_);
  cbSamplesDefault_ = NamedCheck(panel4_, "CBSamplesDefault", "&Default", {76, 32, 90, 17});
  bApplyRandom_ = Placed(new QPushButton(QStringLiteral("&Apply"), panel4_), "BApplyRandom", {8, 60, 75, 25});
  // Off until the user changes the count; the handler of the count field turns it on.
  bApplyRandom_->setEnabled(false);
  auto* bClear = Placed(new QPushButton(QStringLiteral("&Clear"), panel4_), "Button3", {90, 60, 75, 25});
  pageSeries_->setCurrentWidget(tabFormat_);

  // ---- Handlers.
  connect(cbSeries_, &QComboBox::activated, this, [this] { CBSeriesChange(); });
  // This signal also fires while tabs are inserted, removed or selected by code. During a rebuild
  // selecting_ is true and the handler stays out; BuildPages then loads the final page once by
  // itself.
  connect(pageSeries_, &QTabWidget::currentChanged, this, [this] {
    if (!selecting_) {
      const Restore<bool> hold(switching_, true);
      PageSeriesChange();
    }
  });
  connect(cbPersistent_, &QCheckBox::clicked, this, [this](bool on) {
    if (!ChangesAllowed()) return;
    auto& f = edited_->SeriesStyleFlags;
    // Changes the one bit and keeps the other style flags, then narrows back to the field's byte
    // after the integer arithmetic.
    f = static_cast<std::uint8_t>(on ? (f | kStylePersistent) : (f & ~kStylePersistent));
  });
  connect(cbShowInLegend_, &QCheckBox::clicked, this, [this](bool on) {
    if (ChangesAllowed()) edited_->SetShowInLegend(on);
  });
  connect(cbCursor_, &QComboBox::activated, this, [this] {
    if (ChangesAllowed()) edited_->Cursor = CursorFromName(edited_->Cursor, cbCursor_->currentText().toStdString());
  });
  connect(cbDepth_, &QCheckBox::clicked, this, [this](bool on) {
    // A depth of -1 means automatic. Ticking Auto stores -1; unticking it stores whatever number
    // the spin box shows, so a box showing 15 gives a fixed depth of 15.
    if (ChangesAllowed()) edited_->SetDepth(on ? -1 : udDepth_->value());
  });
  // valueChanged also fires when the page is filled, hence the Filling test. Without it, going
  // from a series of depth 15 to an automatic one would set the box to 0 and write that 0 over the
  // -1. Unticking Auto below starts no second write, since that box listens to clicked.
  connect(udDepth_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!ChangesAllowed() || Filling()) return;
    edited_->SetDepth(v);
    cbDepth_->setChecked(false);
  });
  connect(cbFormat_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    // The field holds the format as written in the user's locale and the series keeps the neutral
    // form; LoadGeneralPage converts the other way. Each write of a format must pass through
    // NeutralizeNumberFormat. This signal also fires while the list is filled, hence the Filling
    // test.
    if (ChangesAllowed() && !Filling()) edited_->SetValueFormat(NeutralizeNumberFormat(text.toStdString()));
  });
  connect(ePercentFormat_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (ChangesAllowed()) edited_->SetPercentFormat(NeutralizeNumberFormat(text.toStdString()));
  });
  connect(bValues, &QPushButton::clicked, this, [this] {
    if (!edited_) return;
    const std::string f = TFormatEditor::EditValueFormat(this, cbFormat_->currentText().toStdString(), true);
    cbFormat_->setEditText(Q(f));
    edited_->SetValueFormat(NeutralizeNumberFormat(f));
  });
  connect(bPercents, &QPushButton::clicked, this, [this] {
    if (!edited_) return;
    const std::string f = TFormatEditor::EditValueFormat(this, ePercentFormat_->text().toStdString(), true);
    ePercentFormat_->setText(Q(f));
    // The field's own handler listens to textEdited, which setText does not emit, so the format
    // has to be stored here as well.
    edited_->SetPercentFormat(NeutralizeNumberFormat(f));
  });
  connect(cbHorizAxis_, &QComboBox::activated, this, [this](int i) {
    if (!ChangesAllowed()) return;
    if (i > 2) {
      // The item's data holds the axis pointer that AddCustomAxes stored as void*, so it must be
      // read back as void* before the cast.
      edited_->SetCustomHorizAxis(static_cast<TChartAxis*>(cbHorizAxis_->itemData(i).value<void*>()));
    } else {
      edited_->SetHorizAxis(static_cast<THorizAxis>(i));
    }
  });
  connect(cbVertAxis_, &QComboBox::activated, this, [this](int i) {
    if (!ChangesAllowed()) return;
    if (i > 2) {
      edited_->SetCustomVertAxis(static_cast<TChartAxis*>(cbVertAxis_->itemData(i).value<void*>()));
    } else {
      edited_->SetVertAxis(static_cast<TVertAxis>(i));
    }
  });
  connect(cbXDateTime_, &QCheckBox::clicked, this, [this](bool on) {
    if (ChangesAllowed()) edited_->XValues().SetDateTime(on);
  });
  connect(cbYDateTime_, &QCheckBox::clicked, this, [this](bool on) {
    if (ChangesAllowed()) edited_->YValues().SetDateTime(on);
  });
  connect(cbZDateTime_, &QCheckBox::clicked, this, [this](bool on) {
    if (!ChangesAllowed()) return;
    // The value list is looked up at the moment of the click. If the series no longer has one on a
    // depth axis, the box is hidden instead of being applied.
    if (TChartValueList* z = ZValueList()) {
      z->SetDateTime(on);
    } else {
      cbZDateTime_->hide();
    }
  });
  connect(cbSort_, &QComboBox::activated, this, [this](int i) { SortChange(i); });

  connect(rgMarkStyle_, &QComboBox::activated, this, [this](int i) {
    if (!ChangesAllowed()) return;
    edited_->Marks().SetStyle(static_cast<TSeriesMarksStyle>(i));
    // Whether the marks can be multi-line depends on the style just chosen.
    UpdateMultiLineBox();
  });
  connect(cbMarksVisible_, &QCheckBox::clicked, this, [this](bool on) {
    if (!edited_) return;
    edited_->Marks().SetVisible(on);
    // The All Series box listens to toggled, which setChecked fires as well. Without the hold,
    // hiding the marks of one series out of three would untick that box, and its handler would
    // hide the marks of the other two.
    const Restore<bool> hold(switching_, true);
    cbAllVisible_->setChecked(AllMarksVisible());
  });
  // Writes the new state into each chart series' marks, skipping panel series of other types. The
  // box for the edited series is then set to match; it listens to clicked, so this does not come
  // back as an edit.
  connect(cbAllVisible_, &QCheckBox::toggled, this, [this](bool on) {
    if (!ChangesAllowed() || Filling()) return;
    if (TCustomAxisPanel* chart = edited_->ParentChart()) {
      for (PanelSeries* p : chart->SeriesList()) {
        if (auto* s = dynamic_cast<TChartSeries*>(p)) s->Marks().SetVisible(on);
      }
    }
    cbMarksVisible_->setChecked(on);
  });
  connect(cbMarkClip_, &QCheckBox::clicked, this, [this](bool on) {
    if (ChangesAllowed()) edited_->Marks().SetClip(on);
  });
  connect(cbMultiLine_, &QCheckBox::clicked, this, [this](bool on) {
    if (ChangesAllowed()) edited_->Marks().SetMultiLine(on);
  });
  // Connects a spin box to one setter of the series behind the shared test. valueChanged fires on
  // setValue too, so a spin box connected without the Filling test would write into the series
  // while LoadMarksPage fills the page.
  auto guardedSpin = [this](QSpinBox* spin, auto apply) {
    connect(spin, &QSpinBox::valueChanged, this, [this, apply](int v) {
      if (ChangesAllowed() && !Filling()) apply(*edited_, v);
    });
  };
  guardedSpin(udMarksAngle_, [](TChartSeries& s, int v) { s.Marks().SetAngle(v); });
  guardedSpin(udEvery_, [](TChartSeries& s, int v) { s.Marks().SetDrawEvery(v); });
  guardedSpin(udArrowsLength_, [](TChartSeries& s, int v) { s.Marks().Callout().SetLength(v); });
  guardedSpin(udArrowDist_, [](TChartSeries& s, int v) { s.Marks().Callout().SetDistance(v); });
  guardedSpin(udHeadSize_, [](TChartSeries& s, int v) { s.Marks().Callout().SetArrowHeadSize(v); });
  connect(cbHead_, &QComboBox::activated, this, [this](int i) {
    if (ChangesAllowed()) edited_->Marks().Callout().SetArrowHead(static_cast<TArrowHeadStyle>(i));
  });
  connect(bCalloutPointer, &QPushButton::clicked, this, [this] {
    if (edited_) ShowCalloutPointerDialog(this, &edited_->Marks().Callout(), edited_);
  });

  connect(cbDataSourceStyle_, &QComboBox::activated, this, [this] { DataSourceStyleChange(); });
  // textChanged is used on purpose instead of textEdited: the Default box below sets the text by
  // code and relies on this handler to store the count. ShowDataSourceContent blocks the signal
  // when it merely displays a count.
  connect(eSamples_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!edited_ || Filling()) return;
    edited_->SampleValueCount = SeriesEditorModel::SampleCountOfText(text.toStdString());
    UpdateSampleDefault();
    bApplyRandom_->setEnabled(true);
  });
  connect(cbSamplesDefault_, &QCheckBox::clicked, this, [this](bool on) {
    if (!edited_ || !on) return;
    // Setting the text runs the handler above, which stores the default as the sample count. The
    // box is then disabled while ticked, so it cannot be unticked by hand; typing another count
    // lets UpdateSampleDefault decide its state again.
    eSamples_->setText(QString::number(edited_->NumSampleValues()));
    cbSamplesDefault_->setEnabled(false);
  });
  connect(bApplyRandom_, &QPushButton::clicked, this, [this] {
    // A negative count is raised to 0 before filling.
    if (edited_) edited_->FillSampleValues(std::max(0, edited_->SampleValueCount));
  });
  connect(bClear, &QPushButton::clicked, this, [this] {
    if (!edited_) return;
    edited_->ClearValues();
    cbDataSourceStyle_->setCurrentIndex(static_cast<int>(DataSourceStyle::Manual));
    // setCurrentIndex does not emit activated, so the change to Manual is carried out by this
    // call: it detaches the source and function, marks the data as manual and shows the grid.
    DataSourceStyleChange();
  });
}

TFormVuzSeries::~TFormVuzSeries() {
  // Comes first, so that an event delivered during or after the detaching finds no form to call.
  listener_->form_ = nullptr;
  if (auto* chart = dynamic_cast<TCustomAxisPanel*>(listenedChart_.data())) {
    chart->DetachListener(listener_.get());
  }
}

void TFormVuzSeries::FormShow() {
  // From the first show on, turning a page must load it; the handler of the tab bar ignores page
  // changes while this flag is true.
  selecting_ = false;
}

// Keeps the listener on one chart at a time. BuildPages calls this for each newly built series, so
// the early return matters: without it, two series of the same chart would register the listener
// twice. A null chart detaches from the old one and leaves nothing listened to.
void TFormVuzSeries::ListenTo(TCustomAxisPanel* chart) {
  if (listenedChart_.data() == chart) return;
  if (auto* old = dynamic_cast<TCustomAxisPanel*>(listenedChart_.data())) old->DetachListener(listener_.get());
  listenedChart_ = chart;
  if (chart) chart->AddListener(listener_);
}

// Fills the combo box and chooserSeries_ side by side, so row i of the box is chooserSeries_[i]. A
// panel series that is no TChartSeries is skipped in both; adding it to one of them would make
// each later row select the wrong series.
void TFormVuzSeries::FillChooser(TCustomAxisPanel* chart) {
  cbSeries_->clear();
  chooserSeries_.clear();
  if (!chart) return;
  for (PanelSeries* p : chart->SeriesList()) {
    if (auto* s = dynamic_cast<TChartSeries*>(p)) {
      cbSeries_->addItem(Q(SeriesDisplayTitle(*s)));
      chooserSeries_.emplace_back(s);
    }
  }
}

// Brings the chooser and pages to a series set from outside. The present list is searched first,
// and refilled from the series' own chart when the series is not in it, as happens with a new
// series or another chart. If it is still not found, the index stays -1 and CBSeriesChange hides
// the pages.
void TFormVuzSeries::SelectEditedSeries() {
  if (!edited_) {
    pageSeries_->hide();
    return;
  }
  int index = -1;
  for (size_t i = 0; i < chooserSeries_.size(); ++i) {
    if (chooserSeries_[i] == edited_) index = static_cast<int>(i);
  }
  if (index < 0) {
    FillChooser(edited_->ParentChart());
    for (size_t i = 0; i < chooserSeries_.size(); ++i) {
      if (chooserSeries_[i] == edited_) index = static_cast<int>(i);
    }
  }
  cbSeries_->setCurrentIndex(index);
  CBSeriesChange();
}

// Turns the chooser's row into the edited series. selecting_ is held throughout, because the
// rebuild adds, removes and selects tabs, and each of those can signal a page change.
void TFormVuzSeries::CBSeriesChange() {
  const Restore<bool> hold(selecting_, true);
  // Read before the tabs are rebuilt, so that the next series can open on the page the user was
  // looking at.
  const QString keep = pageSeries_->currentIndex() >= 0 ? pageSeries_->tabText(pageSeries_->currentIndex())
                                                        : QString();
  const int index = cbSeries_->currentIndex();
  TChartSeries* series =
      index >= 0 && index < static_cast<int>(chooserSeries_.size()) ? chooserSeries_[static_cast<size_t>(index)].data()
                                                                     : nullptr;
  // No row is selected, or the row's series is gone. The header and pages are hidden, while
  // edited_ is left alone; SeriesRemoved clears it before coming here.
  if (!series) {
    imageSeries_->hide();
    labelSeriesClass_->clear();
    pageSeries_->hide();
    return;
  }
  edited_ = series;
  if (listBox_) {
    listBox_->clearSelection();
    listBox_->SelectSeries(series);
  }
  // Choosing the same series again keeps its pages and whatever is typed into them. lastBuilt_ is
  // recorded after the build, and SeriesRemoved clears it to force a new one.
  if (edited_ != lastBuilt_) {
    BuildPages(keep);
    lastBuilt_ = edited_;
  }
}

// Rebuilds the form around edited_. The steps depend on each other: the old series' pages go
// before the new Format form adds its own, the page to keep is sought once the final tabs are
// there, and the page is loaded last.
void TFormVuzSeries::BuildPages(const QString& keepCaption) {
  TChartSeries* s = edited_;
  if (!s) return;
  ListenTo(s->ParentChart());
  QImage icon;
  if (const TSeriesClass* kindClass = SeriesClassOf(*s)) {
    LoadBitmapForClass(kindClass->name, kindClass->parent ? kindClass->parent->name : std::string(), icon);
  }
  // A kind without a registered class leaves the image null, so the label is emptied instead of
  // keeping the previous series' icon.
  imageSeries_->setPixmap(QPixmap::fromImage(icon));
  paintBox1_->setVisible(s->HasSeriesColor);
  paintBox1_->update();
  QString kind = Q(SeriesTypeDescription(*s));
  if (const int amp = kind.indexOf(u'&'); amp >= 0) kind.insert(amp, u'&');
  labelSeriesClass_->setText(kind + QStringLiteral(": ") + Q(SeriesDisplayTitle(*s)));
  imageSeries_->show();
  pageSeries_->show();
  const unsigned flags = s->SeriesStyleFlags;
  const SeriesEditorModel::Tabs tabs = Model.VisibleTabs(EditorClassOf(*s) != nullptr, flags);
  pageSeries_->setTabVisible(pageSeries_->indexOf(tabGeneral_), tabs.general);
  pageSeries_->setTabVisible(pageSeries_->indexOf(tabMarks_), tabs.marks);
  pageSeries_->setTabVisible(pageSeries_->indexOf(tabDataSource_), tabs.dataSource);
  const bool axes = s->UsesAxes();
  // The names are those given to the group boxes in the constructor. The result of findChild is
  // used at once, so both places must agree.
  for (const char* name : {"GBHorizAxis", "GBVertAxis"}) tabGeneral_->findChild<QWidget*>(name)->setVisible(axes);
  cbPersistent_->setVisible(Model.PersistentBoxVisible(flags));
  // Asks whether the box would show if the form did; isVisible would be false for as long as the
  // form itself is not on screen, and the tick would be missed.
  if (cbPersistent_->isVisibleTo(this)) cbPersistent_->setChecked(flags & kStylePersistent);
  RemoveExtraPages();
  // The Format page.
  if (const EditorFormFactory* make = EditorClassOf(*s)) {
    // Created without a parent, then embedded in the Format sheet, whose children RemoveExtraPages
    // deletes at the next rebuild or removal.
    TChartEditorForm* form = (*make)(nullptr);
    pageSeries_->setTabVisible(pageSeries_->indexOf(tabFormat_), true);
    // Filled at once (its show adds its own pages after Format) even while the
    // sheet is not on screen.
    EmbedEditorForm(*form, *tabFormat_, s);
    if (!form->isVisible()) form->RunFormShow();
  } else {
    RemoveExtraPages();
    pageSeries_->setTabVisible(pageSeries_->indexOf(tabFormat_), false);
  }
  // Both vectors run parallel to the tab bar, hidden tabs included, so an index found in them is
  // also a tab index.
  std::vector<std::string> captions;
  std::vector<bool> shown;
  for (int i = 0; i < pageSeries_->count(); ++i) {
    captions.push_back(pageSeries_->widget(i)->objectName() == u"TabFormat"    ? kFormatCaption
                       : pageSeries_->widget(i)->objectName() == u"TabGeneral" ? kGeneralCaption
                       : pageSeries_->widget(i)->objectName() == u"TabDataSource"
                           ? kDataSourceCaption
                           : pageSeries_->tabText(i).toStdString());
    shown.push_back(pageSeries_->isTabVisible(i));
  }
  // Captions may be translated: compare by the tab's own text, mapped to the
  // designed caption for the form's own pages.
  std::string keep = keepCaption.toStdString();
  for (int i = 0; i < pageSeries_->count(); ++i) {
    // If the General tab displays "Общие" and the user was on it, keepCaption is "Общие" and keep
    // becomes "General". When no tab carries the old caption, for example a page the new series
    // does not have, keep stays as it was passed in.
    if (pageSeries_->tabText(i) == keepCaption) keep = captions[static_cast<size_t>(i)];
  }
  int page = SeriesEditorModel::PageToKeep(keep, captions, shown, kFormatCaption, kGeneralCaption,
                                           kDataSourceCaption);
  // Falls back to the first visible tab when the proposal is negative or hidden. If no tab is
  // visible, page keeps its value.
  if (page < 0 || !pageSeries_->isTabVisible(page)) {
    for (int i = 0; i < pageSeries_->count(); ++i) {
      if (pageSeries_->isTabVisible(i)) {
        page = i;
        break;
      }
    }
  }
  if (page >= 0) pageSeries_->setCurrentIndex(page);
  // Makes the style look unset, so that LoadDataSourcePage sees a change and builds the content
  // for this series. Without it, two manual series in a row would leave the first one's grid on
  // the page.
  cbDataSourceStyle_->setCurrentIndex(-1);
  // Called directly because the tab bar's signal is ignored while selecting_ is held, and would
  // not fire at all if the index stayed the same.
  PageSeriesChange();
}

// Empties the Format sheet and removes the tabs added by series editors. Tabs are visited from
// last to first, since removing one shifts those behind it; the loop stops before tab 0. removeTab
// does not delete the sheet, so that is done here, together with the editor inside.
void TFormVuzSeries::RemoveExtraPages() {
  FreeChildren(*tabFormat_);
  for (int i = pageSeries_->count() - 1; i > 0; --i) {
    QWidget* sheet = pageSeries_->widget(i);
    if (IsOwnSheet(sheet)) continue;
    pageSeries_->removeTab(i);
    delete sheet;
  }
}

// Loads the page now on screen from the series. Format and added pages match no branch, as their
// editors fill themselves when they are shown.
void TFormVuzSeries::PageSeriesChange() {
  QWidget* page = pageSeries_->currentWidget();
  if (page == tabGeneral_) {
    LoadGeneralPage();
  } else if (page == tabMarks_) {
    LoadMarksPage();
  } else if (page == tabDataSource_) {
    LoadDataSourcePage();
  }
  // Ends the switch whatever the value was before, so edits count again after a call from
  // BuildPages, which sets no hold of its own.
  switching_ = false;
}

// Copies the series into the General page. The hold covers the whole fill, since some of these
// controls signal changes made by code.
void TFormVuzSeries::LoadGeneralPage() {
  TChartSeries* s = edited_;
  if (!s) return;
  const Restore<bool> hold(switching_, true);
  cbShowInLegend_->setChecked(s->ShowInLegend());
  cbDepth_->setChecked(s->Depth == -1);
  // An automatic depth shows as 0 with Auto ticked; a depth of 30 shows as 30 with Auto unticked.
  udDepth_->setValue(s->Depth == -1 ? 0 : s->Depth);
  QStringList standard;
  AddValueFormats(standard);
  std::vector<std::string> formats;
  for (const QString& f : standard) formats.push_back(f.toStdString());
  const std::string own = LocalizeNumberFormat(s->ValueFormat);
  // Clearing and adding items changes the edit text and signals it. The series' own format was
  // read above, and setEditText puts it back in the field, where the first added item would
  // otherwise show.
  cbFormat_->clear();
  for (const std::string& f : SeriesEditorModel::FormatList(formats, own)) cbFormat_->addItem(Q(f));
  cbFormat_->setEditText(Q(own));
  ePercentFormat_->setText(Q(LocalizeNumberFormat(s->PercentFormat)));
  // Must run before the current items are set: findData below can select a custom axis only when
  // its entry is already in the list.
  FillAxisLists();
  // A custom axis is found by its pointer, the standard ones by their enum value. If the axis is
  // not listed, findData gives -1 and the box shows no choice.
  cbHorizAxis_->setCurrentIndex(s->HorizAxis() == aCustomHorizAxis
                                    ? cbHorizAxis_->findData(QVariant::fromValue<void*>(s->CustomHorizAxis()))
                                    : static_cast<int>(s->HorizAxis()));
  cbVertAxis_->setCurrentIndex(s->VertAxis() == aCustomVertAxis
                                   ? cbVertAxis_->findData(QVariant::fromValue<void*>(s->CustomVertAxis()))
                                   : static_cast<int>(s->VertAxis()));
  cbXDateTime_->setChecked(s->XValues().DateTime());
  cbYDateTime_->setChecked(s->YValues().DateTime());
  TChartValueList* z = ZValueList();
  cbZDateTime_->setVisible(z != nullptr);
  if (z) cbZDateTime_->setChecked(z->DateTime());
  cbSort_->setCurrentIndex(SeriesEditorModel::SortItem(s->MandatoryValueList().Order()));
  ShowControls(SeriesEditorModel::SortAndDepthVisible(s->ValueLists().Count()), sortAndDepth_);
  FillCursorCombo(*cbCursor_, s->Cursor);
}

// Finds the value list behind the Z DateTime box, trying the depth axis first and the top depth
// axis second. Null when nothing is edited, the series has no chart, or neither axis has a list;
// callers hide the box then.
TChartValueList* TFormVuzSeries::ZValueList() const {
  TCustomAxisPanel* chart = edited_ ? edited_->ParentChart() : nullptr;
  if (!chart) return nullptr;
  if (TChartValueList* z = edited_->ValueListOfAxis(chart->DepthAxis())) return z;
  return edited_->ValueListOfAxis(chart->DepthTopAxis());
}

void TFormVuzSeries::FillAxisLists() {
  AddCustomAxes(*cbHorizAxis_, true);
  AddCustomAxes(*cbVertAxis_, false);
}

// Drops the entries beyond the three standard ones before adding, so repeated loads do not pile up
// duplicates, and a series without a chart is left with the standard choices.
void TFormVuzSeries::AddCustomAxes(QComboBox& combo, bool horizontal) {
  while (combo.count() > 3) combo.removeItem(3);
  TCustomAxisPanel* chart = edited_ ? edited_->ParentChart() : nullptr;
  if (!chart) return;
  // The first six axes are passed over. With eight axes in the list, numbers 6 and 7 are looked
  // at, and those lying in the asked direction are added with their list index in the caption.
  for (int i = 6; i < chart->AxisListCount(); ++i) {
    TChartAxis* axis = chart->AxisListItem(i);
    if (axis && axis->Horizontal() == horizontal) {
      combo.addItem(Q(SeriesEditorModel::CustomAxisCaption(Text(EngineText::CustomSpace), i)),
                    QVariant::fromValue<void*>(axis));
    }
  }
}

// Applies the chosen order to the points. The other list gives up its own order first, the
// question of own X values is settled next, and then the mandatory list gets its order and the
// points are rearranged. Asking about own X earlier would judge a list still marked as ordered.
void TFormVuzSeries::SortChange(int item) {
  if (!ChangesAllowed()) return;
  TChartSeries& s = *edited_;
  s.NotMandatoryValueList().SetOrder(TChartListOrder::loNone);
  // X no longer kept in order are the points' own: they move with their Y.
  const bool hadOwnX = HasOwnXValues(s.NotMandatoryValueList(), s.MayHaveXValues);
  s.MandatoryValueList().SetOrder(SeriesEditorModel::OrderOfSortItem(item));
  ApplySortOrder(s.MandatoryValueList(), s.NotMandatoryValueList(), hadOwnX);
  // Comes last, so that the chart is drawn with the rearranged points.
  s.Repaint();
}

// Runs once, at the first visit to the Marks page. The editors are then kept for later series and
// pointed at their marks by RefreshShape in LoadMarksPage. edited_ must be set; the caller has
// checked it.
void TFormVuzSeries::BuildMarksEditors() {
  marksShapeEditor_ = InsertShapeEditorPages(*pageControlMarks_, &edited_->Marks());
  QWidget* symbolPage = pageControlMarks_->findChild<QWidget*>(QStringLiteral("TabSymbol"));
  marksSymbolEditor_ = CreateShapeEditor(this, &edited_->Marks().Symbol(), nullptr);
  // The Qt::Widget flag turns the dialog window into an ordinary child. Reparenting hides a
  // widget, which is why show is called further down.
  marksSymbolEditor_->setParent(symbolPage, Qt::Widget);
  // As a page it fills the page, its own pages too: the dialog's fixed size would
  // leave the Format page's check boxes outside it.
  marksSymbolEditor_->setMinimumSize(0, 0);
  marksSymbolEditor_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto* fill = new QVBoxLayout(marksSymbolEditor_);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(&marksSymbolEditor_->Pages());
  auto* pageLayout = new QVBoxLayout(symbolPage);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(marksSymbolEditor_);
  marksSymbolEditor_->show();
  // The colour button gives up its place to a Visible box with the same geometry. If the editor
  // has no such button, no box is made, and the later uses of symbolVisible_ test for that.
  if (auto* color = marksSymbolEditor_->findChild<QWidget*>(QStringLiteral("BBackColor"))) {
    color->hide();
    symbolVisible_ = NamedCheck(color->parentWidget(), "CBVisible", "&Visible", color->geometry());
  }
  // Made after the editor was translated: its texts are translated here.
  TranslateChartDialog(marksSymbolEditor_);
  QTabWidget& pages = marksSymbolEditor_->Pages();
  for (int i = 0; i < pages.count(); ++i) {
    // The tab is hidden rather than removed, so the editor still has its page and the other tabs
    // keep their indexes.
    if (pages.widget(i)->objectName() == u"TabText") pages.setTabVisible(i, false);
  }
  if (symbolVisible_) {
    connect(symbolVisible_, &QCheckBox::clicked, this,
            [this] { marksSymbolEditor_->CBVisibleChecked(*symbolVisible_); });
  }
}

void TFormVuzSeries::LoadMarksPage() {
  TChartSeries* s = edited_;
  if (!s) return;
  // Needed most for the All Series box: its toggled handler would otherwise write the freshly
  // loaded state into the marks of each series on the chart.
  const Restore<bool> hold(switching_, true);
  if (!marksShapeEditor_) BuildMarksEditors();
  TSeriesMarks& m = s->Marks();
  rgMarkStyle_->setCurrentIndex(m.Style());
  udArrowsLength_->setValue(m.Callout().Length());
  udArrowDist_->setValue(m.Callout().Distance());
  udMarksAngle_->setValue(m.Angle());
  cbMarkClip_->setChecked(m.Clip());
  udEvery_->setValue(m.DrawEvery());
  cbMultiLine_->setChecked(m.MultiLine());
  cbMarksVisible_->setChecked(m.Visible());
  bMarkLinCol_->LinkPen(&m.Callout().Arrow());
  cbHead_->setCurrentIndex(m.Callout().ArrowHead());
  udHeadSize_->setValue(m.Callout().ArrowHeadSize());
  cbAllVisible_->setChecked(AllMarksVisible());
  UpdateMultiLineBox();
  FitMarksStylePage();
  // The shape editors were built for the first series visited; these calls move them to the
  // present series' marks and symbol.
  marksShapeEditor_->RefreshShape(&m);
  marksSymbolEditor_->RefreshShape(&m.Symbol());
  if (symbolVisible_) symbolVisible_->setChecked(m.Symbol().Visible());
}

// After a translation: a longer "Draw every:" ("Рисовать каждую:") moves the
// up-downs right with their labels, and the check boxes grow to their texts.
void TFormVuzSeries::FitMarksStylePage() {
  // Both up-downs sit on the Style page, so either one's parent gives the sheet to search.
  QWidget* style = udEvery_->parentWidget();
  std::vector<std::pair<TRightLabel*, QWidget*>> rows;
  for (QLabel* label : style->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    auto* right = dynamic_cast<TRightLabel*>(label);
    // A label belongs to the column when its buddy is one of the two up-downs. The Style label,
    // whose buddy is the combo box, stays where it is.
    if (right && (label->buddy() == udEvery_ || label->buddy() == udMarksAngle_)) {
      rows.emplace_back(right, label->buddy());
    }
  }
  FitLabelColumn(rows, 4);
  for (QCheckBox* box : {cbMarksVisible_, cbAllVisible_, cbMarkClip_, cbMultiLine_}) {
    // The boxes grow but do not shrink: one of width 120 becomes 150 for a text needing 150, and
    // stays at 120 for a text needing 90. Repeated calls therefore settle.
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
  }
  // The style list shows its widest item ("Label and Percent Total").
  rgMarkStyle_->resize(std::max(rgMarkStyle_->width(), widgets::NeededTextWidth(rgMarkStyle_)),
                       rgMarkStyle_->height());
}

// Reads the style from the combo box and not from the series, so the box must hold the right item
// first; LoadMarksPage sets it before calling this.
void TFormVuzSeries::UpdateMultiLineBox() {
  cbMultiLine_->setEnabled(SeriesEditorModel::MultiLineEnabled(rgMarkStyle_->currentIndex()));
}

// Collects the visibility of the marks of the chart's TChartSeries members and leaves the verdict
// to the model. Without an edited series or a chart the model gets an empty list.
bool TFormVuzSeries::AllMarksVisible() const {
  std::vector<bool> visible;
  if (TCustomAxisPanel* chart = edited_ ? edited_->ParentChart() : nullptr) {
    for (PanelSeries* p : chart->SeriesList()) {
      if (auto* s = dynamic_cast<TChartSeries*>(p)) visible.push_back(s->Marks().Visible());
    }
  }
  return SeriesEditorModel::AllMarksVisible(visible);
}

// Works out the style from what feeds the series: a function, a source object, whether that source
// is itself a series, the point count and the manual flag.
void TFormVuzSeries::LoadDataSourcePage() {
  TChartSeries* s = edited_;
  if (!s) return;
  const int before = cbDataSourceStyle_->currentIndex();
  QObject* source = s->DataSource();
  const DataSourceStyle style = SeriesEditorModel::ChooseDataSourceStyle(
      s->SeriesFunction() != nullptr, source != nullptr, dynamic_cast<TChartSeries*>(source) != nullptr,
      s->PointCount(), s->ManualData);
  cbDataSourceStyle_->setCurrentIndex(static_cast<int>(style));
  // Returning to the page with the same style keeps the grid or function editor as it is.
  // BuildPages resets the index to -1, so the first visit after a rebuild does pass this test.
  if (cbDataSourceStyle_->currentIndex() != before) ShowDataSourceContent();
}

DataSourceStyle TFormVuzSeries::CurrentDataSourceStyle() const {
  // With nothing selected the index is -1, which is raised to 0 and counts as Manual.
  return static_cast<DataSourceStyle>(std::max(0, cbDataSourceStyle_->currentIndex()));
}

QWidget& TFormVuzSeries::DataSourceContainer(DataSourceStyle style) const {
  switch (style) {
    case DataSourceStyle::Manual: return *manualPage_;
    case DataSourceStyle::Random: return *panel4_;
    default: return *functionPage_;
  }
}

// Puts a widget on the page for the given style. On a page without a layout the widget keeps its
// own position; show is needed because reparenting hides it.
void TFormVuzSeries::EmbedDataSourceWidget(DataSourceStyle style, QWidget* content) {
  QWidget& page = DataSourceContainer(style);
  content->setParent(&page);
  if (page.layout()) page.layout()->addWidget(content);
  content->show();
}

// Leaving is free as long as no function editor has been made; after that its close query decides.
bool TFormVuzSeries::CanLeavePage() const { return !functionEditor_ || functionEditor_->FormCloseQuery(); }

// Shows the page for the selected style and makes its content on demand. manualFor_ and
// functionFor_ remember which series the grid and the function editor were made for, so switching
// styles back and forth on one series reuses them.
void TFormVuzSeries::ShowDataSourceContent() {
  const DataSourceStyle style = CurrentDataSourceStyle();
  dataSourceStack_->setCurrentWidget(&DataSourceContainer(style));
  // The grid and the function editor work on one series: another one gets new ones.
  if (style == DataSourceStyle::Manual && edited_ && (!manualGrid_ || manualFor_ != edited_)) {
    // The old grid and navigator go before the new pair is embedded in the same page. At the first
    // visit both pointers are null, and deleting null does nothing.
    delete manualGrid_.data();
    delete manualNavigator_.data();
    const ChartGridPage made = EmbedChartGridPage(*manualPage_, edited_);
    manualGrid_ = made.grid;
    manualNavigator_ = made.navigator;
    manualFor_ = edited_;
    // Children made after their parent showed stay hidden until shown.
    made.grid->show();
    made.navigator->show();
  } else if (style == DataSourceStyle::Function && edited_ && (!functionEditor_ || functionFor_ != edited_)) {
    delete functionEditor_.data();
    functionEditor_ = EmbedFunctionEditor(*functionPage_, edited_);
    functionFor_ = edited_;
    functionEditor_->show();
  }
  if (style == DataSourceStyle::Random && edited_) {
    const Restore<bool> hold(switching_, true);
    const int count = edited_->SampleValueCount;
    // Displaying a count must not store it. With a stored count of 0 and a default of 25, the
    // field shows 25 while the series keeps 0; with the signal on, 25 would be written into the
    // series and Apply would light up.
    eSamples_->blockSignals(true);
    eSamples_->setText(QString::number(count != 0 ? count : edited_->NumSampleValues()));
    eSamples_->blockSignals(false);
    UpdateSampleDefault();
  }
}

void TFormVuzSeries::UpdateSampleDefault() {
  if (!edited_) return;
  const auto box = SeriesEditorModel::SampleDefaultBox(edited_->SampleValueCount, edited_->NumSampleValues());
  cbSamplesDefault_->setChecked(box.ticked);
  cbSamplesDefault_->setEnabled(box.enabled);
}

// Frees the series from what feeds it before its data becomes manual or random. A source whose
// parent is the series is unhooked first, then deleted, and its points are cleared. A source that
// is another series, or that belongs elsewhere, is not deleted. The function is dropped in each of
// these cases.
void TFormVuzSeries::DetachDataSource() {
  if (!edited_) return;
  // A source component owned by the series goes with its points.
  if (QObject* source = edited_->DataSource(); source && source->parent() == edited_.data() &&
                                               !dynamic_cast<TChartSeries*>(source)) {
    edited_->SetDataSource(nullptr);
    delete source;
    edited_->ClearValues();
  }
  edited_->SetFunction(nullptr);
}

// Carries out a style choice. Manual and Random detach the present source at once; Function
// changes nothing in the series yet and just brings up the function editor, so looking at that
// page costs no data.
void TFormVuzSeries::DataSourceStyleChange() {
  if (!edited_) return;
  // A style chosen by hand leaves nothing of the function editor to apply.
  if (functionEditor_) functionEditor_->BApply()->setEnabled(false);
  const DataSourceStyle style = CurrentDataSourceStyle();
  if (style == DataSourceStyle::Manual) {
    DetachDataSource();
    // Records the choice in the series, where LoadDataSourcePage reads it when the page is loaded
    // again.
    edited_->ManualData = true;
  } else if (style == DataSourceStyle::Random) {
    DetachDataSource();
  }
  ShowDataSourceContent();
}

void TFormVuzSeries::SeriesColorChanged() { paintBox1_->update(); }

// Empties the form after the edited series has left the chart. The embedded pages go first, while
// edited_ is still set, because they were made for that series; after that the pointers are
// cleared.
void TFormVuzSeries::SeriesRemoved() {
  const Restore<bool> hold(selecting_, true);
  RemoveExtraPages();
  edited_ = nullptr;
  lastBuilt_ = nullptr;
  // The chooser forgets the series; the view shows what is left selected, or
  // nothing.
  for (size_t i = 0; i < chooserSeries_.size(); ++i) {
    // Entries are set to null and not erased, so the remaining ones still match their rows in the
    // combo box. Choosing a nulled row ends in the empty branch of CBSeriesChange.
    if (!chooserSeries_[i] || chooserSeries_[i]->Destroying()) chooserSeries_[i] = nullptr;
  }
  // With no row selected, the call below takes the empty branch and hides the header and pages.
  cbSeries_->setCurrentIndex(-1);
  CBSeriesChange();
}

// Gives null when the element names no editor class. BuildPages then hides the Format tab, and the
// answer also goes into the model's choice of visible tabs.
const EditorFormFactory* EditorClassOf(const TCustomChartElement& element) {
  const std::string name = element.EditorClassName();
  return name.empty() ? nullptr : FindEditorForm(name);
}

// Opens an editor form either as a tab or on its own. The nearest series editor above the owner,
// the owner included, receives the form as a new tab at the given position. Without one the form
// belongs to the owner, carries the object in its Tag, and is returned unshown for the caller to
// show. An unknown class gives null.
TChartEditorForm* AddSeriesEditorPage(QWidget* owner, std::string_view className, const QString& caption,
                                      QObject* object, int position,
                                      const std::function<void(TChartEditorForm&)>& prepare) {
  TFormVuzSeries* editor = nullptr;
  for (QWidget* w = owner; w && !editor; w = w->parentWidget()) editor = dynamic_cast<TFormVuzSeries*>(w);
  TChartEditorForm* form = CreateEditorForm(className, editor ? nullptr : owner);
  if (!form) return nullptr;
  // Runs before the form gets its object or is shown, so whatever the show reads can be set here.
  if (prepare) prepare(*form);
  if (!editor) {
    form->setWindowTitle(caption);
    form->SetTag(object);
    return form;
  }
  // Has no parent until insertTab hands it to the tab widget. RemoveExtraPages deletes it later,
  // recognising it by a name that is not one of the form's own.
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("Tab") + QString::fromLatin1(className.data(), static_cast<int>(className.size())));
  editor->PageSeries().insertTab(position, sheet, caption);
  TranslateChartDialog(form);
  EmbedEditorForm(*form, *sheet, object);
  // Fills the form even when its tab is not the current one, and is skipped when embedding has
  // already made it visible.
  if (!form->isVisible()) form->RunFormShow();
  return form;
}

// Puts the pointer editor at position 1, directly behind Format. The lambda captures by reference,
// which holds because AddSeriesEditorPage calls it before returning and does not keep it.
TChartEditorForm* AddPointerPage(QWidget* owner, TSeriesPointer* pointer, TChartSeries* series,
                                 const QString& caption) {
  // The pointer is handed before the page is shown, whose show reads it.
  return AddSeriesEditorPage(owner, "TSeriesPointerEditor", caption, series, 1, [&](TChartEditorForm& form) {
    if (auto* editor = dynamic_cast<TSeriesPointerEditor*>(&form)) editor->SetPointer(pointer, series);
  });
}

}  // namespace tarv::chart

/*
 * Lets a user set how a chart is shown in depth, either through separate controls on an options
 * page or by picking one of six sample charts on a views page. The constructor builds the controls
 * and ties each to one chart setting, while FillControls carries the chart's settings back into
 * them when the form is shown and on each return to the options page. The samples are built when
 * the views page is first opened, and choosing one copies its five view settings to the chart. Two
 * flags tell the program's changes from the user's: Changing3D during FillControls, selectingView_
 * while the gallery is built or its selection is set.
 */
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart/chart_resources.h"
#include "chart/series_types.h"
#include "chart_editors/form_parts.h"
#include "chart_editors/gallery_panel.h"
#include "chart_editors/general_editors.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

struct TrackBar {
  QSlider* slider;
  QLabel* value;
};

// Builds a caption, a slider and a number label in one row, with the outer parts placed relative
// to the slider. For a place of {262, 4, 90, 24} the slider's right() is 351, so the number label
// starts at x = 355 and y = 6. The caption becomes the slider's buddy, so its & shortcut moves the
// focus there. The number label stays blank until a slot or FillControls writes to it.
TrackBar NamedTrackBar(QWidget* parent, const char* caption, const char* name, const char* labelName,
                       const QRect& place, int minimum, int maximum, int ticks) {
  auto* slider = Placed(new QSlider(Qt::Horizontal, parent), name, place);
  slider->setRange(minimum, maximum);
  slider->setTickInterval(ticks);
  slider->setTickPosition(QSlider::TicksBelow);
  (new TRightLabel(QString::fromUtf8(caption), parent, place.left() - 4, place.top() + 2))->setBuddy(slider);
  auto* value = Placed(new QLabel(parent), labelName, {place.right() + 4, place.top() + 2, 38, 17});
  return {slider, value};
}

// Takes the five settings by which a view is both recognised and copied. Zoom and perspective are
// left out, so a chart matches a sample whatever its size.
View3DPreset PresetOf(TCustomAxisPanel& chart) {
  TView3DOptions& o = chart.View3DOptions();
  return {chart.View3D(), o.Orthogonal(), o.OrthoAngle(), o.Rotation(), o.Elevation()};
}

// The first active series alone decides: a pie behind an active line series does not count.
// Inactive series and entries that are no TChartSeries are passed over, and a chart without active
// series gives false.
bool FirstActiveIsPie(TCustomAxisPanel& chart) {
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    auto* series = dynamic_cast<TChartSeries*>(chart.GetSeries(i));
    if (series && series->Active()) return dynamic_cast<TPieSeries*>(series) != nullptr;
  }
  return false;
}

// The series class the views show: the first registered type's, else lines.
const TSeriesClass& ViewSeriesClass() {
  TVuzSeriesTypes* types = SeriesTypes();
  // The cast is unchecked, so the first registered entry must hold a TSeriesClass.
  if (types && types->Count() > 0 && types->ItemAt(0).seriesClass)
    return *static_cast<const TSeriesClass*>(types->ItemAt(0).seriesClass);
  return LineSeriesClass();
}

enum class PresetView { Flat, OrthoRight, OrthoLeft, Front, Right, Left };

// Turns a newly made cell into one of the six samples. It relies on the series being there already
// and on the settings BuildViews gave the cell. The two orthogonal views do not call SetView3D, so
// they keep the value the cell came with.
void ShapeView(TGalleryChart& cell, PresetView view) {
  TView3DOptions& o = cell.View3DOptions();
  std::vector<TChartSeries*> series;
  for (int i = 0; i < cell.SeriesCount(); ++i)
    if (auto* one = dynamic_cast<TChartSeries*>(cell.GetSeries(i))) series.push_back(one);
  cell.BackWall().SetTransparent(false);
  cell.Walls().SetAllSizes(5);
  // The series are emptied but kept, because the vertical axis they use is still set below.
  for (TChartSeries* one : series) one->ClearValues();
  const bool threeD = view == PresetView::Front || view == PresetView::Right || view == PresetView::Left;
  if (threeD) {
    cell.SetView3D(true);
    o.SetOrthogonal(false);
    for (TChartSeries* one : series) one->SetVertAxis(aBothVertAxis);
    // 360 is a full turn and the upper end of the form's elevation slider.
    o.SetElevation(360);
  }
  // BuildViews switched the labels of all four axes off; the left axis alone gets them back.
  cell.LeftAxis().SetLabels(true);
  switch (view) {
    case PresetView::Flat:
      cell.SetView3D(false);
      break;
    case PresetView::OrthoRight:
      o.SetOrthogonal(true);
      break;
    case PresetView::OrthoLeft:
      o.SetOrthogonal(true);
      cell.LeftWall().SetVisible(false);
      cell.RightWall().SetVisible(true);
      for (TChartSeries* one : series) one->SetVertAxis(aRightAxis);
      cell.RightAxis().SetZPosition(0);
      // 135 is 180 - 45, the mirror image of an angle of 45, to go with the wall and axis moved to
      // the right side.
      o.SetOrthoAngle(135);
      break;
    case PresetView::Front:
      cell.LeftWall().SetVisible(true);
      cell.RightWall().SetVisible(true);
      cell.RightAxis().SetZPosition(0);
      o.SetRotation(360);
      break;
    case PresetView::Right:
      cell.LeftWall().SetVisible(true);
      cell.RightWall().SetVisible(false);
      cell.RightAxis().SetZPosition(100);
      o.SetRotation(300);
      break;
    case PresetView::Left:
      cell.LeftWall().SetVisible(false);
      cell.RightWall().SetVisible(true);
      cell.RightAxis().SetZPosition(0);
      cell.LeftAxis().SetZPosition(100);
      o.SetRotation(45);
      break;
  }
}

}  // namespace

// Builds every control and gives it a start value first, then connects the signals, so the
// setValue and setChecked calls in here reach no slot and change nothing in the chart. The chart's
// own settings are read later, in FormShow.
TFormVuz3D::TFormVuz3D(QWidget* owner, TCustomChart* chart)
    : TChartEditorForm(owner, "TFormVuz3D"), chart_(chart) {
  // Plain Qt::Widget makes the form an ordinary child that can sit inside its parent instead of a
  // window of its own.
  setWindowFlags(Qt::Widget);
  resize(403, 228);
  if (QWidget* parent = parentWidget()) setGeometry(parent->rect());
  pageControl1_ = Placed(new QTabWidget(this), "PageControl1", {0, 0, 403, 228});
  QWidget* options = AddNamedPage(*pageControl1_, "Tab3D", "Options");
  // PageChanged recognises this page by the object name TabViews, so the two places must agree.
  QWidget* views = AddNamedPage(*pageControl1_, "TabViews", "Views");
  cbView3d_ = NamedCheck(options, "CBView3d", "&3 Dimensions", {8, 6, 120, 17});
  cbView3d_->setChecked(true);
  ud3D_ = LabelledUpDown(options, "3&D %:", "SE3d", "UD3D", {70, 28, 45, 21}, 1, 100);
  ud3D_->setSingleStep(5);
  ud3D_->setValue(15);
  cbOrthogonal_ = NamedCheck(options, "CBOrthogonal", "&Orthogonal", {8, 56, 120, 17});
  udOrthoAngle_ = LabelledUpDown(options, "&Angle:", "EOrthoAngle", "UDOrthoAngle", {70, 78, 45, 21}, 0, 180);
  udOrthoAngle_->setSingleStep(5);
  udOrthoAngle_->setValue(45);
  cbZoomText_ = NamedCheck(options, "CBZoomText", "Zoom &Text", {8, 108, 120, 17});
  udTextSize_ = MakeUpDown(options, "ETextSize", "UDTextSize", {20, 128, 50, 21}, 0, 1, 2000);
  udTextSize_->setSingleStep(5);
  udTextSize_->setValue(100);
  Placed(new QLabel(QStringLiteral("%"), options), "LTextSizePercent", {76, 131, 16, 17});
  cbClipPoints_ = NamedCheck(options, "CBClipPoints", "&Clip Points", {8, 158, 120, 17});
  const int x = 262;
  TrackBar zoom = NamedTrackBar(options, "&Zoom:", "SBZoom", "LZoom", {x, 4, 90, 24}, 1, 500, 20);
  zoom.slider->setPageStep(5);
  TrackBar rotation = NamedTrackBar(options, "&Rotation:", "SBRotation", "LRotation", {x, 32, 90, 24}, 0, 360, 45);
  rotation.slider->setPageStep(10);
  TrackBar elevation =
      NamedTrackBar(options, "E&levation:", "SBElevation", "LElevation", {x, 60, 90, 24}, 270, 360, 10);
  elevation.slider->setPageStep(10);
  TrackBar hOffset =
      NamedTrackBar(options, "&Horiz. Offset:", "SBHOffset", "LHOffset", {x, 88, 90, 24}, -1500, 1500, 250);
  hOffset.slider->setSingleStep(10);
  TrackBar vOffset =
      NamedTrackBar(options, "&Vert. Offset:", "SBVOffset", "LVOffset", {x, 116, 90, 24}, -1500, 1500, 250);
  vOffset.slider->setSingleStep(10);
  TrackBar perspective =
      NamedTrackBar(options, "&Perspective:", "SBPerspec", "LPerspec", {x, 144, 90, 24}, 0, 200, 10);
  sbZoom_ = zoom.slider, lZoom_ = zoom.value;
  sbRotation_ = rotation.slider, lRotation_ = rotation.value;
  sbElevation_ = elevation.slider, lElevation_ = elevation.value;
  sbHOffset_ = hOffset.slider, lHOffset_ = hOffset.value;
  sbVOffset_ = vOffset.slider, lVOffset_ = vOffset.value;
  sbPerspec_ = perspective.slider, lPerspec_ = perspective.value;
  lZoom_->setText(QStringLiteral("100%"));

  gallery_ = Placed(new TChartGalleryPanel(views), "ChartGalleryPanel1", {0, 0, 397, 200});
  // Done before currentChanged is connected, so the first page does not run PageChanged here.
  pageControl1_->setCurrentIndex(0);

  connect(pageControl1_, &QTabWidget::currentChanged, this, [this](int i) { PageChanged(i); });
  // clicked reports the user's clicks and not setChecked, so filling the box does not come back
  // here. UpdateEnabled must follow the change, since this setting is one of the four that decide
  // which controls can be used.
  connect(cbView3d_, &QCheckBox::clicked, this, [this](bool on) {
    if (!chart_ || Changing3D) return;
    chart_->SetView3D(on);
    UpdateEnabled();
  });
  connect(cbOrthogonal_, &QCheckBox::clicked, this, [this](bool on) {
    if (!chart_ || Changing3D) return;
    chart_->View3DOptions().SetOrthogonal(on);
    UpdateEnabled();
  });
  // chart_ is used here without a test of its own, so Showing() has to imply that there is a
  // chart. The next two spin boxes follow the same rule.
  connect(ud3D_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) chart_->SetChart3DPercent(v);
  });
  connect(udOrthoAngle_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) chart_->View3DOptions().SetOrthoAngle(v);
  });
  connect(udTextSize_, &QSpinBox::valueChanged, this, [this](int v) {
    if (Showing()) chart_->View3DOptions().SetFontZoom(v);
  });
  // This slot, like those for the offsets and the perspective, does not ask for Changing3D. While
  // FillControls runs, it hands the slider's position back to the chart.
  connect(sbZoom_, &QSlider::valueChanged, this, [this](int v) {
    lZoom_->setText(QString::number(v) + QLatin1Char('%'));
    if (chart_) chart_->View3DOptions().SetZoom(v);
  });
  connect(sbRotation_, &QSlider::valueChanged, this, [this](int v) {
    lRotation_->setText(QString::number(v));
    if (chart_ && !Changing3D) chart_->View3DOptions().SetRotation(v);
  });
  // The label follows each change, but the chart does not while Changing3D is set. FillControls
  // may raise the slider's minimum from 0 to 270, which pushes a position of 10 up to 270; without
  // the test that jump would overwrite the chart's elevation before it is read.
  connect(sbElevation_, &QSlider::valueChanged, this, [this](int v) {
    lElevation_->setText(QString::number(v));
    if (chart_ && !Changing3D) chart_->View3DOptions().SetElevation(v);
  });
  connect(sbHOffset_, &QSlider::valueChanged, this, [this](int v) {
    lHOffset_->setText(QString::number(v));
    if (chart_) chart_->View3DOptions().SetHorizOffset(v);
  });
  connect(sbVOffset_, &QSlider::valueChanged, this, [this](int v) {
    lVOffset_->setText(QString::number(v));
    if (chart_) chart_->View3DOptions().SetVertOffset(v);
  });
  connect(sbPerspec_, &QSlider::valueChanged, this, [this](int v) {
    lPerspec_->setText(QString::number(v));
    if (chart_) chart_->View3DOptions().SetPerspective(v);
  });
  connect(cbZoomText_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->View3DOptions().SetZoomText(on);
  });
  connect(cbClipPoints_, &QCheckBox::clicked, this, [this](bool on) {
    if (chart_) chart_->SetClipPoints(on);
  });
  // Selecting a cell from code also counts as a change for the gallery. Without the flag, merely
  // showing which view matches would write that view to the chart.
  gallery_->OnChangeChart = [this](TChartGalleryPanel&) {
    if (!selectingView_) ApplyView();
  };
}

void TFormVuz3D::FormShow() {
  if (chart_) FillControls();
  TranslateChartDialog(this);
}

// Copies the chart's settings into the controls. Ranges are set before the values that depend on
// them, because a Qt slider clamps a value to the range it has at that moment.
void TFormVuz3D::FillControls() {
  if (!chart_) return;
  // Stays set until the method ends, so it also covers the call of UpdateEnabled at the bottom.
  const Restore<bool> changing(Changing3D, true);
  TView3DOptions& o = chart_->View3DOptions();
  cbView3d_->setChecked(chart_->View3D());
  ud3D_->setValue(chart_->Chart3DPercent());
  cbClipPoints_->setChecked(chart_->ClipPoints());
  const bool accelerated = chart_->ChartCanvas().IsAccelerated();
  sbRotation_->setTickInterval(accelerated ? 20 : 45);
  // An accelerated canvas gets the elevations from 0 to 360, any other just 270 to 360, with tick
  // marks spaced to suit.
  sbElevation_->setMinimum(accelerated ? 0 : 270);
  sbElevation_->setTickInterval(accelerated ? 20 : 10);
  sbZoom_->setValue(o.Zoom());
  cbOrthogonal_->setChecked(o.Orthogonal());
  sbRotation_->setValue(o.Rotation());
  sbElevation_->setValue(o.Elevation());
  for (auto [slider, value] : {std::pair{sbHOffset_, o.HorizOffset()}, std::pair{sbVOffset_, o.VertOffset()}}) {
    // The range must fit the offset before the value is set. With a maximum of 1500, an offset of
    // 2000 would be clamped to 1500, and the slider's slot would write that back to the chart. The
    // slider's present range goes in, so a range widened once is the starting point next time.
    const UpDownRange range = WidenOffsetRange(value, {slider->minimum(), slider->maximum()});
    slider->setRange(range.minimum, range.maximum);
  }
  sbHOffset_->setValue(o.HorizOffset());
  sbVOffset_->setValue(o.VertOffset());
  cbZoomText_->setChecked(o.ZoomText());
  sbPerspec_->setValue(o.Perspective());
  udOrthoAngle_->setValue(o.OrthoAngle());
  udTextSize_->setValue(o.FontZoom());
  // Unchanged positions send no signal.
  lZoom_->setText(QString::number(sbZoom_->value()) + QLatin1Char('%'));
  for (auto [slider, value] : {std::pair{sbRotation_, lRotation_}, std::pair{sbElevation_, lElevation_},
                               std::pair{sbHOffset_, lHOffset_}, std::pair{sbVOffset_, lVOffset_},
                               std::pair{sbPerspec_, lPerspec_}})
    value->setText(QString::number(slider->value()));
  UpdateEnabled();
}

// Hands four facts about the chart to Update3DEnabled and spreads its answer over the controls and
// AllowRotation. It has to run after any change of these facts.
void TFormVuz3D::UpdateEnabled() {
  if (!chart_) return;
  const View3DEnabled e = Update3DEnabled({chart_->View3D(), chart_->View3DOptions().Orthogonal(),
                                           chart_->ChartCanvas().IsAccelerated(), FirstActiveIsPie(*chart_)});
  AllowRotation = e.allowRotation;
  // If this does switch the page, currentChanged leads through PageChanged and FillControls back
  // into this method. The index is then 0 already, no further signal comes, and the chain ends.
  if (OpenOptionsTab) pageControl1_->setCurrentIndex(0);
  cbOrthogonal_->setEnabled(e.orthogonal);
  sbElevation_->setEnabled(e.elevation);
  sbRotation_->setEnabled(e.rotation);
  udOrthoAngle_->setEnabled(e.angle);
}

// Going back to the options page reads the chart again, because a view picked in the gallery
// changes the chart without touching the controls.
void TFormVuz3D::PageChanged(int index) {
  if (pageControl1_->widget(index)->objectName() != QLatin1String("TabViews")) {
    FillControls();
    return;
  }
  // Cleared so that a later UpdateEnabled does not take the user away from the views page.
  OpenOptionsTab = false;
  // The samples are made once and kept; an empty gallery is the sign that they are still to be
  // built.
  if (gallery_->Charts().empty()) BuildViews();
  SelectMatchingView();
}

// Makes the six cells for a grid of three by two, each with two empty series. The order of the
// table is the order of the cells.
void TFormVuz3D::BuildViews() {
  // Keeps a selection the gallery may report while it is being filled from reaching ApplyView.
  const Restore<bool> quiet(selectingView_, true);
  gallery_->SetNumCols(3);
  gallery_->SetNumRows(2);
  gallery_->DisplaySub = false;
  gallery_->FocusRotation = false;
  gallery_->SetSmooth(false);
  const std::pair<PresetView, EngineText> views[] = {
      {PresetView::Flat, EngineText::N2D},          {PresetView::OrthoRight, EngineText::OrthoRight},
      {PresetView::OrthoLeft, EngineText::OrthoLeft}, {PresetView::Front, EngineText::N3DFront},
      {PresetView::Right, EngineText::N3DRight},     {PresetView::Left, EngineText::N3DLeft}};
  const TSeriesClass& seriesClass = ViewSeriesClass();
  for (const auto& [view, name] : views) {
    auto* cell = new TGalleryChart(gallery_);
    cell->Legend().SetVisible(false);
    cell->View3DOptions().SetOrthogonal(false);
    cell->View3DOptions().SetZoom(90);
    cell->View3DOptions().SetPerspective(55);
    for (TChartAxis* axis : {&cell->LeftAxis(), &cell->RightAxis(), &cell->TopAxis(), &cell->BottomAxis()})
      axis->SetLabels(false);
    for (int i = 0; i < 2; ++i) CreateSeriesInChart(cell, cell, seriesClass);
    cell->Title().SetText({Text(name)});
    // Comes after the series are created, because ShapeView empties them and sets their axes.
    ShapeView(*cell, view);
    cell->show();
  }
  gallery_->PlaceCharts();
}

// Marks the sample whose five settings fit the chart. The presets are collected in the order of
// Charts(), so the index found can be used for the cells directly.
void TFormVuz3D::SelectMatchingView() {
  if (!chart_) return;
  const Restore<bool> quiet(selectingView_, true);
  std::vector<View3DPreset> presets;
  for (TGalleryChart* cell : gallery_->Charts()) presets.push_back(PresetOf(*cell));
  // The qualified name is needed: inside the class, the plain name would mean this method and hide
  // the free function.
  const int found = tarv::chart::SelectMatchingView(presets, PresetOf(*chart_));
  if (found >= 0) {
    gallery_->SelectChart(gallery_->Charts()[static_cast<size_t>(found)]);
  } else {
    // A chart set by hand may fit no sample; an old selection would then claim a view the chart
    // does not have.
    gallery_->SelectChart(nullptr);
  }
}

// Copies the five preset settings and leaves the sample's zoom of 90 and perspective of 55 behind.
// The options page picks the new values up when it is next opened.
void TFormVuz3D::ApplyView() {
  TGalleryChart* cell = gallery_->SelectedChart();
  if (!chart_ || !cell) return;
  const View3DPreset view = PresetOf(*cell);
  chart_->SetView3D(view.view3D);
  TView3DOptions& o = chart_->View3DOptions();
  o.SetOrthogonal(view.orthogonal);
  o.SetOrthoAngle(view.orthoAngle);
  o.SetRotation(view.rotation);
  o.SetElevation(view.elevation);
}

}  // namespace tarv::chart

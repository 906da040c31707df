/*
 * Keeps the points of a chart series and links the series to its chart, its axes, its function and
 * its data sources. X, Y and extra values lie in parallel lists, with point colours and labels
 * kept beside them, so an insert, delete or swap has to treat them alike. Single points pass
 * through InsertPoint and bulk ones mostly through MergePoints; afterwards the series fed by this
 * one are told and the chart repaints. Inside an update these messages are held back, and the last
 * EndUpdate sends one refresh instead. Source objects load points into the series they are
 * attached to, and a cycle of series feeding one another is refused.
 */
#include "chart/chart_series.h"

#include <QMessageBox>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "chart/chart_axis_panel.h"
#include "chart/chart_series_styles.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "platform/prompt.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

// Replaces just the first "%s"; a text without one comes back unchanged.
std::string ReplaceS(std::string text, const std::string &value) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// Names a component for an error message: its object name if set, else the class name it reports
// itself, else Qt's meta-object name.
std::string ComponentName(const QObject *c) {
  std::string name = c->objectName().toStdString();
  if (!name.empty()) return name;
  if (auto *s = dynamic_cast<const TCustomChartElement *>(c)) return s->ClassName();
  if (auto *s = dynamic_cast<const TVuzSeriesSource *>(c)) return s->ClassName();
  return c->metaObject()->className();
}

// Counts, below a position, the points already placed: the index a point takes
// when the points are added one by one in arrival order.
class PlacedCounter {
 public:
  // A binary indexed tree: slot 0 stays unused, and i & (~i + 1) is the lowest set bit of i, so
  // both operations take a logarithmic number of steps.
  explicit PlacedCounter(int size) : tree_(static_cast<size_t>(size) + 1, 0) {}
  void Place(int pos) {
    // Position pos is stored at slot pos + 1. In a tree for 8 positions, Place(2) raises slots 3,
    // 4 and 8.
    for (size_t i = static_cast<size_t>(pos) + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Counts strictly below pos. After Place(2), Below(2) reads slot 2 and gives 0, while Below(3)
  // reads slots 3 and 2 and gives 1.
  int Below(int pos) const {
    int n = 0;
    for (size_t i = static_cast<size_t>(pos); i > 0; i -= i & (~i + 1)) n += tree_[i];
    return n;
  }

 private:
  std::vector<int> tree_;
};

}  // namespace

// ---- Element.

TCustomChartElement::TCustomChartElement(QObject *owner)
    : QObject(owner),
      brush_([this](TPersistent &) { PartChanged(); }),
      pen_([this](TPersistent &) { PartChanged(); }) {}

// With the chart pointer cleared first, a brush or pen callback during the rest of the teardown
// finds no chart to repaint.
TCustomChartElement::~TCustomChartElement() { chart_ = nullptr; }

void TCustomChartElement::SetActive(bool v) { ChangeValue(active_, v); }

void TCustomChartElement::PartChanged() {
  if (chart_) chart_->Invalidate();
}

// The fields are copied directly, not through SetActive, so a series that is assigned to sends no
// ActiveChanged event; the repaint at the end covers the change.
void TCustomChartElement::Assign(const TCustomChartElement &other) {
  if (&other == this) return;
  active_ = other.active_;
  brush_.Assign(other.brush_);
  pen_.Assign(other.pen_);
  Tag = other.Tag;
  PartChanged();
}

// ---- Legend and title.

void TCustomChartSeries::Notify(int kind) {
  // `kind` must be a value of TVuzSeriesEvent::Kind, since the cast does not check it. Without a
  // chart nobody is told.
  if (chart_) chart_->BroadcastSeriesEvent(this, static_cast<TVuzSeriesEvent::Kind>(kind));
}

void TCustomChartSeries::SetActive(bool v) {
  // The base class stores the value and the event follows, so listeners read the new state. The
  // event goes out even when the value did not change.
  TCustomChartElement::SetActive(v);
  Notify(TVuzSeriesEvent::ActiveChanged);
}

void TCustomChartSeries::SetTitle(const std::string &title) {
  ChangeValue(title_, title);
  Notify(TVuzSeriesEvent::TitleChanged);
}

void TCustomChartSeries::GallerySet3D(bool v) {
  if (ParentChart()) ParentChart()->SetView3D(v);
}

void TCustomChartSeries::Assign(const TCustomChartSeries &other) {
  // Assigning a series to itself stops here. The base Assign comes last, so its repaint already
  // sees the new title and style.
  if (&other == this) return;
  showInLegend_ = other.showInLegend_;
  title_ = other.title_;
  Style = other.Style;
  Identifier = other.Identifier;
  TCustomChartElement::Assign(other);
}

// ---- Value lists.

TChartValueList &TChartValueLists::GetList(int index) const {
  // Valid indices run from 0 to Count() - 1. The other methods take list 0 as X, list 1 as Y and
  // the lists from 2 on as extras.
  if (index < 0 || index >= Count()) throw IndexOutOfRange("Value list", index, Count());
  return *lists_[static_cast<size_t>(index)];
}

// ---- Series.

TChartSeries::TChartSeries(QObject *owner) : TCustomChartSeries(owner) {
  // X is made before Y because the rest of the code relies on that order. X starts ascending, so a
  // point's place is decided by its X value; Y is the mandatory list until SetHorizontal swaps the
  // roles.
  xValues_ = new TChartValueList(this, "X");
  xValues_->SetOrder(TChartListOrder::loAscending);
  yValues_ = new TChartValueList(this, "Y");
  mandatory_ = yValues_;
  notMandatory_ = xValues_;
}

TChartSeries::~TChartSeries() {
  // Set before anything else: from here on RemoveDataSource and SourceDestroyed return at once,
  // and ClearValues asks for no repaint.
  destroying_ = true;
  // Both links between series and function are cut before the delete, so neither can reach the
  // other while it runs.
  if (TVuzFunction *f = function_.data()) {
    function_ = nullptr;
    f->parent_ = nullptr;
    delete f;
  }
  if (chart_) chart_->RemoveSeries(this);
  // Out of the dependents of the series feeding this one.
  for (QObject *source : dataSources_) {
    if (auto *s = dynamic_cast<TChartSeries *>(source)) {
      auto &d = s->dependents_;
      d.erase(std::remove(d.begin(), d.end(), this), d.end());
    } else {
      // Disconnecting comes first, because deleting the source below would otherwise emit
      // destroyed() into this half-destroyed series.
      disconnect(source, nullptr, this, nullptr);
      // A source component is made to forget this series, but deleted only when the series is also
      // its QObject parent; one owned elsewhere lives on.
      if (auto *src = dynamic_cast<TVuzSeriesSource *>(source); src && src->Series() == this) {
        src->Forget();
        if (src->parent() == this) delete src;
      }
    }
  }
  dataSources_.clear();
  // Out of the sources of the series fed by this one.
  const std::vector<TChartSeries *> fed = dependents_;
  // RemoveDataSource on a fed series ends in Unlink, which erases from dependents_. The loop
  // therefore walks a copy, with the member already emptied.
  dependents_.clear();
  for (TChartSeries *d : fed) d->RemoveDataSource(this);
  ClearValues();
}

// ---- Points.

void TChartSeries::SetXValues(const TChartValueList &list) {
  xValues_->Assign(list);
  PartChanged();
}

void TChartSeries::SetYValues(const TChartValueList &list) {
  yValues_->Assign(list);
  PartChanged();
}

// Looks through the extra lists only, ignoring case. A name that matches none of them gives the Y
// list, so the caller gets a valid reference and no sign of the miss.
TChartValueList &TChartSeries::ValueListByName(const std::string &name) const {
  auto lower = [](std::string s) {
    // tolower is undefined for negative values, so a char above 127 has to pass through unsigned
    // char.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(name);
  for (int i = 2; i < valueLists_.Count(); ++i)
    if (lower(valueLists_.GetList(i).Name()) == wanted) return valueLists_.GetList(i);
  return *yValues_;
}

// Runs after the value lists have grown, so PointCount() already includes the new point. The
// colour list is created with the first colour that is not clDefault; until then a missing list
// stands for clDefault throughout.
void TChartSeries::InsertPointExtras(int index, const std::string &label, TColor color) {
  if (hasPointColors_) {
    // The colour list may be shorter than the points; it is padded up to `index` so that the
    // insert position exists.
    if (static_cast<int>(pointColors_.size()) < index)
      pointColors_.resize(static_cast<size_t>(index), clDefault);
    pointColors_.insert(pointColors_.begin() + index, color);
  } else if (color != clDefault) {
    pointColors_.assign(static_cast<size_t>(PointCount()), clDefault);
    pointColors_[static_cast<size_t>(index)] = color;
    hasPointColors_ = true;
  }
  // An empty label is inserted too once the list holds any, or the labels behind it would slip
  // onto the wrong points.
  if (!label.empty() || !labels_.Empty()) labels_.InsertLabel(index, label);
}

int TChartSeries::InsertPoint(double x, double y, const std::string &label, TColor color) {
  // The X list picks the place by its own order and the other lists insert at the same index,
  // which keeps them parallel. Extra lists take their TempValue, so callers set it beforehand. No
  // event is raised here.
  const int index = xValues_->AddOrdered(x);
  yValues_->InsertValue(index, y);
  for (int i = 2; i < valueLists_.Count(); ++i) {
    TChartValueList &list = valueLists_.GetList(i);
    list.InsertValue(index, list.TempValue());
  }
  InsertPointExtras(index, label, color);
  return index;
}

int TChartSeries::AddXYValue(double x, double y, const std::string &label, TColor color) {
  // The temporary values let an OnBeforeAdd handler see the coming point. The handler can still
  // set those of the extra lists, but X and Y go in as passed. If it returns false, nothing is
  // added and the result is -1.
  xValues_->SetTempValue(x);
  yValues_->SetTempValue(y);
  if (OnBeforeAdd && !OnBeforeAdd(*this)) return -1;
  const int index = InsertPoint(x, y, label, color);
  // Inside an update OnAfterAdd is skipped too; the outermost EndUpdate refreshes the dependents
  // and the chart as a whole.
  if (updateCount_ == 0) AddedValue(index);
  return index;
}

int TChartSeries::AddValue(double value, const std::string &label, TColor color) {
  // The running count serves as the missing coordinate: with three points present, 7 is added as
  // (3, 7), or as (7, 3) in a horizontal series.
  const double next = PointCount();
  return yMandatory_ ? AddXYValue(next, value, label, color)
                     : AddXYValue(value, next, label, color);
}

// The points of a bulk add that OnBeforeAdd let in, in arrival order.
struct TChartSeries::BulkPoints {
  // The spans only view the caller's arrays, so this struct must not outlive the AddXYValues call
  // that fills it.
  std::span<const double> xs, ys;
  std::span<const std::string> labels;
  std::span<const TColor> colors;
  std::vector<int> taken;      // indices into xs
  std::vector<double> extras;  // the extra lists' values of each taken point
  int extraLists = 0;
  double X(int t) const { return xs[static_cast<size_t>(taken[static_cast<size_t>(t)])]; }
  double Y(int t) const { return ys[static_cast<size_t>(taken[static_cast<size_t>(t)])]; }
  // Extras lie flat, one row per taken point: with two extra lists, point 3 and list 1 read
  // element 3 * 2 + 1 = 7.
  double Extra(int t, int list) const { return extras[static_cast<size_t>(t * extraLists + list)]; }
  const std::string &Label(int t) const {
    // Static because the function returns a reference, which must still be valid after the call.
    static const std::string none;
    return labels.empty() ? none : labels[static_cast<size_t>(taken[static_cast<size_t>(t)])];
  }
  TColor Color(int t) const {
    return colors.empty() ? clDefault : colors[static_cast<size_t>(taken[static_cast<size_t>(t)])];
  }
  int Count() const { return static_cast<int>(taken.size()); }
};

// Adds many points and returns how many OnBeforeAdd let in. Labels and colours may be left empty;
// otherwise the lengths must match, and a mismatch throws before anything is touched. OnAfterAdd
// is not raised for these points; outside an update a single refresh follows.
int TChartSeries::AddXYValues(std::span<const double> xs, std::span<const double> ys,
                              std::span<const std::string> labels, std::span<const TColor> colors) {
  if (xs.size() != ys.size() || (!labels.empty() && labels.size() != xs.size()) ||
      (!colors.empty() && colors.size() != xs.size()))
    throw ChartException("Series bulk add: " + IntToText(static_cast<int>(xs.size())) +
                         " X values need as many Y values, labels and colours (given " +
                         IntToText(static_cast<int>(ys.size())) + ", " +
                         IntToText(static_cast<int>(labels.size())) + ", " +
                         IntToText(static_cast<int>(colors.size())) + ")");
  BulkPoints points{xs, ys, labels, colors, {}, {}, valueLists_.Count() - 2};
  points.taken.reserve(xs.size());
  bool anyNaN = false;
  for (size_t k = 0; k < xs.size(); ++k) {
    // The same steps as in AddXYValue, so a handler sees the same temporary values as for a single
    // add.
    xValues_->SetTempValue(xs[k]);
    yValues_->SetTempValue(ys[k]);
    if (OnBeforeAdd && !OnBeforeAdd(*this)) continue;
    points.taken.push_back(static_cast<int>(k));
    // Read after the handler ran, since it may have set these values for this point, and kept
    // because the next round can overwrite them.
    for (int e = 0; e < points.extraLists; ++e)
      points.extras.push_back(valueLists_.GetList(e + 2).TempValue());
    // Only the X values of accepted points count. NaN compares false with everything, so it has no
    // defined place in an ordered merge.
    anyNaN = anyNaN || std::isnan(xs[k]);
  }
  if (points.taken.empty()) return 0;
  // Merging needs ordered values; the one-by-one path keeps the exact result.
  if (anyNaN || !IsInOrder(xValues_->Data(), PointCount(), xValues_->Order())) {
    for (int t = 0; t < points.Count(); ++t) {
      // InsertPoint reads the extra values from the lists' TempValue, so the ones saved for this
      // point are put back first.
      for (int e = 0; e < points.extraLists; ++e)
        valueLists_.GetList(e + 2).SetTempValue(points.Extra(t, e));
      InsertPoint(points.X(t), points.Y(t), points.Label(t), points.Color(t));
    }
  } else {
    MergePoints(points);
  }
  if (updateCount_ == 0) {
    RefreshSeries();
    RepaintIfActive();
  }
  return points.Count();
}

// Rebuilds all lists in one pass instead of shifting them for each point. It needs X in order and
// no NaN among the added X values; AddXYValues checks both.
void TChartSeries::MergePoints(const BulkPoints &points) {
  const int n = PointCount();
  const int m = points.Count();
  const int total = n + m;
  std::vector<double> addedX(static_cast<size_t>(m));
  for (int t = 0; t < m; ++t) addedX[static_cast<size_t>(t)] = points.X(t);
  // from[p]: below n an existing point, else n + the taken index.
  const std::vector<int> from =
      OrderedMergeSources(xValues_->Data(), n, addedX.data(), m, xValues_->Order());
  auto source = [&](int p) { return from[static_cast<size_t>(p)]; };

  std::vector<double> merged(static_cast<size_t>(total));
  for (int li = 0; li < valueLists_.Count(); ++li) {
    TChartValueList &list = valueLists_.GetList(li);
    // The old values are read into `merged` before Reserve, which may move the storage and leave
    // this pointer stale. The source indices come from `from`, computed before the X list changed.
    const double *old = list.Data();
    for (int p = 0; p < total; ++p) {
      const int src = source(p);
      const int t = src - n;
      merged[static_cast<size_t>(p)] = src < n   ? old[src]
                                       : li == 0 ? points.X(t)
                                       : li == 1 ? points.Y(t)
                                                 : points.Extra(t, li - 2);
    }
    // Room for all points has to exist before Data() is asked again and written up to `total`; the
    // count is raised last.
    list.Reserve(total);
    std::copy(merged.begin(), merged.end(), list.Data());
    list.SetCount(total);
  }

  // The colour list is rebuilt if one exists or an added point brings a colour of its own;
  // otherwise the series stays without one.
  bool anyColor = hasPointColors_;
  for (int t = 0; t < m && !anyColor; ++t) anyColor = points.Color(t) != clDefault;
  if (anyColor) {
    std::vector<TColor> colors(static_cast<size_t>(total));
    for (int p = 0; p < total; ++p) {
      const int src = source(p);
      // StoredPointColor gives clDefault for an old point beyond the end of a short list, so the
      // rebuilt list covers all points.
      colors[static_cast<size_t>(p)] = src < n ? StoredPointColor(src) : points.Color(src - n);
    }
    pointColors_ = std::move(colors);
    hasPointColors_ = true;
  }

  bool anyLabel = !labels_.Empty();
  for (int t = 0; t < m && !anyLabel; ++t) anyLabel = !points.Label(t).empty();
  if (!anyLabel) return;
  // The label list grows as it would one point at a time (absent entries only
  // up to the last insert): replay its length with the index each point took.
  std::vector<int> placeOfAdded(static_cast<size_t>(m));
  // First the existing points are marked, then the added ones in arrival order. With X values 1,
  // 3, 5 and added 4, then 2: the 4 lands at position 3 with two points below, so index 2; the 2
  // lands at position 1 with one below, so index 1.
  PlacedCounter placed(total);
  for (int p = 0; p < total; ++p) {
    if (source(p) < n)
      placed.Place(p);
    else
      placeOfAdded[static_cast<size_t>(source(p) - n)] = p;
  }
  int length = labels_.Count();
  for (int t = 0; t < m; ++t) {
    const int p = placeOfAdded[static_cast<size_t>(t)];
    const int index = placed.Below(p);
    placed.Place(p);
    // An insert inside the label list lengthens it by one; one past its end stretches it to index
    // + 1, but only if the list or the label is not empty. A first label at index 4 gives length
    // 5, and an unlabelled insert at index 1 then gives 6.
    if (index < length)
      ++length;
    else if (length > 0 || !points.Label(t).empty())
      length = index + 1;
  }
  std::vector<std::unique_ptr<std::string>> items(static_cast<size_t>(length));
  // Existing texts are moved, not copied, so the old items are spent once the loop is done.
  // Entries left null are points without a label.
  auto &old = labels_.Items();
  for (int p = 0; p < length; ++p) {
    const int src = source(p);
    if (src < n) {
      if (src < static_cast<int>(old.size()))
        items[static_cast<size_t>(p)] = std::move(old[static_cast<size_t>(src)]);
    } else if (!points.Label(src - n).empty()) {
      items[static_cast<size_t>(p)] = std::make_unique<std::string>(points.Label(src - n));
    }
  }
  labels_.Take(std::move(items));
}

void TChartSeries::CheckPointIndex(int index) const {
  if (index < 0 || index >= PointCount()) throw IndexOutOfRange("Point", index, PointCount());
}

void TChartSeries::PutXValue(int index, double value) {
  xValues_->SetValue(index, value);
  PartChanged();
}

void TChartSeries::PutYValue(int index, double value) {
  yValues_->SetValue(index, value);
  PartChanged();
}

// Runs the handler first, then tells the dependents, then repaints. CopyPointFrom also calls it
// inside an update: OnAfterAdd still fires there, while NotifyDependents stays silent.
void TChartSeries::AddedValue(int index) {
  if (OnAfterAdd) OnAfterAdd(*this, index);
  NotifyDependents(deAdd, index);
  RepaintIfActive();
}

void TChartSeries::RepaintIfActive() {
  if (Active()) PartChanged();
}

// ---- Colours.

TColor TChartSeries::GetSeriesColor() const {
  // clDefault in seriesColor_ means that no colour was chosen, so the one handed out by the
  // chart's palette applies.
  return seriesColor_ == clDefault ? paletteColor_ : seriesColor_;
}

void TChartSeries::SetSeriesColor(TColor color) {
  // Setting the colour the palette already gave is no choice of its own: seriesColor_ stays
  // clDefault, and JoinedChart may still hand out a new one.
  if (seriesColor_ == clDefault && color == paletteColor_) return;
  ChangeValue(seriesColor_, color);
  paletteColor_ = seriesColor_;
  Notify(TVuzSeriesEvent::Changed);
}

void TChartSeries::SetColorEachPoint(bool v) { ChangeValue(colorEachPoint_, v); }

// Gives clDefault for a point without a colour of its own, also when the list is absent or shorter
// than the points.
TColor TChartSeries::StoredPointColor(int index) const {
  if (!hasPointColors_ || index < 0 || index >= static_cast<int>(pointColors_.size()))
    return clDefault;
  return pointColors_[static_cast<size_t>(index)];
}

void TChartSeries::PutValueColor(int index, TColor color) {
  CheckPointIndex(index);
  // Writing clDefault with no list would change nothing, so the list is not created for it.
  if (!hasPointColors_ && color == clDefault) return;
  if (!hasPointColors_) {
    pointColors_.assign(static_cast<size_t>(PointCount()), clDefault);
    hasPointColors_ = true;
  }
  if (static_cast<int>(pointColors_.size()) < PointCount())
    pointColors_.resize(static_cast<size_t>(PointCount()), clDefault);
  pointColors_[static_cast<size_t>(index)] = color;
  PartChanged();
}

TColor TChartSeries::ValueColor(int index) const {
  // The point's own colour wins, then the series colour, and with colour-each-point the palette
  // entry of the index; without a chart the default palette stands in.
  const TColor c = StoredPointColor(index);
  if (c != clDefault) return c;
  if (!colorEachPoint_) return GetSeriesColor();
  return chart_ ? chart_->PaletteColorAt(index) : DefaultPaletteColor(index);
}

// ---- Labels.

void TChartSeries::PutLabel(int index, const std::string &text) {
  labels_.PutLabel(index, text);
  PartChanged();
}

bool TChartSeries::HasPointLabels() const { return labels_.AnyLabel(labels_.Count()); }

// ---- Deleting.

void TChartSeries::ThrowDeleteOutOfBounds(int index) const {
  // The message gets the wrong index and the last valid one, which is -1 for an empty series.
  throw ChartException(
      WithInts(Text(EngineText::SeriesDeleteValueIndexDOutOf), {index, PointCount() - 1}));
}

void TChartSeries::DeleteValue(int index) {
  if (index < 0 || index >= PointCount()) ThrowDeleteOutOfBounds(index);
  // The point leaves all value lists at the same index. Colours and labels may be shorter than the
  // points, hence the checks before erasing there.
  for (int i = 0; i < valueLists_.Count(); ++i) valueLists_.GetList(i).DeleteValue(index);
  if (hasPointColors_ && index < static_cast<int>(pointColors_.size()))
    pointColors_.erase(pointColors_.begin() + index);
  if (index < labels_.Count()) labels_.DeleteLabel(index);
  marks_.DeletePoint(index);
  NotifyDependents(deDelete, index);
  RepaintIfActive();
}

void TChartSeries::DeleteValues(int start, int count, bool renumber) {
  if (count <= 0)
    throw ChartException("Quantity of data points to delete must be greater than zero.");
  if (start < 0) ThrowDeleteOutOfBounds(start);
  // The range must end inside the points: of 10 points, start 8 with count 2 ends at 9 and passes,
  // count 3 throws. All checks come before the first change.
  if (start + count - 1 >= PointCount())
    throw ChartException("Quantity of data to delete must be less than Count.");
  for (int i = 0; i < valueLists_.Count(); ++i) valueLists_.GetList(i).DeleteRange(start, count);
  if (hasPointColors_) {
    const int size = static_cast<int>(pointColors_.size());
    // The end is cut to the size of the colour list, which may cover only a part of the deleted
    // range or none of it.
    if (start < size)
      pointColors_.erase(pointColors_.begin() + start,
                         pointColors_.begin() + std::min(size, start + count));
    if (pointColors_.empty()) hasPointColors_ = false;
  }
  labels_.DeleteRange(start, count);
  marks_.DeletePoints(start, count);
  // The index -1 stands for more than one point: a dependent that follows deletions then copies
  // the source afresh instead of deleting at an index.
  NotifyDependents(deDelete, -1);
  RepaintIfActive();
  if (renumber) notMandatory_->FillSequence();
}

// Empties the data without events or repaint; ClearValues wraps it with both.
void TChartSeries::ClearLists() {
  for (int i = 0; i < valueLists_.Count(); ++i) valueLists_.GetList(i).ClearValues();
  pointColors_.clear();
  hasPointColors_ = false;
  labels_.Clear();
  marks_.ClearPositions();
}

void TChartSeries::ClearValues() {
  // The visible range is reset along with the points, so a draw before the next CalcVisibleRange
  // finds nothing to draw.
  firstValueIndex_ = lastValueIndex_ = -1;
  ClearLists();
  // Handler, dependents and function are told after the lists are emptied, so they meet a series
  // without points.
  if (OnClearValues) OnClearValues(*this);
  NotifyDependents(deClear, -1);
  if (function_) function_->ClearFunction();
  if (Active() && !destroying_) PartChanged();
}

// ---- Updates.

void TChartSeries::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored. Of nested updates only the outermost
  // refreshes, and by then the count is 0, so NotifyDependents lets the message through.
  if (updateCount_ <= 0) return;
  if (--updateCount_ == 0) RefreshSeries();
}

void TChartSeries::RefreshSeries() {
  // The fed series copy first, so the chart hears of the refresh when they are already up to date.
  NotifyDependents(deRefresh, -1);
  Notify(TVuzSeriesEvent::DataRefreshed);
}

void TChartSeries::RefreshFromSource() {
  // Does nothing inside an update or without a chart. A series whose sources were set before it
  // had a chart catches up in JoinedChart.
  if (updateCount_ > 0 || !chart_) return;
  chart_->RefreshSeriesData(this);
}

void TChartSeries::CheckOrder() {
  // Sorts by the mandatory list if it has an order. The other list is then refilled as a sequence
  // unless it draws from a value source of its own, whose values must be kept.
  if (mandatory_->Order() == TChartListOrder::loNone) return;
  mandatory_->Sort();
  if (notMandatory_->ValueSource().empty()) notMandatory_->FillSequence();
  PartChanged();
}

void TChartSeries::SwapValueIndex(int a, int b) {
  CheckPointIndex(a);
  CheckPointIndex(b);
  for (int i = 0; i < valueLists_.Count(); ++i) {
    TChartValueList &list = valueLists_.GetList(i);
    // Writing through Data() bypasses the list's setter, so SetModified has to follow. This moves
    // the point in all value lists but neither notifies nor repaints; that is left to the caller.
    std::swap(list.Data()[a], list.Data()[b]);
    list.SetModified();
  }
  if (hasPointColors_ && std::max(a, b) < static_cast<int>(pointColors_.size()))
    std::swap(pointColors_[static_cast<size_t>(a)], pointColors_[static_cast<size_t>(b)]);
  labels_.Exchange(a, b);
}

void TChartSeries::ValuesChanged() {
  NotifyDependents(deValuesChanged, -1);
  PartChanged();
}

// Tells the dependents only; PutXValue and PutYValue ask for the repaint themselves.
void TChartSeries::ValueModified(int index) { NotifyDependents(deValuesChanged, index); }

// ---- Axes.

void TChartSeries::SetHorizAxis(THorizAxis v) {
  if (v == horizAxis_) return;
  horizAxis_ = v;
  // Choosing a standard axis drops the custom one. While loading_ is set it is kept, so the order
  // in which the two properties arrive does not matter.
  if (v != aCustomHorizAxis && !loading_) customHoriz_ = nullptr;
  RecalcGetAxis();
  PartChanged();
}

void TChartSeries::SetVertAxis(TVertAxis v) {
  if (v == vertAxis_) return;
  vertAxis_ = v;
  if (v != aCustomVertAxis && !loading_) customVert_ = nullptr;
  RecalcGetAxis();
  PartChanged();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis *axis) {
  customHoriz_ = axis;
  // No axis means back to the bottom one, so the setting does not stay on custom without an axis
  // behind it.
  horizAxis_ = axis ? aCustomHorizAxis : aBottomAxis;
  RecalcGetAxis();
  PartChanged();
}

void TChartSeries::SetCustomVertAxis(TChartAxis *axis) {
  customVert_ = axis;
  vertAxis_ = axis ? aCustomVertAxis : aLeftAxis;
  RecalcGetAxis();
  PartChanged();
}

// Turns the axis settings into the two axes that conversions and drawing use. It has to run after
// a change of the chart or of an axis setting, or the pointers go stale.
void TChartSeries::RecalcGetAxis() {
  if (!chart_) {
    activeHoriz_ = activeVert_ = nullptr;
    return;
  }
  // Bottom is the start value and stays for aBothHorizAxis and for a custom setting whose axis is
  // missing; the vertical side does the same with the left axis.
  activeHoriz_ = &chart_->BottomAxis();
  if (horizAxis_ == aTopAxis)
    activeHoriz_ = &chart_->TopAxis();
  else if (horizAxis_ == aCustomHorizAxis && customHoriz_)
    activeHoriz_ = customHoriz_.data();
  activeVert_ = &chart_->LeftAxis();
  if (vertAxis_ == aRightAxis)
    activeVert_ = &chart_->RightAxis();
  else if (vertAxis_ == aCustomVertAxis && customVert_)
    activeVert_ = customVert_.data();
}

void TChartSeries::AxisGone(const TChartAxisCore &axis) {
  // The addresses are compared as TChartAxisCore, the type the parameter has. A match goes back to
  // the bottom or left axis, so the series drops its pointer to the axis.
  if (customHoriz_ && static_cast<const TChartAxisCore *>(customHoriz_.data()) == &axis)
    SetCustomHorizAxis(nullptr);
  if (customVert_ && static_cast<const TChartAxisCore *>(customVert_.data()) == &axis)
    SetCustomVertAxis(nullptr);
}

bool TChartSeries::IsAssociatedAxis(const TChartAxisCore &axis) const {
  if (!UsesAxes() || axis.IsDepthAxis()) return false;
  // With aBothHorizAxis any horizontal axis counts, not just the active one; the line below does
  // the same for vertical axes.
  if (axis.Horizontal()) return horizAxis_ == aBothHorizAxis || &axis == activeHoriz_;
  return vertAxis_ == aBothVertAxis || &axis == activeVert_;
}

TChartValueList *TChartSeries::ValueListOfAxis(const TChartAxisCore &axis) const {
  if (!IsAssociatedAxis(axis)) return nullptr;
  return axis.Horizontal() ? xValues_ : yValues_;
}

int TChartSeries::XValueToScreen(double value) const {
  // A series without a chart has no active axis, and the conversions then give 0.
  return activeHoriz_ ? activeHoriz_->ValueToPixel(value) : 0;
}

int TChartSeries::YValueToScreen(double value) const {
  return activeVert_ ? activeVert_->ValueToPixel(value) : 0;
}

double TChartSeries::ScreenToXValue(int pixel) const {
  return activeHoriz_ ? activeHoriz_->PixelToValue(pixel) : 0;
}

double TChartSeries::ScreenToYValue(int pixel) const {
  return activeVert_ ? activeVert_->PixelToValue(pixel) : 0;
}

// ---- Visible range and drawing.

void TChartSeries::CalcVisibleRange() {
  // -1 in both means nothing to draw; an empty series leaves it at that.
  firstValueIndex_ = lastValueIndex_ = -1;
  const int n = PointCount();
  if (n == 0) return;
  const TChartValueList &along = *notMandatory_;
  const TChartAxisCore *axis = yMandatory_ ? activeHoriz_ : activeVert_;
  // The search needs a list in order and an axis to turn the edges into values. If either is
  // missing, or CalcVisiblePoints is off, all points count as visible.
  if (CalcVisiblePoints && along.Order() != TChartListOrder::loNone && chart_ && axis) {
    const TRect &r = chart_->ChartRectangle;
    const bool inverted = axis->Inverted();
    int low, high;
    // `low` is the pixel edge where the axis has its smaller value. Horizontally from 50 to 450
    // that is 50, or 450 when inverted; vertically it is the bottom, as pixels grow downwards.
    if (yMandatory_) {
      low = inverted ? r.Right : r.Left;
      high = inverted ? r.Left : r.Right;
    } else {
      low = inverted ? r.Top : r.Bottom;
      high = inverted ? r.Bottom : r.Top;
    }
    const IndexRange range =
        OrderedVisibleRange(along.Data(), n, along.Order(), axis->PixelToValue(low),
                            axis->PixelToValue(high), DrawBetweenPoints);
    firstValueIndex_ = range.first;
    lastValueIndex_ = range.last;
    return;
  }
  firstValueIndex_ = 0;
  lastValueIndex_ = n - 1;
}

void TChartSeries::CalcFirstLastPage(int &first, int &last) const {
  const IndexRange r = chart_
                           ? FirstLastPage(PointCount(), chart_->MaxPointsPerPage(), chart_->Page())
                           : FirstLastPage(PointCount(), 0, 1);
  first = r.first;
  last = r.last;
}

bool TChartSeries::DrawValuesForward() const {
  if (yMandatory_) {
    if (!activeHoriz_) return true;
    // ReverseDrawOrder turns the direction round for a series along the horizontal axis; along the
    // vertical axis only the inversion counts.
    const bool fromBehind = chart_ && chart_->ReverseDrawOrder;
    return fromBehind ? activeHoriz_->Inverted() : !activeHoriz_->Inverted();
  }
  return !activeVert_ || !activeVert_->Inverted();
}

bool TChartSeries::DrawSeriesForward(int index) const {
  (void)index;
  return !(chart_ && chart_->ReverseDrawOrder);
}

void TChartSeries::DrawAllValues() {
  // Both ends are included and come from CalcVisibleRange, which must have run since the points
  // last changed. The -1 of an empty range stops here.
  if (firstValueIndex_ < 0 || lastValueIndex_ < firstValueIndex_) return;
  if (DrawValuesForward()) {
    for (int i = firstValueIndex_; i <= lastValueIndex_; ++i) DrawValue(i);
  } else {
    for (int i = lastValueIndex_; i >= firstValueIndex_; --i) DrawValue(i);
  }
}

void TChartSeries::DrawLegendShape(int index, const TRect &rect) {
  (void)index;
  if (chart_) chart_->DrawLegendShapeRect(rect);
}

std::vector<std::string> TChartSeries::ListSubStyles() const {
  return {Text(EngineText::Normal)};
}

// ---- Depth.

void TChartSeries::CalcDepthPositions() {
  const int width = chart_ ? chart_->SeriesDepthX : 0;
  // With SeriesDepthX 20, z order 2 and Depth -1 the series runs from 40 to 60 with its middle at
  // 50. A Depth of 10 ends it at 50, middle 45.
  StartZ = width * zOrder_;
  EndZ = StartZ + (Depth == -1 ? width : Depth);
  MiddleZ = (StartZ + EndZ) / 2;
  marks_.MarksZ = MiddleZ;
}

bool TChartSeries::HasSameZOrder(const PanelSeries &other) const {
  return chart_ && chart_->DepthOrdering && ZOrder() == other.ZOrder();
}

bool TChartSeries::FirstInZOrder() const {
  if (!Active()) return false;
  if (!chart_) return true;
  // Only series listed before this one can take the first place from it, so the walk stops there;
  // inactive ones are passed over.
  for (PanelSeries *s : chart_->SeriesList()) {
    if (s == this) break;
    if (s->Active() && s->ZOrder() == zOrder_) return false;
  }
  return true;
}

// ---- Mouse.

void TChartSeries::SeriesClick(int index, TMouseButton button, TShiftState shift, int x, int y) {
  // A double click goes to OnDblClick alone, not to OnClick as well.
  auto& handler = (shift & ssDouble) ? OnDblClick : OnClick;
  if (handler) handler(*this, index, button, shift, x, y);
}

PanelSeries* TChartSeries::LinkedPanelSeries() const { return LinkedSeries.data(); }

void TChartSeries::RestoreDefaultStyle() { ReadSeriesStyle(this, DefaultStyle); }

bool TChartSeries::CheckMouse(int x, int y) {
  // Without a cursor or a handler the result would serve nobody, so the search for a point is
  // spared. Otherwise the return value says whether a point lies under the mouse.
  if (Cursor == 0 && !OnMouseEnter && !OnMouseLeave) return false;
  const int index = PointAtScreen(x, y);
  if (index == -1) {
    // MouseInside remembers the last answer, so Enter and Leave fire once per crossing and not on
    // each move.
    if (MouseInside) {
      MouseInside = false;
      if (OnMouseLeave) OnMouseLeave(*this);
    }
    return false;
  }
  if (Cursor != 0 && chart_) chart_->SetChartCursor(Cursor);
  if (!MouseInside) {
    MouseInside = true;
    if (OnMouseEnter) OnMouseEnter(*this);
  }
  return true;
}

// ---- Chart membership.

void TChartSeries::SetParentChart(TCustomAxisPanel *chart) {
  // Setting the same chart again changes nothing, so the series keeps its place there. Otherwise
  // it leaves the old chart before it joins the new one.
  if (chart == chart_) return;
  if (chart_) chart_->RemoveSeries(this);
  chart_ = nullptr;
  if (chart) chart->InternalAddSeries(this);
}

// Expects chart_ to be set already. A series without a colour of its own takes a free one from the
// palette, then the axes are found and the data is fetched, which had to wait for a chart.
void TChartSeries::JoinedChart() {
  marks_.SetParentPanel(chart_);
  if (seriesColor_ == clDefault && chart_) {
    paletteColor_ = chart_->GetFreeSeriesColor(true, nullptr);
    Notify(TVuzSeriesEvent::Changed);
  }
  RecalcGetAxis();
  RefreshFromSource();
}

void TChartSeries::LeftChart() {
  // The chart's saved cursor comes back only if the chart still shows this series' cursor. This
  // has to happen before chart_ is cleared below.
  if (chart_ && Cursor != 0 && chart_->ChartCursorNumber() == Cursor)
    chart_->SetChartCursor(chart_->SavedCursor);
  // The links to the source series stay: the series still follows them, and a
  // source that goes still finds it.
  marks_.SetParentPanel(nullptr);
  chart_ = nullptr;
  // With chart_ gone this clears both active axes, so the series keeps no pointer into the chart
  // it left.
  RecalcGetAxis();
}

void TChartSeries::SetColorSource(const std::string &v) {
  if (v == colorSource_) return;
  colorSource_ = v;
  RefreshFromSource();
}

void TChartSeries::SetXLabelsSource(const std::string &v) {
  if (v == xLabelsSource_) return;
  xLabelsSource_ = v;
  RefreshFromSource();
}

std::string TChartSeries::DisplayName() const { return SeriesDisplayTitle(*this); }

// Makes X the mandatory list: AddValue then takes its value as X, and the visible range is
// searched along the vertical axis.
void TChartSeries::SetHorizontal() {
  mandatory_ = xValues_;
  notMandatory_ = yValues_;
  yMandatory_ = false;
}

// ---- Data sources.

namespace {

// The series feeds `source`, directly or through the series feeding it.
bool Feeds(const TChartSeries &series, const TChartSeries &source) {
  // Walks up from `source` through the series that feed it. If A feeds B and B feeds C, a request
  // to feed A from C goes C, B, A and finds the cycle.
  std::vector<const TChartSeries *> todo{&source};
  std::unordered_set<const TChartSeries *> seen;
  while (!todo.empty()) {
    const TChartSeries *s = todo.back();
    todo.pop_back();
    // A series reached by two paths is looked at once, which also ends the walk if a cycle already
    // exists.
    if (!seen.insert(s).second) continue;
    for (QObject *c : s->DataSources()) {
      auto *fed = dynamic_cast<const TChartSeries *>(c);
      if (!fed) continue;
      if (fed == &series) return true;
      todo.push_back(fed);
    }
  }
  return false;
}

}  // namespace

void CheckCircularSeriesSource(const TChartSeries &series, const TChartSeries &source) {
  // A series as its own source is the shortest cycle; Feeds does not compare the starting series
  // itself, so it is tested here.
  if (&series == &source || Feeds(series, source))
    throw ChartException(Text(EngineText::CircularSeriesDependencesAreNotAllowed));
}

void TChartSeries::CheckSourceCycle(const TChartSeries &source) const {
  // Checked with or without a chart: a cycle would feed points round for ever.
  if (chart_)
    chart_->CheckCircularSource(*this, source);
  else
    CheckCircularSeriesSource(*this, source);
}

bool TChartSeries::IsValidSeriesSource(const TChartSeries &source) const {
  return !function_ || function_->AcceptsSource(source);
}

// Takes over the function and deletes the one it replaces, so callers must not keep a pointer to
// the old one. Null leaves the series without a function.
void TChartSeries::SetFunction(TVuzFunction *function) {
  if (function == function_.data()) return;
  if (TVuzFunction *old = function_.data()) {
    function_ = nullptr;
    old->parent_ = nullptr;
    delete old;
  }
  if (function) {
    // A function belongs to one series: the one that had it lets go, or both would delete it.
    if (TChartSeries *before = function->ParentSeries(); before && before != this)
      before->function_ = nullptr;
    function->parent_ = this;
  }
  function_ = function;
  HasOwnData = false;
  ManualData = false;
  RefreshFromSource();
}

bool TChartSeries::AcceptsSourceComponent(const QObject *component) const {
  auto *s = dynamic_cast<const TChartSeries *>(component);
  return component != this && s && IsValidSeriesSource(*s);
}

// Returns the place of the new source, or -1 for null or one already listed. The validity and
// cycle checks throw before ClearSources runs, so a refused source leaves the old ones in place.
int TChartSeries::AddDataSource(QObject *source, bool clearFirst) {
  if (!source) return -1;
  if (chart_) {
    if (!chart_->AcceptsDataSource(*this, source))
      throw ChartException(ReplaceS(Text(EngineText::NoValidDataSourceS), ComponentName(source)));
  } else if (!AcceptsSourceComponent(source)) {
    throw ChartException(Text(EngineText::NoParentChartToValidateDataSource));
  }
  if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end()) return -1;
  if (auto *s = dynamic_cast<TChartSeries *>(source)) CheckSourceCycle(*s);
  if (clearFirst && !loading_) ClearSources();
  Attach(source);
  RefreshFromSource();
  return static_cast<int>(dataSources_.size()) - 1;
}

void TChartSeries::Attach(QObject *source) {
  dataSources_.push_back(source);
  HasOwnData = false;
  // A series source needs no destroyed() connection: its destructor walks dependents_ and takes
  // itself out of the series listed there.
  if (auto *s = dynamic_cast<TChartSeries *>(source)) {
    if (std::find(s->dependents_.begin(), s->dependents_.end(), this) == s->dependents_.end())
      s->dependents_.push_back(this);
    return;
  }
  connect(source, &QObject::destroyed, this, [this, source] { SourceDestroyed(source); });
  auto *src = dynamic_cast<TVuzSeriesSource *>(source);
  if (!src || src->Series() == this) return;
  // Closed while it still belongs to the old series, so the points it loaded are cleared there,
  // and opened again at the end to load into this one.
  const bool wasActive = src->Active();
  src->Close();
  TChartSeries *old = src->Series();
  if (old) {
    // Ownership moves along if the old series was the parent, or deleting that series would take
    // the source with it.
    if (src->parent() == old) src->setParent(this);
    // The old series lets go of it entirely, so it never keeps a dangling
    // source.
    if (old->Unlink(src, true)) old->AfterSourcesChanged();
  }
  src->series_ = this;
  if (wasActive) src->Open();
}

// Returns whether the source was listed. With sourceAlive false the pointer is only compared,
// because its object is already being destroyed and a cast or disconnect would touch it.
bool TChartSeries::Unlink(QObject *source, bool sourceAlive) {
  const auto it = std::find(dataSources_.begin(), dataSources_.end(), source);
  if (it == dataSources_.end()) return false;
  dataSources_.erase(it);
  if (!sourceAlive) return true;
  if (auto *s = dynamic_cast<TChartSeries *>(source)) {
    auto &d = s->dependents_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  } else {
    disconnect(source, nullptr, this, nullptr);
  }
  return true;
}

void TChartSeries::AfterSourcesChanged() {
  // The points go when their last source is gone, unless the series has data of its own.
  if (dataSources_.empty() && !HasOwnData) ClearValues();
  RefreshFromSource();
}

void TChartSeries::ClearSources() {
  if (dataSources_.empty()) return;
  while (!dataSources_.empty()) {
    // Unlink shrinks the list, so the front is read anew each round. The chart is told before the
    // link is cut, and the data is brought up to date once, after the last one.
    QObject *source = dataSources_.front();
    if (chart_) chart_->DataSourceRemoved(*this, source);
    Unlink(source, true);
  }
  AfterSourcesChanged();
}

void TChartSeries::SetDataSource(QObject *source) {
  if (source)
    AddDataSource(source, true);
  else
    ClearSources();
}

void TChartSeries::RemoveDataSource(QObject *source) {
  // The destroying_ check keeps the destructor's own unlinking from coming back here. Null and
  // unlisted sources are ignored.
  if (destroying_ || !source) return;
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end()) return;
  if (chart_) chart_->DataSourceRemoved(*this, source);
  Unlink(source, true);
  AfterSourcesChanged();
}

void TChartSeries::SourceDestroyed(QObject *source) {
  if (destroying_) return;
  if (Unlink(source, false)) AfterSourcesChanged();
}

// Passes a change on to the fed series according to their DependentEvents flags; a refresh is
// passed on whatever the flags say. Inside an update nothing is sent, and the refresh of the last
// EndUpdate makes up for it.
void TChartSeries::NotifyDependents(TDependentEvent event, int index) {
  if (updateCount_ > 0 || dependents_.empty()) return;
  // A dependent may change the list while it follows.
  const std::vector<TChartSeries *> fed = dependents_;
  for (TChartSeries *d : fed) {
    switch (event) {
      case deClear:
        if (d->DependentEvents & dfClearing) d->ClearValues();
        break;
      // A calculated series recomputes on refresh instead.
      case deAdd:
        if ((d->DependentEvents & dfAdditions) && !d->function_) d->CopyPointFrom(*this, index);
        break;
      case deDelete:
        if ((d->DependentEvents & dfDeletions) && !d->function_) d->SourcePointDeleted(*this, index);
        break;
      case deRefresh:
        d->CopyValuesFrom(*this);
        break;
      case deValuesChanged:
        if (d->DependentEvents & dfValueChanges) d->CopyValuesFrom(*this);
        break;
    }
  }
}

void TChartSeries::CopyValuesFrom(const TChartSeries &source) {
  BeginUpdate();
  // Ends the update on every way out, also when a function throws. The update keeps the clear and
  // the copied points from reaching this series' own dependents one by one; they get a single
  // refresh.
  const Finally end([this] { EndUpdate(); });
  ClearValues();
  if (TVuzFunction *f = function_.data()) {
    // The date-time marks are taken over before the function adds its points, so the result is
    // shown in the same kind of units as the source.
    xValues_->SetDateTime(source.xValues_->DateTime());
    yValues_->SetDateTime(source.yValues_->DateTime());
    f->AddPoints(const_cast<TChartSeries *>(&source));
  } else if (CanBeSourceOf(source)) {
    for (int i = 0; i < source.PointCount(); ++i) CopyPointFrom(source, i);
  }
}

int TChartSeries::AddPointFrom(const TChartSeries &source, int index) {
  double x = source.XValue(index);
  double y = source.YValue(index);
  // Between a vertical and a horizontal series the coordinates trade places: (3, 7) arrives as (7,
  // 3).
  if (source.YMandatory() != yMandatory_) std::swap(x, y);
  // InsertPoint picks these temporary values up. Extra lists are matched by index, and one that
  // the source lacks gets 0.
  for (int i = 2; i < valueLists_.Count(); ++i)
    valueLists_.GetList(i).SetTempValue(
        i < source.valueLists_.Count() ? source.valueLists_.GetList(i).Value(index) : 0);
  return InsertPoint(x, y, {}, clDefault);
}

void TChartSeries::CopyPointFrom(const TChartSeries &source, int index) {
  // The order of this series' X list decides the place, so `at` may differ from `index`; colour
  // and label must go to `at`.
  const int at = AddPointFrom(source, index);
  if (source.hasPointColors_ && index < static_cast<int>(source.pointColors_.size())) {
    // The copy has a colour list whenever the source has one.
    if (!hasPointColors_) {
      pointColors_.assign(static_cast<size_t>(PointCount()), clDefault);
      hasPointColors_ = true;
    }
    pointColors_[static_cast<size_t>(at)] = source.pointColors_[static_cast<size_t>(index)];
  }
  if (index < source.labels_.Count()) {
    const std::string text = source.labels_.GetLabel(index);
    if (!text.empty()) labels_.PutLabel(at, text);
  }
  AddedValue(at);
}

void TChartSeries::SourcePointDeleted(const TChartSeries &source, int index) {
  // A range left the source (-1), or this series lacks the point: copy it
  // afresh.
  if (index < 0 || index >= PointCount())
    CopyValuesFrom(source);
  else
    DeleteValue(index);
}

// ---- Names.

std::string SeriesDisplayTitle(const TChartSeries &series) {
  // Falls back from the title to the object name and then to the place in the chart, counted from
  // 1, so the first series is "Series1". Without a chart the result may be empty.
  std::string title = series.Title();
  std::replace(title.begin(), title.end(), '\x06', ' ');
  if (!title.empty()) return title;
  title = series.objectName().toStdString();
  if (!title.empty() || !series.ParentChart()) return title;
  const PanelSeriesList &list = series.ParentChart()->SeriesList();
  const auto it = std::find(list.begin(), list.end(), &series);
  if (it == list.end()) return title;
  return "Series" + IntToText(static_cast<int>(it - list.begin()) + 1);
}

std::vector<SeriesNameEntry> FillSeriesNames(const std::vector<TChartSeries *> &series,
                                             bool useTitles) {
  std::vector<SeriesNameEntry> names;
  // Series hidden from the editor are left out, so an entry's place need not match its place in
  // the input; the pointer in the entry tells which series it is.
  for (TChartSeries *s : series)
    if (s->ShowInEditor())
      names.push_back({useTitles ? SeriesDisplayTitle(*s) : s->objectName().toStdString(), s});
  return names;
}

namespace {
Prompt *engineErrorPrompt = nullptr;
}

// The prompt is not owned: it must live until another one or null is set. Null brings the message
// box back.
void SetEngineErrorPrompt(Prompt *prompt) { engineErrorPrompt = prompt; }

void ShowEngineError(const std::string &text) {
  if (engineErrorPrompt) {
    engineErrorPrompt->Message(text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, QString(), QString::fromStdString(text), QMessageBox::Ok);
  // exec() blocks until the user closes the box, so callers go on only after that.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

// ---- Source components.

TVuzSeriesSource::TVuzSeriesSource(QObject *owner) : QObject(owner) {}

TVuzSeriesSource::~TVuzSeriesSource() {
  destroying_ = true;
  Close();
}

// Opening loads the points into the attached series; closing clears them if LoadMode is 0 and
// neither side is being destroyed. Without a series only the flag changes.
void TVuzSeriesSource::SetActive(bool v) {
  if (v == active_) return;
  if (TChartSeries *s = Series()) {
    if (v) {
      if (!Loading) Load();
    } else if (!destroying_ && !s->Destroying() && LoadMode == 0) {
      s->ClearValues();
    }
  }
  // Set last, so the source still counts as inactive while Load runs, and a Load that throws
  // leaves it so.
  active_ = v;
}

void TVuzSeriesSource::Close() {
  // A load in progress is not interrupted; the source then stays as it was.
  if (Loading || destroying_) return;
  SetActive(false);
}

void TVuzSeriesSource::Refresh() {
  if (active_ && !Loading) Load();
}

bool TVuzSeriesSource::ServesSeries(const TChartSeries &series) const {
  const QObject *source = series.DataSource();
  auto *own = dynamic_cast<const TVuzSeriesSource *>(source);
  // Compares class names, not objects: a series fed by another source of the same class counts as
  // served. Only what DataSource() returns is looked at.
  return own && std::string(own->ClassName()) == ClassName();
}

void TVuzSeriesSource::AttachSeries(TChartSeries *series) {
  if (series == Series()) return;
  // Closing first clears the old series' points while the link still exists. series_ is then
  // nulled before the old series lets go, and SetDataSource sets it again through Attach.
  Close();
  if (TChartSeries *old = Series()) {
    series_ = nullptr;
    old->RemoveDataSource(this);
  }
  if (series) series->SetDataSource(this);
}

std::vector<SeriesSourceKind> &SeriesSourceRegistry() {
  // Built on the first call, so source kinds can register from static initialisers of other units
  // whatever their order.
  static std::vector<SeriesSourceKind> kinds;
  return kinds;
}

}  // namespace tarv::chart

/*
 * Lays out and draws the chart legend, and turns mouse points back into items. PaintLegend drives
 * a drawing: it settles the list style, the item range and the grid, has PrepareTexts measure the
 * texts, fixes the bounds and then hands each place to DrawItem. The measures stay in member
 * fields that DrawItem and ItemAtPoint both read, so a hit test answers for the latest layout.
 * Positions in the list count from its start, while texts_ counts from firstValue_. ClickCheckBox
 * takes such a list position and changes the series behind it.
 */
#include "chart/chart_legend.h"

#include <algorithm>
#include <cstdlib>

#include "chart/chart.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "platform/rounding.h"

namespace tarv::chart {

// ---- Positioned shapes.

void TVuzCustomShapePosition::SetLeft(int v) {
  SetCustomPosition(true);
  // The width is taken before Left changes. With bounds 10 to 60, SetLeft(30) gives 30 to 80.
  const int w = ShapeBounds.Right - ShapeBounds.Left;
  Set(ShapeBounds.Left, v);
  ShapeBounds.Right = v + w;
}

void TVuzCustomShapePosition::SetTop(int v) {
  SetCustomPosition(true);
  // As with the width in SetLeft, the height must be read while Top still holds its old value.
  const int h = ShapeBounds.Bottom - ShapeBounds.Top;
  Set(ShapeBounds.Top, v);
  ShapeBounds.Bottom = v + h;
}

void TVuzCustomShapePosition::Assign(const TVuzCustomShapePosition& other) {
  customPosition_ = other.customPosition_;
  // A source that is placed automatically leaves this shape's Left and Top alone here, since they
  // carry no choice of the user.
  if (customPosition_) {
    ShapeBounds.Left = other.ShapeBounds.Left;
    ShapeBounds.Top = other.ShapeBounds.Top;
  }
  TVuzCustomShape::Assign(other);
}

// ---- Symbol and title.

TLegendSymbol::TLegendSymbol(TNotifyEvent onChange)
    : TLookObject(onChange), gradient_(onChange), pen_(onChange) {}

// The plain fields are written directly instead of through their setters, with one Changed at the
// end to report them together. The OnDraw handler is not copied.
void TLegendSymbol::Assign(const TLegendSymbol& other) {
  continuous_ = other.continuous_;
  defaultPen_ = other.defaultPen_;
  gradient_.Assign(other.gradient_);
  pen_.Assign(other.pen_);
  position_ = other.position_;
  squared_ = other.squared_;
  visible_ = other.visible_;
  width_ = other.width_;
  widthUnits_ = other.widthUnits_;
  Changed();
}

TLegendTitle::TLegendTitle(TChartPanelLink* panel) : TVuzShape(panel) {
  SetDefaultTransparent(true);
  // The font's present colour is passed back in, so that this call asks only for a bold style.
  Font().InitDefaults(Font().Color(), fsBold);
  SetShadowDefaults(clSilver, 2);
}

void TLegendTitle::SetText(std::vector<std::string> lines) {
  // Equal lines return early, so setting the same title again costs no repaint.
  if (lines == text_) return;
  text_ = std::move(lines);
  RepaintParent();
}

void TLegendTitle::Assign(const TLegendTitle& other) {
  text_ = other.text_;
  textAlignment_ = other.textAlignment_;
  TVuzCustomShape::Assign(other);
}

// ---- Legend.

TCustomChartLegend::TCustomChartLegend(TCustomChart* chart)
    : TVuzCustomShapePosition(chart),
      chart_(chart),
      dividingLines_(Repainter()),
      symbol_(std::make_unique<TLegendSymbol>(Repainter())),
      title_(std::make_unique<TLegendTitle>(chart)) {}

TCustomChartLegend::~TCustomChartLegend() = default;

std::unique_ptr<TVuzGradient> TCustomChartLegend::GradientClass() {
  auto g = std::make_unique<TVuzGradient>();
  g->SetDirection(gdRightLeft);
  g->SetStartColor(clSilver);
  g->SetEndColor(clWhite);
  return g;
}

void TCustomChartLegend::SetFirstValue(int v) {
  // The check comes before the store, so a rejected value leaves the old one in place. Zero is
  // accepted and means the list starts at its first item.
  if (v < 0) throw ChartException(Text(EngineText::FirstLegendValueMustBeGt));
  Set(firstValue_, v);
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle v) {
  if (v == cbsRadio) {
    bool first = true;
    for (PanelSeries* s : chart().SeriesList()) {
      // Series that are hidden from the legend or already off are passed over: they neither count
      // as the first one nor get changed. With A on, B off and C on, A stays on and C is switched
      // off. If no listed series is on, none is switched on.
      if (!s->ShowInLegend() || !s->Active()) continue;
      if (!first) s->SetActive(false);
      first = false;
    }
  }
  checkBoxesStyle_ = v;
  RepaintParent();
}

TLegendStyle TCustomChartLegend::ResolvedStyle() const {
  if (legendStyle_ != lsAuto) return legendStyle_;
  // This reads checkBoxes_ directly because ShowsCheckBoxes calls ResolvedStyle and would recurse
  // without end. With check boxes the automatic style stays on series even when one or none is
  // active, so unticking a box does not turn the list into values.
  return checkBoxes_ || chart().CountActiveSeries() > 1 ? lsSeries : lsValues;
}

bool TCustomChartLegend::WillDraw() const {
  // A legend with check boxes is drawn even when no series is active, as its boxes are the way to
  // switch one back on.
  return Visible() && (ShowsCheckBoxes() || chart().CountActiveSeries() > 0);
}

// Leaves the legend's font selected on the canvas. A font height of 13 with check boxes, a spacing
// of 2 and a dividing line of 1 in a vertical layout gives 17 + 2 + 1 = 20.
int TCustomChartLegend::ItemHeight() {
  TVuzCanvas& canvas = chart().Canvas();
  canvas.UseFont(Font());
  int h = canvas.FontHeight();
  if (ShowsCheckBoxes()) h = std::max(h, 17);
  h += vertSpacing_;
  if (IsVerticalLayout() && dividingLines_.Visible()) h += dividingLines_.Width();
  return h;
}

PanelSeries* TCustomChartLegend::SeriesItem(int n) const {
  // TotalItems passes the same flag to the count, and the two must agree, or counted items would
  // have no series. ClickCheckBox relies on the flag being false while boxes are shown.
  return chart().SeriesLegend(n, !ShowsCheckBoxes());
}

// Tries the series set by the user, then the first active one if the legend may show it, then any
// other active one it may show. The last resort is the first active series even if hidden, or
// null, so callers check both; TotalItems counts zero items for either.
PanelSeries* TCustomChartLegend::ValueSeries() const {
  if (Series) return Series;
  const PanelSeriesList& list = chart().SeriesList();
  PanelSeries* first = FirstActiveSeries(chart());
  if (first && first->ShowInLegend()) return first;
  for (PanelSeries* s : list)
    if (s->Active() && s->ShowInLegend()) return s;
  return first;
}

namespace {
int ValueItemCount(PanelSeries* s) {
  if (!s) return 0;
  // A series with the legend interface decides its own number of items, which may differ from its
  // number of points.
  if (auto* items = dynamic_cast<ChartLegendSeries*>(s)) return items->CountLegendItems();
  return s->PointCount();
}
}  // namespace

int TCustomChartLegend::TotalItems() const {
  if (ResolvedStyle() == lsValues) {
    PanelSeries* s = ValueSeries();
    return s && s->ShowInLegend() ? ValueItemCount(s) : 0;
  }
  // Exactly the series the listing admits, so that every counted item exists.
  return chart().SeriesLegendCount(!ShowsCheckBoxes());
}

// A first value beyond the end gives an empty legend and not a negative count: 12 items from 10 on
// leave 2, from 15 on leave 0.
int TCustomChartLegend::ItemCount() const { return std::max(0, TotalItems() - firstValue_); }

std::string TCustomChartLegend::ItemText(int index) {
  // Asking for a text also refreshes resolved_, the style that DrawItem works from. The index
  // counts from the start of the list, not from firstValue_.
  switch (resolved_ = ResolvedStyle()) {
    case lsValues:
      return chart().LegendTextOf(ValueSeries(), index);
    case lsLastValues: {
      PanelSeries* s = SeriesItem(index);
      if (!s) return {};
      return chart().LegendTextOf(s, ValueItemCount(s) - 1);
    }
    default: {
      PanelSeries* s = SeriesItem(index);
      return s ? s->DisplayName() : std::string();
    }
  }
}

int TCustomChartLegend::FrameWidth() const {
  // A bevel replaces the pen as the frame, so the two widths are never added up.
  if (Bevel() != bvNone) return BevelWidth();
  return Pen().Visible() ? Pen().Width() : 0;
}

int TCustomChartLegend::HookedSize(int size) {
  // The hook changes the size in place. Passing 0 therefore yields just the room it asks for,
  // which several callers use.
  if (SpaceHook) SpaceHook(*this, size);
  return size;
}

// Depends on titleShown_, which PaintLegend must set first. Two lines of height 13 take 2 * 13 + 2
// = 28, and an opaque title with a shadow of 2 takes 30.
int TCustomChartLegend::TitleExtraHeight() {
  if (!titleShown_) return 0;
  TVuzCanvas& canvas = chart().Canvas();
  canvas.UseFont(title_->Font());
  int h = canvas.FontHeight() * static_cast<int>(title_->Text().size()) + 2;
  if (!title_->Transparent() && title_->Shadow()) h += std::abs(title_->Shadow()->VertSize());
  // Callers go on to measure or draw items, so the legend's font has to be selected again.
  canvas.UseFont(Font());
  return h;
}

// Drawing and hit testing both start from this value, which keeps them on the same rows. It uses
// the gap_ of the last layout.
int TCustomChartLegend::FirstItemTop() { return ShapeBounds.Top + gap_ + 1 + TitleExtraHeight(); }

// Fills texts_ and the widths shared by all rows. itemHeight_ must be current, because a squared
// symbol derives its width from it. With last below first the loop does not run and the column
// widths stay 0.
void TCustomChartLegend::PrepareTexts(int first, int last) {
  TVuzCanvas& canvas = chart().Canvas();
  canvas.UseFont(Font());
  texts_.clear();
  colWidth_[0] = colWidth_[1] = 0;
  for (int i = first; i <= last; ++i) {
    std::string text = chart().FormattedLegendText(i);
    // Two columns at most: what follows a second separator is dropped.
    const size_t a = text.find(kLegendColumnSeparator);
    std::string c0 = text.substr(0, a), c1;
    if (a != std::string::npos) {
      const size_t b = text.find(kLegendColumnSeparator, a + 1);
      // For "12", separator, "Apples", separator, "x", a is 2 and b is 9, so the second column
      // takes 9 - 2 - 1 = 6 characters from position 3.
      c1 = text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      text = c0 + kLegendColumnSeparator + c1;
    }
    colWidth_[0] = std::max(colWidth_[0], canvas.TextWidth(c0));
    if (!c1.empty()) colWidth_[1] = std::max(colWidth_[1], canvas.TextWidth(c1));
    texts_.push_back(std::move(text));
  }
  blankWidth_ = canvas.TextWidth(" ");
  // Columns of 30 and 50 with a blank of 4 give 30 + 50 + 8 - 1 = 87. DrawItem steps from one
  // column to the next by the same widths.
  textWidth_ = colWidth_[0] + colWidth_[1] + 2 * blankWidth_ - 1;
  if (!symbol_->Visible()) {
    symbolWidth_ = 0;
  } else if (symbol_->Squared()) {
    symbolWidth_ = itemHeight_ - 5;
  } else if (symbol_->WidthUnits() == lcsPixels) {
    symbolWidth_ = symbol_->Width();
  } else {
    // A vertical legend adds the same 10 pixels to its own width, so the percentage counts them
    // too. At 20 percent and a text width of 87 the symbol gets 19 pixels there, and 17 in a
    // legend across the chart.
    const int base = IsVerticalLayout() ? textWidth_ + 10 : textWidth_;
    symbolWidth_ = RoundToInt32Saturated(symbol_->Width() * base / 100.0);
  }
}

void TCustomChartLegend::PaintLegend() {
  TCustomChart& c = chart();
  TVuzCanvas& canvas = c.Canvas();
  resolved_ = ResolvedStyle();
  const int f = FrameWidth();
  // Has to run before the bounds are read: otherwise the shift that kept the legend inside last
  // time would become part of the user's place.
  ReturnToCustomPlace();
  if (CustomPosition() && positionUnits_ == muPercent) {
    // The percentages set only the corner; the old size is carried along until the new one is
    // known. At 25 percent of a chart 400 wide, Left becomes 100.
    const int w = ShapeBounds.Right - ShapeBounds.Left;
    const int h = ShapeBounds.Bottom - ShapeBounds.Top;
    ShapeBounds.Left = RoundToInt32Saturated(leftPercent_ * c.width() * 0.01);
    ShapeBounds.Top = RoundToInt32Saturated(topPercent_ * c.height() * 0.01);
    ShapeBounds.Right = ShapeBounds.Left + w;
    ShapeBounds.Bottom = ShapeBounds.Top + h;
  }
  // Paging: value items show the current page, series items all from the first.
  const int pageSize = c.MaxPointsPerPage();
  int pageLimit = -1;
  if (resolved_ == lsValues && currentPage_ && pageSize > 0) {
    // Page 3 with 10 points a page starts at item 20. This writes the setting itself, so a first
    // value chosen before is replaced.
    firstValue_ = (c.Page() - 1) * pageSize;
    pageLimit = pageSize;
  } else if (pageSize > 0 && resolved_ != lsValues) {
    firstValue_ = 0;
  }
  itemCount_ = ItemCount();
  // The last page may be short: of 25 items, page 3 shows the 5 that remain and not 10.
  if (pageLimit >= 0) itemCount_ = std::min(itemCount_, pageLimit);
  c.LegendBackColor = Color();
  canvas.UseFont(Font());
  // The row count and PrepareTexts below both need the new item height.
  itemHeight_ = ItemHeight();
  // Must be settled before the first call of TitleExtraHeight, which would otherwise count the
  // title of the previous drawing.
  titleShown_ = title_->Visible() && !title_->Text().empty();
  const bool boxes = ShowsCheckBoxes();
  // A row limit of zero or less still allows one row.
  const int maxRows = std::max(maxNumRows_, 1);
  const TRect& cr = c.ChartRectangle;
  const TRect& db = c.DrawBounds;
  items_.clear();

  if (IsVerticalLayout()) {
    if (!CustomPosition()) {
      const int h = ShapeBounds.Bottom - ShapeBounds.Top;
      ShapeBounds.Top = db.Top + RoundToInt32Saturated(topPos_ * (db.Bottom - db.Top) * 0.01);
      ShapeBounds.Bottom = ShapeBounds.Top + h;
    }
    columns_ = 1;
    const int itemsTop = ShapeBounds.Top + TitleExtraHeight();
    // Rows are limited by the height down to the bottom of the chart rectangle, the items and the
    // row limit. With 200 pixels left, a frame of 1 and items of 15, (200 - 2) / 15 = 13 rows fit,
    // and a limit of 10 makes it 10.
    rows_ = itemsTop >= cr.Bottom
                ? 0
                : std::min({(cr.Bottom - itemsTop - 2 * f) / std::max(itemHeight_, 1),
                            itemCount_, maxRows});
    rows_ = std::max(rows_, 0);
    // lastIndex_ is inclusive, so no rows leave it at firstValue_ - 1, the mark of an empty legend
    // that is tested later and in ItemAtPoint.
    lastIndex_ = firstValue_ + std::min(rows_, itemCount_) - 1;
    PrepareTexts(firstValue_, lastIndex_);
  } else {
    lastIndex_ = firstValue_ + itemCount_ - 1;
    // All items are measured, since the widest decides how many columns fit. lastIndex_ may shrink
    // afterwards; the surplus texts are then simply not drawn.
    PrepareTexts(firstValue_, lastIndex_);
    if (!CustomPosition()) {
      if (alignment_ == laBottom) {
        const int shadow = c.Shadow().VertSize();
        const int h = ShapeBounds.Bottom - ShapeBounds.Top;
        // The lower edge is the fixed one here. Top is only provisional and is set again from
        // Bottom once the height is known.
        ShapeBounds.Bottom = cr.Bottom - HookedSize(shadow + f + 1);
        ShapeBounds.Top = ShapeBounds.Bottom - h;
      } else {
        const int h = ShapeBounds.Bottom - ShapeBounds.Top;
        ShapeBounds.Top = cr.Top + f + 1;
        ShapeBounds.Bottom = ShapeBounds.Top + h;
      }
    }
    if (maxNumRows_ > 1) {
      const int itemWidth = symbolWidth_ + textWidth_ + 8 + (boxes ? 27 : 0);
      const int room = cr.Right - cr.Left - 2 * f - 8;
      // In a chart 600 wide with a frame of 1, room is 590; items of 112 then give 5 columns, and
      // 12 items fill (12 + 5 - 1) / 5 = 3 rows. An item wider than the room gives 0 columns, and
      // nothing is drawn.
      columns_ = cr.Right <= 8 || itemWidth <= 0 ? 0 : std::min(room / itemWidth, itemCount_);
      columns_ = std::max(columns_, 0);
      rows_ = columns_ == 0 ? 0 : std::min((itemCount_ + columns_ - 1) / columns_, maxRows);
    } else {
      columns_ = itemCount_;
      rows_ = 1;
    }
    // A legend across the chart takes at most half of its height (a custom-placed
    // one the drawing bounds' height), so that it stays inside the window and the
    // plot keeps room; its scroll bar reaches the items left out.
    if (rows_ > 1) {
      const int room = CustomPosition() ? db.Bottom - db.Top : (cr.Bottom - cr.Top) / 2;
      // The gap is worked out afresh because gap_ still holds the previous drawing's value at this
      // point.
      const int fixed = 2 + 2 * RoundToInt32Saturated(itemHeight_ * 0.1) + TitleExtraHeight() +
                        2 * f + HookedSize(0);
      rows_ = std::clamp((room - fixed) / std::max(itemHeight_, 1), 1, rows_);
    }
    lastIndex_ = firstValue_ + std::min(columns_ * rows_, itemCount_) - 1;
  }
  // An empty legend stops here, before it paints a frame or takes room from the chart. items_ has
  // been cleared already.
  if (lastIndex_ < firstValue_) return;

  // Height.
  gap_ = RoundToInt32Saturated(itemHeight_ * 0.1);
  // Leaves gap_ + 1 pixels above and below the items, in line with FirstItemTop. Three rows of 20
  // without a title take 60 + 2 + 4 = 66.
  const int height = itemHeight_ * rows_ + 2 + 2 * gap_ + TitleExtraHeight();
  if (!IsVerticalLayout() && alignment_ == laBottom && !CustomPosition()) {
    ShapeBounds.Top = ShapeBounds.Bottom - height;
  } else {
    ShapeBounds.Bottom = ShapeBounds.Top + height;
  }
  int titleWidth = 0;
  if (titleShown_) {
    canvas.UseFont(title_->Font());
    for (const std::string& line : title_->Text())
      titleWidth = std::max(titleWidth, canvas.TextWidth(line));
    canvas.UseFont(Font());
  }
  // Width and the columns' places.
  if (IsVerticalLayout()) {
    // The hook widens a vertical legend for its scroll bar, and ItemAtPoint takes that strip off
    // again.
    int width = HookedSize(textWidth_ + 10 + symbolWidth_);
    if (titleShown_) width = std::max(width, titleWidth);
    if (!CustomPosition()) {
      if (alignment_ == laLeft) {
        ShapeBounds.Left = cr.Left + f + 1;
      } else {
        const int shadow = Shadow() ? Shadow()->HorizSize() : 0;
        ShapeBounds.Left = cr.Right - shadow - f - 1 - width - (boxes ? 15 : 0);
      }
    }
    ShapeBounds.Right = ShapeBounds.Left + (boxes ? 15 : 0) + width;
  } else {
    int width = columns_ * (textWidth_ + symbolWidth_) + 6 * (columns_ - 1) + 16;
    if (boxes) {
      width += 13 * columns_ + 8;
      // Items with boxes step 15 further per column (DrawItem): the last column
      // still ends 6 inside the frame.
      const int step = textWidth_ + symbolWidth_ + 6 + 15;
      width = std::max(width, 15 + (columns_ - 1) * step + textWidth_ + symbolWidth_ + 16);
    }
    if (titleShown_) width = std::max(width, titleWidth);
    width = std::min(width, cr.Right - cr.Left);
    // Across the chart, TopPos shifts the legend sideways from the centre by a percentage of the
    // free width: with 40 pixels free and a value of 10 it moves 4 to the right.
    if (!CustomPosition())
      ShapeBounds.Left = RoundToInt32Saturated(topPos_ * ((db.Right - db.Left) - width) * 0.01) +
                         c.ChartCenterX - width / 2;
    ShapeBounds.Right = ShapeBounds.Left + width;
  }
  // Comes before boxX_ and itemX_ are taken, so that boxes and items follow the legend when it is
  // moved.
  KeepInside(db);
  boxX_ = ShapeBounds.Left + 4;
  itemX_ = boxes ? ShapeBounds.Left + 15 : ShapeBounds.Left;
  if (c.OnGetLegendRect) c.OnGetLegendRect(c, ShapeBounds);

  DrawAtBounds();
  if (titleShown_) {
    TRect tr{ShapeBounds.Left + 2, ShapeBounds.Top + 2, ShapeBounds.Right - 2, 0};
    canvas.UseFont(title_->Font());
    const int fh = canvas.FontHeight();
    tr.Bottom = tr.Top + fh * static_cast<int>(title_->Text().size());
    if (!title_->Transparent() && title_->Shadow()) {
      const TVuzShadow& sh = *title_->Shadow();
      // The title's box shrinks on the side its shadow falls, so that the shadow stays within the
      // legend. A shadow falling downward needs no change here, as TitleExtraHeight has reserved
      // its height.
      if (sh.HorizSize() < 0) tr.Left -= sh.HorizSize();
      if (sh.HorizSize() > 0) tr.Right -= sh.HorizSize();
      if (sh.VertSize() < 0) tr.Top -= sh.VertSize();
    }
    title_->ShapeBounds = tr;
    title_->DrawAtBounds();
    // The font is selected again so that the lines do not depend on what drawing the shape left on
    // the canvas.
    canvas.UseFont(title_->Font());
    canvas.SetBkMode(TRANSPARENT);
    canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
    const int w = canvas.TextWidth("W");
    for (size_t i = 0; i < title_->Text().size(); ++i) {
      const std::string& line = title_->Text()[i];
      int x = tr.Left + w / 2;
      if (title_->TextAlignment() == taRightJustify) x = tr.Right - canvas.TextWidth(line) - w / 2;
      if (title_->TextAlignment() == taCenter) x = (tr.Left + tr.Right) / 2 - canvas.TextWidth(line) / 2;
      canvas.TextOutHtml(x, tr.Top + 1 + static_cast<int>(i) * fh, line,
                         title_->TextFormat() == ttfHtml);
    }
    canvas.UseFont(Font());
  }
  int p = 0;
  if (inverted_) {
    // The items run backwards while the places run forwards, so the last item lands in the first
    // place.
    for (int i = lastIndex_; i >= firstValue_; --i) DrawItem(i, p++);
  } else {
    for (int i = firstValue_; i <= lastIndex_; ++i) DrawItem(i, p++);
  }

  if (!c.CustomRectangle && resizeChart_ && !CustomPosition()) {
    TRect& r = c.ChartRectangle;
    switch (alignment_) {
      case laLeft:
        // A margin of 0 stands for 3 percent of the chart's width, or 4 percent of its height for
        // top and bottom. The percentage uses the rectangle as it is before this side is cut: 600
        // wide gives 18.
        r.Left = ShapeBounds.Right + (horizMargin_ ? horizMargin_ : (r.Right - r.Left) * 3 / 100);
        break;
      case laRight:
        r.Right = ShapeBounds.Left - (horizMargin_ ? horizMargin_ : (r.Right - r.Left) * 3 / 100);
        break;
      case laTop:
        r.Top = ShapeBounds.Bottom + c.Shadow().VertSize() +
                (vertMargin_ ? vertMargin_ : (r.Bottom - r.Top) * 4 / 100);
        break;
      case laBottom:
        r.Bottom = ShapeBounds.Top - (vertMargin_ ? vertMargin_ : (r.Bottom - r.Top) * 4 / 100);
        break;
    }
    c.UpdateChartRect();
  }
}

void TCustomChartLegend::KeepInside(const TRect& db) {
  // Wherever the legend was placed (a custom place, or a side whose layout is wider
  // than the room left of it), its items are drawn inside the drawing bounds: it
  // moves back inside, keeping its size, with its shadow and the scroll bar that
  // hangs below a legend across the chart.
  const int shadowX = Shadow() ? std::max(Shadow()->HorizSize(), 0) : 0;
  const int shadowY = Shadow() ? std::max(Shadow()->VertSize(), 0) : 0;
  // The shadow and the scroll bar share the strip below the legend, so the larger one counts and
  // not their sum.
  const int below = std::max(shadowY, IsVerticalLayout() ? 0 : HookedSize(0));
  int dx = std::min(0, db.Right - (ShapeBounds.Right + shadowX));
  // The left edge has the last word: a legend too wide for the bounds starts at their left and
  // runs over on the right. In bounds of 0 to 400, a legend at 350 to 450 with a shadow of 2 moves
  // by -52. The top edge wins in the same way.
  dx = std::max(dx, db.Left - ShapeBounds.Left);
  int dy = std::min(0, db.Bottom - (ShapeBounds.Bottom + below));
  dy = std::max(dy, db.Top - ShapeBounds.Top);
  ShapeBounds.Left += dx;
  ShapeBounds.Right += dx;
  ShapeBounds.Top += dy;
  ShapeBounds.Bottom += dy;
  // A custom place is the user's: the next drawing starts from it again, unless
  // the legend was moved meanwhile.
  movedInside_ = {ShapeBounds.Left, ShapeBounds.Top, dx, dy};
}

void TCustomChartLegend::ReturnToCustomPlace() {
  const auto [left, top, dx, dy] = movedInside_;
  // The values were copied out above, so clearing the record now makes sure that one shift is
  // undone at most once.
  movedInside_ = {};
  if (!CustomPosition() || (dx == 0 && dy == 0)) return;
  // A corner other than the recorded one means that the legend was placed anew since then, and the
  // new place stands.
  if (ShapeBounds.Left != left || ShapeBounds.Top != top) return;
  ShapeBounds.Left -= dx;
  ShapeBounds.Right -= dx;
  ShapeBounds.Top -= dy;
  ShapeBounds.Bottom -= dy;
}

bool TCustomChartLegend::Ticked(PanelSeries* s) const {
  // Modes 1 and 2 store an exclusion, so the tick, which stands for taking part in the range, is
  // its opposite.
  switch (chart().LegendCheckMode) {
    case 1: return !s->ExcludeFromAutoX();
    case 2: return !s->ExcludeFromAutoY();
    default: return s->Active();
  }
}

// index is the item's position in the list and p its place in the drawing; the two run in opposite
// directions when the legend is inverted.
void TCustomChartLegend::DrawItem(int index, int p) {
  if (p >= itemCount_) return;
  TCustomChart& c = chart();
  QPainterCanvas& canvas = c.Canvas();
  const bool boxes = ShowsCheckBoxes();
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsClear);
  // The pen is handed over through the chart, where null stands for the default pen. It points
  // into symbol_ and is not a copy.
  c.LegendSymbolPen = symbol_->DefaultPen() ? nullptr : &symbol_->Pen();
  const bool vertical = IsVerticalLayout();
  const int row = vertical ? p : p / std::max(columns_, 1);
  int y = FirstItemTop() + row * itemHeight_ + vertSpacing_ / 2;
  // Places fill row by row: with 5 columns, p = 7 is row 1, column 2. The step per column must
  // match the one used for the width in PaintLegend.
  int shift = vertical ? 0 : (p % std::max(columns_, 1)) * (textWidth_ + symbolWidth_ + 6 + (boxes ? 15 : 0));
  const int start = itemX_ + shift;
  int xText = symbol_->Position() == spLeft ? start + symbolWidth_ + 10 : start + 6;
  int xColor = symbol_->Position() == spLeft ? start + 6 : start + textWidth_ + 6;
  if (c.OnGetLegendPos) c.OnGetLegendPos(c, index, xText, y, xColor);

  const bool values = resolved_ == lsValues;
  PanelSeries* series = values ? ValueSeries() : SeriesItem(index);
  auto* legendSeries = dynamic_cast<ChartLegendSeries*>(series);
  canvas.UseFont(Font());
  if (fontSeriesColor_ && series) {
    TColor color = series->SeriesColor();
    if (values && legendSeries)
      color = legendSeries->LegendItemColor(legendSeries->LegendToValueIndex(index));
    canvas.SetFont([&] {
      FontState fs = canvas.Font();
      fs.color = color;
      return fs;
    }());
  }
  canvas.SetBkMode(TRANSPARENT);
  const size_t slot = static_cast<size_t>(index - firstValue_);
  // The conditional makes a temporary string, which the reference keeps alive to the end of the
  // method. An index outside the measured range draws no text.
  const std::string& text = slot < texts_.size() ? texts_[slot] : std::string();
  const size_t sep = text.find(kLegendColumnSeparator);
  const std::string cols[2] = {text.substr(0, sep),
                               sep == std::string::npos ? std::string() : text.substr(sep + 1)};
  const TLegendTextStyle ts = textStyle_;
  const bool rightFirst = values && (ts == ltsLeftValue || ts == ltsLeftPercent || ts == ltsXValue ||
                                     ts == ltsValue || ts == ltsPercent || ts == ltsXAndValue ||
                                     ts == ltsXAndPercent);
  const bool rightSecond = values && (ts == ltsRightValue || ts == ltsRightPercent ||
                                      ts == ltsXAndValue || ts == ltsXAndPercent);
  TLegendItem item;
  int x = xText;
  const int ty = y + (boxes ? 1 : 0);
  for (int k = 0; k < 2; ++k) {
    const bool right = k == 0 ? rightFirst : rightSecond;
    const std::string& col = cols[k];
    // A column containing '<' is drawn as HTML even when the legend's text format is plain.
    const bool html = TextFormat() == ttfHtml || col.find('<') != std::string::npos;
    if (!col.empty()) {
      canvas.ChangeTextAlign((right ? TA_RIGHT : TA_LEFT) | TA_TOP);
      // Right-aligned text is anchored at the column's right edge, so that numbers of different
      // length line up.
      canvas.TextOutHtml(right ? x + colWidth_[k] : x, ty, col, html);
    }
    // The record keeps the first column only.
    if (k == 0) {
      item.text = col;
      item.xText = right ? x + colWidth_[0] : x;
      item.yText = ty;
      item.align = right ? taRightJustify : taLeftJustify;
    }
    x += colWidth_[k] + blankWidth_;
  }
  canvas.ChangeTextAlign(TA_LEFT | TA_TOP);

  const bool first = p == 0;
  const bool last = p == std::min(itemCount_, lastIndex_ - firstValue_ + 1) - 1;
  // With y = 100, items of 20 and no spacing, the symbol spans 102 to 118.
  TRect sr{xColor, y + 2, xColor + symbolWidth_, y + itemHeight_ + 1 - (vertSpacing_ + 3)};
  if (symbol_->Continuous()) {
    // Continuous symbols reach to the edges of their row so that neighbours touch; the outer ends
    // of the first and last keep their margin.
    if (!first) sr.Top = y;
    if (!last) sr.Bottom = y + itemHeight_;
  }
  item.symbolRect = sr;
  // Records follow the order of drawing, so in an inverted legend the first one belongs to the
  // last item.
  items_.push_back(item);

  if (!values && boxes && series) {
    const int bx = boxX_ + shift;
    const int by = y - 1 + (itemHeight_ - vertSpacing_ - 11) / 2;
    DrawCheckBoxGlyph(bx, by, canvas, Ticked(series), checkBoxesStyle_ == cbsCheck);
  }
  if (symbolWidth_ > 0) {
    const int valueIndex =
        values ? (legendSeries ? legendSeries->LegendToValueIndex(index) : index) : -1;
    if (values && !series) {
      canvas.SetBrushColor(clWhite);
      canvas.SetBrushStyle(bsSolid);
      if (c.LegendSymbolPen) canvas.UsePen(*c.LegendSymbolPen);
      canvas.DrawRect(sr);
    } else if (legendSeries) {
      legendSeries->DrawLegend(valueIndex, sr);
    } else if (series) {
      canvas.SetBrushStyle(bsSolid);
      canvas.SetBrushColor(series->SeriesColor());
      static const TChartPen kPlainPen;
      canvas.UsePen(c.LegendSymbolPen ? *c.LegendSymbolPen : kPlainPen);
      c.DrawLegendShapeRect(sr);
    }
    // Runs after the built-in symbol, so the handler can paint over it. A symbol of zero width
    // skips both.
    if (symbol_->OnDraw) symbol_->OnDraw(*symbol_, series, valueIndex, sr);
  }
  if (p >= 1 && dividingLines_.Visible()) {
    canvas.UsePen(dividingLines_);
    if (vertical)
      canvas.HorizLine(ShapeBounds.Left, ShapeBounds.Right, y - vertSpacing_ / 2);
    else
      canvas.VertLine(start + 2, ShapeBounds.Top, ShapeBounds.Bottom);
  }
}

int TCustomChartLegend::ItemAtPoint(int x, int y) {
  const int right = ShapeBounds.Right - HookedSize(0);
  if (x < ShapeBounds.Left || x > right || y < ShapeBounds.Top || y > ShapeBounds.Bottom) return -1;
  if (lastIndex_ < firstValue_ || rows_ <= 0) return -1;
  const int top = FirstItemTop();
  int row = -1;
  for (int r = 0; r < rows_; ++r) {
    const int y0 = top + r * itemHeight_ + 1;
    // Neighbouring rows share one pixel line, and the upper row gets it because the search stops
    // at the first match.
    if (y >= y0 && y <= y0 + itemHeight_) {
      row = r;
      break;
    }
  }
  if (row < 0) return -1;
  // Undoes the reversed drawing. In a vertical legend of 5 rows from item 20, row 1 becomes 3 and
  // gives item 23.
  if (inverted_) row = rows_ - row - 1;
  if (IsVerticalLayout()) return firstValue_ + row;
  if (columns_ <= 0) return -1;
  const int cw = (ShapeBounds.Right - ShapeBounds.Left) / columns_;
  for (int col = 0; col < columns_; ++col) {
    const int x0 = ShapeBounds.Left + col * cw + 1;
    if (x < x0 || x > x0 + cw) continue;
    const int item = inverted_ ? (row + 1) * columns_ - col - 1 : row * columns_ + col;
    // The last row of a grid may have empty cells: with 12 items in 5 columns, row 2, column 3
    // would be item 13, so the answer is -1.
    if (item >= itemCount_) return -1;
    return firstValue_ + item;
  }
  return -1;
}

bool TCustomChartLegend::ClickCheckBox(int item) {
  if (!ShowsCheckBoxes() || item < 0) return false;
  TCustomChart& c = chart();
  auto linked = [](PanelSeries* s) -> PanelSeries* {
    auto* l = dynamic_cast<ChartLegendSeries*>(s);
    return l ? l->LegendLinkedSeries() : nullptr;
  };
  if (checkBoxesStyle_ == cbsRadio) {
    const int count = c.SeriesLegendCount(false);
    for (int n = 0; n < count; ++n) {
      PanelSeries* s = c.SeriesLegend(n, false);
      // A radio click sets states and does not toggle them, so clicking the chosen series again
      // leaves it on. A linked series follows its partner.
      s->SetActive(n == item);
      if (PanelSeries* l = linked(s)) l->SetActive(n == item);
    }
    return true;
  }
  PanelSeries* s = c.SeriesLegend(item, false);
  if (!s) return false;
  auto* ls = dynamic_cast<ChartLegendSeries*>(s);
  switch (c.LegendCheckMode) {
    case 1:
      // The setter belongs to the legend interface, so a series without it keeps its state, though
      // the click still counts as handled.
      if (ls) ls->SetExcludeFromAutoX(!s->ExcludeFromAutoX());
      RepaintParent();
      break;
    case 2:
      if (ls) ls->SetExcludeFromAutoY(!s->ExcludeFromAutoY());
      RepaintParent();
      break;
    default:
      s->SetActive(!s->Active());
      // The linked series takes over the new state instead of being toggled itself, so the two
      // agree even if they differed before.
      if (PanelSeries* l = linked(s)) l->SetActive(s->Active());
      if (c.OnLegendCheckBoxClick) c.OnLegendCheckBoxClick(*this);
      break;
  }
  return true;
}

// Copies settings only. The chart, the Series choice, SpaceHook and the results of the last layout
// remain this legend's own.
void TCustomChartLegend::Assign(const TCustomChartLegend& other) {
  alignment_ = other.alignment_;
  checkBoxes_ = other.checkBoxes_;
  checkBoxesStyle_ = other.checkBoxesStyle_;
  currentPage_ = other.currentPage_;
  dividingLines_.Assign(other.dividingLines_);
  firstValue_ = other.firstValue_;
  fontSeriesColor_ = other.fontSeriesColor_;
  horizMargin_ = other.horizMargin_;
  inverted_ = other.inverted_;
  leftPercent_ = other.leftPercent_;
  legendStyle_ = other.legendStyle_;
  maxNumRows_ = other.maxNumRows_;
  positionUnits_ = other.positionUnits_;
  resizeChart_ = other.resizeChart_;
  symbol_->Assign(*other.symbol_);
  textStyle_ = other.textStyle_;
  title_->Assign(*other.title_);
  topPos_ = other.topPos_;
  topPercent_ = other.topPercent_;
  vertMargin_ = other.vertMargin_;
  vertSpacing_ = other.vertSpacing_;
  TVuzCustomShapePosition::Assign(other);
}

}  // namespace tarv::chart

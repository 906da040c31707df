/*
 * Hands out numbered image slots from lists of one image size each, and keeps those lists in a
 * cache. GetList finds or makes the list, and an add method fills a slot and answers its number.
 * Giving back goes ReleaseIndex, ReturnList, FreeIfEmpty, in that order, since a list goes only
 * without used slots and the cache only without lists.
 */
#include "widgets/glyph_list.h"

#include <algorithm>

#include "widgets/component_graphics.h"
#include "widgets/toolkit_errors.h"

namespace tarv {

int TabcGlyphList::AllocateIndex() {
  // With slots 0 and 2 of three used, this gives 1; with all three used, a blank is appended as
  // slot 3 and used_ grows to 4 entries.
  int slot = 0;
  while (slot < Count() && Used(slot)) ++slot;
  if (slot >= Count()) slot = AppendBlank();
  if (static_cast<int>(used_.size()) <= slot) used_.resize(static_cast<std::size_t>(slot) + 1, false);
  used_[static_cast<std::size_t>(slot)] = true;
  return slot;
}

bool TabcGlyphList::Used(int slot) const {
  return slot >= 0 && slot < static_cast<int>(used_.size()) && used_[static_cast<std::size_t>(slot)];
}

template <typename Fill>
int TabcGlyphList::AddToFreeSlot(Fill fill) {
  const int slot = AllocateIndex();
  try {
    fill(slot);
  } catch (...) {
    // A failed image leaves no slot marked used that no button holds.
    used_[static_cast<std::size_t>(slot)] = false;
    throw;
  }
  // Counted only after the fill has succeeded, so the failure path has just the mark to undo.
  ++used_count_;
  return slot;
}

int TabcGlyphList::AddImage(const QImage& image, const QImage& mask) {
  return AddToFreeSlot([&](int slot) { Replace(slot, image, mask); });
}

int TabcGlyphList::AddMaskedImage(const QImage& image, TColor transparent, const QPalette& palette) {
  return AddToFreeSlot([&](int slot) { ReplaceMasked(slot, image, transparent, palette); });
}

void TabcGlyphList::CheckImage(const QImage& image) const {
  if (image.isNull() || image.width() < Width() || image.height() < Height()) {
    throw EInvalidOperation("Invalid image size");
  }
}

void TabcGlyphList::ReplaceMasked(int slot, const QImage& image, TColor transparent, const QPalette& palette) {
  CheckImage(image);
  if (transparent == clDefault) {  // the whole image's bottom-left pixel
    // Read before cropping: a 20 by 18 image in a 16 by 16 list gives pixel (0, 17), which the
    // crop drops.
    const QRgb c = image.pixel(0, image.height() - 1);
    transparent = RGBColor(qRed(c), qGreen(c), qBlue(c));
  }
  QImage pixels = image.copy(0, 0, Width(), Height()).convertToFormat(QImage::Format_RGB32);
  const TRect r{0, 0, Width(), Height()};
  // The mask is made from the source colours, before DrawMasked gets the pixels.
  const QImage mask = CreateColorMaskExact(pixels, r, {transparent}, Width(), Height(), palette);
  DrawMasked(mask, pixels, r, clBlack, Width(), Height(), palette);
  Replace(slot, pixels, mask);
}

void TabcGlyphList::ReleaseIndex(int slot) {
  if (!Used(slot)) return;
  --used_count_;
  used_[static_cast<std::size_t>(slot)] = false;
}

TabcGlyphList* TabcGlyphCache::GetList(int width, int height) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
    if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
  }
  // The list lives on the heap, so its pointer stays good when lists_ grows, until ReturnList
  // erases it.
  lists_.push_back(NewList(width, height));
  return lists_.back().get();
}

void TabcGlyphCache::ReturnList(TabcGlyphList* list) {
  if (!list || list->UsedCount() != 0) return;
  auto it = std::find_if(lists_.begin(), lists_.end(), [list](const auto& l) { return l.get() == list; });
  if (it != lists_.end()) lists_.erase(it);
}

std::unique_ptr<TabcGlyphList> TabcGlyphCache::NewList(int width, int height) {
  return std::make_unique<TabcGlyphList>(width, height);
}

TabcGlyphCache& TGlyphCacheHolder::Acquire() {
  if (!cache_) cache_ = factory_ ? factory_() : std::make_unique<TabcGlyphCache>();
  return *cache_;
}

void TGlyphCacheHolder::FreeIfEmpty() {
  if (cache_ && cache_->Empty()) cache_.reset();
}

TGlyphCacheHolder& ToolbarGlyphCache() {
  static TGlyphCacheHolder holder;
  return holder;
}

}  // namespace tarv

#pragma once
// Shared lists of button state images: one list per image size, whose slots are
// handed out and given back by the buttons, so a tool bar of equal buttons costs two
// lists (normal images and the one pixel larger disabled images).
#include <functional>
#include <memory>
#include <vector>

#include "widgets/image_list.h"

namespace tarv {

class TabcGlyphList : public TImageList {
  Q_OBJECT

 public:
  TabcGlyphList(int width, int height) : TImageList(width, height) {}

  // The lowest free slot, or a new one at the end; marked used.
  int AllocateIndex();
  // A used slot holding the image with an explicit mask (white = transparent).
  int AddImage(const QImage& image, const QImage& mask);
  // A used slot holding the image, transparent where it has colour `transparent`
  // (clDefault: its bottom-left pixel).
  int AddMaskedImage(const QImage& image, TColor transparent, const QPalette& palette);
  // Throws EInvalidOperation "Invalid image size" for an image narrower or lower
  // than the list's images.
  void ReplaceMasked(int slot, const QImage& image, TColor transparent, const QPalette& palette);
  // The slot becomes free; its image stays for the next user.
  void ReleaseIndex(int slot);

  int UsedCount() const { return used_count_; }
  bool Used(int slot) const;

 private:
  void CheckImage(const QImage& image) const;
  template <typename Fill>
  int AddToFreeSlot(Fill fill);

  std::vector<bool> used_;
  int used_count_ = 0;
};

// The lists of one kind of button, one per image size.
class TabcGlyphCache {
 public:
  virtual ~TabcGlyphCache() = default;

  // The list of that image size, searched from the last; made when missing.
  TabcGlyphList* GetList(int width, int height);
  // Freed when it holds no used slot.
  void ReturnList(TabcGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  const std::vector<std::unique_ptr<TabcGlyphList>>& Lists() const { return lists_; }

 protected:
  virtual std::unique_ptr<TabcGlyphList> NewList(int width, int height);

 private:
  std::vector<std::unique_ptr<TabcGlyphList>> lists_;
};

// A process-wide cache made by the first glyph object that needs it and freed when
// a glyph object goes and the cache holds no list.
class TGlyphCacheHolder {
 public:
  using Factory = std::function<std::unique_ptr<TabcGlyphCache>()>;
  explicit TGlyphCacheHolder(Factory factory = nullptr) : factory_(std::move(factory)) {}

  TabcGlyphCache& Acquire();
  void FreeIfEmpty();
  TabcGlyphCache* Cache() const { return cache_.get(); }

 private:
  Factory factory_;
  std::unique_ptr<TabcGlyphCache> cache_;
};

// The cache of the tool-bar buttons.
TGlyphCacheHolder& ToolbarGlyphCache();

}  // namespace tarv

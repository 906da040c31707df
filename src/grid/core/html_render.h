#pragma once
// The grid's mini-HTML renderer: one routine lays a marked-up text out line by line,
// measures it, draws it and answers which anchor or form control lies under a point.
// It keeps no state between calls; fonts, drawing and pictures come through the
// interfaces below, so the layout runs without a window (tests record the calls).
//
//   DrawHtmlCellText
//     PrepareHtmlText (entities, "<#", line ends)
//     per line: LayoutHtmlLine measuring -> drawing rectangle -> LayoutHtmlLine drawing
//       runs (THtmlMeasurer, THtmlCanvas::DrawTextRun), tags, bullets, controls, images
//       (THtmlImageList, THtmlPictureCacheBase, THtmlPictureContainerBase)
#include <string>
#include <string_view>

#include "grid/core/draw_types.h"
#include "grid/core/grid_types.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace tarv::grid {

// Sizes of visible text (prefix characters already resolved) in a font; the height
// is the line spacing, external leading included.
class THtmlMeasurer {
 public:
  virtual ~THtmlMeasurer() = default;
  virtual TGridSize TextExtent(const TFont& font, std::string_view text) = 0;
};

// One text run to draw: Text is what shows; the character at byte UnderlineAt (-1:
// none) is underlined (the "&x" prefix). The text sits on Rect's bottom; with
// Ellipsis it is cut with "..." where it passes Rect's right. Orientation is in
// tenths of a degree about the run's origin. Background clNone: transparent.
struct THtmlTextRun {
  std::string Text;
  int UnderlineAt = -1;
  TFont Font;
  int Orientation = 0;
  TColor Background = clNone;
  TRect Rect;
  bool Ellipsis = false;
  bool Center = false;  // centred in Rect both ways (button captions)
};

class THtmlPictureBase;
class THtmlImageList;

// What the renderer draws on. Font and BrushColor are the canvas state the renderer
// starts from and restores; PixelsPerInch scales image sizes (96 is 1:1).
class THtmlCanvas {
 public:
  explicit THtmlCanvas(THtmlMeasurer& measurer) : measurer_(measurer) {}
  virtual ~THtmlCanvas() = default;

  THtmlMeasurer& Measurer() const { return measurer_; }

  TFont Font;
  TColor BrushColor = clNone;
  int PixelsPerInch = 96;

  virtual void DrawTextRun(const THtmlTextRun& run) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, TColor color) = 0;
  virtual void FrameRect(const TRect& r, TColor color) = 0;
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // Themed parts by the platform's theme classes: "button" (1 push button, 2 radio,
  // 3 check box) and "combobox" (1 drop-down button), with the theme states.
  virtual void DrawThemedPart(const char* themeClass, int part, int state, const TRect& r) = 0;
  virtual void DrawListImage(const THtmlImageList& images, int index, int x, int y) = 0;
  // System file icons ("SSYS:"/"LSYS:"): false when the path has none.
  virtual bool SystemIconSize(std::string_view path, bool large, TGridSize& size) = 0;
  virtual void DrawSystemIcon(std::string_view path, bool large, int x, int y) = 0;
  // Stretched into r, or at natural size from r's top-left.
  virtual void DrawPicture(THtmlPictureBase& picture, const TRect& r, bool stretch) = 0;
  // The picture repeated from clip's top-left over clip and clipped to it.
  virtual void TilePicture(THtmlPictureBase& picture, const TRect& clip) = 0;

 private:
  THtmlMeasurer& measurer_;
};

// The grid's image list, for "IDX:" images.
class THtmlImageList {
 public:
  virtual ~THtmlImageList() = default;
  virtual int Count() const = 0;
  virtual TGridSize ImageSize() const = 0;
};

// A picture of the container or the cache, as far as the renderer uses it.
class THtmlPictureBase {
 public:
  virtual ~THtmlPictureBase() = default;
  virtual bool Empty() const = 0;
  virtual int FrameCount() = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual int FrameLeft() const = 0;
  virtual int FrameTop() const = 0;
  virtual void SetAsynchronous(bool value) = 0;
  virtual void LoadFromSource(std::string_view source) = 0;
};

class THtmlPictureCacheBase {
 public:
  virtual ~THtmlPictureCacheBase() = default;
  virtual THtmlPictureBase* FindPicture(std::string_view id) = 0;
  virtual THtmlPictureBase* AddPicture() = 0;
};

class THtmlPictureContainerBase {
 public:
  virtual ~THtmlPictureContainerBase() = default;
  virtual THtmlPictureBase* FindPicture(std::string_view name) = 0;
};

// Lays out, draws and hit-tests Text in Rect (see the header comment). Answers true
// when (HitX, HitY) lies on an anchor or a form control; HitAnchor is then the
// anchor's href or "ctrl". XSize and YSize are the size the text takes. Never throws:
// a part that cannot be laid out is left out. Themed controls are drawn by the
// canvas, which knows its window: WindowHandle is kept for the callers' sake.
bool DrawHtmlCellText(THtmlCanvas& Canvas, std::string_view Text,
                      TRect Rect, const THtmlImageList* Images, int HitX, int HitY,
                      int ShadowDistance, bool HitTestOnly, bool MeasureOnly, bool BlinkVisible,
                      bool WrapWords, bool ControlPressed, TColor AnchorColor, TColor ShadowColor,
                      std::string& HitAnchor, int& XSize, int& YSize, TRect& ControlRect,
                      std::string& ControlID, std::string& ControlValue, std::string& ControlType,
                      THtmlPictureCacheBase* PictureCache,
                      THtmlPictureContainerBase* PictureContainer,
                      const void* WindowHandle = nullptr);

// The visible text of a run and the byte of its underlined character: "&x" shows x
// underlined, "&&" shows "&", a final lone "&" shows nothing.
struct THtmlPrefixText {
  std::string Text;
  int UnderlineAt = -1;
};
THtmlPrefixText ResolveHtmlPrefix(std::string_view run);

// Point sizes of the FONT tag's SIZE: 1..5 are 8, 10, 12, 14, 16 points, any other
// number that many points; clamped to 1..200.
int HtmlFontSizePoints(int size);

}  // namespace tarv::grid

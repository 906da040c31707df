/*
 * Turns what the renderer draws into plain vectors and counters, so that a test can compare exact
 * pixels without a device. HtmlCall holds the arguments and the results of one DrawHtmlCellText
 * call, and its Run passes a RecordingCanvas whose overrides note what the renderer asks for.
 * Nothing here clears the vectors, so a canvas used for two runs holds the output of both.
 */
#pragma once
// A fixed-width measurer and a canvas that records what the mini-HTML renderer draws.
#include <string>
#include <vector>

#include "grid/core/html_render.h"

namespace tarv::grid::fixtures {

// 7 pixels a character (UTF-8 code points), every line 13 high.
class FixedMeasurer : public THtmlMeasurer {
 public:
  TGridSize TextExtent(const TFont&, std::string_view text) override {
    // Counts the bytes that do not have the form 10xxxxxx, which are the first bytes of UTF-8
    // characters. The bullet U+2022 takes three bytes but measures 7 wide. The font is ignored, so
    // bold or larger text has the same extent.
    int n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {7 * n, 13};
  }
};

struct DrawnPart {
  std::string Class;
  int Part = 0;
  int State = 0;
  TRect Rect;
};

class RecordingCanvas : public THtmlCanvas {
 public:
  // The base class is constructed before the measurer member, so its constructor can bind the
  // object but must not measure with it.
  RecordingCanvas() : THtmlCanvas(measurer) {}

  FixedMeasurer measurer;
  std::vector<THtmlTextRun> runs;
  std::vector<TRect> lines;  // (x1, y1, x2, y2)
  std::vector<TRect> frames;
  std::vector<std::pair<TRect, TColor>> fills;
  std::vector<DrawnPart> parts;
  std::vector<std::pair<TRect, bool>> pictures;
  int listImages = 0;

  void DrawTextRun(const THtmlTextRun& run) override { runs.push_back(run); }
  void DrawLine(int x1, int y1, int x2, int y2, TColor) override { lines.push_back({x1, y1, x2, y2}); }
  void FrameRect(const TRect& r, TColor) override { frames.push_back(r); }
  void FillRect(const TRect& r, TColor c) override { fills.emplace_back(r, c); }
  void DrawThemedPart(const char* cls, int part, int state, const TRect& r) override {
    parts.push_back({cls, part, state, r});
  }
  void DrawListImage(const THtmlImageList&, int, int, int) override { ++listImages; }
  bool SystemIconSize(std::string_view, bool large, TGridSize& size) override {
    size = large ? TGridSize{32, 32} : TGridSize{16, 16};
    return true;
  }
  void DrawSystemIcon(std::string_view, bool, int, int) override {}
  void DrawPicture(THtmlPictureBase&, const TRect& r, bool stretch) override { pictures.emplace_back(r, stretch); }
  void TilePicture(THtmlPictureBase&, const TRect&) override {}

  // The shown text of all runs, in drawing order.
  std::string Shown() const {
    std::string s;
    for (const THtmlTextRun& r : runs) s += r.Text;
    return s;
  }
};

// One call with the grid's usual arguments.
struct HtmlCall {
  std::string text;
  TRect rect{0, 0, 100, 100};
  int hitX = 0;
  int hitY = 0;
  bool hitTestOnly = false;
  bool measureOnly = false;
  bool blinkVisible = true;
  bool wrapWords = true;
  const THtmlImageList* images = nullptr;
  THtmlPictureCacheBase* cache = nullptr;
  THtmlPictureContainerBase* container = nullptr;

  // The results start with values that a test can tell from cleared ones. After a missed hit test
  // hitAnchor still reads "untouched", while controlID has gone from "x" to an empty string.
  std::string hitAnchor = "untouched";
  int xSize = -1;
  int ySize = -1;
  TRect controlRect{9, 9, 9, 9};
  std::string controlID = "x", controlValue = "x", controlType = "x";
  bool result = false;

  HtmlCall& Run(THtmlCanvas& canvas) {
    // The results are passed as this object's own members, so a second Run on the same object
    // starts from what the first one left there.
    result = DrawHtmlCellText(canvas, text, rect, images, hitX, hitY, 1, hitTestOnly, measureOnly,
                              blinkVisible, wrapWords, false, clBlue, clGray, hitAnchor, xSize, ySize,
                              controlRect, controlID, controlValue, controlType, cache, container, nullptr);
    return *this;
  }
};

}  // namespace tarv::grid::fixtures

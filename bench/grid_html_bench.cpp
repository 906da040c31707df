// The grid's mini-HTML renderer with the real font measurer: laying out and
// hit-testing 10,000 different texts; laying out a 40 x 14 viewport of HTML cells
// (goal: well under 16 ms) and drawing it into an image (most of that time is Qt's
// glyph rasterising); counting and slicing the frames of a 10 MB animated GIF (goal:
// well under 50 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include "grid/core/gif_frames.h"
#include "grid/core/html_render.h"
#include "grid/html_canvas.h"
#include "grid/theme_style.h"

namespace {

using namespace tarv;
using namespace tarv::grid;

// About 200 characters of mixed markup, different for every n.
std::string HtmlText(int n) {
  std::string s = "<B>" + std::to_string(n) + "</B> row <I>value</I> <FONT COLOR=\"clred\" SIZE=\"" +
                  std::to_string(1 + n % 5) + "\">" + std::to_string(n * 7) + "</FONT> ";
  s += "<A href=\"http://host/" + std::to_string(n) + "\">link</A> &amp; <U>under</U> <SUB>2</SUB>";
  s += "<CONTROL TYPE=\"CHECK\" ID=\"c" + std::to_string(n) + "\" VALUE=\"" + (n % 2 ? "true" : "false") + "\">";
  s += "<BR><P ALIGN=\"right\">text &lt;" + std::to_string(n % 97) + "&gt; more words here</P>";
  return s;
}

struct Call {
  std::string anchor;
  int xSize = 0;
  int ySize = 0;
  TRect controlRect;
  std::string id, value, type;
  bool Run(THtmlCanvas& canvas, const std::string& text, TRect r, int hitX, int hitY, bool hitTestOnly,
           bool measureOnly) {
    return DrawHtmlCellText(canvas, text, r, nullptr, hitX, hitY, 1, hitTestOnly, measureOnly, true, true, false,
                            clBlue, clGray, anchor, xSize, ySize, controlRect, id, value, type, nullptr, nullptr,
                            nullptr);
  }
};

// Texts, a measuring device, a themed host widget and the real measurer.
struct Setup {
  explicit Setup(int count, int width = 10, int height = 10) : device(width, height, QImage::Format_RGB32) {
    for (int n = 0; n < count; ++n) texts.push_back(HtmlText(n));
  }
  std::vector<std::string> texts;
  QImage device;
  QWidget host;
  ThemeStyle theme{host};
  QtHtmlMeasurer measurer{host.font(), &device};
  Call call;
};

// The cells of the viewport, row by row.
template <typename F>
void ForEachCell(F&& f) {
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 14; ++c) f(r * 14 + c, TRect{c * 120, r * 40, c * 120 + 118, r * 40 + 38});
  }
}

void BM_HtmlLayoutAndHitTest(benchmark::State& state) {
  Setup s(10000);
  QPainter painter(&s.device);
  QtHtmlCanvas canvas(painter, s.measurer, &s.theme, s.host.palette());
  int hits = 0;
  for (auto _ : state) {
    for (const std::string& t : s.texts) {
      s.call.Run(canvas, t, {0, 0, 300, 65535}, 0, 0, false, true);
      hits += s.call.Run(canvas, t, {0, 0, 300, 60}, 150, 8, true, false);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(s.texts.size()));
}
BENCHMARK(BM_HtmlLayoutAndHitTest)->Unit(benchmark::kMillisecond);

// What a paint of the viewport lays out: each cell measured and hit-tested.
void BM_HtmlViewportLayout40x14(benchmark::State& state) {
  Setup s(40 * 14);
  QPainter painter(&s.device);
  QtHtmlCanvas canvas(painter, s.measurer, &s.theme, s.host.palette());
  for (auto _ : state) {
    ForEachCell([&](int i, const TRect& cell) {
      const std::string& t = s.texts[static_cast<std::size_t>(i)];
      s.call.Run(canvas, t, {0, 0, 114, 65535}, 0, 0, false, true);
      s.call.Run(canvas, t, cell, cell.Left + 60, cell.Top + 8, true, false);
    });
  }
}
BENCHMARK(BM_HtmlViewportLayout40x14)->Unit(benchmark::kMillisecond);

void BM_HtmlViewportDraw40x14(benchmark::State& state) {
  Setup s(40 * 14, 14 * 120, 40 * 40);
  for (auto _ : state) {
    QPainter painter(&s.device);
    QtHtmlCanvas canvas(painter, s.measurer, &s.theme, s.host.palette());
    ForEachCell([&](int i, const TRect& cell) {
      s.call.Run(canvas, s.texts[static_cast<std::size_t>(i)], cell, cell.Left, cell.Top, false, false);
    });
  }
}
BENCHMARK(BM_HtmlViewportDraw40x14)->Unit(benchmark::kMillisecond);

std::string LargeGif() {
  std::string g = "GIF89a";
  g += std::string("\x40\x00\x40\x00\x00\x00\x00", 7);
  std::string block(255, '\0');
  for (int i = 0; i < 255; ++i) block[static_cast<std::size_t>(i)] = static_cast<char>(i);  // 0x21 bytes inside data too
  while (g.size() < 10'000'000) {
    g += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
    g += std::string("\x2C\x00\x00\x00\x00\x40\x00\x40\x00\x00", 10);
    g += '\x08';
    for (int k = 0; k < 16; ++k) {
      g += '\xFF';
      g += block;
    }
    g += '\0';
  }
  g += '\x3B';
  return g;
}

void BM_GifCountAndSlice10MB(benchmark::State& state) {
  const std::string gif = LargeGif();
  for (auto _ : state) {
    const int frames = GifFrameCount(gif);
    TGifFrameInfo info;
    const std::string sliced = SliceGifFrame(gif, frames / 2, info);
    benchmark::DoNotOptimize(sliced.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(gif.size()));
}
BENCHMARK(BM_GifCountAndSlice10MB)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"

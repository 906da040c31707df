/*
 * Finds the frames of a GIF by searching the bytes for the fixed pattern that starts one, without
 * walking the blocks between. Counting and slicing use the same list of start offsets, so a frame
 * number means the same to both. Slicing joins the bytes before the first frame to those from the
 * chosen frame on.
 */
#include "grid/core/gif_frames.h"

#include <vector>

namespace tarv::grid {
namespace {

int GifByte(std::string_view data, std::size_t i) {
  return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
}

// Low byte first, as GIF stores it: the bytes 2C 01 give 44 + 256 = 300.
int GifWord(std::string_view data, std::size_t i) { return GifByte(data, i) | GifByte(data, i + 1) << 8; }

// A graphic control extension (8 bytes) and a whole image descriptor (10 bytes).
bool IsGifFrameStart(std::string_view data, std::size_t i) {
  return i + 17 < data.size() && GifByte(data, i) == 0x21 && GifByte(data, i + 1) == 0xF9 &&
         GifByte(data, i + 2) == 4 && GifByte(data, i + 8) == 0x2C;
}

std::vector<std::size_t> GifFrameStarts(std::string_view data) {
  std::vector<std::size_t> starts;
  for (std::size_t i = data.find('\x21'); i != std::string_view::npos; i = data.find('\x21', i + 1)) {
    if (IsGifFrameStart(data, i)) starts.push_back(i);
  }
  return starts;
}

}  // namespace

bool IsGifData(std::string_view data) { return data.size() >= 5 && data.substr(0, 4) == "GIF8"; }

int GifFrameCount(std::string_view data) {
  if (!IsGifData(data)) return -1;
  return static_cast<int>(GifFrameStarts(data).size());
}

std::string SliceGifFrame(std::string_view data, int frame, TGifFrameInfo& info) {
  info = {};
  if (!IsGifData(data)) return std::string(data);
  const std::vector<std::size_t> starts = GifFrameStarts(data);
  info.ScreenWidth = GifWord(data, 6);
  info.ScreenHeight = GifWord(data, 8);
  if (starts.empty()) return std::string(data);
  std::string out;
  out.reserve(data.size());
  out.append(data.substr(0, starts[0]));
  // Frame 2 is starts[1], and numbers below 1 mean the first frame. Past the last frame only the
  // leading bytes come back and the frame's own fields stay 0.
  const std::size_t shown = frame < 1 ? 0 : static_cast<std::size_t>(frame - 1);
  if (shown < starts.size()) {
    const std::size_t d = starts[shown] + 8;
    info.Left = GifWord(data, d + 1);
    info.Top = GifWord(data, d + 3);
    info.Width = GifWord(data, d + 5);
    info.Height = GifWord(data, d + 7);
    out.append(data.substr(starts[shown]));
  }
  return out;
}

}  // namespace tarv::grid

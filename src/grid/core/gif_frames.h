#pragma once
// Frames of an animated GIF as bytes: counting them, and cutting the data so that a
// picture decoder shows a chosen frame first. Every read is bounds-checked: a byte
// past the end counts as 0 and a frame whose image descriptor is cut off is no frame.
#include <string>
#include <string_view>

namespace tarv::grid {

// "GIF8" and at least 5 bytes.
bool IsGifData(std::string_view data);

// Frames of a GIF (graphic control extension 21 F9 04 followed by an image
// descriptor 2C); -1 for other data.
int GifFrameCount(std::string_view data);

// The logical screen size and the descriptor of the frame shown.
struct TGifFrameInfo {
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// The data without the frames before `frame` (counted from 1): the header, frame
// `frame` and all after it. Data that are not a GIF with frames come back whole.
std::string SliceGifFrame(std::string_view data, int frame, TGifFrameInfo& info);

}  // namespace tarv::grid

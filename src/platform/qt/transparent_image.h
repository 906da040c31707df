#pragma once
// Bitmaps drawn "transparently" in the Windows manner: the colour of the
// bottom-left pixel is the background and lets what is below show through.
#include <QImage>

namespace tarv {

// The image as ARGB32 with every pixel of its bottom-left pixel's colour fully
// transparent; a null image stays null.
QImage BottomLeftTransparent(QImage image);

}  // namespace tarv

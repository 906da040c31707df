#pragma once
// The subset of RTF that rich-text cells hold: styled runs of text. Qt reads no RTF,
// so the cell's bytes go through this codec on their way to and from a text document.
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace tarv::grid {

struct TRichRun {
  std::string Text;  // UTF-8; paragraph and line breaks as CR LF, tabs as TAB
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::string FontName;  // empty: the default font
  int FontHalfPoints = 0;  // \fs; 0: the default size
  TColor Color = clNone;   // clNone: the automatic colour

  bool SameStyle(const TRichRun& o) const {
    return Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut &&
           FontName == o.FontName && FontHalfPoints == o.FontHalfPoints && Color == o.Color;
  }
  bool operator==(const TRichRun&) const = default;
};

struct TRichText {
  std::vector<TRichRun> Runs;  // neighbours of the same style merged, none empty
  std::string PlainText;       // the runs' texts joined
};

// True when the bytes are RTF (start with "{\rtf").
bool IsRtfText(std::string_view text);

// Groups, \fonttbl, \colortbl, \par, \line, \tab, \b \i \ul \strike (and their 0
// forms, \ulnone, \plain), \f, \fs, \cf, \'hh (Windows-1251), \uN with \ucN; unknown
// words and \* groups are skipped. The document's last paragraph mark ends the text
// and adds no line break. Malformed input reads as far as it goes, never throws.
TRichText ReadRtf(std::string_view rtf);

// RTF that ReadRtf reads back into the same runs.
std::string WriteRtf(const std::vector<TRichRun>& runs);

}  // namespace tarv::grid

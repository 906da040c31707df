#pragma once
// The text side of the grid's mini-HTML: plain text of a marked-up cell, the form
// control tags, colour names, and the preparation a text gets before layout.
#include <string>
#include <string_view>

#include "platform/color.h"

namespace tarv::grid {

// "<BR>" and "<HR>" (any case) become CR LF, then every tag from its "<" to the
// next ">" is dropped; a "<" with no ">" after it stays with the rest of the text.
std::string HtmlToPlainText(std::string_view text);

// Attributes of a "<CONTROL ...>" tag: each the first double-quoted value after
// "TYPE=", "ID=", "WIDTH=" and "VALUE=" (any case); TYPE upper-cased; "&lt;" and
// "&gt;" in VALUE decoded; a missing attribute is empty.
struct THtmlControlTag {
  std::string Type;
  std::string ID;
  std::string Width;
  std::string Value;
};
THtmlControlTag ParseHtmlControlTag(std::string_view tag);

// The first double-quoted value after `name` (first occurrence, any case) in a tag;
// empty when the name or the quotes are missing.
std::string HtmlAttributeValue(std::string_view tag, std::string_view name);

// Rewrites the form control whose ID is `id` (exact case) as
// CONTROL ID="id" VALUE="value" WIDTH="w" TYPE="T" with "<" and ">" of the value
// written as "&lt;" and "&gt;". False, text unchanged, when there is no such control.
bool SetHtmlControlValue(std::string& text, std::string_view id, std::string_view newValue);

// The 40 colour names ("clred", "clbtnface", ...; the name is lower-cased first);
// any other name is black.
TColor HtmlColorFromName(std::string_view name);
// "#RRGGBB"; black when the text is not of that form.
TColor HtmlColorFromHex(std::string_view text);

// The text before layout: the character entities decoded (repeated until none is
// left; "&amp;" becomes "&&", the escape of a shown ampersand), the "<" of the first
// "<#" and the next ">" dropped, every CR made "<BR>" and every LF dropped.
std::string PrepareHtmlText(std::string_view text);

// The entities of one text run: "&nbsp;", then "&lt;", then "&gt;"; each is decoded
// (its first occurrence, any case) for as long as it occurs in lower case.
std::string DecodeHtmlRunEntities(std::string_view run);

}  // namespace tarv::grid

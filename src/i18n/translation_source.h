#pragma once
// A window's translation source: its texts as one exchange file "<Class>.ini" in
// UTF-8 (keys "<Class>.<key>", the Russian text, then the English one, each ended
// by "~!@#"; languages "Language N1" and "Language N2"), compiled by the build into
// the resource the window's translator reads.
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarv {

// The resource (the envelope and the payload) of the window class `className` from
// the source text. Fails, naming `fileName` and the line, on a character that
// Windows-1251 cannot hold, an unknown section, a key outside a section, a key of
// another window or a key given twice (the translator would skip or lose it), and
// on language names other than the two.
Status CompileTranslationSource(std::string_view className, std::string_view source, std::string_view fileName,
                                std::string& resource);

}  // namespace tarv

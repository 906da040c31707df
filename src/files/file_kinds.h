#pragma once
// What an existing file holds, told from its first bytes by the readers' own looks
// (the project's head, the instruments' and switches' headers, a Res2dInv header,
// a picture's signature...): the save rule says it before a file is replaced, and
// the file dialogs' listing names a text of a shared extension by it, not by the
// filter it is listed under.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_chooser.h"

namespace tarv {

// The bytes of a file's start a look takes: room for a project's window line,
// header and first electrode, and for an instrument's header.
inline constexpr std::size_t kKindHeadBytes = 64 * 1024;

struct FileContent {
  FileKind kind = FileKind::Unknown;
  std::string_view format;  // a picture's format ("PNG", "SVG"...), else empty
};

// What the first bytes `head` of a file hold; `whole` when they are all of it (else
// a last line cut short is not looked at).
FileContent TellFileHead(std::string_view head, bool whole);
// The same for a file on disk (its first kKindHeadBytes); Unknown when it cannot be
// read.
FileContent TellFileContent(const std::filesystem::path& file);

// The kind's name in a message language (0 Russian, 1 English), as a sentence names
// it ("проект TarvProtocol", "a TarvProtocol project"), or as a listing's type
// column does ("Проект TarvProtocol", "TarvProtocol project"); empty for Unknown.
std::string FileContentName(const FileContent& content, int language, bool listed = false);

// TellFileContent with its name in `language`: the save rule's teller.
ToldFileKind TellFileKindIn(const std::filesystem::path& file, int language);

}  // namespace tarv

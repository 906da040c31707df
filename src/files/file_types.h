#pragma once
// The program's own file types, named by the program in Russian and English (0 and
// 1, as MessageLanguage): the names its file dialogs show for them, both in the
// filters of one type and in the listing's type column, where the system would
// guess from the contents ("plain text document" for a project). Text formats the
// program shares with others (.txt, .csv, .dat) are named by what the file holds.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tarv {

struct ProgramFileType {
  std::string_view extension;  // lower case, with its dot
  std::string_view name[2];    // Russian, English
};

std::span<const ProgramFileType> ProgramFileTypes();

// The name of the program's file type of `extension` (with its dot, any letter
// case) in a message language; empty for an extension of none of its types or a
// language outside 0..1.
std::string_view ProgramFileTypeName(std::string_view extension, int language);

// The name a file dialog's listing gives the type of `file` in a message language:
// the program's own type's name by its extension; for any other extension, what
// the file holds (TellFileContent), under whatever filter it is listed (a Syscal
// export is no Brelvane protocol for being listed under that filter). Empty where
// neither tells it: the system's name.
std::string ListedFileTypeName(const std::filesystem::path& file, int language);

// The file dialog filter of that one type, "name|*.ext", in a message language.
// Throws std::invalid_argument for an extension of none of the program's types.
std::string ProgramFileFilter(std::string_view extension, int language);

}  // namespace tarv

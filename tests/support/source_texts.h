#pragma once
// Every text the program's sources hold: the string literals of src/ (C++ files) and
// the lines of its text tables (.ini translation data, .txt message lists), each with
// its file and line. Rules over texts run over these too, so that a text made in
// code cannot escape a rule the tables follow.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_data.h"

namespace tarv::testing {

struct SourceText {
  std::string file;  // relative to src/
  int line = 0;
  std::string text;
};

inline std::filesystem::path SourceDir() { return ::testing::TestDataDir().parent_path().parent_path() / "src"; }

// The literals of one C++ text: "..." with its escapes read (\n, \t, \", \\), raw
// strings as they are; comments and character literals skipped.
inline std::vector<SourceText> CppStringLiterals(const std::string& code, const std::string& file) {
  std::vector<SourceText> out;
  int line = 1;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      while (i < code.size() && code[i] != '\n') ++i;
      --i;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      const std::size_t end = code.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? code.size() : end + 2;
      line += static_cast<int>(std::count(code.begin() + static_cast<std::ptrdiff_t>(i),
                                          code.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop - 1;
    } else if (c == '\'' && !(i > 0 && std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
      // A character literal (a digit separator follows a digit).
      for (++i; i < code.size() && code[i] != '\''; ++i)
        if (code[i] == '\\') ++i;
    } else if (c == 'R' && i + 1 < code.size() && code[i + 1] == '"' &&
               !(i > 0 && (std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_'))) {
      const std::size_t open = code.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = code.find(close, open + 1);
      if (end == std::string::npos) break;
      const std::string text = code.substr(open + 1, end - open - 1);
      out.push_back({file, line, text});
      line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      i = end + close.size() - 1;
    } else if (c == '"') {
      std::string text;
      for (++i; i < code.size() && code[i] != '"' && code[i] != '\n'; ++i) {
        if (code[i] != '\\' || i + 1 >= code.size()) {
          text += code[i];
          continue;
        }
        const char e = code[++i];
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
      out.push_back({file, line, text});
    }
  }
  return out;
}

inline const std::vector<SourceText>& SourceTexts() {
  static const std::vector<SourceText> texts = [] {
    std::vector<SourceText> out;
    const std::filesystem::path root = SourceDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".ini" && ext != ".txt") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
      if (ext == ".cpp" || ext == ".h") {
        for (SourceText& t : CppStringLiterals(bytes.str(), file)) out.push_back(std::move(t));
        continue;
      }
      std::string text;
      int line = 0;
      while (std::getline(bytes, text)) {
        // The tables write a line break inside a text as \n (or \r).
        for (const char* mark : {"\\n", "\\r"})
          for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, 2, "\n");
        out.push_back({file, ++line, text});
      }
    }
    return out;
  }();
  return texts;
}

}  // namespace tarv::testing

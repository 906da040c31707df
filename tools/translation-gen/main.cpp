// Compiles a window's translation source "<Class>.ini" into the resource its
// translator reads:  translation-gen <source> <output>
#include <filesystem>
#include <iostream>
#include <string>

#include "i18n/translation_source.h"
#include "platform/file_io.h"

// Reads the source whole, compiles it in memory and writes the output last, so a source that
// cannot be read or compiled leaves an existing output as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: translation-gen <Class>.ini <output>\n";
    return 2;
  }
  const std::filesystem::path source = argv[1];
  std::string text;
  if (tarv::Status s = tarv::ReadWholeFile(source, text); !s.ok()) {
    std::cerr << s.message() << '\n';
    return 1;
  }
  std::string resource;
  // The class name comes from the file name: "forms/Main.ini" is compiled as "Main", so renaming a
  // source changes it.
  const tarv::Status compiled =
      tarv::CompileTranslationSource(source.stem().string(), text, source.string(), resource);
  if (!compiled.ok()) {
    std::cerr << compiled.message() << '\n';
    return 1;
  }
  if (tarv::Status s = tarv::WriteFileAtomic(argv[2], resource); !s.ok()) {
    std::cerr << s.message() << '\n';
    return 1;
  }
  return 0;
}

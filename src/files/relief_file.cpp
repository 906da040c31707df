#include "files/relief_file.h"

#include <algorithm>
#include <string>

#include "files/file_context.h"
#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/file_io.h"
#include "platform/text_lines.h"

namespace tarv {

Status ReadReliefFile(const std::filesystem::path& path, std::size_t electrodes, std::vector<ReliefPoint>& points) {
  std::string bytes;
  const Status s = ReadInputFileLooked(path, bytes, [&](std::string_view head) {
    const std::size_t found = ParseReliefText(head).size();
    if (found == 0) {
      const auto lines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
      return Status::Error(
          FileProblemWith(FileText::CannotRead, path, 0, FileText::ReliefNoPoints, {std::to_string(lines)}));
    }
    if (found <= electrodes) return Status::Ok();
    return Status::Error(FileProblemWith(FileText::CannotRead, path, 0, FileText::ReliefTooLong,
                                         {std::to_string(kReadHeadBytes), std::to_string(found),
                                          std::to_string(electrodes)}));
  });
  if (!s) return s;
  // A point's x or elevation that is no finite number would be passed over, and the
  // line read with the other numbers in its place.
  LineReader reader(bytes);
  std::string_view line;
  std::vector<std::string_view> words;
  while (reader.Next(line)) {
    SplitWordViews(line, 0, words);
    for (std::string_view w : words) {
      if (SpellsNonFiniteNumber(w)) return Status::Error(PlaceNotFiniteProblem(path, reader.LineNumber(), w));
    }
  }
  points = ParseReliefText(bytes);
  return Status::Ok();
}

}  // namespace tarv

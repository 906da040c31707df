#include "files/relief_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "files/file_context.h"
#include "files/file_texts.h"
#include "files/import_text.h"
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
  // A line that starts with a number is a point: x and elevation, no more (a word
  // among them is none). Any other line, a header say, is no point. A point's x or
  // elevation that is no finite number would be passed over, and the line read with
  // the other numbers in its place. The points are those ParseReliefText takes, read
  // in the same pass.
  LineReader reader(bytes);
  std::string_view line;
  std::vector<std::string_view> words;
  arofdoubleM numbers;
  std::vector<ReliefPoint> read;
  while (reader.Next(line)) {
    SplitWordViews(line, 0, words);
    for (std::string_view w : words) {
      if (SpellsNonFiniteNumber(w)) return Status::Error(PlaceNotFiniteProblem(path, reader.LineNumber(), w));
    }
    SplitFloats(line, 0, numbers);
    if (numbers.size() == 2) {
      read.push_back({numbers[0], numbers[1]});
      continue;
    }
    if (!ReadsAsDataRow(words)) continue;
    return Status::Error(FileProblemWith(FileText::CannotRead, path, reader.LineNumber(), FileText::NumbersExpected,
                                         {std::to_string(numbers.size()), "2",
                                          FileTextFor(FileText::ReliefPointNumbers)}));
  }
  points = std::move(read);
  return Status::Ok();
}

}  // namespace tarv

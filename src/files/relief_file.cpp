#include "files/relief_file.h"

#include <string>

#include "files/file_context.h"

namespace tarv {

Status ReadReliefFile(const std::filesystem::path& path, std::vector<ReliefPoint>& points) {
  std::string bytes;
  if (Status s = ReadInputFile(path, bytes); !s) return s;
  points = ParseReliefText(bytes);
  return Status::Ok();
}

}  // namespace tarv

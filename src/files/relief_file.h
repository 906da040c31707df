#pragma once
// The relief import's file ("Импорт рельефа"): read as every other input file is, so
// that a refusal names the file as theirs do.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "model/relief.h"
#include "platform/status.h"

namespace tarv {

// The relief points of the file (ParseReliefText) for a survey of `electrodes`
// electrodes. A file that cannot be read, a UTF-16 text or a line longer than any
// input line may be is refused with the message of ReadInputFile, and `points`
// stays as it was; a file without points is no error. A relief holds a point for
// each electrode: a file that goes on past its first kReadHeadBytes is refused there,
// unread further, when they hold no point, or more points than the survey has
// electrodes. A line that starts with a number but holds other than two numbers is
// refused with its number.
Status ReadReliefFile(const std::filesystem::path& path, std::size_t electrodes, std::vector<ReliefPoint>& points);

}  // namespace tarv

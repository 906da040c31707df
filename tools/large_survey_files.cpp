// large-survey-files: writes the benchmarks' large surveys as Syscal texts, so that
// tools/large_survey_steps.py times the real program on the very rows the
// in-process benchmarks use (survey-convert then makes projects of them).
//
//   large-survey-files user PASSES OUT   the user's survey (bench/user_path.h):
//                                        PASSES passes of 100,000 rows
//   large-survey-files field ROWS OUT    the field survey (bench/survey_files.h)
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "../bench/survey_files.h"
#include "../bench/user_path.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: large-survey-files user PASSES OUT | field ROWS OUT\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int count = std::atoi(argv[2]);
  std::string text;
  if (kind == "user" && count > 0) {
    // As bench::UserSurveyFile writes it: one generator over every pass.
    std::mt19937 rng(7);
    text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
    for (int p = 0; p < count; ++p) text += tarv::bench::UserSurveyPass(rng);
  } else if (kind == "field" && count > 0) {
    text = tarv::bench::FieldSyscalText(count);
  } else {
    std::fprintf(stderr, "large-survey-files: unknown survey '%s %s'\n", argv[1], argv[2]);
    return 2;
  }
  if (!tarv::WriteFileAtomic(argv[3], text)) {
    std::fprintf(stderr, "large-survey-files: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

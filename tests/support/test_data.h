#pragma once
// The folder of the tests' data files: TARV_TEST_DATA when set (ctest sets it), else
// the source tree's folder, so a test program run by hand finds its files too.
#include <cstdlib>
#include <filesystem>

namespace testing {

inline std::filesystem::path TestDataDir() {
  if (const char* dir = std::getenv("TARV_TEST_DATA"); dir != nullptr && *dir != '\0') return dir;
  return TARV_TEST_DATA_DIR;
}

}  // namespace testing

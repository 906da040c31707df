#pragma once
// The bytes this process has read so far, as the kernel counts them: a test shows a
// reader stopped early by what it took, not by the time it took.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace tarv::testing {

inline std::uint64_t ProcessBytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

}  // namespace tarv::testing

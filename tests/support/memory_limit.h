#pragma once
// A limit of the address space for a test's child process, so that asking for more
// fails there and not on the machine. The sanitizers map more address space than
// any useful limit: TARV_ADDRESS_LIMIT_UNUSABLE is defined under them.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARV_ADDRESS_LIMIT_UNUSABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARV_ADDRESS_LIMIT_UNUSABLE 1
#endif
#endif

namespace tarv::testing {

// Limits the address space to what the process maps now and `room` bytes more.
inline void LimitAddressSpace(std::size_t room) {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto limit = static_cast<rlim_t>(pages * page + room);
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

}  // namespace tarv::testing

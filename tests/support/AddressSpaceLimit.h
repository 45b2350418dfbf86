#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace korimba::testing {

// For code run in a death test's child: a fault that reaches for gigabytes
// then ends the child with std::bad_alloc instead of taking the memory of the
// machine the tests share. AddressSanitizer and ThreadSanitizer reserve
// terabytes of address space for themselves, so under them there is no limit
// (AddressSanitizer reports a huge allocation by itself). gcc says which runs
// by a macro, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORIMBA_SANITIZER_SHADOW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORIMBA_SANITIZER_SHADOW 1
#endif
#endif

inline void LimitAddressSpace(std::size_t bytes = std::size_t(1) << 30) {
#if defined(KORIMBA_SANITIZER_SHADOW)
    (void)bytes;
#else
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace korimba::testing

#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace korimba::testing {

// For code run in a death test's child: a fault that reaches for gigabytes
// then ends the child with std::bad_alloc instead of taking the memory of the
// machine the tests share. AddressSanitizer reserves terabytes of address
// space for itself, so under it there is no limit (it reports a huge
// allocation by itself).
inline void LimitAddressSpace(std::size_t bytes = std::size_t(1) << 30) {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
#else
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace korimba::testing

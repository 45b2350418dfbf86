#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace korimba::testing {

// For code run in a death test's child: a fault that reaches for gigabytes
// then ends the child with std::bad_alloc instead of taking the memory of the
// machine the tests share.
inline void LimitAddressSpace(std::size_t bytes = std::size_t(1) << 30) {
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
}

}  // namespace korimba::testing

// Whether this build runs under AddressSanitizer, which reserves far more address space than it
// uses: its children run without the memory limit.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZADO = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZADO = true;
#else
constexpr bool SANITIZADO = false;
#endif
#else
constexpr bool SANITIZADO = false;
#endif

// Whether this build runs under AddressSanitizer. GCC says so with
// __SANITIZE_ADDRESS__, clang only through __has_feature: ask both here and
// nowhere else.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizerBuild = true;
#else
inline constexpr bool AddressSanitizerBuild = false;
#endif
#else
inline constexpr bool AddressSanitizerBuild = false;
#endif

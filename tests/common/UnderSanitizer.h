#pragma once
// Whether this test program runs under AddressSanitizer, whose processes start
// and end several times slower (a child probe of a plug-in included): bounds
// meant to catch a hang, not to time the work, are set to fit it.
namespace kgtest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

} // namespace kgtest

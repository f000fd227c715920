#pragma once
// The menu component's one upper-casing: ASCII letters only, whatever the locale, so that a
// byte of another code page is never changed.

namespace ostrel {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace ostrel

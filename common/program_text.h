#pragma once
// How the program shows its 8-bit strings, for the program's host and for the tools that print
// what the program would show: a string that is valid UTF-8 is read as UTF-8, any other one as
// Windows-1252, the code page such files were written in.

#include <string>
#include <string_view>

namespace ostrel {

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

// The string as the program shows it, in UTF-8: the bytes as they are when they are valid
// UTF-8; otherwise each byte as its Windows-1252 character, the five bytes that code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) as U+FFFD. A NUL byte shows as U+FFFD
// too, in either reading, so that nothing a C string would stop at is passed on and the text
// after it is still shown. Always valid UTF-8, without a NUL.
std::string ShownAsUtf8(std::string_view bytes);

} // namespace ostrel

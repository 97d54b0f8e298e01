// Responders' texts (one byte per character, Windows-1252 as the program reads them everywhere)
// to and from the UTF-8 of the terminal and the report files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumivex::cli {

// Every byte as its Windows-1252 character in UTF-8; the five bytes Windows-1252 leaves
// undefined as U+FFFD.
std::string Utf8FromCp1252(std::string_view bytes);
// UTF-8 text as Windows-1252 bytes; none when it is no valid UTF-8 or holds a character
// Windows-1252 lacks.
std::optional<std::string> Cp1252FromUtf8(std::string_view text);

} // namespace lumivex::cli

// Conversion between the program's single-byte text (Windows-1252) and Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lumivex {

QString fromCp1252(std::string_view bytes);
// Characters outside Windows-1252 become '?'.
std::string toCp1252(const QString& text);

} // namespace lumivex

#pragma once

#include <QString>
#include <string>

namespace lintwell::viewer::qt {

// UTF-16 text to and from Qt's strings, unit for unit.
inline QString ToQString(const std::u16string& Text) {
  return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::u16string FromQString(const QString& Text) {
  return std::u16string(reinterpret_cast<const char16_t*>(Text.utf16()),
                        static_cast<std::size_t>(Text.size()));
}

}  // namespace lintwell::viewer::qt

#include "names/microsoft/AsciiName.h"

namespace lintwell::names::microsoft {

std::optional<std::string_view> TAsciiName::Narrow(std::u16string_view Name) {
  if (Name.size() > FBytes.size()) return std::nullopt;
  char16_t Units = 0;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    Units |= Name[I];
    FBytes[I] = static_cast<char>(Name[I]);
  }
  if (Units >= 0x80) return std::nullopt;
  return std::string_view(FBytes.data(), Name.size());
}

}  // namespace lintwell::names::microsoft

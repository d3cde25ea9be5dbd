/*
 * Narrows a name into the object's own array, so the returned view holds only until the next
 * Narrow or the object's end.
 */
#include "names/microsoft/AsciiName.h"

#include "platform/AsciiUnits.h"

namespace lintwell::names::microsoft {

std::optional<std::string_view> TAsciiName::Narrow(std::u16string_view Name) {
  if (Name.size() > FBytes.size()) return std::nullopt;
  if (!platform::NarrowAsciiUnits(Name.data(), Name.size(), FBytes.data())) return std::nullopt;
  return std::string_view(FBytes.data(), Name.size());
}

}  // namespace lintwell::names::microsoft

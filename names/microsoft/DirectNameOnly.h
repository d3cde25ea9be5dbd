#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lintwell::names::microsoft {

// The name-only form (kUndnameNameOnly) of an ASCII name, read by the stand-in undecorator
// straight into Text: what UndecorateMicrosoftSymbol gives through the binding, without its
// round trip (the lock, the name copied with a zero into a buffer, that buffer cleared, the
// text copied out, widened, searched for its zero and copied again).
//
// It keeps the binding's rules: the name is read up to its first zero unit; a text that does
// not leave room for its zero and one more character in the binding's 512-character buffer is
// a failure; a text of exactly "long" gives the name itself. Nothing (the caller then takes the
// binding's path) for a name that is not ASCII or a text that is not ASCII without zeros.
std::optional<bool> UndecorateAsciiNameOnly(std::u16string_view Name, std::u16string& Text);

}  // namespace lintwell::names::microsoft

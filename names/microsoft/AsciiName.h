#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lintwell::names::microsoft {

// The longest decorated name the stand-in undecorator reads: the Microsoft compiler writes no
// longer one (it replaces a longer name by a hash of it).
constexpr std::size_t kMaxNameLength = 4096;

// A name's bytes narrowed into a buffer of its own, for names of ASCII units only.
//
// Every name the compiler writes is ASCII, and an ASCII name's UTF-8 form is its units as bytes:
// narrowing them one by one gives what the UTF-8 encoder gives, without the encoder's string
// (two allocations and a scan per name). A name with any other unit, or longer than
// kMaxNameLength (which the undecorator refuses whatever its form), gives nothing: the caller
// reads it the plain way.
class TAsciiName {
 public:
  std::optional<std::string_view> Narrow(std::u16string_view Name);

 private:
  std::array<char, kMaxNameLength> FBytes;
};

}  // namespace lintwell::names::microsoft

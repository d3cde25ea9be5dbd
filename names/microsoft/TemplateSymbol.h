#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "names/microsoft/BoundedDemangler.h"
#include "names/microsoft/TextWriter.h"

namespace lintwell::names::microsoft {

// A symbol whose name starts "?$" (the guard of a thread-safe local static,
// "?$TSS0@?1??f@@YAXXZ@4HA"; a static's init bits, "?$S1@..."). The system's undecorator reads
// it, in both forms, as a template's name and its arguments and ignores the rest: "TSS0" when
// the bytes after the name are no template arguments, "a<int>" for "?$a@H@...", "a<void>" when
// the argument list is empty; class types among the arguments are written with their kind
// ("a<class b>") in the Declaration style. Nothing when Name does not start so, its name holds a
// character other than a letter, digit, "_" or "$", or the text reaches Limit characters.
std::optional<std::string> TemplateSymbolText(std::string_view Name, TTextStyle Style,
                                              std::size_t Limit, TRenderBudget& Budget);

}  // namespace lintwell::names::microsoft

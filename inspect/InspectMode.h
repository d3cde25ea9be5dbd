#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/EnumWords.h"

namespace lintwell::inspect {

// What a run shows of a file: its exports, its imports, or its dependencies (whether it loads:
// the load tree and the imports that do not resolve, inspect/LoadTree).
enum class TInspectMode : std::uint8_t { imExports, imImports, imDependencies };

// The modes in the order of the window's mode box, with their words: the JSON "mode" and the
// box's text (also the saved list's file-name part).
inline constexpr platform::TEnumWords<TInspectMode> kInspectModeWords[] = {
    {.Value = TInspectMode::imExports, .Json = "exports", .Text = u"Exports"},
    {.Value = TInspectMode::imImports, .Json = "imports", .Text = u"Imports"},
    {.Value = TInspectMode::imDependencies, .Json = "deps", .Text = u"Dependencies"},
};

constexpr const platform::TEnumWords<TInspectMode>& WordsOf(TInspectMode Mode) {
  return platform::WordsIn(kInspectModeWords, Mode);
}

// The mode's name as the mode box shows it: "Exports", "Imports", "Dependencies".
constexpr const char16_t* ModeText(TInspectMode Mode) { return WordsOf(Mode).Text; }

// The mode at Index of the mode box, if there is one.
constexpr std::optional<TInspectMode> ModeAt(int Index) {
  if (Index < 0 || Index >= static_cast<int>(std::size(kInspectModeWords))) return std::nullopt;
  return kInspectModeWords[Index].Value;
}

}  // namespace lintwell::inspect

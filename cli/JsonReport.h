#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "inspect/FileListing.h"

namespace lintwell::cli {

// "exports" or "imports".
const char* ModeName(inspect::TInspectMode Mode);

// "ok", "notPE", ... and "win32", "win64", "unknown": how a file opened and its width.
const char* StatusName(reader::TPeImageStatus Status);
const char* TargetName(reader::TPeTarget Target);
// "import", "delay" or "bound": the table an import was read from.
const char* ImportKindName(reader::TPeImportKind Kind);

// Text as JSON: every value of a report holds valid UTF-8, but nothing is left to chance.
std::string DumpJson(const nlohmann::ordered_json& Value, int Indent);

// Writes one file's inspection as the JSON object that docs/json.md describes: its path (Path
// holds the bytes given; those that are not UTF-8 become U+FFFD), status, target, whether it
// was listed and why not, and per listed and unlisted entry the raw name, the shown text and
// what the reader knows of it. Enumerations are plain words; what is absent is null. The text
// is DumpJson's with Indent, Leading's members (the mode of a JSON line) first; it goes through
// Write a piece at a time, each entry made and written on its own, so that the JSON of a
// listing is never held whole (it takes many times the listing's own size).
void WriteFileReport(std::string_view Path, const inspect::TInspection& Inspection, int Indent,
                     const nlohmann::ordered_json& Leading,
                     const std::function<void(std::string_view)>& Write);

}  // namespace lintwell::cli

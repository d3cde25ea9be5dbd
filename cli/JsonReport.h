#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inspect/FileListing.h"

namespace lintwell::cli {

class TJsonWriter;

// "exports" or "imports".
const char* ModeName(inspect::TInspectMode Mode);

// "ok", "notPE", ... and "win32", "win64", "unknown": how a file opened and its width.
const char* StatusName(reader::TPeImageStatus Status);
const char* TargetName(reader::TPeTarget Target);
// "import", "delay" or "bound": the table an import was read from.
const char* ImportKindName(reader::TPeImportKind Kind);

// A name as a JSON string: an ASCII name's stored bytes as they are (they are its UTF-8), any
// other from its text.
void WriteName(TJsonWriter& Json, reader::TNameView Name);

// The fields every file's object begins with: its path (Path holds the bytes given; those that
// are not UTF-8 become U+FFFD), status, target, whether it was listed (checked) and why not.
// A file's machine follows its target where Machine is given ("arm64x"; null when the file did
// not open).
void WriteFileHead(TJsonWriter& Json, std::string_view Path, reader::TPeImageStatus Status,
                   reader::TPeTarget Target, bool Listed, const std::u16string& Failure,
                   std::optional<reader::TMachine> Machine = std::nullopt);

// Writes the fields of one file's inspection as docs/json.md describes them, into the object
// the writer has open: the file's head, the count, then per listed and unlisted entry the raw
// name, the shown text and what the reader knows of it. Enumerations are plain words; what is
// absent is null. Each entry goes straight to the writer, which sends its text out as it
// gathers: the JSON of a listing is never held whole.
void WriteFileReport(TJsonWriter& Json, std::string_view Path,
                     const inspect::TInspection& Inspection);

}  // namespace lintwell::cli

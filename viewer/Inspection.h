#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::viewer {

enum class TInspectMode : std::uint8_t { imExports, imImports };

// The mode's name as the combo box shows it: "Exports" or "Imports".
const char16_t* ModeText(TInspectMode Mode);

// The two options of the Options menu, read once per listed entry so that a change during a run
// affects the entries after it. Any thread may read and write them.
class TRunOptions {
 public:
  bool ResolveMangledNames() const { return FResolve.load(std::memory_order_relaxed); }
  bool IdentifyForwarders() const { return FForwarders.load(std::memory_order_relaxed); }
  void SetResolveMangledNames(bool Value) { FResolve.store(Value, std::memory_order_relaxed); }
  void SetIdentifyForwarders(bool Value) { FForwarders.store(Value, std::memory_order_relaxed); }

 private:
  std::atomic<bool> FResolve{true};
  std::atomic<bool> FForwarders{true};
};

// One listed line and what the reader knows of it.
struct TListedEntry {
  std::u16string RawName;  // the function name as the reader gave it
  std::u16string Text;     // the line as shown
  std::uint16_t Ordinal = 0;
  std::uint16_t Hint = 0;
  // Exports only.
  std::uint32_t Rva = 0;
  std::u16string Forwarder;
  bool Variable = false;
  // Imports only.
  std::u16string Library;
  reader::TPeImportKind Kind = reader::TPeImportKind::ikImport;
  bool NameFromLibrary = false;
};

enum class TInspectionOutcome : std::uint8_t {
  ioListed,     // the file was read as a PE image (the list may be empty)
  ioNotListed,  // the file is missing or not a usable PE image; Status says which
  ioFailed,     // a table in the file could not be trusted; Failure says why
};

struct TInspection {
  TInspectionOutcome Outcome = TInspectionOutcome::ioNotListed;
  reader::TPeImageStatus Status = reader::TPeImageStatus::stNotLoaded;
  reader::TPeTarget Target = reader::TPeTarget::taUnknown;
  // Why the file was not listed: "not found", "not a PE image", a damaged table's message...
  std::u16string Failure;
  std::vector<TListedEntry> Entries;
  // "[%u] Exported Functions" or "[%u] Imported Functions" once listed; empty otherwise.
  std::u16string StatusFormat;
};

// Lists FileName in Mode as the viewer's memo shows it: exports sorted ignoring case under the
// user's locale, imports as "library-->function" in name order, names unmangled and forwarders
// noted as the options say. The file is opened once; forwarders are found through an index.
TInspection Inspect(const std::u16string& FileName, TInspectMode Mode, const TRunOptions& Options);

// The count line: Format with its "%u" replaced by Count.
std::u16string FormatCount(const std::u16string& Format, std::size_t Count);

}  // namespace lintwell::viewer

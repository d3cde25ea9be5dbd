#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/PeExports.h"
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

// One listed line and the reader's item behind it (alive as long as the inspection is). Only
// what the options rewrote is stored; the line itself is composed when asked for, so that a
// listing costs little more than the reader's own items.
class TListedEntry {
 public:
  // Rewritten: the export's line when the options changed it.
  TListedEntry(const reader::TPeExportFuncItem& Item, std::unique_ptr<std::u16string> Rewritten)
      : FExport(&Item), FRewritten(std::move(Rewritten)) {}
  // RewrittenName: the function's name as the options rewrote it, if they did.
  TListedEntry(const reader::TPeImportFuncItem& Item, std::unique_ptr<std::u16string> RewrittenName)
      : FImport(&Item), FRewritten(std::move(RewrittenName)) {}

  // The line as shown: for an export its (rewritten) name; for an import
  // "library-->function", every "=" in "library=function" shown as "-->".
  std::u16string Text() const;
  // The function name as the reader gave it.
  const std::u16string& RawName() const;
  // One of the two is set, by the mode.
  const reader::TPeExportFuncItem* Export() const { return FExport; }
  const reader::TPeImportFuncItem* Import() const { return FImport; }

 private:
  const reader::TPeExportFuncItem* FExport = nullptr;
  const reader::TPeImportFuncItem* FImport = nullptr;
  std::unique_ptr<std::u16string> FRewritten;  // none: the options left the name alone
};

enum class TInspectionOutcome : std::uint8_t {
  ioListed,     // the file was read as a PE image (the list may be empty)
  ioNotListed,  // the file is missing or not a usable PE image; Status says which
  ioFailed,     // a table in the file could not be trusted; Failure says why
};

struct TInspection {
  // The image the entries' items belong to.
  std::shared_ptr<reader::TPeImage> Image;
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

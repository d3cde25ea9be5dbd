#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inspect/ImageView.h"
#include "inspect/ModuleKind.h"
#include "inspect/SystemDescription.h"
#include "platform/EnumWords.h"
#include "reader/PeImage.h"

namespace lintwell::inspect {

// Where a module of the load tree was found: beside the checked file, in a folder named for the
// run (--dll-path), or in the system folder of the importer's width.
enum class TModuleVia : std::uint8_t { mvApplication, mvDllPath, mvSystem };

// The words of where a module was found: the JSON "via", and the text of the tree and the table
// alike.
inline constexpr platform::TEnumWords<TModuleVia> kModuleViaWords[] = {
    {.Value = TModuleVia::mvApplication, .Json = "application", .Text = u"beside the program"},
    {.Value = TModuleVia::mvDllPath, .Json = "dllPath", .Text = u"--dll-path"},
    {.Value = TModuleVia::mvSystem, .Json = "system", .Text = u"system folder"},
};

// Why an import does not resolve; mrNotChecked: its library could not be looked for, since no
// system folder serves the process that loads it (ARM64, ARM): whether it resolves is not known.
enum class TMissingReason : std::uint8_t {
  mrLibraryNotFound,
  mrExportNotFound,
  mrForwarderBroken,
  mrNotChecked
};

// The words of why an import does not resolve: the JSON "reason", and the text of the listing,
// --missing and the table.
inline constexpr platform::TEnumWords<TMissingReason> kMissingReasonWords[] = {
    {.Value = TMissingReason::mrLibraryNotFound,
     .Json = "libraryNotFound",
     .Text = u"library not found"},
    {.Value = TMissingReason::mrExportNotFound,
     .Json = "exportNotFound",
     .Text = u"export not found"},
    {.Value = TMissingReason::mrForwarderBroken,
     .Json = "forwarderBroken",
     .Text = u"forwarder broken"},
    {.Value = TMissingReason::mrNotChecked, .Json = "notChecked", .Text = u"not checked"},
};

constexpr const platform::TEnumWords<TModuleVia>& WordsOf(TModuleVia Via) {
  return platform::WordsIn(kModuleViaWords, Via);
}
constexpr const platform::TEnumWords<TMissingReason>& WordsOf(TMissingReason Reason) {
  return platform::WordsIn(kMissingReasonWords, Reason);
}

class TSystemSource;

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

// One module of a load tree: the checked file first, then each library its imports pull in,
// each once (a library found nowhere once per name).
struct TLoadModule {
  // The name as first imported; for the checked file, its own file name.
  std::u16string Library;
  // The file it resolved to; empty when it was found nowhere.
  std::u16string Path;
  TModuleVia Via = TModuleVia::mvApplication;
  // The API set it was reached through ("api-ms-win-crt-runtime-l1-1-0"), else empty.
  std::u16string ApiSet;
  // The file names of the modules that import it (or forward to it), each once, in the order met.
  std::vector<std::u16string> ImportedBy;
  reader::TPeTarget Machine = reader::TPeTarget::taUnknown;
  // Its place in the tree: the module that first pulled it in, and how many steps from the
  // checked file.
  std::size_t Parent = kNoParent;
  std::size_t Depth = 0;
  // Reached only through the checked file's delay imports: not loaded with it, not walked.
  bool Delayed = false;
  // Why its own import or export table could not be read; empty when it could.
  std::u16string Error;
  // What it is: part of Windows, a runtime, the program's own.
  TModuleKind Kind = TModuleKind::mkUnknown;
  // Found nowhere because it could not be looked for where it would be: no system folder
  // serves the process (TLoadCheck::NotChecked).
  bool NotChecked = false;
};

// A library that could not be checked: the tree's process has no system folder to look in.
struct TUncheckedLibrary {
  // The name as first imported (or as a forwarder names it).
  std::u16string Library;
  // Reached only through the checked file's delay imports.
  bool Delayed = false;
};

// An import that does not resolve.
struct TMissingImport {
  // The path of the importing module.
  std::u16string Importer;
  // The library as the importer writes it.
  std::u16string Library;
  // The function imported by name, or by ordinal; neither for a library found nowhere.
  std::optional<std::u16string> Name;
  std::optional<std::uint16_t> Ordinal;
  TMissingReason Reason = TMissingReason::mrLibraryNotFound;
  bool Delayed = false;
  // What more there is to say: the forwarder at which a chain ends, an API set without a host.
  std::u16string Detail;
};

// One function imported over an edge of the tree, and whether it binds.
struct TEdgeFunction {
  // The name imported (empty for an import by ordinal), or the ordinal.
  std::u16string Name;
  std::optional<std::uint16_t> Ordinal;
  // The importer's hint into the exporter's name table; none for an import by ordinal.
  std::optional<std::uint16_t> Hint;
  // Why it does not resolve (and what more there is to say); none when it does.
  std::optional<TMissingReason> Missing;
  std::u16string Detail;
};

// A library one module of the tree imports, or forwards to: the module it resolved to and the
// functions imported over it. The tree's modules are kept once each; the edges say who pulls in
// whom, each importer's in its import order.
struct TLoadEdge {
  std::size_t From = 0;  // the importing module's index in TLoadCheck::Modules
  std::size_t To = 0;    // the imported one's
  // The library as the importer writes it.
  std::u16string Library;
  bool Delayed = false;
  // Reached through a forwarder of another module: nothing is imported over it by name.
  bool Forwarded = false;
  std::vector<TEdgeFunction> Functions;
};

// What checking one file gave.
struct TLoadCheck {
  reader::TPeImageStatus Status = reader::TPeImageStatus::stNotLoaded;
  reader::TPeTarget Target = reader::TPeTarget::taUnknown;
  // The file's machine (maUnknown when it did not open) and the view checked: an ARM64X file's
  // EC view is loaded as x64 processes load it.
  reader::TMachine Machine = reader::TMachine::maUnknown;
  TImageView View = TImageView::ivNative;
  // Whether the file was read and its tree walked; else Failure says why not.
  bool Checked = false;
  std::u16string Failure;
  std::vector<TLoadModule> Modules;
  std::vector<TMissingImport> Missing;
  std::vector<TLoadEdge> Edges;
  // The libraries that no folder of the system could be searched for, since none serves the
  // tree's process (ARM64 and ARM processes have none on Wine), each once, in the order met,
  // and why ("no system folder for ARM64 processes"). They are in no entry of Missing.
  std::vector<TUncheckedLibrary> NotChecked;
  std::u16string NotCheckedWhy;
  // The system the check answered for, as a status line names it ("Wine 8.0", "Windows").
  std::u16string System;

  // Whether every load-time import of the tree is known to resolve (none unresolved, none not
  // checked) and every module of it could be read.
  bool Loads() const;
};

struct TLoadTreeOptions {
  // Searched after the checked file's folder, in order.
  std::vector<std::u16string> DllPaths;
  // The system folders of each width, searched last.
  std::vector<std::u16string> SystemFolders32;
  std::vector<std::u16string> SystemFolders64;
  // What those folders are (Wine's, a Windows installation's, a folder given).
  TSystemDescription SystemDescription;
  // Another source of the system's DLLs in place of those folders, when set.
  std::shared_ptr<TSystemSource> System;
  // Whether each edge of the tree lists the functions imported over it (TLoadEdge::Functions),
  // as the viewer's tree shows them. A report that prints only the modules and what is missing
  // turns it off: a copy of every imported name on every edge is most of a folder's check.
  bool EdgeFunctions = true;

  // The system's own folders (platform::SystemDllFolders), no --dll-path.
  static TLoadTreeOptions Default();
};

// Checks files as the loader would load them: each file's load-time imports, and those of every
// DLL they pull in, recursively, each resolved by the loader's search and bound by name or
// ordinal, forwarders followed. Every DLL is read once for the checker's life (kept by path)
// and its exports indexed once; a batch of files shares them. Not for use by two threads.
class TLoadTreeChecker {
 public:
  explicit TLoadTreeChecker(TLoadTreeOptions Options = TLoadTreeOptions::Default());
  ~TLoadTreeChecker();
  TLoadTreeChecker(const TLoadTreeChecker&) = delete;
  TLoadTreeChecker& operator=(const TLoadTreeChecker&) = delete;

  // View names the view of an ARM64X file to check (by default its native one); a view named
  // for any other file fails the check with a message that names the file's machine.
  TLoadCheck Check(const std::u16string& FileName, TViewChoice View = TViewChoice::vcDefault);
  // The system the checks answer for.
  const TSystemDescription& System() const;

 private:
  struct TState;
  std::unique_ptr<TState> F;
};

// Forwarders are followed this many steps at most; a longer chain (a loop) is broken.
constexpr int kForwarderDepth = 32;

}  // namespace lintwell::inspect

#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "inspect/LibraryResolver.h"
#include "inspect/LoadTree.h"
#include "inspect/ModuleCache.h"

namespace lintwell::inspect {

// A library a module pulls in: From imports it, or forwards to it.
struct TEdge {
  const TModuleFile* From = nullptr;
  std::u16string Library;
  TResolved Target;
};

// What a module's imports come to in one search context: the modules they pull in and the
// imports that do not resolve (their importer left to be filled).
struct TBinding {
  std::vector<TEdge> Edges;
  std::vector<TMissingImport> Missing;
  // The libraries its imports, or their forwarders, lead to that could not be checked (no
  // system folder serves the importer's process), each once: they are in no entry of Missing.
  std::vector<std::u16string> NotChecked;
  // Their names lower-cased in ASCII, each once.
  std::unordered_set<std::u16string> NotCheckedKeys;
  // The pairs of modules an edge joins already.
  std::set<std::pair<const TModuleFile*, const TModuleFile*>> Linked;
};

// Why an import does not bind: the reason and what more there is to say.
struct TBindFailure {
  TMissingReason Reason = TMissingReason::mrExportNotFound;
  std::u16string Detail;
};

// Binds a module's imports against the modules they resolve to, by name or ordinal, following
// forwarders (which resolve again from the forwarding module). The load-time imports of each
// module are bound once per search context.
class TImportBinder {
 public:
  TImportBinder(TModuleCache& Cache, TLibraryResolver& Resolver);

  // File's load-time imports, bound once per context.
  const TBinding& BindingOf(TModuleFile& File);
  // File's load-time imports, or its delay imports, bound afresh.
  TBinding BindImports(TModuleFile& File, bool Delayed);
  // Forgets what was bound: the search context changed.
  void Forget();

 private:
  // Binds one import against Library; appends to Out the modules forwarders lead to.
  std::optional<TBindFailure> Bind(TModuleFile& Library, const TImportedFunction& Function,
                                   TBinding& Out);

  TModuleCache& FCache;
  TLibraryResolver& FResolver;
  std::unordered_map<const TModuleFile*, TBinding> FBindings;
};

// The size of File's image, 0 for a declared module: the bound of the text its report lines
// may repeat (TextBound).
std::uint64_t FileBytes(const TModuleFile& File);

}  // namespace lintwell::inspect

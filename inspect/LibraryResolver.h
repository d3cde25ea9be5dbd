#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inspect/LoadTree.h"
#include "inspect/ModuleCache.h"
#include "inspect/SystemDescription.h"
#include "platform/FileSearch.h"
#include "reader/ApiSetSchema.h"

namespace lintwell::inspect {

// Where the system's own DLLs come from: the last place the loader's search looks, and the home
// of the API-set schema. One source per run; Wine's folders or a Windows system folder are one
// kind, a set of import libraries could be another.
class TSystemSource {
 public:
  virtual ~TSystemSource() = default;
  // The system's module named Name (a file name) for an importer of the width, or null. A
  // candidate that is no usable image of that width is passed over; one that cannot be read at
  // all is found (unusable: the loader fails on it).
  virtual TModuleFile* Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                            platform::TFileSearchSession& Session) = 0;
  // The file that holds the API-set schema for the width, if the source has one.
  virtual std::optional<std::u16string> SchemaFile(bool Is64,
                                                   platform::TFileSearchSession& Session) = 0;
  // What the source is, for the report.
  virtual const TSystemDescription& Description() const = 0;
  // Whether Find takes API-set names itself (a source without a schema: what import libraries
  // declare of each set); else they go through the schema.
  virtual bool ServesApiSets() const { return false; }
};

// The system as folders of DLLs, one list per width, searched in order.
class TSystemFolders final : public TSystemSource {
 public:
  TSystemFolders(std::vector<std::u16string> Folders32, std::vector<std::u16string> Folders64,
                 TSystemDescription Description);
  TModuleFile* Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                    platform::TFileSearchSession& Session) override;
  std::optional<std::u16string> SchemaFile(bool Is64,
                                           platform::TFileSearchSession& Session) override;
  const TSystemDescription& Description() const override { return FDescription; }

 private:
  std::vector<std::u16string> FFolders[2];
  TSystemDescription FDescription;
};

// How a library name resolved for one importer.
struct TResolved {
  TModuleFile* File = nullptr;  // null: found nowhere; not Usable: found but cannot be read
  TModuleVia Via = TModuleVia::mvApplication;
  std::u16string ApiSet;
  std::u16string Detail;  // why it was not found, when there is more to say
  // Found nowhere because the system's folders were not searched: none serves the importer's
  // process (Detail says so). Whether it would be found is not known.
  bool NotChecked = false;
};

// Turns a library name, as a module imports it, into the module the loader would load: an API
// set through the schema to its host, any name by the loader's search (the checked file's
// folder, each --dll-path folder, the system source). What it resolves is kept while files of
// one folder are checked.
class TLibraryResolver {
 public:
  TLibraryResolver(TModuleCache& Cache, std::vector<std::u16string> DllPaths,
                   std::shared_ptr<TSystemSource> System);

  // Starts the search context of a checked file in Folder; a new folder forgets what was
  // resolved in the last.
  // Returns whether the context changed.
  bool EnterFolder(const std::u16string& Folder);
  // Library as Importer imports it: the name as the loader reads the stored bytes.
  const TResolved& Resolve(const std::u16string& Library, const TModuleFile& Importer);
  const TSystemDescription& System() const { return FSystem->Description(); }

 private:
  // The schema of the width, read on first need; null, with Problem set, when there is none.
  const reader::TApiSetSchema* SchemaFor(bool Is64, std::u16string& Problem);
  // The loader's search for a library name (LoaderFileName).
  TResolved Locate(const std::u16string& Library, reader::TProcessKind Process);

  TModuleCache& FCache;
  std::vector<std::u16string> FDllPaths;
  std::shared_ptr<TSystemSource> FSystem;
  platform::TFileSearchSession FSession;
  bool FSchemaRead[2] = {false, false};
  std::optional<reader::TApiSetSchema> FSchema[2];
  std::u16string FSchemaProblem[2];
  std::optional<std::u16string> FAppFolder;
  std::unordered_map<std::u16string, TResolved> FResolved;
};

// The file the loader opens for a library name as a file writes it (an import, a forwarder's
// library, an API set's host): ".dll" added when its last part has no dot; then trailing dots
// and spaces dropped from each part ("good." is the file "good", "good.dll.." is "good.dll");
// "\" and "/" both separate folders. None for a name that leads out of the folder it is looked
// for in (a ".." part) or that names no file.
std::optional<std::u16string> LoaderFileName(std::u16string_view Name);

// Why a library that a process of kind Process imports could not be checked where no system
// folder serves such processes (ARM64, ARM): "no system folder for ARM64 processes".
std::u16string NoSystemFolder(reader::TProcessKind Process);

// The name lower-cased in ASCII only, as the loader's keys compare.
std::u16string AsciiLower(std::u16string_view Text);

}  // namespace lintwell::inspect

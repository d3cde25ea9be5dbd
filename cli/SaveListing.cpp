#include "cli/SaveListing.h"

#include <iostream>
#include <vector>

#include "cli/ListingWriter.h"
#include "inspect/SavePlace.h"
#include "inspect/SavedList.h"
#include "platform/FileSearch.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

bool SaveListing(std::string_view Path, const std::u16string& Name, inspect::TInspectMode Mode,
                 const inspect::TInspection& Inspection) {
  if (Inspection.Entries.empty()) {
    // No list file is written for an empty list.
    std::cerr << "lintwell-cli: " << Path << ": nothing listed, nothing saved\n";
    return true;
  }
  std::vector<std::u16string> Lines;
  Lines.reserve(Inspection.Entries.size());
  for (const inspect::TListedEntry& Entry : Inspection.Entries) Lines.push_back(Entry.Text());
  // An installed tool saves in the user's data folder, as the installed viewer does.
  const inspect::TSavePlace Place = inspect::SavePlaceFor(
      platform::ProgramFolder(), platform::UserDataFolder(), inspect::BuiltInstallPrefixes());
  const inspect::TSaveOutcome Outcome = inspect::SaveListWhereWritable(
      Place.Folder, Place.Fallback, Name, inspect::ModeText(Mode), Lines);
  if (!Outcome.Saved) {
    // Every place tried, in order: the user can tell which folders to look at.
    std::string Tried;
    for (const std::u16string& File : Outcome.Tried) {
      Tried += Tried.empty() ? "could not save " : " nor ";
      Tried += platform::FileNameToBytes(File);
    }
    ReportFailure(Path, Tried);
    return false;
  }
  std::cerr << "lintwell-cli: saved " << platform::FileNameToBytes(Outcome.FileName)
            << (Outcome.InUserFolder ? " (the program's folder cannot be written)\n" : "\n");
  return true;
}

}  // namespace lintwell::cli

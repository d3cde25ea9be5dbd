#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lintwell::cli {

// A file a run reads: one named on the command line, standard input ("-"), or one found under a
// folder named.
struct TWalkedFile {
  enum class TKind { wkNamed, wkStandardInput, wkUnderFolder };
  TKind Kind;
  // The name as given on the command line or, for a file found, as the walk made it (bytes).
  std::string Path;
  // The name to open the file by ("-" for standard input).
  std::u16string Name;
};

// What the walk does with each file and with each folder it cannot read (its name, as Path and
// as Name, and the system's error code). Visit returns false to end the walk.
struct TWalkVisitor {
  std::function<bool(const TWalkedFile&)> Visit;
  std::function<bool(const std::string& Path, const std::u16string& Name, int Code)> Unreadable;
};

// Gives each file of Files to the visitor in order; with Recursive, a folder named gives every
// file under it instead (depth first, each folder's entries in the order of their names). A
// folder that cannot be read is told to Unreadable and the walk goes on inside the folder named;
// Unreadable's false then ends it before the next name of Files.
void WalkFiles(const std::vector<std::string>& Files, bool Recursive, const TWalkVisitor& Visitor);

// Whether a walk of Files may give more than one file: more than one is named, or Recursive
// and a folder is named.
bool MayGiveSeveral(const std::vector<std::string>& Files, bool Recursive);

}  // namespace lintwell::cli

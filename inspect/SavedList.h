#pragma once

#include <string>
#include <vector>

namespace lintwell::inspect {

// Where "Save to File..." writes: ProgramFolder + "Logs" + separator + the inspected file's
// last path component and the mode's text, both with a to z upper-cased, as NAME-MODE.LOG.
std::u16string SavedListFileName(const std::u16string& ProgramFolder,
                                 const std::u16string& InspectedFile, const std::u16string& Mode);

// Writes Lines (each followed by CR LF) to SavedListFileName, creating the Logs folder and
// replacing an older file. Nothing is written for an empty list. False when writing failed.
bool SaveList(const std::u16string& ProgramFolder, const std::u16string& InspectedFile,
              const std::u16string& Mode, const std::vector<std::u16string>& Lines);

}  // namespace lintwell::inspect

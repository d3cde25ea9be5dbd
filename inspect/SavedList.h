#pragma once

#include <string>
#include <vector>

namespace lintwell::inspect {

// Where "Save to File..." writes: ProgramFolder + "Logs" + separator + the inspected file's
// last path component and the mode's text, both with a to z upper-cased, as NAME-MODE.LOG.
std::u16string SavedListFileName(const std::u16string& ProgramFolder,
                                 const std::u16string& InspectedFile, const std::u16string& Mode);

// Writes Lines (each followed by CR LF) to SavedListFileName, creating the Logs folder and
// replacing an older file. Nothing is written for an empty list. False when writing failed;
// then no part of the list is left behind (a disk that fills up would leave a cut file).
bool SaveList(const std::u16string& ProgramFolder, const std::u16string& InspectedFile,
              const std::u16string& Mode, const std::vector<std::u16string>& Lines);

// Writes Lines as SaveList does (the same text form) to FileName, replacing an older file; its
// folder must exist. False when writing failed, and then no part of the list is left behind.
bool WriteListFile(const std::u16string& FileName, const std::vector<std::u16string>& Lines);

// Writes Bytes to FileName as they are, replacing an older file; its folder must exist. False
// when writing failed, and then no part of it is left behind.
bool WriteWholeFile(const std::u16string& FileName, const std::string& Bytes);

struct TSaveOutcome {
  bool Saved = false;
  // The file written; for a failed save, the one beside the program that could not be.
  std::u16string FileName;
  // Written in the user's data folder because the program's folder could not be written.
  bool InUserFolder = false;
  // Every file the save tried to write, in order, the one written last.
  std::vector<std::u16string> Tried;
};

// SaveList beside the program; when that fails (an installed program's folder is not the
// user's to write), in UserFolder (ending in a separator; none when empty) instead.
TSaveOutcome SaveListWhereWritable(const std::u16string& ProgramFolder,
                                   const std::u16string& UserFolder,
                                   const std::u16string& InspectedFile, const std::u16string& Mode,
                                   const std::vector<std::u16string>& Lines);

}  // namespace lintwell::inspect

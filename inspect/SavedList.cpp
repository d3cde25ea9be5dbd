/*
 * Writes a list of lines as a CR LF text file in a Logs folder, named after the inspected file and
 * the mode. SaveListWhereWritable calls SaveList for the program's folder and, if that fails, for
 * the user's; SaveList makes the folder and passes the lines through WriteListFile to
 * WriteWholeFile, which does the disk write. Failure comes back up the same path as false.
 */
#include "inspect/SavedList.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/AnsiCodePage.h"
#include "platform/FileSearch.h"
#include "platform/PathParts.h"

namespace lintwell::inspect {

namespace {

std::u16string AsciiUpper(std::u16string Text) {
  for (char16_t& C : Text) {
    if (C >= u'a' && C <= u'z') C = static_cast<char16_t>(C - 32);
  }
  return Text;
}

}  // namespace

std::u16string SavedListFileName(const std::u16string& ProgramFolder,
                                 const std::u16string& InspectedFile, const std::u16string& Mode) {
  // ProgramFolder must already end in a separator, as u"Logs" is appended directly: "/opt/x/",
  // "/tmp/foo.dll" and "exports" give "/opt/x/Logs/FOO.DLL-EXPORTS.LOG". Inspected files with the
  // same last component and mode share one log.
  return ProgramFolder + u"Logs" + platform::kPathSeparator +
         AsciiUpper(platform::LastPathComponent(InspectedFile)) + u"-" + AsciiUpper(Mode) + u".LOG";
}

bool SaveList(const std::u16string& ProgramFolder, const std::u16string& InspectedFile,
              const std::u16string& Mode, const std::vector<std::u16string>& Lines) {
  // An empty list counts as saved, so SaveListWhereWritable does not go on to the user's folder.
  if (Lines.empty()) return true;
  std::error_code Ignored;
  // The error can be ignored: without the folder, opening the file fails and WriteWholeFile
  // returns false.
  std::filesystem::create_directories(platform::NativePath(ProgramFolder + u"Logs"), Ignored);
  return WriteListFile(SavedListFileName(ProgramFolder, InspectedFile, Mode), Lines);
}

bool WriteListFile(const std::u16string& FileName, const std::vector<std::u16string>& Lines) {
  std::u16string Text;
  for (const std::u16string& Line : Lines) {
    Text += Line;
    Text += u"\r\n";
  }
  return WriteWholeFile(FileName, platform::EncodeSavedText(Text));
}

TSaveOutcome SaveListWhereWritable(const std::u16string& ProgramFolder,
                                   const std::u16string& UserFolder,
                                   const std::u16string& InspectedFile, const std::u16string& Mode,
                                   const std::vector<std::u16string>& Lines) {
  TSaveOutcome Outcome;
  Outcome.FileName = SavedListFileName(ProgramFolder, InspectedFile, Mode);
  Outcome.Tried.push_back(Outcome.FileName);
  Outcome.Saved = SaveList(ProgramFolder, InspectedFile, Mode, Lines);
  if (Outcome.Saved || UserFolder.empty()) return Outcome;
  Outcome.Tried.push_back(SavedListFileName(UserFolder, InspectedFile, Mode));
  if (SaveList(UserFolder, InspectedFile, Mode, Lines)) {
    Outcome.Saved = true;
    Outcome.FileName = Outcome.Tried.back();
    Outcome.InUserFolder = true;
  }
  return Outcome;
}

bool WriteWholeFile(const std::u16string& FileName, const std::string& Bytes) {
  const std::filesystem::path Path = platform::NativePath(FileName);
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write CR CR LF.
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (!Out.is_open()) return false;
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the stream is
  // therefore tested afterwards.
  Out.close();
  if (Out) return true;
  // Opened, so the file is ours: what was written of it is not the whole.
  std::error_code Ignored;
  std::filesystem::remove(Path, Ignored);
  return false;
}

}  // namespace lintwell::inspect

#pragma once

#include <cstddef>
#include <string_view>

#include "cli/JsonWriter.h"

namespace lintwell::cli {

class TOutput;

// The framing of a run's JSON, shared by the commands that list files: --json gives one
// document {"mode": MODE, "files": [FILE...]}, indented; --json-lines one FILE object a line,
// its "mode" first, each sent out as soon as it ends. Each file's object is written by the
// caller between BeginFile and EndFile, straight through the writer.
class TJsonDocument {
 public:
  TJsonDocument(std::string_view Mode, bool Lines, TOutput& Out);

  // Opens the next file's object (a line's begins with its mode) and gives the writer its
  // fields go to.
  TJsonWriter& BeginFile();
  void EndFile();
  // Ends the document (--json).
  void Finish();

 private:
  void BeginDocument();

  std::string_view FMode;
  bool FLines;
  TOutput& FOut;
  TJsonWriter FWriter;
  bool FBegun = false;
};

}  // namespace lintwell::cli

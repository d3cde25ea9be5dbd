#include "cli/JsonDocument.h"

#include "cli/StandardOutput.h"

namespace lintwell::cli {

TJsonDocument::TJsonDocument(std::string_view Mode, bool Lines, TOutput& Out)
    : FMode(Mode), FLines(Lines), FOut(Out), FWriter(Lines ? -1 : 2, &Out) {}

void TJsonDocument::BeginDocument() {
  FBegun = true;
  FWriter.BeginObject();
  FWriter.Key("mode");
  FWriter.Utf8(FMode);
  FWriter.Key("files");
  FWriter.BeginArray();
}

TJsonWriter& TJsonDocument::BeginFile() {
  if (!FLines && !FBegun) BeginDocument();
  FWriter.BeginObject();
  if (FLines) {
    FWriter.Key("mode");
    FWriter.Utf8(FMode);
  }
  return FWriter;
}

void TJsonDocument::EndFile() {
  FWriter.EndObject();
  if (!FLines) return;
  // Each line goes out as soon as its file is done, for readers that follow the stream.
  FWriter.Flush();
  FOut.Write("\n");
  FOut.Flush();
}

void TJsonDocument::Finish() {
  if (FLines) return;
  if (!FBegun) BeginDocument();
  FWriter.EndArray();
  FWriter.EndObject();
  FWriter.Flush();
  FOut.Write("\n");
}

}  // namespace lintwell::cli

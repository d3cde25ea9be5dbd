#pragma once

#include "platform/EnumWords.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::reader {

// The words of an image's status: the JSON "status" and the failure's words where the file
// itself says no more (DescribeOpenFailure gives the reason in full).
inline constexpr platform::TEnumWords<TPeImageStatus> kPeImageStatusWords[] = {
    {.Value = TPeImageStatus::stNotLoaded, .Json = "error", .Text = u"no file name"},
    {.Value = TPeImageStatus::stOk, .Json = "ok", .Text = u"ok"},
    {.Value = TPeImageStatus::stNotPE, .Json = "notPE", .Text = u"not a PE image"},
    {.Value = TPeImageStatus::stNotSupported,
     .Json = "notSupported",
     .Text = u"unsupported machine"},
    {.Value = TPeImageStatus::stNotFound, .Json = "notFound", .Text = u"not found"},
    {.Value = TPeImageStatus::stError, .Json = "error", .Text = u"cannot be read"},
};

// The words of an image's width: the JSON "target" and "machine", and the text of a note.
inline constexpr platform::TEnumWords<TPeTarget> kPeTargetWords[] = {
    {.Value = TPeTarget::taUnknown, .Json = "unknown", .Text = u"an image of unknown width"},
    {.Value = TPeTarget::taWin32, .Json = "win32", .Text = u"a 32-bit image"},
    {.Value = TPeTarget::taWin64, .Json = "win64", .Text = u"a 64-bit image"},
};

// The words of an import's kind: the JSON "kind" and the table's Kind cell alike.
inline constexpr platform::TEnumWords<TPeImportKind> kPeImportKindWords[] = {
    {.Value = TPeImportKind::ikImport, .Json = "import", .Text = u"import"},
    {.Value = TPeImportKind::ikDelayImport, .Json = "delay", .Text = u"delay"},
    {.Value = TPeImportKind::ikBoundImport, .Json = "bound", .Text = u"bound"},
};

constexpr const platform::TEnumWords<TPeImageStatus>& WordsOf(TPeImageStatus Status) {
  return platform::WordsIn(kPeImageStatusWords, Status);
}
constexpr const platform::TEnumWords<TPeTarget>& WordsOf(TPeTarget Target) {
  return platform::WordsIn(kPeTargetWords, Target);
}
constexpr const platform::TEnumWords<TPeImportKind>& WordsOf(TPeImportKind Kind) {
  return platform::WordsIn(kPeImportKindWords, Kind);
}

}  // namespace lintwell::reader

/*
 * Puts a TSystemDescription into words: the line saying what was checked against, a short name,
 * and the reason a library is missing. CheckedAgainstLine gets its folder text from Places, and
 * LacksLibraryText builds on SystemName. Import libraries get wording of their own, because they
 * declare exports and no DLL is read.
 */
#include "inspect/SystemDescription.h"

namespace lintwell::inspect {

namespace {

// "A (64-bit) and B (32-bit)", each width's folders joined by ", "; "nowhere" when neither has
// any.
std::u16string Places(const TSystemDescription& System) {
  const auto Join = [](const std::vector<std::u16string>& Paths) {
    std::u16string Out;
    for (const std::u16string& Path : Paths) Out += (Out.empty() ? u"" : u", ") + Path;
    return Out;
  };
  const std::u16string Of64 = Join(System.Paths64);
  const std::u16string Of32 = Join(System.Paths32);
  // Equal lists are written once with no width: a flat folder "/dlls" serving both gives just
  // "/dlls".
  if (Of64 == Of32) return Of64.empty() ? u"nowhere" : Of64;
  std::u16string Out;
  if (!Of64.empty()) Out = Of64 + u" (64-bit)";
  // The " and " depends on the 64-bit part being there: with 32-bit folders alone the text is "/a
  // (32-bit)".
  if (!Of32.empty()) Out += (Out.empty() ? u"" : u" and ") + Of32 + u" (32-bit)";
  return Out;
}

}  // namespace

std::u16string SystemName(const TSystemDescription& System) {
  switch (System.Kind) {
    case TSystemKind::skWine:
      return System.Version.empty() ? u"Wine" : u"Wine " + System.Version;
    case TSystemKind::skWindows:
      return u"Windows";
    case TSystemKind::skFolder:
      return u"the system folder";
    case TSystemKind::skImportLibraries:
      // Leaving the switch here lets the return below serve a Kind outside the enum too, so no
      // path ends without a value.
      break;
  }
  return u"the import libraries";
}

std::u16string CheckedAgainstLine(const TSystemDescription& System) {
  std::u16string Line = u"Checked against: ";
  switch (System.Kind) {
    case TSystemKind::skWine:
      Line += SystemName(System) + u" system DLLs in ";
      break;
    case TSystemKind::skWindows:
      Line += u"Windows system DLLs in ";
      break;
    case TSystemKind::skFolder:
      Line += u"system DLLs in ";
      break;
    case TSystemKind::skImportLibraries:
      return Line + u"the exports the mingw-w64 import libraries in " + Places(System) +
             u" declare (no system DLL was read: the answer is what the import libraries "
             u"declare)";
  }
  return Line + Places(System);
}

std::u16string LacksLibraryText(const TSystemDescription& System) {
  if (System.Kind == TSystemKind::skImportLibraries) {
    return u"the import libraries declare no such DLL";
  }
  return SystemName(System) + u" has no such DLL";
}

}  // namespace lintwell::inspect

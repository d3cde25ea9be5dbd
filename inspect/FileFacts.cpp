/*
 * Turns the header values of an opened PE image into a file role and into the short texts shown
 * for them. ReadFileFacts reads the header first and consults the import list only if the role
 * still depends on it. FactsText then works from the stored facts alone, so the image isn't needed
 * again. The functions keep no state between calls.
 */
#include "inspect/FileFacts.h"

#include <chrono>
#include <exception>

#include "platform/Utf8.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

namespace {

std::u16string Decimal(std::uint64_t Value) { return platform::Utf8ToUtf16(std::to_string(Value)); }

// Two digits, with a leading zero.
std::u16string TwoDigits(unsigned Value) {
  // The braces build a string of two characters; the remainders keep the last two digits, so 7
  // gives "07".
  return {static_cast<char16_t>(u'0' + Value / 10 % 10), static_cast<char16_t>(u'0' + Value % 10)};
}

bool EndsWith(const std::u16string& Text, std::u16string_view End) {
  // The size test must come first: the subtraction is unsigned and would wrap for a Text shorter
  // than End.
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// Whether the image imports from the kernel: what a driver does and a native program does not.
bool ImportsFromKernel(reader::TPeImage& Image) {
  try {
    reader::TPeImportList& Imports = Image.ImportList();
    for (int I = 0; I < Imports.Count(); ++I) {
      const std::u16string& Library = Imports.Items(I).Name();  // lower case
      if (Library == u"ntoskrnl.exe" || Library == u"hal.dll" || EndsWith(Library, u".sys")) {
        return true;
      }
    }
  } catch (const std::exception&) {
    // An import directory that cannot be read says nothing of the file's kind.
  }
  // Also reached after a failed read, which leaves the DLL flag to decide the role.
  return false;
}

TFileRole RoleOf(const reader::THeaderFacts& Header, reader::TPeImage& Image) {
  if (Header.WdmDriver) return TFileRole::frDriver;
  // A number without an enumerator is still a valid value here: it matches no test below and falls
  // through to the DLL flag.
  const auto Subsystem = static_cast<TSubsystem>(Header.Subsystem);
  if (Subsystem == TSubsystem::ssEfiBootServiceDriver ||
      Subsystem == TSubsystem::ssEfiRuntimeDriver) {
    return TFileRole::frDriver;
  }
  // Drivers may carry the DLL flag (Wine's do) or not (most of Windows' do not).
  if (Subsystem == TSubsystem::ssNative && ImportsFromKernel(Image)) return TFileRole::frDriver;
  return Header.Dll ? TFileRole::frLibrary : TFileRole::frProgram;
}

}  // namespace

std::optional<TFileFacts> ReadFileFacts(reader::TPeImage& Image) {
  const std::optional<reader::THeaderFacts> Header = reader::ReadHeaderFacts(Image);
  if (!Header) return std::nullopt;
  return TFileFacts{.Header = *Header, .Role = RoleOf(*Header, Image)};
}

std::u16string SubsystemText(std::uint16_t Subsystem) {
  for (const auto& Words : kSubsystemWords) {
    if (static_cast<std::uint16_t>(Words.Value) == Subsystem) return Words.Text;
  }
  return u"subsystem " + Decimal(Subsystem);
}

std::u16string LinkTimeText(std::uint32_t TimeDateStamp) {
  using namespace std::chrono;
  // The stamp counts seconds from 1970-01-01 UTC. For example, 90061 is one day plus 01:01:01 and
  // gives "1970-01-02 01:01 UTC", the seconds being dropped.
  const sys_seconds Time{seconds{TimeDateStamp}};
  const sys_days Day = floor<days>(Time);
  const year_month_day Date{Day};
  const hh_mm_ss Clock{Time - Day};
  return Decimal(static_cast<std::uint64_t>(static_cast<int>(Date.year()))) + u'-' +
         TwoDigits(static_cast<unsigned>(Date.month())) + u'-' +
         TwoDigits(static_cast<unsigned>(Date.day())) + u' ' +
         TwoDigits(static_cast<unsigned>(Clock.hours().count())) + u':' +
         TwoDigits(static_cast<unsigned>(Clock.minutes().count())) + u" UTC";
}

std::u16string FactsText(const TFileFacts& Facts) {
  const reader::THeaderFacts& Header = Facts.Header;
  std::u16string Line = platform::Utf8ToUtf16(reader::MachineName(Header.Machine));
  Line += Header.Is64 ? u" (64-bit) " : u" (32-bit) ";
  Line += WordsOf(Facts.Role).Text;
  // Zero leaves the part out, so "unknown subsystem" never appears in this line.
  if (Header.Subsystem != 0) {
    Line += u" \u00B7 ";
    Line += SubsystemText(Header.Subsystem);
  }
  if (Header.TimeDateStamp != 0) {
    Line += u" \u00B7 linked ";
    Line += LinkTimeText(Header.TimeDateStamp);
  }
  if (Header.Managed) Line += u" \u00B7 managed (.NET)";
  return Line;
}

std::u16string GroupedNumber(std::uint64_t Value) {
  const std::u16string Digits = Decimal(Value);
  std::u16string Grouped;
  Grouped.reserve(Digits.size() + Digits.size() / 3);
  for (std::size_t I = 0; I < Digits.size(); ++I) {
    // A comma goes in where the digits left are a multiple of three: "1234567" gets one before I =
    // 1 (six left) and I = 4 (three left). I > 0 keeps "123456" from starting with one.
    if (I > 0 && (Digits.size() - I) % 3 == 0) Grouped += u',';
    Grouped += Digits[I];
  }
  return Grouped;
}

}  // namespace lintwell::inspect

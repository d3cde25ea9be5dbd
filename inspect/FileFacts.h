#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/EnumWords.h"
#include "reader/HeaderFacts.h"

namespace lintwell::reader {
class TPeImage;
}

namespace lintwell::inspect {

// What kind of file an image is to the one who runs or loads it.
enum class TFileRole : std::uint8_t {
  frProgram,  // an EXE
  frLibrary,  // a DLL (an OCX, a CPL...)
  frDriver,   // a kernel-mode or EFI driver
};

inline constexpr platform::TEnumWords<TFileRole> kFileRoleWords[] = {
    {.Value = TFileRole::frProgram, .Json = "program", .Text = u"EXE"},
    {.Value = TFileRole::frLibrary, .Json = "library", .Text = u"DLL"},
    {.Value = TFileRole::frDriver, .Json = "driver", .Text = u"driver"},
};

constexpr const platform::TEnumWords<TFileRole>& WordsOf(TFileRole Role) {
  return platform::WordsIn(kFileRoleWords, Role);
}

// The subsystems an image names in its optional header (IMAGE_SUBSYSTEM_*).
enum class TSubsystem : std::uint16_t {
  ssUnknown = 0,
  ssNative = 1,
  ssWindowsGui = 2,
  ssWindowsConsole = 3,
  ssOs2Console = 5,
  ssPosixConsole = 7,
  ssNativeWindows = 8,
  ssWindowsCeGui = 9,
  ssEfiApplication = 10,
  ssEfiBootServiceDriver = 11,
  ssEfiRuntimeDriver = 12,
  ssEfiRom = 13,
  ssXbox = 14,
  ssWindowsBootApplication = 16,
};

inline constexpr platform::TEnumWords<TSubsystem> kSubsystemWords[] = {
    {.Value = TSubsystem::ssUnknown, .Json = "unknown", .Text = u"unknown subsystem"},
    {.Value = TSubsystem::ssNative, .Json = "native", .Text = u"native"},
    {.Value = TSubsystem::ssWindowsGui, .Json = "windowsGui", .Text = u"Windows GUI"},
    {.Value = TSubsystem::ssWindowsConsole, .Json = "windowsConsole", .Text = u"Windows console"},
    {.Value = TSubsystem::ssOs2Console, .Json = "os2Console", .Text = u"OS/2 console"},
    {.Value = TSubsystem::ssPosixConsole, .Json = "posixConsole", .Text = u"POSIX console"},
    {.Value = TSubsystem::ssNativeWindows, .Json = "nativeWindows", .Text = u"native Win9x driver"},
    {.Value = TSubsystem::ssWindowsCeGui, .Json = "windowsCeGui", .Text = u"Windows CE GUI"},
    {.Value = TSubsystem::ssEfiApplication, .Json = "efiApplication", .Text = u"EFI application"},
    {.Value = TSubsystem::ssEfiBootServiceDriver,
     .Json = "efiBootServiceDriver",
     .Text = u"EFI boot service driver"},
    {.Value = TSubsystem::ssEfiRuntimeDriver,
     .Json = "efiRuntimeDriver",
     .Text = u"EFI runtime driver"},
    {.Value = TSubsystem::ssEfiRom, .Json = "efiRom", .Text = u"EFI ROM"},
    {.Value = TSubsystem::ssXbox, .Json = "xbox", .Text = u"Xbox"},
    {.Value = TSubsystem::ssWindowsBootApplication,
     .Json = "windowsBootApplication",
     .Text = u"Windows boot application"},
};

// The facts of a file that the viewer shows on one line.
struct TFileFacts {
  reader::THeaderFacts Header;
  TFileRole Role = TFileRole::frProgram;
};

// The facts of an opened image (none unless it opened). An image marked as a WDM driver, an EFI
// driver and a native image that imports from the kernel (ntoskrnl.exe, hal.dll, a .sys) are
// drivers, with or without the DLL flag: a native program such as smss.exe imports from
// ntdll.dll only. Any other image is a DLL or an EXE as its DLL flag says.
std::optional<TFileFacts> ReadFileFacts(reader::TPeImage& Image);

// The subsystem's name; "subsystem N" for a value without one.
std::u16string SubsystemText(std::uint16_t Subsystem);

// A time stamp as "2026-12-16 10:00 UTC".
std::u16string LinkTimeText(std::uint32_t TimeDateStamp);

// The line of facts: "x64 (64-bit) DLL · Windows GUI · linked 2026-12-16 10:00 UTC · managed
// (.NET)"; the link time where the linker wrote one, managed only for a file with a CLR header.
std::u16string FactsText(const TFileFacts& Facts);

// A size with its digits grouped in threes: "1,234,567".
std::u16string GroupedNumber(std::uint64_t Value);

}  // namespace lintwell::inspect

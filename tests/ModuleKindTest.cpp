/*
 * Checks how ClassifyModule sorts a loaded module into a kind, using a table of module
 * descriptions and the kind expected for each. Every row is copied into a fresh TLoadModule and
 * classified as a dependency, so no file has to exist on disk. A last check outside the table
 * passes the flag for the root module, which changes the answer for a name that the table counts
 * as a runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "inspect/LoadTree.h"
#include "inspect/ModuleKind.h"
#include "platform/Utf8.h"

namespace lintwell::inspect {
namespace {

TEST(ModuleKindTest, RuntimesAreToldByNameAndTheRestByPlace) {
  struct TCase {
    std::u16string Library;
    std::u16string Path;  // empty: found nowhere
    // Rows found nowhere also carry mvSystem, so this value alone does not show that a module was
    // found; the empty path does.
    TModuleVia Via;
    // The API set's name without ".dll", or empty for an ordinary library. The path then names the
    // host that provides it, such as kernelbase.dll.
    std::u16string ApiSet;
    TModuleKind Kind;
  };
  constexpr auto System = TModuleVia::mvSystem;
  constexpr auto Beside = TModuleVia::mvApplication;
  constexpr auto DllPath = TModuleVia::mvDllPath;
  const TCase Cases[] = {
      {u"KERNEL32.dll", u"/sys/kernel32.dll", System, u"", TModuleKind::mkWindows},
      {u"msvcrt.dll", u"/sys/msvcrt.dll", System, u"", TModuleKind::mkWindows},
      {u"MSVCP60.dll", u"/sys/msvcp60.dll", System, u"", TModuleKind::mkWindows},
      {u"mfc42.dll", u"/sys/mfc42.dll", System, u"", TModuleKind::mkWindows},
      {u"api-ms-win-core-synch-l1-2-0.dll", u"/sys/kernelbase.dll", System,
       u"api-ms-win-core-synch-l1-2-0", TModuleKind::mkWindows},
      // An API set found nowhere is still Windows' to provide.
      {u"api-ms-win-core-gone-l1-1-0.dll", u"", System, u"api-ms-win-core-gone-l1-1-0",
       TModuleKind::mkWindows},
      {u"api-ms-win-crt-runtime-l1-1-0.dll", u"/sys/ucrtbase.dll", System,
       u"api-ms-win-crt-runtime-l1-1-0", TModuleKind::mkUniversalCrt},
      {u"UCRTBASE.DLL", u"/sys/ucrtbase.dll", System, u"", TModuleKind::mkUniversalCrt},
      // The Visual C++ runtime is never part of Windows, even in Wine's system folder.
      {u"VCRUNTIME140.dll", u"/sys/vcruntime140.dll", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"vcruntime140_1.dll", u"/app/vcruntime140_1.dll", Beside, u"",
       TModuleKind::mkVisualCppRuntime},
      {u"MSVCP140.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"msvcp140_atomic_wait.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"msvcp140_codecvt_ids.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"concrt140.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"vcomp140.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"mfc140u.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"MSVCR120.dll", u"/sys/msvcr120.dll", System, u"", TModuleKind::mkVisualCppRuntime},
      {u"msvcr71.dll", u"", System, u"", TModuleKind::mkVisualCppRuntime},
      // Debug builds of the runtimes.
      {u"ucrtbased.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"VCRUNTIME140D.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"vcruntime140_1d.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"msvcp140d.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"msvcp140d_atomic_wait.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"mfc140ud.dll", u"", System, u"", TModuleKind::mkDebugRuntime},
      {u"msvcr120d.dll", u"/sys/msvcr120d.dll", System, u"", TModuleKind::mkDebugRuntime},
      // The mingw-w64 runtimes, wherever they were found.
      {u"libgcc_s_seh-1.dll", u"/mingw/libgcc_s_seh-1.dll", DllPath, u"",
       TModuleKind::mkMingwRuntime},
      {u"libgcc_s_dw2-1.dll", u"", System, u"", TModuleKind::mkMingwRuntime},
      {u"libstdc++-6.dll", u"/app/libstdc++-6.dll", Beside, u"", TModuleKind::mkMingwRuntime},
      {u"libwinpthread-1.dll", u"", System, u"", TModuleKind::mkMingwRuntime},
      {u"libgomp-1.dll", u"/mingw/libgomp-1.dll", DllPath, u"", TModuleKind::mkMingwRuntime},
      // The program's own: beside it or on --dll-path; another DLL found nowhere is unknown.
      {u"zlib1.dll", u"/mingw/zlib1.dll", DllPath, u"", TModuleKind::mkProgram},
      {u"helper.dll", u"/app/helper.dll", Beside, u"", TModuleKind::mkProgram},
      {u"helper.dll", u"", System, u"", TModuleKind::mkUnknown},
  };
  for (const TCase& Case : Cases) {
    TLoadModule Module;
    Module.Library = Case.Library;
    Module.Path = Case.Path;
#ifdef _WIN32
    // The cases write paths with "/", which a Windows path does not separate with.
    std::replace(Module.Path.begin(), Module.Path.end(), u'/', u'\\');
#endif
    Module.Via = Case.Via;
    Module.ApiSet = Case.ApiSet;
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The library name
    // identifies the failing row, except for helper.dll, which has two.
    EXPECT_EQ(ClassifyModule(Module, false), Case.Kind) << platform::Utf16ToUtf8(Case.Library);
  }
  // The table expects mkVisualCppRuntime for this same name in capitals. With the flag true the
  // inspected file itself counts as the program, whatever its name.
  TLoadModule Root;
  Root.Library = u"msvcp140.dll";
  Root.Path = u"/app/msvcp140.dll";
  EXPECT_EQ(ClassifyModule(Root, true), TModuleKind::mkProgram);
}

}  // namespace
}  // namespace lintwell::inspect

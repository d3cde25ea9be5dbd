#include "inspect/ModuleKind.h"

#include <string>
#include <string_view>

#include "inspect/LoadTree.h"
#include "platform/PathParts.h"

namespace lintwell::inspect {

namespace {

// The name in ASCII lower case, without ".dll"; other characters become '?'.
std::string Stem(std::u16string_view Name) {
  std::string Out;
  Out.reserve(Name.size());
  for (char16_t C : Name) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + (u'a' - u'A'));
    Out += C < 0x80 ? static_cast<char>(C) : '?';
  }
  if (Out.ends_with(".dll")) Out.resize(Out.size() - 4);
  return Out;
}

// The Visual C++ runtime's families, each followed by its version's digits (70 and later:
// the older ones, msvcp60 and mfc42, ship with Windows).
constexpr std::string_view kVisualCppFamilies[] = {"vcruntime", "msvcp", "msvcr", "concrt", "vcomp",
                                                   "vccorlib",  "mfcm",  "mfc",   "vcamp"};

// Whether Stem is a Visual C++ runtime, and whether it is a debug build of one (a "d" or "ud"
// right after the version, or ending the part after it: vcruntime140d, mfc140ud, msvcp140_1d,
// msvcp140d_atomic_wait).
bool IsVisualCpp(std::string_view Stem, bool& Debug) {
  for (std::string_view Family : kVisualCppFamilies) {
    if (!Stem.starts_with(Family)) continue;
    std::string_view Rest = Stem.substr(Family.size());
    std::size_t Digits = 0;
    int Version = 0;
    while (Digits < Rest.size() && Rest[Digits] >= '0' && Rest[Digits] <= '9' && Digits < 4) {
      Version = Version * 10 + (Rest[Digits] - '0');
      ++Digits;
    }
    if (Digits < 2 || Version < 70) return false;
    Rest.remove_prefix(Digits);
    if (!Rest.empty() && Rest[0] != '_' && Rest[0] != 'd' && Rest[0] != 'u') return false;
    const std::string_view First = Rest.substr(0, Rest.find('_', 1));
    Debug = Rest.starts_with("d") || Rest.starts_with("ud") ||
            (First.size() > 1 && First.back() == 'd');
    return true;
  }
  return false;
}

constexpr std::string_view kMingwRuntimes[] = {
    "libgcc_s_",    "libstdc++-", "libwinpthread-", "libgomp-", "libatomic-", "libquadmath-",
    "libgfortran-", "libssp-",    "libobjc-",       "libgnat-", "libgnarl-",  "libmcfgthread-"};

}  // namespace

TModuleKind ClassifyModule(const TLoadModule& Module, bool Root) {
  if (Root) return TModuleKind::mkProgram;
  const std::string Library = Stem(Module.Library);
  std::u16string Last = Module.Path.empty() ? u"" : platform::LastPathComponent(Module.Path);
  // A DLL an import library declares lies at "ARCHIVE(NAME)": its name is in the brackets.
  if (const std::size_t Open = Last.rfind(u'(');
      Open != std::u16string::npos && Last.ends_with(u')')) {
    Last = Last.substr(Open + 1, Last.size() - Open - 2);
  }
  const std::string File = Module.Path.empty() ? Library : Stem(Last);
  if (Library.starts_with("api-ms-win-crt-") || File == "ucrtbase") {
    return TModuleKind::mkUniversalCrt;
  }
  if (File == "ucrtbased") return TModuleKind::mkDebugRuntime;
  bool Debug = false;
  if (IsVisualCpp(File, Debug)) {
    return Debug ? TModuleKind::mkDebugRuntime : TModuleKind::mkVisualCppRuntime;
  }
  for (std::string_view Prefix : kMingwRuntimes) {
    if (File.starts_with(Prefix)) return TModuleKind::mkMingwRuntime;
  }
  if (!Module.ApiSet.empty() || Library.starts_with("api-") || Library.starts_with("ext-")) {
    return TModuleKind::mkWindows;
  }
  if (Module.Path.empty()) return TModuleKind::mkUnknown;
  return Module.Via == TModuleVia::mvSystem ? TModuleKind::mkWindows : TModuleKind::mkProgram;
}

bool ShippedWithProgram(TModuleKind Kind) {
  return Kind == TModuleKind::mkVisualCppRuntime || Kind == TModuleKind::mkDebugRuntime ||
         Kind == TModuleKind::mkMingwRuntime || Kind == TModuleKind::mkProgram ||
         Kind == TModuleKind::mkUnknown;
}

}  // namespace lintwell::inspect

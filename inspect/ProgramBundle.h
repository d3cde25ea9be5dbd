#pragma once

#include <string>
#include <vector>

#include "inspect/LoadTree.h"
#include "inspect/ModuleKind.h"

namespace lintwell::inspect {

// One file a bundle holds: a program, or a module of its tree that Windows does not provide.
struct TBundleFile {
  std::u16string Source;
  std::u16string Name;  // its file name in the bundle
  TModuleKind Kind = TModuleKind::mkProgram;
};

// What a bundle of programs holds, and what stops it or is worth saying.
struct TBundlePlan {
  std::vector<TBundleFile> Files;
  // The imports that do not resolve, as deps --missing prints them: nothing is copied.
  std::vector<std::u16string> Misses;
  // Why the bundle cannot be made (a program that cannot be read, two files of one name).
  std::vector<std::u16string> Failures;
  // What the user should know: a runtime found only in the system folder, a debug runtime.
  std::vector<std::u16string> Notes;
};

// The bundle of checked programs (each with its check): each program, then every module of
// its tree that is no part of Windows and was found beside it or on --dll-path (the mingw-w64
// runtimes, a Visual C++ runtime, the program's own DLLs; delay-loaded ones too), each once.
// Never a system DLL or an API set's host.
TBundlePlan PlanBundle(const std::vector<std::u16string>& Programs,
                       const std::vector<TLoadCheck>& Checks);

// What copying one file into the bundle's folder came to.
enum class TCopyOutcome : std::uint8_t { coCopied, coAlreadyThere, coDifferentThere, coFailed };

// Whether Source may go to Target: coAlreadyThere when Target holds the same bytes (or is
// Source), coDifferentThere when it holds others, coCopied when it is absent.
TCopyOutcome CheckTarget(const std::u16string& Source, const std::u16string& Target);
// Copies Source to Target, replacing what is there; coFailed (and Why set) when it cannot.
TCopyOutcome CopyInto(const std::u16string& Source, const std::u16string& Target,
                      std::u16string& Why);

}  // namespace lintwell::inspect

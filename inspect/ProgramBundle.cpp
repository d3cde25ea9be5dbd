/*
 * Works out which files must travel with a set of programs and puts them in place one at a time.
 * PlanBundle turns the load checks into a list of files plus the lines that report problems; it
 * copies nothing. CheckTarget compares a source with what already lies at its target, and CopyInto
 * writes. CopyInto overwrites without looking, so a caller that wants to keep a different file
 * must ask CheckTarget first.
 */
#include "inspect/ProgramBundle.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include "inspect/LoadTreeText.h"
#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"

namespace lintwell::inspect {

namespace {

// Makes the key for names in one folder: Foo.DLL and foo.dll count as the same file. Letters
// outside ASCII keep their case.
std::u16string AsciiLowerName(std::u16string Name) {
  for (char16_t& C : Name) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + (u'a' - u'A'));
  }
  return Name;
}

// Whether two files hold the same bytes (read a block at a time).
bool SameBytes(const std::filesystem::path& A, const std::filesystem::path& B) {
  std::error_code Error;
  const auto SizeA = std::filesystem::file_size(A, Error);
  if (Error) return false;
  const auto SizeB = std::filesystem::file_size(B, Error);
  if (Error || SizeA != SizeB) return false;
  std::ifstream InA(A, std::ios::binary);
  std::ifstream InB(B, std::ios::binary);
  char BlockA[65536];
  char BlockB[65536];
  // For two files of 70000 bytes the first round compares 65536 and the second 4464, where the
  // short read sets eof and ends the loop.
  while (InA && InB) {
    InA.read(BlockA, sizeof BlockA);
    InB.read(BlockB, sizeof BlockB);
    if (InA.gcount() != InB.gcount()) return false;
    if (std::char_traits<char>::compare(BlockA, BlockB, static_cast<std::size_t>(InA.gcount())) !=
        0) {
      return false;
    }
  }
  // A stream that failed to open skips the loop without eof, so unreadable files count as
  // different.
  return InA.eof() && InB.eof();
}

}  // namespace

TBundlePlan PlanBundle(const std::vector<std::u16string>& Programs,
                       const std::vector<TLoadCheck>& Checks) {
  TBundlePlan Plan;
  std::unordered_map<std::u16string, std::size_t> ByName;
  const auto Add = [&](const std::u16string& Source, TModuleKind Kind) {
    TBundleFile File{Source, platform::LastPathComponent(Source), Kind};
    // The stored number is the index File takes if pushed; for a known name emplace changes
    // nothing, and the first source stays.
    const auto [At, Fresh] = ByName.emplace(AsciiLowerName(File.Name), Plan.Files.size());
    if (Fresh) {
      Plan.Files.push_back(std::move(File));
      return;
    }
    const TBundleFile& Known = Plan.Files[At->second];
    if (Known.Source != Source &&
        !SameBytes(platform::NativePath(Known.Source), platform::NativePath(Source))) {
      Plan.Failures.push_back(u"two different files would be " + File.Name + u" in the bundle: " +
                              Known.Source + u" and " + Source);
    }
  };
  // Programs and Checks run in parallel, so Programs needs an entry for each check.
  for (std::size_t I = 0; I < Checks.size(); ++I) {
    const TLoadCheck& Check = Checks[I];
    if (!Check.Checked) {
      Plan.Failures.push_back(Programs[I] + u": " + Check.Failure);
      continue;
    }
    // Delay imports that do not resolve do not stop a program from loading.
    for (const TMissingImport& Missing : Check.Missing) {
      if (!Missing.Delayed) Plan.Misses.push_back(MissingLine(Missing));
    }
    for (const TLoadModule& Module : Check.Modules) {
      if (!Module.Error.empty() && !Module.Delayed) {
        Plan.Misses.push_back(DamagedModuleLine(Module));
      }
    }
    if (!Check.Loads()) {
      if (const std::u16string NotChecked = NotCheckedText(Check); !NotChecked.empty()) {
        Plan.Misses.push_back(Check.Modules.front().Path + u": " + NotChecked);
      }
    }
    // Entry 0 is the checked program itself, so a finished check must hold at least one module;
    // the loop below starts at 1.
    Add(Check.Modules.front().Path, TModuleKind::mkProgram);
    for (std::size_t M = 1; M < Check.Modules.size(); ++M) {
      const TLoadModule& Module = Check.Modules[M];
      if (Module.Path.empty() || !ShippedWithProgram(Module.Kind)) continue;
      // There is no continue here: a debug runtime is noted and still bundled, unless it came from
      // the system folder.
      if (Module.Kind == TModuleKind::mkDebugRuntime) {
        Plan.Notes.push_back(Module.Library +
                             u" is a debug runtime: a release must never need one");
      }
      if (Module.Via == TModuleVia::mvSystem) {
        Plan.Notes.push_back(Module.Library + u" (" + WordsOf(Module.Kind).Text +
                             u") was found only in the system folder, " + Module.Path +
                             u", and is not copied: ship it or its redistributable");
        continue;
      }
      Add(Module.Path, Module.Kind);
    }
  }
  return Plan;
}

TCopyOutcome CheckTarget(const std::u16string& Source, const std::u16string& Target) {
  const std::filesystem::path From = platform::NativePath(Source);
  const std::filesystem::path To = platform::NativePath(Target);
  std::error_code Error;
  // Here coCopied means only that the target is free; nothing has been written yet.
  if (!std::filesystem::exists(To, Error)) return TCopyOutcome::coCopied;
  if (std::filesystem::equivalent(From, To, Error)) return TCopyOutcome::coAlreadyThere;
  return SameBytes(From, To) ? TCopyOutcome::coAlreadyThere : TCopyOutcome::coDifferentThere;
}

TCopyOutcome CopyInto(const std::u16string& Source, const std::u16string& Target,
                      std::u16string& Why) {
  std::error_code Error;
  // Without overwrite_existing an existing target would be an error. Source and Target must be
  // different files, or copy_file fails.
  std::filesystem::copy_file(platform::NativePath(Source), platform::NativePath(Target),
                             std::filesystem::copy_options::overwrite_existing, Error);
  if (!Error) return TCopyOutcome::coCopied;
  Why = platform::Utf8ToUtf16(Error.message());
  return TCopyOutcome::coFailed;
}

}  // namespace lintwell::inspect

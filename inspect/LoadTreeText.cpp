/*
 * Writes the result of a load check as lines of UTF-16 text, without line ends. The functions only
 * read the check and keep no state between calls. Small builders word one module or one import,
 * and the listings put them together, so an import reads the same in the flat list, under its
 * importer and in the table. Module 0 is taken to be the checked file throughout.
 */
#include "inspect/LoadTreeText.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Utf8.h"
#include "reader/Machine.h"

namespace lintwell::inspect {

namespace {

// The deepest level shown by spaces alone. Beyond it the width stays fixed, so a chain of
// thousands of modules doesn't give lines thousands of spaces wide.
constexpr std::size_t kDeepestIndent = 32;

// The checked file: its path, and for an ARM64X file the view checked.
std::u16string RootText(const TLoadCheck& Check) {
  // Needs at least one module; the callers below reach it only for index 0 of a list that isn't
  // empty.
  std::u16string Line = Check.Modules.front().Path;
  if (Check.Machine == reader::TMachine::maArm64X) {
    Line += Check.View == TImageView::ivEc ? u" (ARM64X, EC view)" : u" (ARM64X, native view)";
  }
  return Line;
}

std::u16string ModuleText(const TLoadModule& Module) {
  std::u16string Line = Module.Library + u" => ";
  // Tested before the empty path, because a module that was not checked has no path either and
  // would otherwise read as not found.
  if (Module.NotChecked) {
    Line += WordsOf(TMissingReason::mrNotChecked).Text;
  } else if (Module.Path.empty()) {
    Line += u"not found";
  } else {
    Line += Module.Path + u" (";
    if (!Module.ApiSet.empty()) Line += u"API set, ";
    Line += WordsOf(Module.Via).Text;
    if (Module.Delayed) Line += u", delayed";
    // Where it was found says what most modules are; a runtime is named.
    const TModuleKind Implied =
        Module.Via == TModuleVia::mvSystem ? TModuleKind::mkWindows : TModuleKind::mkProgram;
    // A Windows module in the system folder gets no kind, while one found beside the program or
    // through --dll-path does, as the place would suggest otherwise.
    if (Module.Kind != Implied && Module.Kind != TModuleKind::mkUnknown) {
      Line += u", ";
      Line += WordsOf(Module.Kind).Text;
    }
    Line += u")";
  }
  if (!Module.Error.empty()) Line += u" [" + Module.Error + u"]";
  return Line;
}

// Depth 3 gives 6 spaces, depth 32 gives 64, and depth 33 gives 64 followed by "[33] ".
std::u16string Indent(std::size_t Depth) {
  if (Depth <= kDeepestIndent) return std::u16string(Depth * 2, u' ');
  return std::u16string(kDeepestIndent * 2, u' ') + u"[" +
         platform::Utf8ToUtf16(std::to_string(Depth)) + u"] ";
}

}  // namespace

std::vector<std::u16string> ModuleLines(const TLoadCheck& Check, bool Indented) {
  std::vector<std::u16string> Lines;
  Lines.reserve(Check.Modules.size());
  // An empty check takes this branch even when indented, since the walk below starts from module 0
  // without testing that it exists.
  if (!Indented || Check.Modules.empty()) {
    for (std::size_t I = 0; I < Check.Modules.size(); ++I) {
      Lines.push_back(I == 0 ? RootText(Check) : ModuleText(Check.Modules[I]));
    }
    return Lines;
  }
  // Each module's children in the order met; walked depth first without recursion (a chain
  // of thousands of DLLs is as deep).
  std::vector<std::vector<std::size_t>> Children(Check.Modules.size());
  for (std::size_t I = 1; I < Check.Modules.size(); ++I) {
    // kNoParent is the largest std::size_t, so it fails this bound and is never used as an index.
    // A module without a parent in range gets no line in the indented form.
    const std::size_t Parent = Check.Modules[I].Parent;
    if (Parent < Check.Modules.size()) Children[Parent].push_back(I);
  }
  std::vector<std::size_t> Stack{0};
  while (!Stack.empty()) {
    const std::size_t At = Stack.back();
    Stack.pop_back();
    Lines.push_back(Indent(Check.Modules[At].Depth) +
                    (At == 0 ? RootText(Check) : ModuleText(Check.Modules[At])));
    // Pushed in reverse so that the first child is popped first. If the root has children 1 and 2,
    // and 1 has child 4, the lines come out as 0, 1, 4, 2. Each module stands in at most one child
    // list, so none is printed twice.
    for (auto Child = Children[At].rbegin(); Child != Children[At].rend(); ++Child) {
      Stack.push_back(*Child);
    }
  }
  return Lines;
}

std::u16string MissingImportText(const TMissingImport& Missing) {
  std::u16string Line = Missing.Library;
  // A name takes precedence over an ordinal; with neither, the library stands alone, as for one
  // found nowhere.
  if (Missing.Name) {
    Line += u"!" + *Missing.Name;
  } else if (Missing.Ordinal) {
    Line += u"!#" + platform::Utf8ToUtf16(std::to_string(*Missing.Ordinal));
  }
  Line += u": ";
  Line += WordsOf(Missing.Reason).Text;
  if (!Missing.Detail.empty()) Line += u" (" + Missing.Detail + u")";
  if (Missing.Delayed) Line += u" (delayed)";
  return Line;
}

std::u16string MissingLine(const TMissingImport& Missing) {
  return Missing.Importer + u": " + MissingImportText(Missing);
}

std::u16string DamagedModuleLine(const TLoadModule& Module) {
  return Module.Path + u": cannot be read: " + Module.Error;
}

namespace {

// "(why): KERNEL32.dll, USER32.dll (delayed)".
std::u16string NotCheckedLibraries(const TLoadCheck& Check) {
  std::u16string Text = u"(" + Check.NotCheckedWhy + u"): ";
  for (std::size_t I = 0; I < Check.NotChecked.size(); ++I) {
    if (I > 0) Text += u", ";
    Text += Check.NotChecked[I].Library;
    if (Check.NotChecked[I].Delayed) Text += u" (delayed)";
  }
  return Text;
}

}  // namespace

std::u16string NotCheckedText(const TLoadCheck& Check) {
  if (Check.NotChecked.empty()) return {};
  return u"Not checked " + NotCheckedLibraries(Check);
}

std::vector<std::u16string> MissingLines(const TLoadCheck& Check) {
  std::vector<std::u16string> Lines;
  for (const TMissingImport& Missing : Check.Missing) Lines.push_back(MissingLine(Missing));
  for (const TLoadModule& Module : Check.Modules) {
    if (!Module.Error.empty()) Lines.push_back(DamagedModuleLine(Module));
  }
  // The line opens with the checked file's path, so it needs a module to take that from.
  if (!Check.NotChecked.empty() && !Check.Modules.empty()) {
    Lines.push_back(Check.Modules.front().Path + u": not checked " + NotCheckedLibraries(Check));
  }
  return Lines;
}

std::vector<std::u16string> UnresolvedLines(const TLoadCheck& Check) {
  std::size_t Damaged = 0;
  for (const TLoadModule& Module : Check.Modules) Damaged += Module.Error.empty() ? 0 : 1;
  std::vector<std::u16string> Lines;
  // Libraries not checked don't prevent "none", but a module that could not be read does: with no
  // missing import and one such module the heading is "Unresolved imports (0):" and the module
  // follows it.
  if (Check.Missing.empty() && Damaged == 0) {
    Lines.push_back(u"Unresolved imports: none");
    if (!Check.NotChecked.empty()) Lines.push_back(NotCheckedText(Check));
    return Lines;
  }
  Lines.push_back(u"Unresolved imports (" +
                  platform::Utf8ToUtf16(std::to_string(Check.Missing.size())) + u"):");
  // Each importer's imports together, importers in the order first met.
  std::vector<const std::u16string*> Importers;
  // The map has no order of its own, so Importers keeps it. Keys and pointers refer to strings
  // inside Check.Missing, which doesn't change here.
  std::unordered_map<std::u16string_view, std::vector<const TMissingImport*>> ByImporter;
  for (const TMissingImport& Missing : Check.Missing) {
    auto& Group = ByImporter[Missing.Importer];
    // An empty group means this importer is met for the first time, so it is listed once however
    // many imports it has.
    if (Group.empty()) Importers.push_back(&Missing.Importer);
    Group.push_back(&Missing);
  }
  for (const std::u16string* Importer : Importers) {
    Lines.push_back(u"  " + *Importer);
    for (const TMissingImport* Missing : ByImporter[*Importer]) {
      Lines.push_back(u"    " + MissingImportText(*Missing));
    }
  }
  for (const TLoadModule& Module : Check.Modules) {
    if (!Module.Error.empty()) Lines.push_back(u"  " + DamagedModuleLine(Module));
  }
  if (!Check.NotChecked.empty()) Lines.push_back(NotCheckedText(Check));
  return Lines;
}

std::vector<std::u16string> OutsideWindowsLines(const TLoadCheck& Check) {
  std::vector<std::u16string> Needed;
  std::vector<std::u16string> Errors;
  // Starts at 1 because the checked file is not something it needs itself.
  for (std::size_t I = 1; I < Check.Modules.size(); ++I) {
    const TLoadModule& Module = Check.Modules[I];
    if (!ShippedWithProgram(Module.Kind)) continue;
    // A library not looked for is named as not checked; a runtime's name still says it ships.
    if (Module.NotChecked && Module.Kind == TModuleKind::mkUnknown) continue;
    std::u16string Line = u"  " + Module.Library + u": ";
    Line += Module.Kind == TModuleKind::mkUnknown ? u"not found" : WordsOf(Module.Kind).Text;
    if (!Module.Path.empty()) Line += u", " + Module.Path;
    if (Module.Delayed) Line += u" (delayed)";
    Needed.push_back(std::move(Line));
    // Collected apart so that the errors follow the whole list instead of breaking it up. A debug
    // runtime reached only by delay import is reported too.
    if (Module.Kind == TModuleKind::mkDebugRuntime) {
      Errors.push_back(u"Error: " + Module.Library +
                       u" is a debug runtime: a release must never need one");
    }
  }
  std::vector<std::u16string> Lines;
  if (Needed.empty()) {
    Lines.push_back(u"Needed from outside Windows: nothing");
  } else {
    Lines.push_back(u"Needed from outside Windows (" +
                    platform::Utf8ToUtf16(std::to_string(Needed.size())) + u"):");
    for (std::u16string& Line : Needed) Lines.push_back(std::move(Line));
  }
  for (std::u16string& Line : Errors) Lines.push_back(std::move(Line));
  return Lines;
}

std::u16string MissingCountLine(const TLoadCheck& Check) {
  std::u16string Line = kMissingFormat;
  // Swaps the two characters of "%u" for the count, so kMissingFormat must contain them: without
  // them find gives npos and replace throws. Only entries of Missing are counted, not damaged
  // modules or libraries not checked.
  Line.replace(Line.find(u"%u"), 2, platform::Utf8ToUtf16(std::to_string(Check.Missing.size())));
  // These machines get the bare count; any other is named after it, as in "[2] Missing Imports
  // (ARM64X, native view)".
  if (Check.Machine == reader::TMachine::maX86 || Check.Machine == reader::TMachine::maX64 ||
      Check.Machine == reader::TMachine::maUnknown) {
    return Line;
  }
  Line += u" (" + platform::Utf8ToUtf16(reader::MachineName(Check.Machine));
  if (Check.Machine == reader::TMachine::maArm64X) {
    Line += Check.View == TImageView::ivEc ? u", EC view" : u", native view";
  }
  return Line + u")";
}

std::vector<std::u16string> DependencyLines(const TLoadCheck& Check) {
  std::vector<std::u16string> Lines = UnresolvedLines(Check);
  Lines.push_back(u"");
  Lines.push_back(u"Load tree (" + platform::Utf8ToUtf16(std::to_string(Check.Modules.size())) +
                  (Check.Modules.size() == 1 ? u" module):" : u" modules):"));
  // The loop keeps the returned vector alive until it ends, so its lines can be moved out instead
  // of copied.
  for (std::u16string& Line : ModuleLines(Check, true)) Lines.push_back(std::move(Line));
  return Lines;
}

}  // namespace lintwell::inspect

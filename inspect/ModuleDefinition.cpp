#include "inspect/ModuleDefinition.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "inspect/TextBudget.h"
#include "platform/Utf8.h"
#include "reader/ByteReader.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"

namespace lintwell::inspect {

namespace {

// Words a .def file reserves: a name spelled like one is quoted.
constexpr std::array<std::string_view, 27> kKeywords = {
    "BASE",    "CODE",      "CONSTANT",   "DATA",         "DESCRIPTION",  "DIRECTIVE", "EXECUTE",
    "EXPORTS", "HEAPSIZE",  "IMPORTS",    "INITGLOBAL",   "INITINSTANCE", "LIBRARY",   "MULTIPLE",
    "NAME",    "NONAME",    "NONSHARED",  "PRIVATE",      "READ",         "SECTIONS",  "SHARED",
    "SINGLE",  "STACKSIZE", "TERMGLOBAL", "TERMINSTANCE", "VERSION",      "WRITE"};

// The largest ordinal an import can name: the import tables hold 16 bits of it.
constexpr std::uint32_t kLastImportableOrdinal = 0xFFFF;

bool IsKeyword(std::string_view Name) {
  std::string Upper(Name);
  for (char& C : Upper) {
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  }
  return std::find(kKeywords.begin(), kKeywords.end(), Upper) != kKeywords.end();
}

bool IsIdentifierStart(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == '?' || C == '$' ||
         C == '@';
}

bool IsIdentifierPart(char C) { return IsIdentifierStart(C) || (C >= '0' && C <= '9'); }

// Whether the name can stand unquoted: an identifier that is no keyword (decorated C++ and
// stdcall names are: '?', '@' and '$' count as letters).
bool IsPlain(std::string_view Name) {
  // "@" followed by digits, or alone, is an ordinal to the .def reader, not a name.
  if (!Name.empty() && Name.front() == '@' &&
      (Name.size() == 1 || (Name[1] >= '0' && Name[1] <= '9'))) {
    return false;
  }
  return !Name.empty() && IsIdentifierStart(Name.front()) &&
         std::all_of(Name.begin() + 1, Name.end(), IsIdentifierPart) && !IsKeyword(Name);
}

// The name as the file writes it: plain, in double quotes, or in single quotes when it holds a
// double one. False for a name holding both, which no .def file can write.
bool AppendName(std::string& Out, std::string_view Name) {
  if (IsPlain(Name)) {
    Out += Name;
    return true;
  }
  const char Quote = Name.find('"') == std::string_view::npos ? '"' : '\'';
  if (Name.find(Quote) != std::string_view::npos) return false;
  Out += Quote;
  Out += Name;
  Out += Quote;
  return true;
}

// A forwarder's target "LIB.Function" (or "LIB.#12"): unquoted when both parts are plain.
bool AppendTarget(std::string& Out, std::string_view Target) {
  const std::size_t Dot = Target.find('.');
  if (Dot != std::string_view::npos && IsPlain(Target.substr(0, Dot)) &&
      IsPlain(Target.substr(Dot + 1))) {
    Out += Target;
    return true;
  }
  return AppendName(Out, Target);
}

// Control characters would end the line: a name holding one is written as a comment instead.
bool HasControl(std::string_view Name) {
  return std::any_of(Name.begin(), Name.end(),
                     [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; });
}

}  // namespace

bool CanNameLibrary(std::u16string_view LibraryName) {
  const std::string Library = platform::Utf16ToUtf8(LibraryName);
  std::string Written;
  return !Library.empty() && !HasControl(Library) && AppendName(Written, Library);
}

std::string ModuleDefinition(const TInspection& Inspection, std::u16string_view LibraryName,
                             bool Comments, std::u16string* Failure) {
  TTextBudget Budget(Inspection.Image ? Inspection.Image->MappedAddress()->Size() : 0,
                     "module-definition lines");
  std::vector<const TListedEntry*> Exports;
  Exports.reserve(Inspection.Entries.size() + Inspection.Unlisted.size());
  bool Nameless = false;
  for (const auto* List : {&Inspection.Entries, &Inspection.Unlisted}) {
    for (const TListedEntry& Entry : *List) {
      const reader::TPeExportFuncItem& Item = *Entry.Export();
      // A slot that holds 0 and has no name is a gap in the table, not an export.
      if (Item.Name().empty() && Item.Address() == 0) continue;
      Exports.push_back(&Entry);
      Nameless = Nameless || Item.Name().empty();
    }
  }
  // The names made-up ones must differ from, gathered only when a slot needs one.
  std::unordered_set<std::u16string> Names;
  if (Nameless) {
    for (const TListedEntry* Entry : Exports) Names.insert(Entry->Export()->Name().Text());
  }
  std::stable_sort(Exports.begin(), Exports.end(),
                   [](const TListedEntry* A, const TListedEntry* B) {
                     return A->Export()->Ordinal() < B->Export()->Ordinal();
                   });

  std::string Out = "LIBRARY ";
  const std::string Library = platform::Utf16ToUtf8(LibraryName);
  if (!CanNameLibrary(LibraryName) || !AppendName(Out, Library)) {
    // No LIBRARY line at all would let the import library name a DLL of the tool's choosing.
    Out = "; cannot be written: LIBRARY " + std::string(kLibraryNameUnwritable);
  }
  Out += "\nEXPORTS\n";
  std::string Line;
  // Counts each line as it is added (UTF-8 bytes: at least one per character); past the
  // budget the text is given up.
  const auto Add = [&](std::string_view Text) {
    if (!Budget.TryTake(Text.size())) return false;
    Out += Text;
    Out += '\n';
    return true;
  };
  const auto GiveUp = [&] {
    if (Failure != nullptr) *Failure = Budget.Failure();
    return std::string();
  };
  for (const TListedEntry* Entry : Exports) {
    const reader::TPeExportFuncItem& Item = *Entry->Export();
    const std::string Ordinal = std::to_string(Item.Ordinal());
    std::string Name;
    if (!Item.Name().empty()) {
      // The bytes the file stores, which an importer's name must match, not a reading of them.
      Name = Item.StoredName();
    } else {
      // The import library needs a symbol for the slot: one no export of the file is named.
      std::u16string MadeUp = u"Ordinal_" + platform::Utf8ToUtf16(Ordinal);
      while (Names.count(MadeUp) != 0) MadeUp += u'_';
      Name = platform::Utf16ToUtf8(MadeUp);
    }
    Line = "  ";
    bool Written = !HasControl(Name) && AppendName(Line, Name);
    if (Written && Item.IsForwarded()) {
      const std::string Target = Item.StoredForwarder();
      Line += " = ";
      Written = !HasControl(Target) && AppendTarget(Line, Target);
    }
    if (!Written) {
      // Kept in sight rather than dropped, where no .def syntax can carry it.
      if (!Add("; cannot be written: ordinal " + Ordinal)) return GiveUp();
      continue;
    }
    // An import by ordinal holds 16 bits: a name past them is linked by name alone, and the
    // line says why it has no ordinal.
    const bool Importable = Item.Ordinal() <= kLastImportableOrdinal;
    if (!Importable && Item.Name().empty()) {
      if (!Add("; cannot be written: ordinal " + Ordinal + " cannot be imported by ordinal")) {
        return GiveUp();
      }
      continue;
    }
    if (Importable) Line += " @" + Ordinal;
    if (Item.Name().empty()) Line += " NONAME";
    if (Item.IsExportedVariable()) Line += " DATA";
    if (Comments && !Item.Name().empty()) {
      const std::u16string Readable = Entry->Text();
      if (Readable != Item.Name() && !Readable.empty()) {
        std::string Comment = platform::Utf16ToUtf8(Readable);
        std::replace_if(
            Comment.begin(), Comment.end(),
            [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; }, '?');
        Line += " ; " + Comment;
      }
    }
    if (!Importable) Line += " ; ordinal " + Ordinal + " cannot be imported by ordinal";
    if (!Add(Line)) return GiveUp();
  }
  return Out;
}

}  // namespace lintwell::inspect

#include "inspect/ChangeLines.h"

#include <algorithm>

#include "platform/Utf8.h"
#include "reader/PeExports.h"
#include "reader/PeImageWords.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

namespace {

// Labels are padded to one width so that the names line up.
constexpr std::size_t kLabelWidth = 21;

std::u16string Number(std::uint32_t Value) { return platform::Utf8ToUtf16(std::to_string(Value)); }

// The name as a reader reads it: a mangled name unmangled, with the stored name beside it in
// brackets ("Bar::Foo [?Foo@Bar@@QAEXXZ]"); a plain name as it is.
void AppendReadable(std::u16string& Out, const TListedEntry& Entry) {
  const reader::TNameView Readable = Entry.NameWithoutNote();
  if (Readable.empty() || Readable == Entry.RawName()) {
    Out += Entry.RawName();
    return;
  }
  Out += Readable;
  Out += u" [";
  Out += Entry.RawName();
  Out += u']';
}

// "Name @4", or "@4" for a slot without a name; Readable: the name as AppendReadable writes it.
void AppendExport(std::u16string& Out, const TListedEntry& Entry, bool Readable = true) {
  const reader::TPeExportFuncItem& Item = *Entry.Export();
  if (!Item.Name().empty()) {
    if (Readable) {
      AppendReadable(Out, Entry);
    } else {
      Out += Item.Name();
    }
    Out += u' ';
  }
  Out += u'@';
  Out += Number(Item.Ordinal());
}

// "library-->Name", or "library-->@3" for an import by ordinal, with the name the library gave
// it in brackets; the table it came from when it is not the load-time one.
void AppendImport(std::u16string& Out, const TListedEntry& Entry) {
  const reader::TPeImportFuncItem& Item = *Entry.Import();
  Out += Item.ImportLib().Name();
  Out += u"-->";
  if (Item.IsByOrdinal()) {
    Out += u'@';
    Out += Number(Item.Ordinal());
    if (!Item.Name().empty()) {
      Out += u" (";
      Out += Item.Name();
      Out += u')';
    }
  } else {
    AppendReadable(Out, Entry);
  }
  // An ordinary import says nothing of its kind.
  const reader::TPeImportKind Kind = Item.ImportLib().ImportKind();
  if (Kind != reader::TPeImportKind::ikImport) {
    Out += u" (";
    Out += reader::WordsOf(Kind).Text;
    Out += u')';
  }
}

void AppendEntry(std::u16string& Out, const TListedEntry& Entry) {
  if (Entry.Export() != nullptr) {
    AppendExport(Out, Entry);
  } else {
    AppendImport(Out, Entry);
  }
}

void AppendNames(std::u16string& Out, const std::vector<const TListedEntry*>& Names) {
  for (std::size_t I = 0; I < Names.size(); ++I) {
    if (I > 0) Out += u", ";
    // The readable name the decorations share leads the line.
    AppendExport(Out, *Names[I], false);
  }
}

}  // namespace

std::u16string ChangeLine(const TChange& Change) {
  std::u16string Line = WordsOf(Change.Kind).Text;
  Line.resize(std::max(kLabelWidth, Line.size() + 1), u' ');
  const TListedEntry* Shown = Change.New != nullptr ? Change.New : Change.Old;
  switch (Change.Kind) {
    case TChangeKind::ckSignatureChanged:
      Line += Change.Readable;
      Line += u':';
      if (!Change.OldNames.empty()) {
        Line += u" gone ";
        AppendNames(Line, Change.OldNames);
      }
      if (!Change.NewNames.empty()) {
        if (!Change.OldNames.empty()) Line += u';';
        Line += u" new ";
        AppendNames(Line, Change.NewNames);
      }
      return Line;
    case TChangeKind::ckOrdinalMoved:
      AppendExport(Line, *Change.Old);
      Line += u" -> @";
      Line += Number(Change.New->Export()->Ordinal());
      return Line;
    case TChangeKind::ckMadeOrdinalOnly:
      // The name it lost.
      AppendExport(Line, *Change.Old);
      return Line;
    case TChangeKind::ckNowForwarder:
      AppendExport(Line, *Shown);
      Line += u" -> ";
      Line += Change.New->Export()->ForwardedName();
      return Line;
    case TChangeKind::ckNoLongerForwarder:
      AppendExport(Line, *Shown);
      Line += u", was -> ";
      Line += Change.Old->Export()->ForwardedName();
      return Line;
    case TChangeKind::ckForwarderRetargeted:
      AppendExport(Line, *Shown);
      Line += u": ";
      Line += Change.Old->Export()->ForwardedName();
      Line += u" -> ";
      Line += Change.New->Export()->ForwardedName();
      return Line;
    case TChangeKind::ckAdded:
    case TChangeKind::ckRemoved:
    case TChangeKind::ckNameGiven:
    case TChangeKind::ckFunctionToData:
    case TChangeKind::ckDataToFunction:
      break;
  }
  AppendEntry(Line, *Shown);
  return Line;
}

std::u16string DiffSummary(const std::vector<TChange>& Changes) {
  constexpr std::size_t kKinds = static_cast<std::size_t>(TChangeKind::ckSignatureChanged) + 1;
  std::size_t OfKind[kKinds] = {};
  std::size_t Breaking = 0;
  for (const TChange& Change : Changes) {
    ++OfKind[static_cast<std::size_t>(Change.Kind)];
    if (Change.Breaking) ++Breaking;
  }
  std::u16string Line = Number(static_cast<std::uint32_t>(Changes.size()));
  Line += Changes.size() == 1 ? u" change: " : u" changes: ";
  Line += Number(static_cast<std::uint32_t>(Breaking));
  Line += u" breaking, ";
  Line += Number(static_cast<std::uint32_t>(Changes.size() - Breaking));
  Line += u" compatible; by kind:";
  bool First = true;
  for (std::size_t Kind = 0; Kind < kKinds; ++Kind) {
    if (OfKind[Kind] == 0) continue;
    Line += First ? u" " : u", ";
    First = false;
    Line += Number(static_cast<std::uint32_t>(OfKind[Kind]));
    Line += u' ';
    Line += WordsOf(static_cast<TChangeKind>(Kind)).Text;
  }
  return Line;
}

std::u16string DiffText(const TListingDiff& Diff) {
  std::u16string Text;
  for (const TChange& Change : Diff.Changes) {
    Text += ChangeLine(Change);
    Text += u'\n';
  }
  if (!Diff.Changes.empty()) {
    Text += DiffSummary(Diff.Changes);
    Text += u'\n';
  }
  return Text;
}

}  // namespace lintwell::inspect

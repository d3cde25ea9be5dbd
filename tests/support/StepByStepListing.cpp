#include "tests/support/StepByStepListing.h"

#include "reader/ExportQueries.h"
#include "reader/ImportQueries.h"
#include "reader/StringList.h"
#include "reader/Unmangle.h"

namespace lintwell::testing {

namespace {

std::u16string Rewrite(const std::u16string& FileName, const std::u16string& Raw, bool Unmangle,
                       bool Forwarders) {
  std::u16string Text = Raw;
  if (Unmangle) {
    std::u16string Out;
    reader::UnmangleSymbol(Raw, Out);
    if (!Out.empty()) Text = Out;
  }
  // Unnamed exports get no note (the empty name would find the first unnamed slot).
  std::u16string Forwarded;
  if (Forwarders && !Raw.empty() && reader::FindExportForward(FileName, Raw, Forwarded) &&
      !Forwarded.empty()) {
    Text += u" (Forward --> " + Forwarded + u")";
  }
  return Text;
}

}  // namespace

std::vector<std::u16string> StepByStepListing(const std::u16string& FileName, bool Imports,
                                              bool Unmangle, bool Forwarders) {
  reader::TStringList List;
  std::vector<std::u16string> Lines;
  if (!Imports) {
    if (!reader::CollectExportedNames(FileName, List)) return Lines;
    for (int I = 0; I < List.Count(); ++I) {
      const std::u16string Raw = List.Strings(I);
      List.SetString(I, Rewrite(FileName, Raw, Unmangle, Forwarders));
    }
    List.Sort();
    for (int I = 0; I < List.Count(); ++I) Lines.push_back(List.Strings(I));
    return Lines;
  }
  if (!reader::CollectImportedNames(FileName, List, u"", true)) return Lines;
  for (int I = 0; I < List.Count(); ++I) {
    List.SetValueFromIndex(I, Rewrite(FileName, List.ValueFromIndex(I), Unmangle, Forwarders));
  }
  const std::u16string Text = List.Text(u"\r\n");
  std::u16string Replaced;
  for (const char16_t C : Text) {
    if (C == u'=') {
      Replaced += u"-->";
    } else {
      Replaced += C;
    }
  }
  std::size_t Start = 0;
  for (std::size_t End; (End = Replaced.find(u"\r\n", Start)) != std::u16string::npos;
       Start = End + 2) {
    Lines.push_back(Replaced.substr(Start, End - Start));
  }
  return Lines;
}

}  // namespace lintwell::testing

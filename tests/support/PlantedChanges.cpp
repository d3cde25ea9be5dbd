/*
 * Makes a copy of an export model with one chosen change in it, for checking what a diff reports.
 * AddEveryKindOfExport first widens a model so that each kind of change has an export to act on;
 * PlantChange then edits the first export that fits and leaves the given model alone. Signature
 * changes are accepted only when the unmangler reads both decorations alike.
 */
#include "tests/support/PlantedChanges.h"

#include <algorithm>
#include <set>

#include "names/Unmangle.h"
#include "platform/Utf8.h"

namespace lintwell::testing {

namespace {

using inspect::TChangeKind;

// Highest ordinal plus one, whatever order the exports stand in; 1 for an empty model.
std::uint32_t NextOrdinal(const TExportModel& Model) {
  std::uint32_t Last = 0;
  for (const TModelExport& Export : Model) Last = std::max(Last, Export.Ordinal);
  return Last + 1;
}

bool IsFunction(const TModelExport& Export) { return Export.Forwarder.empty() && !Export.Data; }

// The readable form the listing gives a name.
std::u16string Readable(const std::string& Name) {
  std::u16string Text;
  names::UnmangleSymbol(platform::Utf8ToUtf16(Name), Text);
  return Text;
}

// Another decoration of the same C++ name, with a parameter of another type; none when Name is
// not a decorated function this knows how to change.
std::optional<std::string> OtherSignature(const std::string& Name) {
  // "_Z3Runv" becomes "_Z3Runi" (v stands for no parameters), "_Z3Runi" becomes "_Z3Runii", and
  // "?Run@Lintwell@@YAXH@Z" has its int, H, turned into a double, N.
  std::string Other = Name;
  if (Name.rfind("_Z", 0) == 0) {
    if (Other.back() == 'v') Other.pop_back();
    Other += 'i';
  } else if (Name.rfind('?', 0) == 0 && Name.size() > 4 &&
             Name.compare(Name.size() - 3, 3, "H@Z") == 0) {
    Other[Name.size() - 3] = 'N';
  } else {
    return std::nullopt;
  }
  // The first test drops names the unmangler leaves as they are; the second makes sure the
  // readable text stays the same, so that only the decoration tells the two apart.
  const std::u16string Was = Readable(Name);
  if (Was == platform::Utf8ToUtf16(Name) || Readable(Other) != Was) return std::nullopt;
  return Other;
}

// The pointer goes into Model and lasts only until the vector grows or loses an element.
template <typename TFits>
TModelExport* First(TExportModel& Model, TFits&& Fits) {
  const auto Found = std::find_if(Model.begin(), Model.end(), Fits);
  return Found == Model.end() ? nullptr : &*Found;
}

}  // namespace

void AddEveryKindOfExport(TExportModel& Model) {
  // Kept in 16 bits with four more ordinals after it, so the model's highest ordinal may be at
  // most 65,530.
  const std::uint16_t Next = NextOrdinal(Model);
  Model.push_back({"", Next, "", false});
  Model.push_back(
      {"LintwellForwarded", static_cast<std::uint16_t>(Next + 1), "NTDLL.RtlSleep", false});
  Model.push_back({"LintwellCounter", static_cast<std::uint16_t>(Next + 2), "", true});
  // Ends in H@Z, a form OtherSignature can change.
  Model.push_back({"?Run@Lintwell@@YAXH@Z", static_cast<std::uint16_t>(Next + 3), "", false});
  Model.push_back({"LintwellPlain", static_cast<std::uint16_t>(Next + 4), "", false});
}

std::optional<TExportModel> PlantChange(const TExportModel& Model, TChangeKind Kind) {
  TExportModel Changed = Model;
  std::set<std::string> Names;
  // Taken before the edit; the signature case uses it to avoid a name that another overload
  // already bears.
  for (const TModelExport& Export : Model) Names.insert(Export.Name);
  auto Named = [](const TModelExport& Export) { return !Export.Name.empty(); };
  TModelExport* Target = nullptr;
  switch (Kind) {
    case TChangeKind::ckAdded:
      Changed.push_back({"LintwellAdded", NextOrdinal(Model), "", false});
      return Changed;
    case TChangeKind::ckRemoved:
      // A plain name: a C++ name removed beside an overload that stays is a signature change.
      Target = First(Changed, [&](const TModelExport& E) {
        return Named(E) && !names::MayBeMangled(platform::Utf8ToUtf16(E.Name));
      });
      if (Target == nullptr) return std::nullopt;
      Changed.erase(Changed.begin() + (Target - Changed.data()));
      return Changed;
    case TChangeKind::ckOrdinalMoved:
      Target = First(Changed, Named);
      // Past every ordinal in use, so the move cannot collide with another export.
      if (Target != nullptr) Target->Ordinal = NextOrdinal(Model);
      break;
    case TChangeKind::ckMadeOrdinalOnly:
      Target = First(Changed, Named);
      if (Target != nullptr) Target->Name.clear();
      break;
    case TChangeKind::ckNameGiven:
      Target = First(Changed, [](const TModelExport& Export) { return Export.Name.empty(); });
      if (Target != nullptr) Target->Name = "LintwellNamed";
      break;
    case TChangeKind::ckNowForwarder:
      Target = First(Changed, [&](const TModelExport& E) { return Named(E) && IsFunction(E); });
      if (Target != nullptr) Target->Forwarder = "KERNEL32.Sleep";
      break;
    case TChangeKind::ckNoLongerForwarder:
      Target = First(Changed, [](const TModelExport& E) { return !E.Forwarder.empty(); });
      if (Target != nullptr) Target->Forwarder.clear();
      break;
    case TChangeKind::ckForwarderRetargeted:
      Target = First(Changed, [](const TModelExport& E) { return !E.Forwarder.empty(); });
      if (Target != nullptr) Target->Forwarder += "Ex";
      break;
    case TChangeKind::ckFunctionToData:
      Target = First(Changed, [&](const TModelExport& E) { return Named(E) && IsFunction(E); });
      if (Target != nullptr) Target->Data = true;
      break;
    case TChangeKind::ckDataToFunction:
      Target = First(Changed, [](const TModelExport& E) { return E.Data; });
      if (Target != nullptr) Target->Data = false;
      break;
    case TChangeKind::ckSignatureChanged:
      // Searches by itself because an export fits only if a new name can be made for it and is
      // still free.
      for (TModelExport& Export : Changed) {
        if (!Export.Forwarder.empty() || Export.Data) continue;
        const std::optional<std::string> Other = OtherSignature(Export.Name);
        if (Other && Names.count(*Other) == 0) {
          Export.Name = *Other;
          return Changed;
        }
      }
      return std::nullopt;
  }
  // Only the cases that edit Target in place get here; null means no export fitted.
  if (Target == nullptr) return std::nullopt;
  return Changed;
}

}  // namespace lintwell::testing

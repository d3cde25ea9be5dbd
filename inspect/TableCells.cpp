#include "inspect/TableCells.h"

namespace lintwell::inspect {

namespace {

TColumnInfo InfoOf(TTableColumn Column) {
  switch (Column) {
    case TTableColumn::tcOrdinal:
      return {Column, u"Ordinal", true, false};
    case TTableColumn::tcName:
      return {Column, u"Name", false, true};
    case TTableColumn::tcSignature:
      return {Column, u"Signature", false, true};
    case TTableColumn::tcRva:
      return {Column, u"RVA", true, false};
    case TTableColumn::tcHint:
      return {Column, u"Hint", true, false};
    case TTableColumn::tcForwarder:
      return {Column, u"Forwarder", false, true};
    case TTableColumn::tcKind:
      return {Column, u"Kind", false, false};
    case TTableColumn::tcScheme:
      return {Column, u"Scheme", false, false};
    case TTableColumn::tcStoredName:
      return {Column, u"Stored Name", false, false};
    case TTableColumn::tcLibrary:
      return {Column, u"Library", false, true};
    case TTableColumn::tcNamedFromLibrary:
      return {Column, u"Named from Library", false, false};
    case TTableColumn::tcModule:
      return {Column, u"Module", false, true};
    case TTableColumn::tcFoundIn:
      return {Column, u"Found in", false, true};
    case TTableColumn::tcVia:
      return {Column, u"Via", false, false};
    case TTableColumn::tcMissing:
      break;
  }
  return {TTableColumn::tcMissing, u"Missing", false, true};
}

}  // namespace

std::uint64_t FileSize(const TInspection* Listing) {
  if (Listing == nullptr || !Listing->Image || Listing->Image->MappedAddress() == nullptr) return 0;
  return Listing->Image->MappedAddress()->Size();
}

std::vector<TColumnInfo> ColumnInfos(std::span<const TTableColumn> Columns) {
  std::vector<TColumnInfo> Infos;
  Infos.reserve(Columns.size());
  for (const TTableColumn Column : Columns) Infos.push_back(InfoOf(Column));
  return Infos;
}

std::u16string DecimalText(std::uint64_t Value) {
  char16_t Digits[20];
  std::size_t Count = 0;
  do {
    Digits[Count++] = static_cast<char16_t>(u'0' + Value % 10);
    Value /= 10;
  } while (Value != 0);
  std::u16string Text;
  Text.reserve(Count);
  while (Count > 0) Text += Digits[--Count];
  return Text;
}

std::u16string RvaText(std::uint32_t Rva) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string Text = u"0x00000000";
  for (std::size_t I = Text.size(); I > 2; --I, Rva >>= 4) Text[I - 1] = kHex[Rva & 0xF];
  return Text;
}

}  // namespace lintwell::inspect

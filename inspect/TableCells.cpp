/*
 * Supplies a table's column descriptions, the text of its numbers and the size of the listed file.
 * ColumnInfos runs each column through InfoOf and keeps the caller's order, so an index into the
 * result is also an index into the columns given. TTableOrder acts on the two flags: Numeric
 * chooses ranking by value over ranking by collated text, and Filtered puts a column's cells into
 * the text search.
 */
#include "inspect/TableCells.h"

namespace lintwell::inspect {

namespace {

// Columns marked Numeric here are not marked Filtered: TTableOrder matches a typed number whole,
// against tcOrdinal in decimal and tcRva in hex, rather than as a part of the cell's text.
TColumnInfo InfoOf(TTableColumn Column) {
  switch (Column) {
    case TTableColumn::tcOrdinal:
      return {.Column = Column, .Title = u"Ordinal", .Numeric = true, .Filtered = false};
    case TTableColumn::tcName:
      return {.Column = Column, .Title = u"Name", .Numeric = false, .Filtered = true};
    case TTableColumn::tcSignature:
      return {.Column = Column, .Title = u"Signature", .Numeric = false, .Filtered = true};
    case TTableColumn::tcRva:
      return {.Column = Column, .Title = u"RVA", .Numeric = true, .Filtered = false};
    case TTableColumn::tcHint:
      return {.Column = Column, .Title = u"Hint", .Numeric = true, .Filtered = false};
    case TTableColumn::tcForwarder:
      return {.Column = Column, .Title = u"Forwarder", .Numeric = false, .Filtered = true};
    case TTableColumn::tcKind:
      return {.Column = Column, .Title = u"Kind", .Numeric = false, .Filtered = false};
    case TTableColumn::tcScheme:
      return {.Column = Column, .Title = u"Scheme", .Numeric = false, .Filtered = false};
    case TTableColumn::tcStoredName:
      // Although Filtered is false, the stored name is still searched: TTableOrder::ApplyFilter
      // adds tcStoredName by its column value.
      return {.Column = Column, .Title = u"Stored Name", .Numeric = false, .Filtered = false};
    case TTableColumn::tcLibrary:
      return {.Column = Column, .Title = u"Library", .Numeric = false, .Filtered = true};
    case TTableColumn::tcNamedFromLibrary:
      return {
          .Column = Column, .Title = u"Named from Library", .Numeric = false, .Filtered = false};
    case TTableColumn::tcModule:
      return {.Column = Column, .Title = u"Module", .Numeric = false, .Filtered = true};
    case TTableColumn::tcFoundIn:
      return {.Column = Column, .Title = u"Found in", .Numeric = false, .Filtered = true};
    case TTableColumn::tcVia:
      return {.Column = Column, .Title = u"Via", .Numeric = false, .Filtered = false};
    case TTableColumn::tcUsed:
      return {.Column = Column, .Title = u"Used", .Numeric = false, .Filtered = false};
    case TTableColumn::tcChange:
      return {.Column = Column, .Title = u"Change", .Numeric = false, .Filtered = true};
    case TTableColumn::tcOldOrdinal:
      return {.Column = Column, .Title = u"Old Ordinal", .Numeric = true, .Filtered = false};
    case TTableColumn::tcNewOrdinal:
      return {.Column = Column, .Title = u"New Ordinal", .Numeric = true, .Filtered = false};
    case TTableColumn::tcOldRva:
      return {.Column = Column, .Title = u"Old RVA", .Numeric = true, .Filtered = false};
    case TTableColumn::tcNewRva:
      return {.Column = Column, .Title = u"New RVA", .Numeric = true, .Filtered = false};
    case TTableColumn::tcOldTarget:
      return {.Column = Column, .Title = u"Old Target", .Numeric = false, .Filtered = true};
    case TTableColumn::tcNewTarget:
      return {.Column = Column, .Title = u"New Target", .Numeric = false, .Filtered = true};
    case TTableColumn::tcBreaking:
      return {.Column = Column, .Title = u"Breaking", .Numeric = false, .Filtered = false};
    case TTableColumn::tcMissing:
      // Handled after the switch, so that the function returns a value on every path.
      break;
  }
  return {
      .Column = TTableColumn::tcMissing, .Title = u"Missing", .Numeric = false, .Filtered = true};
}

}  // namespace

std::uint64_t FileSize(const TInspection* Listing) {
  // The order of the tests matters, as each one guards the dereference in the next. An image
  // without a mapped address also counts as size 0.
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
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so the buffer cannot overflow.
  char16_t Digits[20];
  std::size_t Count = 0;
  // The body runs before the test so that 0 gives "0" and not an empty text. Digits come out
  // lowest first: 507 is stored as 7, 0, 5 and then read backwards.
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
  // Fills the zeros from the right, four bits at a time, and stops at index 2 to leave "0x" alone.
  // For 0x1A2B it writes B, 2, A, 1 and then zeros, giving "0x00001A2B".
  for (std::size_t I = Text.size(); I > 2; --I, Rva >>= 4) Text[I - 1] = kHex[Rva & 0xF];
  return Text;
}

}  // namespace lintwell::inspect

#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/NameView.h"
#include "reader/PeImageBaseList.h"
#include "reader/SmartNames.h"

namespace lintwell::reader {

class TPeExportFuncList;

// One slot of the export address table.
class TPeExportFuncItem {
 public:
  // AName and AForwardedName: places of the texts in the list's store (0: the empty text).
  TPeExportFuncItem(TPeExportFuncList& AExportList, std::uint32_t AName,
                    std::uint32_t AForwardedName, std::uint32_t AAddress, std::uint16_t AHint);

  // The slot's value: code or data RVA, the forwarder string's RVA, or 0 for a gap.
  std::uint32_t Address() const { return FAddress; }
  // The name: a view of its stored bytes when they are ASCII, else of its decoded text.
  const TNameView& Name() const;
  // The name's bytes as the file stores them (Name() is their decoded text, and two spellings
  // can read alike: CP-1252 "E9 74 E9" and UTF-8 "C3 A9 74 C3 A9" are both "été"); empty for a
  // slot without a name. Read again from the open image.
  std::string StoredName() const;
  // Base + the slot's index: a 32-bit value (Base 70000 gives 70000 and up; 65,536 slots from
  // Base 1 end at 65536), of which only 0 to 65535 can be imported by ordinal.
  // The item's place in the list is its slot's: the ordinal is not stored.
  std::uint32_t Ordinal() const;
  // The Hint of a slot that no name-table entry names.
  static constexpr std::uint16_t kNoHint = 0xFFFF;

  // Index of the name-table entry naming this slot; kNoHint when none does.
  std::uint16_t Hint() const { return FHint; }
  bool HasHint() const { return FHint != kNoHint; }
  const TNameView& ForwardedName() const;
  // The forwarder string's bytes as stored; empty for a slot that does not forward.
  std::string StoredForwarder() const;

  bool IsForwarded() const { return FForwardedName != 0; }
  // Exported data rather than a function: a slot that is not a forwarder and whose RVA lies in
  // a section that is neither code nor executable. The same rule for images of either width.
  bool IsExportedVariable() const;
  // Whether the listing shows the slot: a 32-bit image's exported data is left out.
  bool IsListed() const;

 private:
  friend class TPeExportFuncList;

  std::uint32_t FAddress;
  std::uint16_t FHint;
  // Twenty-four bytes: the texts are found through the list, which holds each once.
  TPeExportFuncList* FExportList;
  std::uint32_t FName;
  std::uint32_t FForwardedName;
};

// The export directory of an open image, one item per slot in table order, built completely on
// construction, the items in one block and only the names that exist stored. A directory whose
// tables cannot be trusted fails construction with EPeImageError before anything is allocated
// for them.
class TPeExportFuncList : public TPeImageBaseList<TPeExportFuncItem, true> {
 public:
  explicit TPeExportFuncList(TPeImage& AImage);

  std::uint32_t Base() const { return FBase; }
  std::optional<TFileOffset> ExportDir() const { return FExportDir; }
  std::uint32_t FunctionCount() const { return FFunctionCount; }

  // The first item whose name answers CompareName (see SmartNamesMatch), or null.
  TPeExportFuncItem* SmartFindName(std::u16string_view CompareName,
                                   TSmartCompOptions Options) const;
  // The item whose ordinal this is (the slot Ordinal - Base), or null; 65536 and above, which no
  // import can name, never match.
  TPeExportFuncItem* GetItemFromOrdinal(std::uint32_t Ordinal) const;
  TPeExportFuncItem* ItemFromOrdinal(std::uint32_t Ordinal) const {
    return GetItemFromOrdinal(Ordinal);
  }

 private:
  friend class TPeExportFuncItem;

  void Build();
  // Keeps the text stored as Bytes for the items and gives its place; the empty text is place 0.
  std::uint32_t Keep(std::string_view Bytes);
  const TNameView& TextAt(std::uint32_t Place) const { return FTexts[Place]; }

  std::uint32_t FBase = 0;
  std::optional<TFileOffset> FExportDir;
  // The name table and its entry count, where StoredName reads a name's bytes again.
  TFileOffset FNameTable = 0;
  std::uint32_t FNameCount = 0;
  std::uint32_t FFunctionCount = 0;
  // Exported data is left out of the listing (a 32-bit image).
  bool FListsFunctionsOnly = false;
  // The texts: ASCII ones as views of the mapping, the others of their decoded text in
  // FDecoded (a deque: texts stay put as more are kept).
  std::vector<TNameView> FTexts;
  std::deque<std::u16string> FDecoded;
  std::size_t FTextKept = 0;
};

inline const TNameView& TPeExportFuncItem::Name() const { return FExportList->TextAt(FName); }

inline std::uint32_t TPeExportFuncItem::Ordinal() const {
  return FExportList->Base() + static_cast<std::uint32_t>(FExportList->IndexOf(*this));
}

inline const TNameView& TPeExportFuncItem::ForwardedName() const {
  return FExportList->TextAt(FForwardedName);
}

}  // namespace lintwell::reader

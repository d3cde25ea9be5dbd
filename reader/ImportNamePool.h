#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NameHashTable.h"
#include "reader/ByteReader.h"
#include "reader/LoadedImage.h"

namespace lintwell::reader {

// A name read at a file offset: the bytes up to the first zero byte; empty when the offset
// resolves to nothing. A name the file ends inside fails as cut short (see StoredNameBytes),
// its message starting with What.
std::u16string ImportNameAt(const TByteReader& Bytes, std::optional<TFileOffset> Offset,
                            std::string_view What);

// The names of imported functions, each read once per place in the file for a whole import
// list: functions of any library that point at one hint/name entry share its name.
class TImportNamePool {
 public:
  // The name of the hint/name entry whose name starts at Rva, read as the loader maps the image
  // (see MappedNameBytes); empty when unreadable. Fails with EPeImageError when the names read
  // exceed what the file's size can account for.
  const std::u16string& NameAt(const TLoadedImage& Image, std::uint64_t Rva);
  // Makes room for this many more names read from the file.
  void Reserve(std::size_t Names);
  // Keeps a name that comes from elsewhere.
  const std::u16string& Keep(std::u16string Name);
  static const std::u16string& NoName();

 private:
  // Names in a deque: they stay put as more are kept. FAt finds the name read at an RVA
  // (values index FPlaces and FRead).
  std::deque<std::u16string> FNames;
  std::size_t FTextRead = 0;
  std::vector<std::uint64_t> FPlaces;
  std::vector<const std::u16string*> FRead;
  platform::TNameHashTable FAt;
};

}  // namespace lintwell::reader

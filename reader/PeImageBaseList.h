#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reader/PeErrors.h"

namespace lintwell::reader {

class TPeImage;

// Base of the lists that belong to an image (exports, imports, one library's functions): an
// ordered list that owns its items and knows its image.
template <typename TItem>
class TPeImageBaseList {
 public:
  explicit TPeImageBaseList(TPeImage& AImage) : FImage(&AImage) {}
  virtual ~TPeImageBaseList() = default;
  TPeImageBaseList(const TPeImageBaseList&) = delete;
  TPeImageBaseList& operator=(const TPeImageBaseList&) = delete;

  TPeImage& Image() const { return *FImage; }
  int Count() const { return static_cast<int>(FItems.size()); }

  TItem& Items(int Index) const {
    if (Index < 0 || Index >= Count()) {
      throw EListError::IndexOutOfBounds(Index);
    }
    return *FItems[static_cast<std::size_t>(Index)];
  }

 protected:
  // Sets the number of positions, each empty until filled; a negative count is an error.
  void SetCount(std::int32_t NewCount) {
    if (NewCount < 0) {
      throw EListError::CountOutOfBounds(NewCount);
    }
    FItems.resize(static_cast<std::size_t>(NewCount));
  }
  void Put(int Index, std::unique_ptr<TItem> Item) {
    FItems[static_cast<std::size_t>(Index)] = std::move(Item);
  }
  void Add(std::unique_ptr<TItem> Item) { FItems.push_back(std::move(Item)); }

  std::vector<std::unique_ptr<TItem>>& ItemsStore() { return FItems; }

 private:
  TPeImage* FImage;
  std::vector<std::unique_ptr<TItem>> FItems;
};

}  // namespace lintwell::reader

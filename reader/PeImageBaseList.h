#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "reader/PeErrors.h"

namespace lintwell::reader {

class TPeImage;

// Base of the lists that belong to an image (exports, imports, one library's functions): an
// ordered list that owns its items and knows its image. Items are owned one by one (so that they
// can be put in any order), or, with KByValue, held in one block: for lists filled once, in
// order, before anyone holds on to an item, where a separate allocation per item would cost
// more than the item.
template <typename TItem, bool KByValue = false>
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
    if constexpr (KByValue) {
      return FItems[static_cast<std::size_t>(Index)];
    } else {
      return *FItems[static_cast<std::size_t>(Index)];
    }
  }

  // The position of an item of this list held by value.
  int IndexOf(const TItem& Item) const requires KByValue {
    return static_cast<int>(&Item - FItems.data());
  }

 protected:
  // Sets the number of positions, each empty until filled; a negative count is an error.
  void SetCount(std::int32_t NewCount) requires(!KByValue) {
    if (NewCount < 0) {
      throw EListError::CountOutOfBounds(NewCount);
    }
    FItems.resize(static_cast<std::size_t>(NewCount));
  }
  void Put(int Index, std::unique_ptr<TItem> Item) requires(!KByValue) {
    FItems[static_cast<std::size_t>(Index)] = std::move(Item);
  }
  void Add(std::unique_ptr<TItem> Item) requires(!KByValue) { FItems.push_back(std::move(Item)); }
  template <typename... TArgs>
  void Emplace(TArgs&&... Args) requires KByValue {
    FItems.emplace_back(std::forward<TArgs>(Args)...);
  }

  auto& ItemsStore() { return FItems; }

 private:
  TPeImage* FImage;
  // Mutable: a const list still hands out its items for change, as the one-by-one form does.
  mutable std::conditional_t<KByValue, std::vector<TItem>, std::vector<std::unique_ptr<TItem>>>
      FItems;
};

}  // namespace lintwell::reader

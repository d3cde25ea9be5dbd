#pragma once

#include "reader/StringList.h"

namespace lintwell::reader {

// Brackets a batch of changes to a string list, ending it on every path.
class TUpdateScope {
 public:
  explicit TUpdateScope(TStringList& List) : FList(List) { FList.BeginUpdate(); }
  ~TUpdateScope() { FList.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TStringList& FList;
};

}  // namespace lintwell::reader

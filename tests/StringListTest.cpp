/*
 * Checks the string list in its unsorted and sorted forms, its access to "name=value" entries and
 * its index errors. Sorting changes what Add does: an unsorted list appends, a sorted one inserts
 * in place and refuses duplicates.
 */
#include <gtest/gtest.h>

#include "reader/PeErrors.h"
#include "reader/StringList.h"

namespace lintwell::reader {
namespace {

TEST(StringListTest, UnsortedListKeepsOrderAndDuplicates) {
  TStringList List;
  EXPECT_EQ(List.Add(u"b"), 0);
  EXPECT_EQ(List.Add(u""), 1);
  EXPECT_EQ(List.Add(u"b"), 2);
  EXPECT_EQ(List.Text(), u"b\r\n\r\nb\r\n");
}

TEST(StringListTest, SortedListOrdersIgnoringCaseAndIgnoresDuplicates) {
  TStringList List;
  int Object = 0;
  List.SetSorted(true);
  List.Add(u"KERNEL32.DLL", &Object);
  List.Add(u"advapi32.dll");
  // The text differs only in case, so Add returns the index of the entry already held, which keeps
  // its spelling and its object.
  EXPECT_EQ(List.Add(u"kernel32.dll"), 1);
  List.Add(u"Zlib.dll");
  EXPECT_EQ(List.Text(u"|"), u"advapi32.dll|KERNEL32.DLL|Zlib.dll|");
  EXPECT_EQ(List.Objects(1), &Object);
  EXPECT_EQ(List.IndexOf(u"Kernel32.dll"), 1);
  EXPECT_EQ(List.IndexOf(u"user32.dll"), -1);
}

TEST(StringListTest, TurningSortingOnSortsWhatIsHeld) {
  TStringList List;
  for (const char16_t* S : {u"b", u"A", u"a", u"C"}) List.Add(S);
  List.SetSorted(true);
  // "A" and "a" compare equal, yet both stay, in the order they were added. Turning sorting on
  // removes no duplicates.
  EXPECT_EQ(List.Text(u" "), u"A a b C ");
}

TEST(StringListTest, NameValueAccessSplitsAtTheFirstEquals) {
  TStringList List;
  List.Add(u"kernel32.dll=Sleep");
  List.Add(u"a=b=c");
  List.Add(u"plain");
  EXPECT_EQ(List.Names(0), u"kernel32.dll");
  EXPECT_EQ(List.ValueFromIndex(1), u"b=c");
  EXPECT_EQ(List.Names(2), u"");
  EXPECT_EQ(List.ValueFromIndex(2), u"");
  List.SetValueFromIndex(0, u"Sleep (Forward --> x)");
  EXPECT_EQ(List.Strings(0), u"kernel32.dll=Sleep (Forward --> x)");
}

TEST(StringListTest, IndexOutsideTheListIsAnError) {
  TStringList List;
  List.Add(u"x");
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          (void)List.Strings(1);
        } catch (const EListError& Error) {
          EXPECT_STREQ(Error.what(), "List index out of bounds (1)");
          throw;
        }
      },
      EListError);
  EXPECT_THROW((void)List.Strings(-1), EListError);
}

}  // namespace
}  // namespace lintwell::reader

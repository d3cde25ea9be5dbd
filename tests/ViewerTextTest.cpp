// The viewer's toolkit-free helpers: finding text in the memo's lines, and reading the
// arguments it is started with.
#include <gtest/gtest.h>

#include <cstring>

#include "viewer/DisplayNeeded.h"
#include "viewer/OpenDialogFilter.h"
#include "viewer/StartupArguments.h"
#include "viewer/TextFind.h"

namespace lintwell::viewer {
namespace {

// Positions are a line and a column, both counted from zero. A forward search accepts a match that
// begins right at the given point, so a case that continues from a selected match passes the
// column after its end.
TEST(FindInLinesTest, FindsTheNextMatchGoingRoundTheEnd) {
  const std::vector<std::u16string> Lines = {u"kernel32.dll-->GetProcAddress",
                                             u"user32.dll-->MessageBoxW", u"",
                                             u"KERNEL32.DLL-->LoadLibraryW", u"\u00C9t\u00E9"};
  struct TCase {
    const char* What;
    TFindRequest Request;
    TTextPosition From;
    // Empty when nothing is to be found, as for a missing or an empty search text.
    std::optional<TTextPosition> Start;
    bool Wrapped;
  };
  const TCase Cases[] = {
      {"first match from the top", {u"kernel32"}, {0, 0}, TTextPosition{0, 0}, false},
      {"after the selected one, case ignored", {u"kernel32"}, {0, 8}, TTextPosition{3, 0}, false},
      {"round the end to the first", {u"kernel32"}, {3, 8}, TTextPosition{0, 0}, true},
      {"only match is the selected one", {u"Message"}, {1, 20}, TTextPosition{1, 13}, true},
      {"case kept when asked", {u"KERNEL32", true}, {0, 0}, TTextPosition{3, 0}, false},
      {"Latin-1 letters ignore case", {u"\u00E9T\u00C9"}, {0, 0}, TTextPosition{4, 0}, false},
      {"starting at the point", {u"dll"}, {0, 9}, TTextPosition{0, 9}, false},
      {"backward: the one before", {u"-->", false, true}, {3, 12}, TTextPosition{1, 10}, false},
      {"backward round the start", {u"kernel32", false, true}, {0, 0}, TTextPosition{3, 0}, true},
      {"past the last line", {u"user"}, {9, 0}, TTextPosition{1, 0}, true},
      {"not there", {u"ntdll"}, {0, 0}, std::nullopt, false},
      {"empty text", {u""}, {0, 0}, std::nullopt, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const std::optional<TFoundText> Found = FindInLines(Lines, Case.Request, Case.From);
    // A fatal check, because the lines below dereference both optionals and rely on their being
    // filled together.
    ASSERT_EQ(Found.has_value(), Case.Start.has_value());
    if (!Found) continue;
    EXPECT_EQ(Found->Start, *Case.Start);
    EXPECT_EQ(Found->Wrapped, Case.Wrapped);
  }
  // With no lines at all there is nothing to go round, and the answer is empty too.
  EXPECT_FALSE(FindInLines({}, {u"a"}, {0, 0}));
}

// The first argument is the program itself and is never taken for the file. Help or version
// settles the action at once: "--bogus" after "--version" is not reported, and a file named before
// "--help" is dropped.
TEST(StartupArgumentsTest, ReadsAFileHelpVersionAndRejectsTheRest) {
  using enum TStartAction;
  struct TCase {
    std::vector<std::string> Arguments;
    TStartAction Action;
    std::u16string File;
    std::string Message;
  };
  // "--" ends the options, so the "--help" after it is a file, and a lone "-" is a file as well.
  const TCase Cases[] = {
      {{"/usr/bin/lintwell"}, saShowWindow, u"", ""},
      {{"lintwell", "a b.dll"}, saShowWindow, u"a b.dll", ""},
      {{"lintwell", "-"}, saShowWindow, u"-", ""},
      {{"lintwell", "--", "--help"}, saShowWindow, u"--help", ""},
      {{"lintwell", "x.dll", "--help"}, saHelp, u"", ""},
      {{"lintwell", "-h"}, saHelp, u"", ""},
      {{"lintwell", "--version", "--bogus"}, saVersion, u"", ""},
      {{"lintwell", "-v"}, saVersion, u"", ""},
      {{"/usr/bin/lintwell", "--bogus"},
       saUsageError,
       u"",
       "lintwell: unknown option \"--bogus\"\nRun \"lintwell --help\" for more information.\n"},
      {{"lintwell", "a.dll", "b.dll"},
       saUsageError,
       u"",
       "lintwell: only one FILE can be listed at a time\nRun \"lintwell --help\" for more "
       "information.\n"},
      // The toolkit's own options, with their values, in each form it reads.
      {{"lintwell", "-session", "1a2b", "a.dll"}, saShowWindow, u"a.dll", ""},
      {{"lintwell", "--style", "a.dll", "b.dll"}, saShowWindow, u"b.dll", ""},
      {{"lintwell", "-style=fusion", "-reverse", "a.dll"}, saShowWindow, u"a.dll", ""},
      {{"lintwell", "-reverse=1"},
       saUsageError,
       u"",
       "lintwell: unknown option \"-reverse=1\"\nRun \"lintwell --help\" for more information.\n"},
  };
  // The first list holds options that take a value, the second those that stand alone. In "--style
  // a.dll b.dll" the value is a.dll, which leaves b.dll as the only file; "-style=fusion" carries
  // its value and uses up nothing more. "-reverse" takes none, so "-reverse=1" is unknown.
  const TToolkitOptions Toolkit{{"-session", "-style"}, {"-reverse"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.back());
    const TStartup Startup = ReadStartupArguments(Case.Arguments, Toolkit);
    EXPECT_EQ(Startup.Action, Case.Action);
    EXPECT_EQ(Startup.File, Case.File);
    EXPECT_EQ(Startup.Message, Case.Message);
  }
  // Searching backward from position 0 can match only at the start, so this checks how the text
  // begins.
  EXPECT_EQ(HelpText("lintwell").rfind("Usage: lintwell [FILE]\n", 0), 0u);
}

// The Linux viewer refuses to start without a display unless a platform is chosen for it.
TEST(DisplayNeededTest, APlatformOrADisplayIsNeeded) {
  struct TCase {
    std::vector<std::string> Arguments;
    // Variables left out of the list count as unset; the real environment is not consulted, so the
    // result does not depend on the machine that runs the test.
    std::vector<std::pair<const char*, const char*>> Environment;
    bool Has;
  };
  // A variable set to an empty text counts the same as one that is unset.
  const TCase Cases[] = {
      {{"lintwell", "a.dll"}, {}, false},
      {{"lintwell"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
      {{"lintwell"}, {{"DISPLAY", ":0"}}, true},
      {{"lintwell"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{"lintwell"}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{"lintwell", "-platform", "offscreen", "a.dll"}, {}, true},
      {{"lintwell", "--platform", "offscreen"}, {}, true},
      {{"lintwell", "-platform"}, {}, false},                     // no name given
      {{"lintwell", "--", "-platform", "offscreen"}, {}, false},  // files, not options
  };
  for (const TCase& Case : Cases) {
    // Answers as getenv does: the value, or null for a name that is not set.
    const auto Environment = [&](const char* Name) -> const char* {
      for (const auto& [Key, Value] : Case.Environment) {
        if (std::strcmp(Key, Name) == 0) return Value;
      }
      return nullptr;
    };
    EXPECT_EQ(HasDisplay(Case.Arguments, Environment), Case.Has) << Case.Arguments.back();
  }
}

// The flag asks for the upper-case patterns as well, for file systems that tell the cases apart.
TEST(OpenDialogFilterTest, ListsTheProgramExtensionsInBothCasesWhereCaseMatters) {
  EXPECT_EQ(ProgramPatterns(u";", false),
            u"*.exe;*.dll;*.sys;*.ocx;*.drv;*.cpl;*.scr;*.efi;*.mui;*.ax;*.acm");
  const std::u16string Both = ProgramPatterns(u" ", true);
  EXPECT_EQ(Both.rfind(u"*.exe *.dll ", 0), 0u);
  // The upper-case list follows the whole lower-case one, joined by the same separator.
  EXPECT_NE(Both.find(u" *.acm *.EXE *.DLL "), std::u16string::npos);
  EXPECT_TRUE(Both.ends_with(u" *.AX *.ACM"));
}

}  // namespace
}  // namespace lintwell::viewer

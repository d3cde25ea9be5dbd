#pragma once

// Window classes, control and menu identifiers of the Windows viewer; the self-driving check
// finds the controls by them.
namespace lintwell::viewer::win32 {

inline constexpr wchar_t kMainWindowClass[] = L"TLintwellMainForm";
inline constexpr wchar_t kAboutWindowClass[] = L"TLintwellAboutForm";

enum TControlId : int {
  idButton1 = 101,
  idLabel1 = 102,  // file name
  idLabel2 = 103,  // file size
  idLabel3 = 104,  // count line
  idLabel4 = 105,  // status line
  idCB = 106,
  idMemo1 = 107,
  // The table shown in the memo's place: the list, its filter field and the count beside it.
  idTable = 108,
  idTableFilter = 109,
  idTableCount = 110,
  idTableFilterLabel = 111,
  // An ARM64X file's view: Native, EC (x64); shown only for such a file.
  idViewBox = 112,
  // The dependency view in the memo's place: the module tree, the headings of the two tables,
  // and the tables (each list, filter, count and label: four ids from its first).
  idDependencyTree = 120,
  idDependencyImportsHeading = 121,
  idDependencyExportsHeading = 122,
  idDependencyImports = 124,
  idDependencyExports = 128,
};

// What is drawn as a fault (an import that does not resolve, a module on the way to one).
inline constexpr unsigned long kFaultColour = 0x0000C0;  // RGB(0xC0, 0, 0)

enum TMenuId : int {
  idInspectFile = 205,
  idFind = 206,
  idFindNext = 207,
  idListAgain = 208,
  idCompareWith = 209,
  idSaveAs = 210,
  // File > Recent Files: the first of ten.
  idRecentFirst = 231,
  idSaveToFile = 201,
  idOpenChangelog = 202,
  idOpenEula = 203,
  idExit = 204,
  idResolveMangled = 211,
  idIdentifyForwarders = 212,
  idHomepage = 221,
  idAbout = 222,
  idViewTextList = 251,
  idViewTable = 252,
  idToggleTable = 253,  // Ctrl+T: the other of the two
  idBack = 254,         // View > Back (Alt+Left): the tree a module was opened from
  // View > Exports, Imports, Dependencies (Ctrl+1, Ctrl+2, Ctrl+3): the mode box's three.
  idModeFirst = 255,
  // The tree's context menu: its items in the core's order from the first.
  idNodeMenuFirst = 261,
  // A table's row menu: its items in the core's order from the first.
  idRowMenuFirst = 271,
  // View > Show Empty Slots.
  idShowEmptySlots = 281,
};

enum TAboutControlId : int {
  idAboutHomePage = 302,  // Label3
  idAboutLicence = 303,   // Label4
  idAboutLike = 304,
  idAboutTweet = 305,
};

}  // namespace lintwell::viewer::win32

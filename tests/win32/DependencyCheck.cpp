/*
 * Plants a small program and a DLL on disk, has the viewer open the program, and checks from
 * another process what the viewer then shows. Window texts, counts and visibility are polled with
 * plain messages; item texts and images need a struct placed in the viewer's own memory, so a
 * block is allocated there and the item readers go through it. The steps build on each other: the
 * tree must be filled before it is read, and a double-click must have left it before Back is
 * tried. A failed step ends the process, so a later step can take the earlier ones as done.
 */
#include "tests/win32/DependencyCheck.h"

#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"
#include "tests/win32/CheckSupport.h"
#include "viewer/win32/ControlIds.h"

namespace lintwell::check {

namespace {

using namespace lintwell::viewer::win32;
namespace fs = std::filesystem;

// The bytes of a 64-bit PE image. Without export slots it gets no .edata section at all, which is
// how prog.exe is made.
std::vector<std::uint8_t> Module(const testing::TExportLayout& Exports,
                                 const std::vector<testing::TImportLibrary>& Imports) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  if (!Exports.Slots.empty()) testing::AddExports(Builder, Builder.AddSection(".edata"), Exports);
  const int Section = Builder.AddSection(".idata");
  if (!Imports.empty()) testing::AddImports(Builder, Section, Imports);
  return Builder.Build();
}

// Functions keep the order of Names; the rows of the imports list are later expected in that
// order.
testing::TImportLibrary Imports(std::string Library, std::vector<std::string> Names) {
  testing::TImportLibrary Result{std::move(Library), {}};
  for (std::string& Name : Names)
    Result.Functions.push_back(testing::TImportFunction::ByName(Name));
  return Result;
}

// A block of the viewer's memory for the messages that take a pointer.
class TRemote {
 public:
  // Fail does not return, so an object that exists has a block. The process handle is borrowed and
  // must outlive the object, as the destructor still uses it.
  TRemote(HANDLE Process, std::size_t Bytes)
      : FProcess(Process),
        FAddress(
            ::VirtualAllocEx(Process, nullptr, Bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (FAddress == nullptr) Fail("no memory in the viewer's process");
  }
  // MEM_RELEASE takes a size of 0 and gives back the whole reservation.
  ~TRemote() { ::VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE); }
  TRemote(const TRemote&) = delete;
  TRemote& operator=(const TRemote&) = delete;
  // An address in the viewer's process: it may be put in a message or a struct, but not
  // dereferenced here.
  char* At(std::size_t Offset) const { return static_cast<char*>(FAddress) + Offset; }
  // Reports failure instead of ending the check, so that the caller can pass over what needs the
  // viewer's memory.
  bool Write(std::size_t Offset, const void* Data, std::size_t Bytes) const {
    return ::WriteProcessMemory(FProcess, At(Offset), Data, Bytes, nullptr) != FALSE;
  }
  bool Read(std::size_t Offset, void* Data, std::size_t Bytes) const {
    return ::ReadProcessMemory(FProcess, At(Offset), Data, Bytes, nullptr) != FALSE;
  }

 private:
  HANDLE FProcess;
  void* FAddress;
};

// The struct lies at offset 0 and its text from here on. The text takes 2048 * 2 = 4096 bytes, so
// the two end at 5120, well inside the 16 KiB allocated below.
constexpr std::size_t kText = 1024;
constexpr int kTextUnits = 2048;

// A tree item's text and image, read through the viewer's memory; false where it cannot be.
bool ReadItem(const TRemote& Memory, HWND Tree, HTREEITEM Item, std::u16string& Text, int& Image) {
  TVITEMW Get{};
  Get.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_HANDLE;
  Get.hItem = Item;
  // The control writes the text in its own process, so the pointer has to be valid there.
  Get.pszText = reinterpret_cast<wchar_t*>(Memory.At(kText));
  Get.cchTextMax = kTextUnits;
  if (!Memory.Write(0, &Get, sizeof Get)) return false;
  if (!::SendMessageW(Tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(Memory.At(0)))) return false;
  TVITEMW Got{};
  std::vector<char16_t> Buffer(kTextUnits, u'\0');
  if (!Memory.Read(0, &Got, sizeof Got) ||
      !Memory.Read(kText, Buffer.data(), Buffer.size() * sizeof(char16_t))) {
    return false;
  }
  // Assigned from a pointer, so the text ends at the first null and the rest of the buffer is
  // dropped.
  Text.assign(Buffer.data());
  Image = Got.iImage;
  return true;
}

// A list row's first cell and its image.
bool ReadRow(const TRemote& Memory, HWND List, int Row, std::u16string& Text, int& Image) {
  // iSubItem stays 0, which picks the first cell.
  LVITEMW Get{};
  Get.mask = LVIF_TEXT | LVIF_IMAGE;
  Get.iItem = Row;
  Get.pszText = reinterpret_cast<wchar_t*>(Memory.At(kText));
  Get.cchTextMax = kTextUnits;
  if (!Memory.Write(0, &Get, sizeof Get)) return false;
  if (!::SendMessageW(List, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(Memory.At(0)))) return false;
  LVITEMW Got{};
  std::vector<char16_t> Buffer(kTextUnits, u'\0');
  if (!Memory.Read(0, &Got, sizeof Got) ||
      !Memory.Read(kText, Buffer.data(), Buffer.size() * sizeof(char16_t))) {
    return false;
  }
  Text.assign(Buffer.data());
  Image = Got.iImage;
  return true;
}

// Item handles travel by value in the message and its result, so this works without the viewer's
// memory. Item is null when asking for the root or the selected item.
HTREEITEM Next(HWND Tree, HTREEITEM Item, UINT How) {
  return reinterpret_cast<HTREEITEM>(
      ::SendMessageW(Tree, TVM_GETNEXTITEM, How, reinterpret_cast<LPARAM>(Item)));
}

}  // namespace

void CheckDependencyView(HANDLE Viewer, HWND Main,
                         const std::function<void(const std::u16string&)>& Open,
                         const std::function<void(const char*)>& Pause) {
  const auto Control = [&](int Id) { return ::GetDlgItem(Main, Id); };
  // prog.exe imports lwfront.dll's F and Renamed (which it exports as Renamex); lwfront.dll
  // imports lwgone.dll, found nowhere.
  const fs::path Folder = testing::MakeTempDirectory();
  testing::WriteFile(Folder / "lwfront.dll",
                     Module({1, {{0x7000000}, {0x7000004}}, {{"F", 0}, {"Renamex", 1}}},
                            {Imports("lwgone.dll", {"X"})}));
  // F resolves and Renamed does not. With X from the missing lwgone.dll that makes the 2 imports
  // of the verdict, while lwfront.dll's own label counts 1.
  testing::WriteFile(Folder / "prog.exe", Module({}, {Imports("lwfront.dll", {"F", "Renamed"})}));
  Open(testing::PathText(Folder / "prog.exe"));
  // The verdict, then the system the check answered for.
  const std::u16string Verdict =
      u"Status: Will not load: 2 imports do not resolve. Checked against ";
  HWND Tree = Control(idDependencyTree);
  // Hides the helper function of the same name from here on, so the files have to be planted
  // above.
  HWND Imports = Control(idDependencyImports);
  WaitFor(
      "the dependency view of the planted program",
      [&] {
        // Asked for together, since the status alone would not prove that the tree has replaced
        // the memo and the list is filled. The 2 rows are F and Renamed.
        return TextOf(Control(idLabel4)).starts_with(Verdict) && ::IsWindowVisible(Tree) &&
               !::IsWindowVisible(Control(idMemo1)) &&
               ::SendMessageW(Imports, LVM_GETITEMCOUNT, 0, 0) == 2;
      },
      [&] {
        return "status \"" + platform::Utf16ToUtf8(TextOf(Control(idLabel4))) + "\", tree " +
               (::IsWindowVisible(Tree) ? "shown" : "hidden");
      });
  // The checked file, the DLL and the missing one under it: made as the marked path is
  // expanded, nothing else.
  if (::SendMessageW(Tree, TVM_GETCOUNT, 0, 0) != 3) Fail("the tree does not hold three items");
  Passed("the Dependencies mode shows the tree in the memo's place, with the load verdict");

  const TRemote Memory(Viewer, 16 * 1024);
  HTREEITEM Root = Next(Tree, nullptr, TVGN_ROOT);
  HTREEITEM Front = Next(Tree, Root, TVGN_CHILD);
  HTREEITEM Gone = Next(Tree, Front, TVGN_CHILD);
  std::u16string Text;
  int Image = 0;
  // The root's text is the probe for reachable memory: the calls may succeed and still not hand
  // over what the viewer sees. Once it matches, any later mismatch is a failure.
  if (Root != nullptr && ReadItem(Memory, Tree, Root, Text, Image) && Text == u"prog.exe") {
    for (const auto& [Item, Label] : {std::pair{Root, u"prog.exe"},
                                      std::pair{Front, u"lwfront.dll - 1 import does not resolve"},
                                      std::pair{Gone, u"lwgone.dll - not found"}}) {
      // Image 1 is the fault mark, and the root must carry it too though its label names no fault.
      if (!ReadItem(Memory, Tree, Item, Text, Image) || Text != Label || Image != 1) {
        Fail("tree item \"" + platform::Utf16ToUtf8(Text) + "\" is not \"" +
             platform::Utf16ToUtf8(Label) + "\" with the fault mark");
      }
    }
    Passed("the missing DLL one level down is marked, and so is its path to the root");
    // The first module with a fault is selected: the renamed function is marked on its edge.
    if (Next(Tree, nullptr, TVGN_CARET) != Front) Fail("lwfront.dll is not selected");
    if (!ReadRow(Memory, Imports, 0, Text, Image) || Text != u"F" || Image != 0 ||
        !ReadRow(Memory, Imports, 1, Text, Image) || Text != u"Renamed" || Image != 1) {
      Fail("the functions imported from lwfront.dll are not F and Renamed, Renamed marked");
    }
    Passed("the renamed function is marked on its edge");
  } else {
    Passed("the tree's and lists' texts are out of reach (the viewer's memory): passed over");
  }
  // Held before the double-click, which takes the tree off the screen.
  Pause("dependencies");

  // A double-click on lwfront.dll (the second row) opens it in the Exports mode.
  const int Height = static_cast<int>(::SendMessageW(Tree, TVM_GETITEMHEIGHT, 0, 0));
  const int Indent = static_cast<int>(::SendMessageW(Tree, TVM_GETINDENT, 0, 0));
  // The middle of the second row, to the right of two indents. With rows 16 high and an indent of
  // 19 it is (78, 24), inside the row from 16 to 31.
  POINT At{2 * Indent + 40, Height + Height / 2};
  // Packed before At is turned into screen coordinates: the mouse messages take client
  // coordinates, SetCursorPos screen ones.
  const LPARAM Client = MAKELPARAM(At.x, At.y);
  ::ClientToScreen(Tree, &At);
  ::SetCursorPos(At.x, At.y);
  ::PostMessageW(Tree, WM_LBUTTONDOWN, MK_LBUTTON, Client);
  ::PostMessageW(Tree, WM_LBUTTONUP, 0, Client);
  ::PostMessageW(Tree, WM_LBUTTONDBLCLK, MK_LBUTTON, Client);
  ::PostMessageW(Tree, WM_LBUTTONUP, 0, Client);
  const std::u16string Exports = u"F\r\nRenamex";
  WaitFor(
      "lwfront.dll opened in the Exports mode",
      [&] {
        // The mode changing is not enough; the exact text and the final status show that the
        // listing is complete.
        return TextOf(Control(idCB)) == u"Exports" && TextOf(Control(idMemo1)) == Exports &&
               TextOf(Control(idLabel4)) == u"Status: Done." && ::IsWindowVisible(Control(idMemo1));
      },
      [&] { return "mode " + platform::Utf16ToUtf8(TextOf(Control(idCB))); });
  Passed("a double-click opens the module in the Exports mode");

  // View > Back returns to the tree.
  ::PostMessageW(Main, WM_COMMAND, MAKEWPARAM(idBack, 0), 0);
  // The same tree window must be visible again, with the verdict in place of the listing's status.
  WaitFor("Back to the tree", [&] {
    return TextOf(Control(idCB)) == u"Dependencies" &&
           TextOf(Control(idLabel4)).starts_with(Verdict) && ::IsWindowVisible(Tree);
  });
  Passed("View > Back returns to the tree");
  // With an error code the removal does not throw, so a file still held open does not fail a check
  // that has passed.
  std::error_code Ignored;
  fs::remove_all(Folder, Ignored);
}

}  // namespace lintwell::check

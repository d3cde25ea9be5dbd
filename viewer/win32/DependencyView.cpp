#include "viewer/win32/DependencyView.h"

#include <algorithm>
#include <vector>

#include "platform/win32/WideText.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/Dpi.h"

namespace lintwell::viewer::win32 {

namespace {

constexpr int kHeadingHeight = 18;
constexpr int kGap = 6;

HMENU ChildId(int Id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)); }

void PlaceControl(HWND Control, int Left, int Top, int Width, int Height) {
  ::SetWindowPos(Control, nullptr, Left, Top, std::max(Width, 0), std::max(Height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The marks beside faults: none (a clear image) and the system's error sign.
HIMAGELIST MakeMarks() {
  const TDpiScale S;
  const int Size = S(16);
  HIMAGELIST Marks = ImageList_Create(Size, Size, ILC_COLOR32 | ILC_MASK, 2, 0);
  const std::vector<std::uint32_t> Clear(static_cast<std::size_t>(Size) * Size, 0);
  HBITMAP Colour = ::CreateBitmap(Size, Size, 1, 32, Clear.data());
  const std::vector<std::uint8_t> Mask(static_cast<std::size_t>((Size + 15) / 16 * 2) * Size, 0xFF);
  HBITMAP Transparent = ::CreateBitmap(Size, Size, 1, 1, Mask.data());
  ImageList_Add(Marks, Colour, Transparent);
  ::DeleteObject(Colour);
  ::DeleteObject(Transparent);
  auto* Error =
      static_cast<HICON>(::LoadImageW(nullptr, IDI_ERROR, IMAGE_ICON, Size, Size, LR_SHARED));
  if (Error == nullptr) Error = ::LoadIconW(nullptr, IDI_ERROR);
  ImageList_AddIcon(Marks, Error);
  return Marks;
}

}  // namespace

TDependencyView::TDependencyView(HWND Parent, HINSTANCE Instance, HFONT Font)
    : FImports(Parent, Instance, Font, idDependencyImports),
      FExports(Parent, Instance, Font, idDependencyExports) {
  INITCOMMONCONTROLSEX Classes{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&Classes);
  auto Make = [&](const wchar_t* Class, DWORD Style, DWORD ExStyle, int Id) {
    HWND Control = ::CreateWindowExW(ExStyle, Class, L"", WS_CHILD | Style, 0, 0, 0, 0, Parent,
                                     ChildId(Id), Instance, nullptr);
    ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return Control;
  };
  FTree = Make(WC_TREEVIEWW,
               WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                   TVS_INFOTIP,
               WS_EX_CLIENTEDGE, idDependencyTree);
  FImportsHeading =
      Make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, idDependencyImportsHeading);
  FExportsHeading =
      Make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, idDependencyExportsHeading);
  FMarks = MakeMarks();
  TreeView_SetImageList(FTree, FMarks, TVSIL_NORMAL);
  FImports.MarkFaults(FMarks);
}

TDependencyView::~TDependencyView() {
  // Neither the tree nor the list destroys the marks they were given.
  ImageList_Destroy(FMarks);
}

bool TDependencyView::Owns(HWND Window) const {
  return Window != nullptr &&
         (Window == FTree || Window == FImportsHeading || Window == FExportsHeading ||
          FImports.Owns(Window) || FExports.Owns(Window));
}

void TDependencyView::SetTree(std::shared_ptr<const TDependencyTree> Tree) {
  ::SendMessageW(FTree, WM_SETREDRAW, FALSE, 0);
  TreeView_DeleteAllItems(FTree);
  FModel = std::move(Tree);
  const std::size_t Count = FModel ? FModel->NodeCount() : 0;
  FItems.assign(Count, nullptr);
  FChildrenMade.assign(Count, 0);
  if (Count > 0) {
    Insert(0, TVI_ROOT);
    TreeView_Expand(FTree, FItems[0], TVE_EXPAND);
    for (const std::size_t Node : FModel->ShownOrder()) {
      const TDependencyNode& Item = FModel->Node(Node);
      if (Item.Marked && Item.SeenAbove == kNoNode && !Item.Children.empty()) {
        TreeView_Expand(FTree, ItemOf(Node), TVE_EXPAND);
      }
    }
  }
  ::SendMessageW(FTree, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(FTree, nullptr, TRUE);
}

HTREEITEM TDependencyView::Insert(std::size_t Node, HTREEITEM Parent) {
  TVINSERTSTRUCTW Insert{};
  Insert.hParent = Parent;
  Insert.hInsertAfter = TVI_LAST;
  Insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  Insert.item.pszText = LPSTR_TEXTCALLBACKW;
  Insert.item.lParam = static_cast<LPARAM>(Node);
  Insert.item.cChildren = FModel->Node(Node).Children.empty() ? 0 : 1;
  Insert.item.iImage = FModel->Node(Node).Marked ? 1 : 0;
  Insert.item.iSelectedImage = Insert.item.iImage;
  FItems[Node] = TreeView_InsertItem(FTree, &Insert);
  return FItems[Node];
}

void TDependencyView::MakeChildren(std::size_t Node) {
  if (FChildrenMade[Node] != 0) return;
  FChildrenMade[Node] = 1;
  for (const std::size_t Child : FModel->Node(Node).Children) Insert(Child, FItems[Node]);
}

HTREEITEM TDependencyView::ItemOf(std::size_t Node) {
  if (FItems[Node] != nullptr) return FItems[Node];
  // The parents first, from the top: each makes its children.
  std::vector<std::size_t> Up;
  for (std::size_t At = FModel->Node(Node).Parent; At != kNoNode; At = FModel->Node(At).Parent) {
    Up.push_back(At);
  }
  for (auto At = Up.rbegin(); At != Up.rend(); ++At) MakeChildren(*At);
  return FItems[Node];
}

void TDependencyView::SetImports(const inspect::TTableOrder& Order, const std::u16string& Heading) {
  FImports.SetRows(Order);
  FImports.SetCountLine(Order.Table() ? Order.CountText() : std::u16string());
  ::SetWindowTextW(FImportsHeading, platform::WidePointer(Heading));
}

void TDependencyView::SetExports(const inspect::TTableOrder& Order, const std::u16string& Heading) {
  FExports.SetRows(Order);
  FExports.SetCountLine(Order.Table() ? Order.CountText() : std::u16string());
  ::SetWindowTextW(FExportsHeading, platform::WidePointer(Heading));
}

void TDependencyView::Select(std::size_t Node) {
  if (!FModel || Node >= FModel->NodeCount()) return;
  HTREEITEM Item = ItemOf(Node);
  for (std::size_t Up = FModel->Node(Node).Parent; Up != kNoNode; Up = FModel->Node(Up).Parent) {
    TreeView_Expand(FTree, FItems[Up], TVE_EXPAND);
  }
  TreeView_SelectItem(FTree, Item);
  TreeView_EnsureVisible(FTree, Item);
}

std::size_t TDependencyView::SelectedNode() const {
  HTREEITEM Item = TreeView_GetSelection(FTree);
  if (Item == nullptr) return kNoNode;
  TVITEMW Get{};
  Get.mask = TVIF_PARAM;
  Get.hItem = Item;
  if (!TreeView_GetItem(FTree, &Get)) return kNoNode;
  return static_cast<std::size_t>(Get.lParam);
}

std::size_t TDependencyView::NodeAt(POINT Screen) const {
  TVHITTESTINFO Hit{};
  Hit.pt = Screen;
  ::ScreenToClient(FTree, &Hit.pt);
  HTREEITEM Item = TreeView_HitTest(FTree, &Hit);
  if (Item == nullptr || (Hit.flags & TVHT_ONITEM) == 0) return kNoNode;
  TVITEMW Get{};
  Get.mask = TVIF_PARAM;
  Get.hItem = Item;
  if (!TreeView_GetItem(FTree, &Get)) return kNoNode;
  return static_cast<std::size_t>(Get.lParam);
}

void TDependencyView::Show(bool Shown) {
  for (HWND Control : {FTree, FImportsHeading, FExportsHeading}) {
    ::ShowWindow(Control, Shown ? SW_SHOW : SW_HIDE);
  }
  FImports.Show(Shown);
  FExports.Show(Shown);
}

void TDependencyView::Place(int Left, int Top, int Width, int Height) {
  const TDpiScale S;
  // The tree takes two fifths of the width; the tables share the rest, one over the other.
  const int TreeWidth = Width * 2 / 5;
  PlaceControl(FTree, Left, Top, TreeWidth, Height);
  const int Right = Left + TreeWidth + S(kGap);
  const int RightWidth = Left + Width - Right;
  const int Half = (Height - S(kGap)) / 2;
  PlaceControl(FImportsHeading, Right, Top, RightWidth, S(kHeadingHeight));
  FImports.Place(Right, Top + S(kHeadingHeight), RightWidth, Half - S(kHeadingHeight));
  const int Lower = Top + Half + S(kGap);
  PlaceControl(FExportsHeading, Right, Lower, RightWidth, S(kHeadingHeight));
  FExports.Place(Right, Lower + S(kHeadingHeight), RightWidth,
                 Top + Height - Lower - S(kHeadingHeight));
}

LRESULT TDependencyView::OnTreeNotify(const NMHDR& Notice) {
  if (!FModel) return 0;
  switch (Notice.code) {
    case TVN_GETDISPINFOW: {
      auto& Info = *reinterpret_cast<NMTVDISPINFOW*>(const_cast<NMHDR*>(&Notice));
      const auto Node = static_cast<std::size_t>(Info.item.lParam);
      if ((Info.item.mask & TVIF_TEXT) != 0 && Node < FModel->NodeCount() &&
          Info.item.pszText != nullptr && Info.item.cchTextMax > 0) {
        const std::u16string Label = FModel->Label(Node);
        const std::size_t Length =
            std::min(Label.size(), static_cast<std::size_t>(Info.item.cchTextMax - 1));
        std::copy_n(Label.data(), Length, reinterpret_cast<char16_t*>(Info.item.pszText));
        Info.item.pszText[Length] = L'\0';
      }
      return 0;
    }
    case TVN_GETINFOTIPW: {
      auto& Tip = *reinterpret_cast<NMTVGETINFOTIPW*>(const_cast<NMHDR*>(&Notice));
      const auto Node = static_cast<std::size_t>(Tip.lParam);
      if (Node < FModel->NodeCount() && Tip.pszText != nullptr && Tip.cchTextMax > 0) {
        const std::u16string Text = FModel->Tip(Node);
        const std::size_t Length =
            std::min(Text.size(), static_cast<std::size_t>(Tip.cchTextMax - 1));
        std::copy_n(Text.data(), Length, reinterpret_cast<char16_t*>(Tip.pszText));
        Tip.pszText[Length] = L'\0';
      }
      return 0;
    }
    case TVN_ITEMEXPANDINGW: {
      const auto& Expanding = reinterpret_cast<const NMTREEVIEWW&>(Notice);
      const auto Node = static_cast<std::size_t>(Expanding.itemNew.lParam);
      if ((Expanding.action & TVE_EXPAND) != 0 && Node < FModel->NodeCount()) MakeChildren(Node);
      return FALSE;
    }
    case NM_CUSTOMDRAW: {
      auto& Draw = *reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(&Notice));
      if (Draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (Draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const auto Node = static_cast<std::size_t>(Draw.nmcd.lItemlParam);
        const bool Selected = (Draw.nmcd.uItemState & CDIS_SELECTED) != 0;
        if (Node < FModel->NodeCount() && FModel->Node(Node).Marked && !Selected) {
          Draw.clrText = kFaultColour;
        }
      }
      return CDRF_DODEFAULT;
    }
    default:
      return 0;
  }
}

}  // namespace lintwell::viewer::win32

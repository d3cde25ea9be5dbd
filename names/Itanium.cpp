#include "names/Itanium.h"

#include "platform/AsciiUnits.h"
#include "platform/NameBytes.h"

#include <llvm/Demangle/ItaniumDemangle.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace lintwell::names {

namespace {

namespace itanium = llvm::itanium_demangle;
using itanium::Node;
using itanium::NodeArray;
using itanium::OutputBuffer;
using itanium::StringView;

// The work of one name is bounded before anything is printed. The parser builds a tree whose
// nodes may be shared (a back-reference names an earlier node again), so a short name can stand
// for a text of any length, and it recurses on nesting. Every node carries what printing it
// costs: its nesting depth and its work, the nodes and characters that printing it visits with
// each shared node counted every time it is printed. A name whose tree goes beyond the limits
// stays as it is; real names stay far below them.
constexpr unsigned kParseDepthLimit = 256;       // nested parsing steps
constexpr std::uint32_t kPrintDepthLimit = 192;  // nesting of the tree as printed
constexpr std::uint64_t kWorkLimit = 1u << 17;   // about a megabyte of text at most
constexpr std::size_t kNodeBytesLimit = 1u << 20;
constexpr std::size_t kForwardReferenceLimit = 8;
// One node's own part of the work: its visit and the literal text that its printing adds (a
// few dozen characters at most, counted once per node on average in real trees).
constexpr std::uint64_t kNodeWork = 8;

// Thrown where a limit is passed; the parse is abandoned and the name refused.
struct TRefused {};

struct TNodeCost {
  std::uint64_t Work = 0;
  std::uint32_t Depth = 0;
  // The largest parameter pack below the node: an expansion prints its child once per element.
  std::uint32_t Pack = 0;
};

// Each node's cost is kept just before the node itself.
constexpr std::size_t kCostSlot = (sizeof(TNodeCost) + alignof(std::max_align_t) - 1) /
                                  alignof(std::max_align_t) * alignof(std::max_align_t);

const TNodeCost& CostOf(const Node* N) {
  return *reinterpret_cast<const TNodeCost*>(reinterpret_cast<const char*>(N) - kCostSlot);
}

void AddChild(TNodeCost& Cost, const Node* Child) {
  if (Child == nullptr) return;
  const TNodeCost& Of = CostOf(Child);
  Cost.Work = std::min(Cost.Work + Of.Work, kWorkLimit + 1);
  Cost.Depth = std::max(Cost.Depth, Of.Depth);
  Cost.Pack = std::max(Cost.Pack, Of.Pack);
}

// What a constructor argument of a node adds to its cost: child nodes their own cost, texts
// their length; flags, numbers and literal texts nothing beyond the node's own part.
template <typename TArg>
void AddArgument(TNodeCost& Cost, const TArg& Arg) {
  using TPlain = std::remove_cvref_t<TArg>;
  if constexpr (std::is_same_v<TPlain, NodeArray>) {
    for (const Node* Element : Arg) AddChild(Cost, Element);
  } else if constexpr (std::is_same_v<TPlain, StringView>) {
    Cost.Work = std::min<std::uint64_t>(Cost.Work + Arg.size(), kWorkLimit + 1);
  } else if constexpr (std::is_pointer_v<TPlain>) {
    if constexpr (std::is_base_of_v<Node, std::remove_cv_t<std::remove_pointer_t<TPlain>>>) {
      AddChild(Cost, Arg);
    }
  }
}

template <typename TArg>
std::size_t PackSize(const TArg& Arg) {
  if constexpr (std::is_same_v<std::remove_cvref_t<TArg>, NodeArray>) {
    return Arg.size();
  } else {
    return 0;
  }
}

// The parser's node store: bump allocation in blocks, the first of them inside the store, with
// a cap on the bytes a parse may take. Each node is made with its cost in front of it.
class TNodeStore {
 public:
  TNodeStore() = default;
  ~TNodeStore() { reset(); }
  TNodeStore(const TNodeStore&) = delete;
  TNodeStore& operator=(const TNodeStore&) = delete;

  void reset() {
    // Blocks of the usual size go back to the thread's pool: a long name touches fresh pages
    // only the first time.
    for (auto& Block : FBlocks) {
      if (Block.second == kBlockSize) Pool().push_back(std::move(Block.first));
    }
    FBlocks.clear();
    FNext = FInline.data();
    FEnd = FInline.data() + FInline.size();
    FTaken = 0;
    FForwardReferences.clear();
  }

  template <typename T, typename... TArgs>
  Node* makeNode(TArgs&&... Args) {
    if constexpr (std::is_same_v<T, itanium::NestedName>) {
      return MakeNestedName(Args...);
    } else if constexpr (std::is_same_v<T, itanium::CtorDtorName>) {
      return MakeCtorDtorName(Args...);
    } else if constexpr (std::is_same_v<T, itanium::NameWithTemplateArgs>) {
      return MakeNameWithTemplateArgs(Args...);
    } else {
      return Make<T>(std::forward<TArgs>(Args)...);
    }
  }

  void* allocateNodeArray(std::size_t Size) {
    if (Size > kNodeBytesLimit / sizeof(Node*)) throw TRefused{};
    return Allocate(Size * sizeof(Node*));
  }

  // Forward references to template arguments, resolved once the parse is done.
  const std::vector<const itanium::ForwardTemplateReference*>& ForwardReferences() const {
    return FForwardReferences;
  }

 private:
  // A standard abbreviation as the scope of a name ("Ss" in "_ZNKSs6lengthEv") is written out
  // whole, "std::basic_string<char, std::char_traits<char>, std::allocator<char> >::length", as
  // GNU's tools write it; as a type it stays short ("std::string").
  Node* MakeNestedName(Node* Scope, Node* Name) {
    if (Scope != nullptr && Scope->getKind() == Node::KSpecialSubstitution) {
      Scope = Make<itanium::ExpandedSpecialSubstitution>(
          static_cast<const itanium::SpecialSubstitution*>(Scope)->SSK);
    }
    return Make<itanium::NestedName>(Scope, Name);
  }

  // A constructor or destructor is named after its class without the class's ABI tag
  // ("std::ios_base::failure[abi:cxx11]::failure"); LLVM's printer finds no name in a tagged
  // class and would write none.
  Node* MakeCtorDtorName(const Node* Class, bool IsDestructor, int Variant) {
    const Node* Named = Class;
    while (Named != nullptr && Named->getBaseName().empty()) {
      if (Named->getKind() == Node::KNestedName) {
        Named = static_cast<const itanium::NestedName*>(Named)->Name;
      } else if (Named->getKind() == Node::KAbiTagAttr) {
        Named = static_cast<const itanium::AbiTagAttr*>(Named)->Base;
      } else {
        Named = nullptr;
      }
    }
    return Make<itanium::CtorDtorName>(Named != nullptr ? Named : Class, IsDestructor, Variant);
  }

  // An operator whose name ends in "<" gets a space before its template arguments
  // ("operator<< <char>"), as C++ itself needs.
  Node* MakeNameWithTemplateArgs(Node* Name, Node* Arguments) {
    if (Name != nullptr && Name->getBaseName().startsWith("operator") &&
        Name->getBaseName().back() == '<') {
      Name = Make<itanium::PostfixQualifiedType>(Name, StringView(" "));
    }
    return Make<itanium::NameWithTemplateArgs>(Name, Arguments);
  }

  template <typename T, typename... TArgs>
  Node* Make(TArgs&&... Args) {
    TNodeCost Cost;
    (AddArgument(Cost, Args), ...);
    if constexpr (std::is_same_v<T, itanium::ParameterPackExpansion>) {
      Cost.Work = std::min<std::uint64_t>(Cost.Work * std::max<std::uint32_t>(Cost.Pack, 1),
                                          kWorkLimit + 1);
    }
    if constexpr (std::is_same_v<T, itanium::ParameterPack>) {
      std::size_t Size = 0;
      ((Size = std::max(Size, PackSize(Args))), ...);
      Cost.Pack = std::max(Cost.Pack, static_cast<std::uint32_t>(std::min<std::size_t>(
                                          Size, std::numeric_limits<std::uint32_t>::max())));
    }
    Cost.Work += kNodeWork;
    Cost.Depth += 1;
    if (Cost.Work > kWorkLimit || Cost.Depth > kPrintDepthLimit) throw TRefused{};
    char* Memory = static_cast<char*>(Allocate(kCostSlot + sizeof(T)));
    new (Memory) TNodeCost(Cost);
    T* Made = new (Memory + kCostSlot) T(std::forward<TArgs>(Args)...);
    if constexpr (std::is_same_v<T, itanium::ForwardTemplateReference>) {
      if (FForwardReferences.size() == kForwardReferenceLimit) throw TRefused{};
      FForwardReferences.push_back(Made);
    }
    return Made;
  }

  void* Allocate(std::size_t Size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    Size = (Size + kAlign - 1) / kAlign * kAlign;
    if (Size > kNodeBytesLimit - FTaken) throw TRefused{};
    FTaken += Size;
    if (static_cast<std::size_t>(FEnd - FNext) < Size) {
      const std::size_t BlockSize = std::max(Size, kBlockSize);
      if (BlockSize == kBlockSize && !Pool().empty()) {
        FBlocks.emplace_back(std::move(Pool().back()), BlockSize);
        Pool().pop_back();
      } else {
        FBlocks.emplace_back(std::make_unique_for_overwrite<std::max_align_t[]>(BlockSize / kAlign),
                             BlockSize);
      }
      FNext = reinterpret_cast<char*>(FBlocks.back().first.get());
      FEnd = FNext + BlockSize;
    }
    void* At = FNext;
    FNext += Size;
    return At;
  }

  alignas(std::max_align_t) std::array<char, 4096> FInline;
  char* FNext = FInline.data();
  char* FEnd = FInline.data() + FInline.size();
  std::size_t FTaken = 0;
  using TBlock = std::unique_ptr<std::max_align_t[]>;
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // The blocks of the usual size that one name used, kept for the next: at most about twice
  // kNodeBytesLimit, since a block's tail is left unused when the next node does not fit in it.
  static std::vector<TBlock>& Pool() {
    thread_local std::vector<TBlock> Blocks;
    return Blocks;
  }
  std::vector<std::pair<TBlock, std::size_t>> FBlocks;
  std::vector<const itanium::ForwardTemplateReference*> FForwardReferences;
};

// LLVM's parser with its recursive steps counted: nesting beyond the limit refuses the name
// before the stack runs short. Every cycle of the grammar passes through one of these steps or
// through the template parameter declarations, which are counted where they are read (below).
struct TParser : itanium::AbstractManglingParser<TParser, TNodeStore> {
  using TBase = itanium::AbstractManglingParser<TParser, TNodeStore>;
  using TBase::TBase;

  class TStep {
   public:
    explicit TStep(TParser& Parser) : FParser(Parser) {
      if (++FParser.FDepth > kParseDepthLimit) throw TRefused{};
    }
    ~TStep() { --FParser.FDepth; }
    TStep(const TStep&) = delete;
    TStep& operator=(const TStep&) = delete;

   private:
    TParser& FParser;
  };

  Node* parseEncoding() {
    TStep Step(*this);
    return TBase::parseEncoding();
  }
  Node* parseName(NameState* State = nullptr) {
    TStep Step(*this);
    return TBase::parseName(State);
  }
  Node* parseType() {
    TStep Step(*this);
    return TBase::parseType();
  }
  Node* parseQualifiedType() {
    TStep Step(*this);
    return TBase::parseQualifiedType();
  }
  Node* parseTemplateArgs(bool TagTemplates = false) {
    TStep Step(*this);
    return TBase::parseTemplateArgs(TagTemplates);
  }
  Node* parseTemplateArg() {
    TStep Step(*this);
    return TBase::parseTemplateArg();
  }
  Node* parseExpr() {
    TStep Step(*this);
    return TBase::parseExpr();
  }
  Node* parseBracedExpr() {
    TStep Step(*this);
    return TBase::parseBracedExpr();
  }
  Node* parsePrefixExpr(StringView Kind) {
    TStep Step(*this);
    return TBase::parsePrefixExpr(Kind);
  }
  Node* parseBinaryExpr(StringView Kind) {
    TStep Step(*this);
    return TBase::parseBinaryExpr(Kind);
  }
  Node* parseUnresolvedName() {
    TStep Step(*this);
    return TBase::parseUnresolvedName();
  }

  unsigned FDepth = 0;
};

}  // namespace
}  // namespace lintwell::names

namespace llvm::itanium_demangle {

// A template parameter declaration ("Ty", "Tn<type>", "Tt...E", "Tp<declaration>") as LLVM's
// parser reads it, with the nesting counted: the parser calls this step directly, not through the
// derived parser, and a pack of packs ("TpTpTp...") or a lambda's parameter of lambda type
// ("TnUlTnUl...") nests one call per few bytes of the name.
template <>
Node* AbstractManglingParser<lintwell::names::TParser,
                             lintwell::names::TNodeStore>::parseTemplateParamDecl() {
  const lintwell::names::TParser::TStep Step(getDerived());
  auto InventTemplateParamName = [&](TemplateParamKind Kind) {
    const unsigned Index = NumSyntheticTemplateParameters[static_cast<int>(Kind)]++;
    Node* N = make<SyntheticTemplateParamName>(Kind, Index);
    if (N) TemplateParams.back()->push_back(N);
    return N;
  };
  if (consumeIf("Ty")) {
    Node* Name = InventTemplateParamName(TemplateParamKind::Type);
    if (!Name) return nullptr;
    return make<TypeTemplateParamDecl>(Name);
  }
  if (consumeIf("Tn")) {
    Node* Name = InventTemplateParamName(TemplateParamKind::NonType);
    if (!Name) return nullptr;
    Node* Type = getDerived().parseType();
    if (!Type) return nullptr;
    return make<NonTypeTemplateParamDecl>(Name, Type);
  }
  if (consumeIf("Tt")) {
    Node* Name = InventTemplateParamName(TemplateParamKind::Template);
    if (!Name) return nullptr;
    const std::size_t ParamsBegin = Names.size();
    ScopedTemplateParamList TemplateTemplateParamParams(this);
    while (!consumeIf("E")) {
      Node* P = parseTemplateParamDecl();
      if (!P) return nullptr;
      Names.push_back(P);
    }
    NodeArray Params = popTrailingNodeArray(ParamsBegin);
    return make<TemplateTemplateParamDecl>(Name, Params);
  }
  if (consumeIf("Tp")) {
    Node* P = parseTemplateParamDecl();
    if (!P) return nullptr;
    return make<TemplateParamPackDecl>(P);
  }
  return nullptr;
}

}  // namespace llvm::itanium_demangle

namespace lintwell::names {
namespace {

// A forward reference prints the template argument it refers to each time it is printed: the
// tree's cost then grows by that argument's cost for every reference printed.
bool WithinLimits(const Node& Root, const TNodeStore& Store) {
  std::uint64_t Work = CostOf(&Root).Work;
  std::uint32_t Depth = CostOf(&Root).Depth;
  for (const itanium::ForwardTemplateReference* Reference : Store.ForwardReferences()) {
    if (Reference->Ref == nullptr) continue;
    const TNodeCost& Of = CostOf(Reference->Ref);
    Work = std::min(Work * (Of.Work + 1), kWorkLimit + 1);
    Depth += Of.Depth;
  }
  return Work <= kWorkLimit && Depth <= kPrintDepthLimit;
}

// The shown form: a function's name as it was declared, with its scope and template arguments;
// the whole text of anything else.
void PrintReadable(const Node& Root, OutputBuffer& Out) {
  if (Root.getKind() == Node::KFunctionEncoding) {
    static_cast<const itanium::FunctionEncoding&>(Root).getName()->print(Out);
    return;
  }
  if (Root.getKind() == Node::KDotSuffix) {
    // A clone of a function ("f.cold", "f.constprop.0"): its name and the suffix.
    static_cast<const itanium::DotSuffix&>(Root).match([&](const Node* Prefix, StringView Suffix) {
      if (Prefix->getKind() == Node::KFunctionEncoding) {
        static_cast<const itanium::FunctionEncoding*>(Prefix)->getName()->print(Out);
        Out += " (";
        Out += Suffix;
        Out += ")";
      } else {
        Root.print(Out);
      }
    });
    return;
  }
  Root.print(Out);
}

// The printer's buffer, grown by the printer with realloc; kept for the next name unless large.
struct TPrintBuffer {
  char* Data = nullptr;
  std::size_t Capacity = 0;
  ~TPrintBuffer() { std::free(Data); }
};

// A 32-bit __stdcall function's name carries the size of its arguments after an "@"
// ("_Z1fii@8"), which is no part of the mangled name.
std::string_view WithoutStdcallSuffix(std::string_view Name) {
  // A suffix ends in a digit: a name that does not (most do not) is not searched for an "@".
  if (Name.empty() || Name.back() < '0' || Name.back() > '9') return Name;
  const std::size_t At = Name.rfind('@');
  if (At == std::string_view::npos || At + 1 == Name.size()) return Name;
  for (std::size_t I = At + 1; I < Name.size(); ++I) {
    if (Name[I] < '0' || Name[I] > '9') return Name;
  }
  return Name.substr(0, At);
}

// Parses Name and writes Lead and its shown form into Text: the whole text after a lead or when
// Whole is set.
bool Render(std::string_view Name, std::string_view Lead, bool Whole, std::string& Text) {
  thread_local TPrintBuffer Buffer;
  try {
    TParser Parser(Name.data(), Name.data() + Name.size());
    const Node* Root = Parser.parse();
    if (Root == nullptr || !WithinLimits(*Root, Parser.ASTAllocator)) return false;
    if (Buffer.Data == nullptr) {
      Buffer.Capacity = 1024;
      Buffer.Data = static_cast<char*>(std::malloc(Buffer.Capacity));
      if (Buffer.Data == nullptr) return false;
    }
    OutputBuffer Out(Buffer.Data, Buffer.Capacity);
    Out += StringView(Lead.data(), Lead.data() + Lead.size());
    if (Lead.empty() && !Whole) {
      PrintReadable(*Root, Out);
    } else {
      Root->print(Out);
    }
    Buffer.Data = Out.getBuffer();
    Buffer.Capacity = Out.getBufferCapacity();
    Text.assign(Buffer.Data, Out.getCurrentPosition());
    if (Buffer.Capacity > 64 * 1024) {
      std::free(Buffer.Data);
      Buffer.Data = nullptr;
      Buffer.Capacity = 0;
    }
  } catch (const TRefused&) {
    Text.clear();
    return false;
  }
  return !Text.empty();
}

}  // namespace

bool LooksItaniumMangled(std::u16string_view Name) {
  return Name.size() > 2 && Name[0] == u'_' && Name[1] == u'Z';
}

namespace {

// The readable form of Name (Whole: its whole declaration).
bool ReadItaniumName(std::string_view Name, bool Whole, std::string& Text) {
  Text.clear();
  Name = WithoutStdcallSuffix(Name);
  if (Name.size() <= 2 || Name.size() > kItaniumNameLimit || Name.substr(0, 2) != "_Z") {
    return false;
  }
  // GCC's transaction-safe clone of a function, which LLVM's parser does not know: the
  // function's whole text after "transaction clone for ".
  constexpr std::string_view kClone = "_ZGTt";
  if (Name.starts_with(kClone) && Name.size() > kClone.size()) {
    const std::string Function = "_Z" + std::string(Name.substr(kClone.size()));
    return Render(Function, "transaction clone for ", Whole, Text);
  }
  return Render(Name, {}, Whole, Text);
}

// Name's bytes when it is ASCII, copied and checked in one pass (an ASCII text is its own
// 8-bit form in every encoding); false, Bytes unusable, when a unit is beyond ASCII.
bool NarrowAscii(std::u16string_view Name, std::string& Bytes) {
  Bytes.resize(Name.size());
  return platform::NarrowAsciiUnits(Name.data(), Name.size(), Bytes.data());
}

// The same the other way: ASCII bytes are their own text.
bool WidenAscii(std::string_view Bytes, std::u16string& Text) {
  Text.resize(Bytes.size());
  return platform::WidenAsciiBytes(Bytes.data(), Bytes.size(), Text.data());
}

// The same for a name as text.
bool ReadItaniumSymbol(std::u16string_view Name, bool Whole, std::u16string& Text) {
  Text.clear();
  if (!LooksItaniumMangled(Name) || Name.size() > kItaniumNameLimit + 16) return false;
  // Mangled names are ASCII but for the rare identifier in UTF-8: they skip the conversions,
  // and the buffers are kept from one name to the next.
  thread_local std::string Bytes;
  thread_local std::string Readable;
  struct TTrim {
    ~TTrim() {
      if (Bytes.capacity() > kItaniumNameLimit) std::string().swap(Bytes);
      if (Readable.capacity() > kItaniumNameLimit) std::string().swap(Readable);
    }
  } Trim;
  if (!NarrowAscii(Name, Bytes)) Bytes = platform::EncodeNameBytes(Name);
  if (!ReadItaniumName(Bytes, Whole, Readable)) return false;
  if (!WidenAscii(Readable, Text)) Text = platform::DecodeNameBytes(Readable);
  return true;
}

}  // namespace

bool UnmangleItaniumName(std::string_view Name, std::string& Text) {
  return ReadItaniumName(Name, false, Text);
}

bool UnmangleItaniumSymbol(std::u16string_view Name, std::u16string& Text) {
  return ReadItaniumSymbol(Name, false, Text);
}

bool DemangleItaniumName(std::string_view Name, std::string& Text) {
  return ReadItaniumName(Name, true, Text);
}

bool DemangleItaniumSymbol(std::u16string_view Name, std::u16string& Text) {
  return ReadItaniumSymbol(Name, true, Text);
}

}  // namespace lintwell::names

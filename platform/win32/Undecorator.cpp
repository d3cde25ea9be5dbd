// Binds the system undecorator, imagehlp.dll, by name at run time.
#include "platform/Undecorator.h"

#include <windows.h>

namespace lintwell::platform {

TModuleHandle ObtainUndecoratorModule() {
  HMODULE Module = ::GetModuleHandleW(L"imagehlp.dll");
  if (Module != nullptr) return Module;
  // No error box for a library that cannot be opened; the process's mode comes back at once.
  const UINT Previous = ::SetErrorMode(SEM_NOOPENFILEERRORBOX);
  Module = ::LoadLibraryW(L"imagehlp.dll");
  ::SetErrorMode(Previous);
  return Module;
}

void* LookupUndecoratorEntry(TModuleHandle Module, const char* EntryName) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(Module), EntryName));
}

}  // namespace lintwell::platform

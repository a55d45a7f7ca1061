#pragma once

// What keeps the DLL loaded: every live object it made and every
// IClassFactory::LockServer(TRUE). DllCanUnloadNow answers from the count.

#include <windows.h>

namespace rw::win {

void moduleAddRef();
void moduleRelease();
bool moduleInUse();

// The DLL's own handle, for the path it registers; DllMain sets it.
void setModuleHandle(HMODULE module);
HMODULE moduleHandle();

} // namespace rw::win

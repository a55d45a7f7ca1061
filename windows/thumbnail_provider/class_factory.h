#pragma once

// The factory DllGetClassObject hands out for the thumbnail provider.

#include <windows.h>

namespace rw::win {

// The one factory, queried for riid. It lives as long as the DLL; while a
// caller holds it, the DLL stays loaded.
HRESULT queryClassFactory(REFIID riid, void** object);

} // namespace rw::win

#pragma once

// The registry entries that make Explorer ask this DLL for .TD4 and .TP4
// thumbnails, for the current user only (HKCU\Software\Classes), so that no
// administrator is needed. Registry keys ignore letter case, so ".td4"
// serves "LOOP.TD4" and "loop.Td4" alike. The file types themselves (their
// names and icon) are the installer's.

#include <windows.h>

namespace rw::win {

// The class, its DLL (this one, where it lies now) in the Apartment model,
// and both extensions' thumbnail handler entry.
HRESULT registerForCurrentUser();

// Removes what registerForCurrentUser wrote; an extension's handler entry
// only while it still names this class. Nothing there is not an error.
HRESULT unregisterForCurrentUser();

} // namespace rw::win

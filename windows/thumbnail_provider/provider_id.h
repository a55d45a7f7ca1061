#pragma once

// The class Explorer creates for a .TD4 or .TP4 thumbnail. Registered under
// HKCU\Software\Classes\CLSID and named by both extensions' ShellEx keys;
// changing it would orphan every installed copy's registration.

#include <guiddef.h>

namespace rw::win {

// {2602F178-1246-462E-B0D6-948C8702A289}
inline constexpr GUID ThumbnailProviderId = {0x2602f178, 0x1246, 0x462e, {0xb0, 0xd6, 0x94, 0x8c, 0x87, 0x02, 0xa2, 0x89}};
inline constexpr const wchar_t* ThumbnailProviderIdText = L"{2602F178-1246-462E-B0D6-948C8702A289}";

} // namespace rw::win

#pragma once

// The user's own PATH, in HKCU\Environment, which Windows adds to the
// system's for every program the user starts from then on.

#include <windows.h>

#include <string>

namespace rw::win {

struct UserPath {
    std::wstring value;
    // REG_EXPAND_SZ where it names variables (the usual), or REG_SZ; kept
    // as found when written back.
    DWORD type = REG_EXPAND_SZ;
};

// The value whole, however long. Error: the registry's status.
LSTATUS readUserPath(UserPath& path);

// Writes path back; an empty one is removed, as it was before anything
// was added. Then tells the running programs (Explorer first) that the
// environment changed, so that a Command Prompt started from it sees it.
LSTATUS writeUserPath(const UserPath& path);

} // namespace rw::win

#pragma once

#include "session/design_history.h"
#include "session/design_session.h"

namespace rw {

// The design the window edits. Everything about it lives in the core's
// session, so the window and the command-line tool open, change and save it
// by the same steps; what the window only shows (the view, the caption's
// program name) stays in the window. The history undoes the session's
// commands.
struct Document {
    DesignSession session;
    DesignHistory history;
};

} // namespace rw

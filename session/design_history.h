#pragma once

#include <cstddef>
#include <deque>

#include "session/design_session.h"

namespace rw {

// Undo and redo of the design commands, as whole snapshots of the session: a
// design is 8 KB and its preview 52 KB, so copying beats recording how to
// reverse each command, and a snapshot brings back the lists, the name and
// the preview exactly as they were.
//
// The history starts afresh whenever a design is opened or saved, so every
// snapshot shares the session's saved state: undoing back to it leaves the
// session unmodified.
class DesignHistory {
public:
    explicit DesignHistory(std::size_t depth = 100) : depth_(depth) {}

    // Call before a command runs, and finish() after it: the command becomes
    // a step to undo only when it changed the design, its name, its preview
    // or whether it is mirrored (a refused command, or a pick of what was already picked,
    // leaves nothing to undo).
    // finish() says whether it kept a step, that is whether the command
    // changed anything.
    void begin(const DesignSession& before) { pending_ = before; }
    bool finish(const DesignSession& after);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo(DesignSession& session);
    void redo(DesignSession& session);
    void clear();

private:
    std::size_t depth_;
    std::optional<DesignSession> pending_;
    std::deque<DesignSession> undo_;
    std::deque<DesignSession> redo_;
};

} // namespace rw

/*
 * Whole sessions move between the live design and two stacks, newest at the back, with finish()
 * feeding the undo side.
 */
#include "session/design_history.h"

#include <algorithm>
#include <utility>

namespace rw {

bool DesignHistory::finish(const DesignSession& after)
{
    if (!pending_)
        return false;
    if (pending_->sameAs(after)) {
        pending_.reset();
        return false;
    }
    undo_.push_back(std::move(*pending_));
    pending_.reset();
    // With a depth of 100, the 101st step drops the oldest.
    if (undo_.size() > depth_)
        undo_.pop_front();
    redo_.clear();
    return true;
}

void DesignHistory::undo(DesignSession& session)
{
    if (undo_.empty())
        return;
    redo_.push_back(std::move(session));
    session = std::move(undo_.back());
    undo_.pop_back();
}

void DesignHistory::redo(DesignSession& session)
{
    if (redo_.empty())
        return;
    // Needs no depth check: redo only gives back steps undo() took off, and finish() empties redo_
    // when it adds one.
    undo_.push_back(std::move(session));
    session = std::move(redo_.back());
    redo_.pop_back();
}

void DesignHistory::clear()
{
    pending_.reset();
    undo_.clear();
    redo_.clear();
}

} // namespace rw

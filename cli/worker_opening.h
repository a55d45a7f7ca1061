#pragma once

#include <exception>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/outputs.h"
#include "session/design_session.h"

namespace rw::cli {

// A design opened in a session of its own on a worker thread and drawn
// there, for the commands that write pictures on every core. What stops the
// opening or the drawing is kept, to be reported at the file's turn, where
// files done one after another would meet it.
struct WorkerOpening {
    OpenResult opening;
    std::exception_ptr failure;

    // Opens path and, when it opens, hands the session to draw. The design as
    // stored is kept only when asked for: a picture does not need it.
    template <typename Draw>
    static WorkerOpening open(const std::string& path, bool keepStored, Draw&& draw)
    {
        WorkerOpening w;
        try {
            DesignSession session;
            w.opening = session.openFile(path);
            if (!keepStored)
                w.opening.storedDesign = {};
            if (w.opening.opened)
                draw(session);
        } catch (...) {
            w.failure = std::current_exception();
        }
        return w;
    }

    // At the file's turn: rethrows what stopped the opening, else reports the
    // refusal or the notices; whether the design opened.
    bool reportOpened(const std::string& path) const
    {
        if (failure && !opening.opened)
            std::rethrow_exception(failure);
        return reportOpening(path, opening);
    }

    // Then, once the target is known to be writable: what stopped the drawing.
    void rethrowDrawingFailure() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }

    // The whole turn of a picture drawn to a target known from the start:
    // checks the target, reports the opening, rethrows what stopped the
    // drawing and writes the picture. Whether the design opened.
    bool writeDrawn(const std::string& path, const std::string& output, const std::vector<std::uint8_t>& picture,
                    bool force) const
    {
        checkCanWrite(output, force);
        if (!reportOpened(path))
            return false;
        rethrowDrawingFailure();
        writeOutput(output, picture, force, Durability::Unflushed);
        return true;
    }
};

} // namespace rw::cli

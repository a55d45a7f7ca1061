#pragma once

#include <cstdint>

#include <QString>

#include "platform/indexed_picture.h"
#include "platform/memory_stream.h"
#include "rules/choice_lists.h"

namespace rw {

// Everything the window knows about the design being edited. There is no
// "modified" flag: unsaved changes are found by comparing the design's
// fingerprint with the one taken when it was last opened or saved.
struct Document {
    enum View { Editing = 0, Statistics = 1, Preview = 2 };

    Document()
    {
        rideTypeChoices.fill(NoChoice);
        vehicleChoices.fill(NoChoice);
        opModeChoices.fill(NoChoice);
    }

    MemoryStream designStream;   // the decoded design
    MemoryStream workStream;     // scratch: the file image while opening and saving
    MemoryStream previewStream;  // the companion .TP4 file as read
    IndexedPicture previewBitmap;

    QString fileName;
    QString baseTitle = QStringLiteral("Ridewright");
    QString previewFileName;
    bool fileLoaded = false;
    bool previewLoaded = false;
    bool mirrored = false;
    int viewMode = Editing;
    std::uint32_t savedFingerprint = 0;

    RideTypeChoiceList rideTypeChoices;
    VehicleChoiceList vehicleChoices;
    OpModeChoiceList opModeChoices;
};

} // namespace rw

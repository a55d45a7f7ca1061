// Every command a user can run on an opened design, run on arbitrary design
// bytes (short, truncated, without an end marker): none may read or write
// outside its buffer or fail to stop.

#include <cstdint>
#include <vector>

#include "platform/indexed_picture.h"
#include "preview/preview_image.h"
#include "preview/preview_mirror.h"
#include "report/statistics_report.h"
#include "rules/ride_type_choices.h"
#include "rules/track_height_range.h"
#include "rules/vehicle_mode_choices.h"
#include "transforms/original_format.h"
#include "transforms/speed_setting.h"
#include "transforms/track_mirror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);

    rw::MemoryStream design(bytes);
    rw::RideTypeChoiceList rideTypes;
    rw::VehicleChoiceList vehicles;
    rw::OpModeChoiceList modes;
    rw::buildRideTypeChoices(design, rideTypes);
    rw::buildVehicleChoices(design, vehicles);
    rw::buildOpModeChoices(design, modes);
    (void)rw::trackHeightRange(design);
    rw::mirrorTrackData(design);
    rw::increaseSpeed(design);
    rw::makeHighSpeed(design);
    (void)rw::buildStatisticsReport(design);
    rw::convertToOriginalFormat(design);
    (void)rw::buildStatisticsReport(design);

    // The same bytes as a preview file.
    rw::MemoryStream preview(bytes);
    rw::IndexedPicture picture;
    rw::loadPreviewImage(preview, picture);
    rw::mirrorPreview(picture, preview);
    (void)rw::savePreviewImage(preview);
    return 0;
}

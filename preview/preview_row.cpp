#include "preview/preview_row.h"

#include <algorithm>

namespace rw {

PreviewRow PreviewRowReader::next()
{
    PreviewRow row;
    const std::size_t delivered = stream_.read(row.data(), row.size());
    if (delivered > 0)
        last_ = row[delivered - 1];
    std::fill(row.begin() + std::ptrdiff_t(delivered), row.end(), last_);
    return row;
}

} // namespace rw

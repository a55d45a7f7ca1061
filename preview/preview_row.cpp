/*
 * Deals out a .TP4 file's rows in sequence, padding those the file cuts short.
 */
#include "preview/preview_row.h"

#include <algorithm>

namespace rw {

PreviewRow PreviewRowReader::next()
{
    PreviewRow row;
    const std::size_t delivered = at_ < file_.size() ? std::min(row.size(), file_.size() - at_) : 0;
    // The start is clamped because at_ keeps advancing beyond a short file's end.
    std::copy_n(file_.begin() + std::ptrdiff_t(std::min(at_, file_.size())), delivered, row.begin());
    at_ += row.size();
    if (delivered > 0)
        last_ = row[delivered - 1];
    std::fill(row.begin() + std::ptrdiff_t(delivered), row.end(), last_);
    return row;
}

} // namespace rw

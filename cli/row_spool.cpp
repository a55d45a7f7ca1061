#include "cli/row_spool.h"

#include <cstdint>
#include <cstring>

namespace rw::cli {

namespace {

// Few writes for many rows, and little held besides.
constexpr std::size_t Chunk = 64 * 1024;

using Length = std::uint32_t;

} // namespace

RowSpool::~RowSpool()
{
    if (file_)
        std::fclose(file_);
}

void RowSpool::appendRecord(std::string& to, std::string_view row)
{
    const Length length = Length(row.size());
    to.append(reinterpret_cast<const char*>(&length), sizeof length);
    to.append(row);
}

void RowSpool::add(std::string_view row)
{
    ++rows_;
    if (!triedFile_) {
        triedFile_ = true;
        // Removed by the system when closed, or when the process ends
        // however it ends.
        file_ = std::tmpfile();
    }
    if (!file_) {
        held_.emplace_back(row);
        return;
    }
    appendRecord(pending_, row);
    if (pending_.size() >= Chunk && !flush())
        holdInMemory();
}

bool RowSpool::flush()
{
    if (pending_.empty())
        return true;
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0)
        return false;
    written_ += long(pending_.size());
    pending_.clear();
    return true;
}

// The file failed (a full disk): what it holds whole comes back into
// memory, the rows not yet written after it, and the rest stay there.
void RowSpool::holdInMemory()
{
    std::vector<std::string> rows;
    std::clearerr(file_);
    std::string record;
    if (std::fseek(file_, 0, SEEK_SET) == 0) {
        long at = 0;
        Length length = 0;
        while (at < written_ && std::fread(&length, sizeof length, 1, file_) == 1) {
            record.resize(length);
            if (length > 0 && std::fread(record.data(), 1, length, file_) != length)
                break;
            rows.push_back(record);
            at += long(sizeof length + length);
        }
    }
    for (std::size_t at = 0; at + sizeof(Length) <= pending_.size();) {
        Length length = 0;
        std::memcpy(&length, pending_.data() + at, sizeof length);
        rows.emplace_back(pending_, at + sizeof length, length);
        at += sizeof length + length;
    }
    std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
    pending_.shrink_to_fit();
    held_ = std::move(rows);
}

bool RowSpool::forEach(const std::function<void(std::string_view)>& each)
{
    if (file_ && (!flush() || std::fseek(file_, 0, SEEK_SET) != 0))
        holdInMemory();
    if (!file_) {
        for (const std::string& row : held_)
            each(row);
        return held_.size() == rows_;
    }
    std::string record;
    Length length = 0;
    std::size_t row = 0;
    for (; row < rows_ && std::fread(&length, sizeof length, 1, file_) == 1; ++row) {
        record.resize(length);
        if (length > 0 && std::fread(record.data(), 1, length, file_) != length)
            break;
        each(record);
    }
    // Rows added later go after these.
    std::fseek(file_, 0, SEEK_END);
    return row == rows_;
}

} // namespace rw::cli

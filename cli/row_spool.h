#pragma once

// Rows put aside until every one is known, then read back in the order they
// came, from a temporary file rather than memory: the aligned table must
// see every row of a collection before it prints its first, and a
// collection of a hundred thousand designs held its rows in tens of
// megabytes. Where no temporary file can be made or written, the rows are
// held in memory instead, so that the table comes out all the same.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::cli {

class RowSpool {
public:
    RowSpool() = default;
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    void add(std::string_view row);

    // Calls each for every row, in the order they were added. False when
    // some could not be read back (the file failed, and so did holding
    // what it had in memory): each has then had the rows before them.
    [[nodiscard]] bool forEach(const std::function<void(std::string_view)>& each);

    std::size_t size() const { return rows_; }
    // Whether the rows are in a file (false once it failed, or if none
    // could be made).
    bool inFile() const { return file_ != nullptr; }

private:
    bool flush();
    void holdInMemory();
    static void appendRecord(std::string& to, std::string_view row);

    std::FILE* file_ = nullptr;
    bool triedFile_ = false;
    // Records waiting to be written, each its length then its bytes; kept
    // until written, so that a failed write loses none of them.
    std::string pending_;
    long written_ = 0; // bytes of whole records in the file
    std::vector<std::string> held_;
    std::size_t rows_ = 0;
};

} // namespace rw::cli

/*
 * Converts between hex text and bytes, moves whole files between disk and memory, and gives a test
 * a scratch folder of its own. Byte sequences travel as Bytes throughout, so parsed hex can go
 * straight to writeFile and come back from readFile for comparison. Malformed hex and files that
 * cannot be opened throw. Paths from TempDir::file stay useful only while that TempDir lives.
 */
#pragma once

// Helpers shared by the test programs: byte sequences written as hex text,
// the project's test data, and small designs built in place.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace rw::test {

using Bytes = std::vector<std::uint8_t>;

// "61 62 63" -> {0x61, 0x62, 0x63}; whitespace between bytes is optional.
inline Bytes hex(std::string_view text)
{
    Bytes out;
    // The pending high digit, or -1 between bytes. For "4F", 4 waits here, then 4 << 4 | 15 gives
    // 0x4F.
    int high = -1;
    for (const char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n') continue;
        else throw std::invalid_argument("bad hex text");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(std::uint8_t(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return out;
}

inline std::string toHex(const Bytes& bytes)
{
    std::string out;
    // Room for the longest cell: a space, two digits and the terminating null.
    char cell[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, out.empty() ? "%02X" : " %02X", b);
        out += cell;
    }
    return out;
}

inline std::string testDataPath(const std::string& name)
{
    return std::string(RIDEWRIGHT_TEST_DATA) + "/" + name;
}


inline long processId()
{
#ifdef _WIN32
    return ::_getpid();
#else
    return ::getpid();
#endif
}

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends. Named per process so parallel tests never meet.
class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path()
              / ("ridewright-test-" + std::to_string(processId()) + "-" + std::to_string(++counter));
        // Process ids get reused, so a run that ended without its destructor may have left a
        // folder of this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        // A test may have taken away its own rights to the folder, which would stop the removal.
        // The error code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps Windows from turning each 0x0A into CR LF. An existing file is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes readTestData(const std::string& name) { return readFile(testDataPath(name)); }

} // namespace rw::test

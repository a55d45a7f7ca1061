// runCli on Windows: the tool started with CreateProcessW, its output caught
// in files, as the POSIX runner does with fork and exec.

#include "cli_runner.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include <windows.h>

#include "platform/wide_text.h"

namespace rw::test {

namespace {

// One argument as the C runtime of the started program splits it again:
// backslashes count only before a quote.
std::wstring quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    for (auto c = arg.begin();; ++c) {
        std::size_t backslashes = 0;
        for (; c != arg.end() && *c == L'\\'; ++c)
            ++backslashes;
        if (c == arg.end()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (*c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        out += *c;
    }
    return out + L"\"";
}

std::wstring captureFile()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"rwc", 0, name))
        throw std::runtime_error("cannot create capture files");
    return name;
}

HANDLE inheritable(const std::wstring& path)
{
    SECURITY_ATTRIBUTES inherit {sizeof inherit, nullptr, TRUE};
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open capture files");
    return h;
}

std::string slurp(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tool prints paths with "\\" on Windows, "\\\\" inside a JSON line; read
// back with "/", so that one expectation serves every system. What it
// prints as it is, separators and all, is runCliAsTyped's.
std::string withSlashes(const std::string& printed)
{
    std::string out;
    out.reserve(printed.size());
    std::size_t at = 0;
    while (at < printed.size()) {
        std::size_t end = printed.find('\n', at);
        end = end == std::string::npos ? printed.size() : end + 1;
        const std::string_view line(printed.data() + at, end - at);
        const bool json = line.starts_with('{') || line.starts_with('[');
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '\\')
                out += line[i];
            else if (!json)
                out += '/';
            else if (i + 1 < line.size() && line[i + 1] == '\\') {
                out += '/';
                ++i;
            } else {
                out += line[i];
            }
        }
        at = end;
    }
    return out;
}

} // namespace

CliResult runCli(const std::vector<std::string>& args, const std::string& workingDir, std::chrono::milliseconds timeout)
{
    std::string arguments;
    for (const std::string& arg : args) {
        arguments += ' ';
        arguments += utf8FromWide(quoted(wideFromUtf8(arg)));
    }
    CliResult result = runCliAsTyped(arguments, workingDir, timeout);
    result.out = withSlashes(result.out);
    result.err = withSlashes(result.err);
    return result;
}

CliResult runCliAsTyped(const std::string& arguments, const std::string& workingDir, std::chrono::milliseconds timeout)
{
    const std::wstring outName = captureFile();
    const std::wstring errName = captureFile();
    const HANDLE out = inheritable(outName);
    const HANDLE err = inheritable(errName);

    const std::wstring commandLine = quoted(wideFromUtf8(RIDEWRIGHT_CLI)) + wideFromUtf8(arguments);

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process {};
    const std::wstring folder = wideFromUtf8(workingDir);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Wine now and then refuses a start while many tools start and end
    // around it (seen once in some hundreds of starts with four test
    // programs running at once); a start that fails again is a real fault.
    bool started = false;
    DWORD why = 0;
    for (int attempt = 0; attempt < 4 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(250 * attempt);
        started = CreateProcessW(nullptr, std::wstring(commandLine).data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                 &startup, &process);
        if (!started)
            why = GetLastError();
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        throw std::runtime_error("cannot start " + std::string(RIDEWRIGHT_CLI) + " (Windows error " +
                                 std::to_string(why) + ")");

    CliResult result;
    if (WaitForSingleObject(process.hProcess, DWORD(timeout.count())) == WAIT_TIMEOUT) {
        result.timedOut = true;
        TerminateProcess(process.hProcess, 255);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    result.status = result.timedOut ? -1 : int(code);
    result.out = slurp(outName);
    result.err = slurp(errName);
    DeleteFileW(outName.c_str());
    DeleteFileW(errName.c_str());
    return result;
}

} // namespace rw::test

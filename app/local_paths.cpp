/*
 * Turns paths held as Qt text back into the bytes the file system uses. Plain encoding does for a
 * name without the replacement character; where a part holds it, the folder is searched for the
 * entry that decodes to the same text.
 */
#include "app/local_paths.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace rw {

namespace {

// The entry of folder whose name reads as shown, when there is exactly one.
std::string spelledInFolder(const std::string& folder, const QString& shown)
{
    std::string found;
    int matches = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (QFile::decodeName(QByteArray::fromStdString(name)) == shown) {
            found = name;
            ++matches;
        }
    }
    // Names ending in the bytes FE and FF can read the same, so with two matches, as with none,
    // the result is empty and the caller encodes the text instead.
    return matches == 1 ? found : std::string();
}

} // namespace

std::string localPath(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(path).toStdString();
    std::string bytes;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            bytes += '/';
        const QString& part = parts[i];
        std::string spelled;
        // bytes already holds the parents with their slash: for "a/b/c" the part "c" is looked up
        // in "a/b/", and the first part in the current folder.
        if (part.contains(QChar::ReplacementCharacter))
            spelled = spelledInFolder(i == 0 ? std::string(".") : bytes, part);
        bytes += spelled.empty() ? QFile::encodeName(part).toStdString() : spelled;
    }
    return bytes;
}

std::string localPath(const QUrl& url)
{
    // Fully encoded text is plain ASCII, so Latin-1 loses nothing.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return QByteArray::fromPercentEncoding(encoded).toStdString();
}

std::string commandLineArgument(int argc, char** argv, const QString& shownArgument)
{
    for (int i = 1; i < argc; ++i) {
        // The first match wins; the program name at index 0 is skipped.
        if (QFile::decodeName(argv[i]) == shownArgument)
            return argv[i];
    }
    return QFile::encodeName(shownArgument).toStdString();
}

QString shownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

} // namespace rw

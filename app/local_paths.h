#pragma once

// The core takes a path as the bytes the system names the file with. Qt holds
// names as text, and a name that is not valid UTF-8 (written on another
// system, or by a program that did not care) becomes U+FFFD in it and could
// no longer be opened. These give back the bytes of the file the player
// picked, dropped or named on the command line.

#include <QString>

#include <string>

class QUrl;

namespace rw {

// The file a path the window was given as text stands for: its UTF-8 bytes,
// or, where a part of it was not UTF-8, that part as its folder spells it
// (when exactly one name there reads as it does).
std::string localPath(const QString& path);

// A dropped file's path: the URL carries its name's bytes percent-encoded.
std::string localPath(const QUrl& url);

// The argument of the command line that reads as shownArgument, byte for
// byte; shownArgument's bytes when none does.
std::string commandLineArgument(int argc, char** argv, const QString& shownArgument);

// A path for the player to read.
QString shownPath(const std::string& path);

} // namespace rw

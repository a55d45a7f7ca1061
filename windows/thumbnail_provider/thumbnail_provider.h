#pragma once

// The object Explorer asks for a file's thumbnail. It is handed the file in
// one of three ways, whichever the host prefers, and draws what the Linux
// thumbnailer draws (thumbnailer/file_thumbnail.h):
//   IInitializeWithFile, IInitializeWithItem: a path, so a design's .TP4
//     beside it is found as on Linux;
//   IInitializeWithStream: the bytes and, where the stream names itself, the
//     file's name. A design's preview is looked for beside that name when it
//     carries a folder; a bare name has none, and the design's track is drawn.
// Registered with DisableProcessIsolation, so that Explorer may load it in
// its own process and hand it a path.

#include <windows.h>

namespace rw::win {

// A new provider queried for riid, as IClassFactory::CreateInstance answers.
HRESULT createThumbnailProvider(REFIID riid, void** object);

} // namespace rw::win

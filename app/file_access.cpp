/*
 * Moves whole files between disk and memory and turns Qt's file errors into FileError; the
 * remaining functions convert between QString and the std::string helpers of the platform layer.
 */
#include "app/file_access.h"

#include <QFile>
#include <QSaveFile>

#include "platform/companion_preview.h"
#include "platform/path_names.h"

namespace rw {

void loadFile(const QString& path, MemoryStream& stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(FileError::Kind::Open, path.toStdString(), file.errorString().toStdString());
    const QByteArray content = file.readAll();
    // readAll() returns what it got even after an error, so the error state is checked before the
    // stream is touched; a failed read leaves its old content.
    if (file.error() != QFileDevice::NoError)
        throw FileError(FileError::Kind::Open, path.toStdString(), file.errorString().toStdString());
    stream.clear();
    stream.write(content.constData(), std::size_t(content.size()));
    stream.setPosition(0);
}

void saveFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw FileError(FileError::Kind::Create, path.toStdString(), file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // A short write counts as a failure. Throwing before commit() lets QSaveFile discard its
    // temporary file.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        fail();
    if (!file.commit())
        fail();
}

QString companionPreviewName(const QString& designPath)
{
    // The std::string argument selects the platform overload, so this does not call itself.
    return QString::fromStdString(rw::companionPreviewName(designPath.toStdString()));
}

QString findCompanionPreview(const QString& designPath)
{
    return QString::fromStdString(rw::findCompanionPreview(designPath.toStdString()));
}

QString fileNamePart(const QString& path)
{
    return QString::fromStdString(rw::fileNamePart(path.toStdString()));
}

} // namespace rw

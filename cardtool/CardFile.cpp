#include "cardtool/CardFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

CardFile CardFile::read(const QString &path)
{
    CardFile file;
    // Unbuffered: the block is read in one call, and a file longer than a
    // block costs one more byte, not a buffer's worth.
    QFile device(path);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // Only the failing path asks the file system why.
        const QFileInfo info(path);
        if (info.isDir())
            file.readError = tr("ist ein Ordner");
        else if (!info.exists())
            file.readError = tr("Datei nicht gefunden");
        else
            file.readError = device.errorString();
        return file;
    }
    file.content = device.read(ParameterBlock::Size + 1);
    if (file.content.size() != ParameterBlock::Size) {
        file.fileStatus = WrongSize;
        file.fileSize = qMax(device.size(), qint64(file.content.size()));
        file.content.clear();
        return file;
    }
    if (ParameterBlock::hasCurrentMagic(file.content))
        file.fileStatus = Current;
    else if (std::memcmp(file.content.constData(), ParameterBlock::LegacyMagic, ParameterBlock::MagicLength) == 0)
        file.fileStatus = Legacy;
    else
        file.fileStatus = WrongMagic;
    return file;
}

CardFile CardFile::fromContent(const QByteArray &content)
{
    CardFile file;
    if (content.size() != ParameterBlock::Size) {
        file.fileStatus = WrongSize;
        file.fileSize = content.size();
        return file;
    }
    file.content = content;
    if (ParameterBlock::hasCurrentMagic(content))
        file.fileStatus = Current;
    else if (std::memcmp(content.constData(), ParameterBlock::LegacyMagic, ParameterBlock::MagicLength) == 0)
        file.fileStatus = Legacy;
    else
        file.fileStatus = WrongMagic;
    return file;
}

QString CardFile::problem() const
{
    switch (fileStatus) {
    case Unreadable:
        return tr("nicht lesbar: %1").arg(readError);
    case WrongSize:
        return tr("abgelehnt: %1 Bytes statt 512, keine TAUVO Parameter Datei").arg(fileSize);
    case WrongMagic:
        return tr("abgelehnt: Kennung ist nicht TAUVOSETV30, keine TAUVO Parameter Datei");
    case Legacy:
        return tr("abgelehnt: SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20), keine Projektdatei");
    case Current:
        break;
    }
    return QString();
}

ParameterBlock CardFile::block() const
{
    const ParameterBlock stored = ParameterBlock::fromBytes(content);
    // The legacy variant differs by the byte order of eight fields only,
    // and swapping them twice gives them back.
    return fileStatus == Legacy ? stored.legacyCardVariant() : stored;
}

#include "cardtool/CardFile.h"

#include "params/SafeFileAccess.h"

#include <cstring>

CardFile CardFile::read(const QString &path)
{
    CardFile file;
    // Through the core's reader: a pipe or device is refused at once, and a
    // file longer than a block costs one more byte, not its whole length.
    const FileOutcome outcome = readRegularFile(path, ParameterBlock::Size, &file.content, &file.fileSize);
    if (!outcome) {
        file.readError = outcome.reason();
        file.content.clear();
        return file;
    }
    if (file.content.size() != ParameterBlock::Size) {
        file.fileStatus = WrongSize;
        file.fileSize = qMax(file.fileSize, qint64(file.content.size()));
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

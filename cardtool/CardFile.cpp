#include "cardtool/CardFile.h"

#include <QFile>
#include <QFileInfo>

#include "params/BlockAcceptance.h"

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
    // The window's rule, so that both programs take the same files.
    const BlockAcceptance accepted = BlockAcceptance::judge(file.content);
    switch (accepted.variant()) {
    case BlockAcceptance::Current:
        file.fileStatus = Current;
        break;
    case BlockAcceptance::Legacy:
        file.fileStatus = Legacy;
        break;
    case BlockAcceptance::NotParameterFile:
        file.fileStatus = WrongMagic;
        break;
    }
    file.parameters = accepted.block();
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
    case Current:
        break;
    }
    return QString();
}

ParameterBlock CardFile::block() const
{
    return parameters;
}

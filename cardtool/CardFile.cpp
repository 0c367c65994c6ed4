#include "cardtool/CardFile.h"

#include "params/SafeFileAccess.h"

#include "params/BlockAcceptance.h"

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

/*
 * Turns a path or a run of bytes into a verdict on whether it holds a usable parameter block.
 * read() fetches the bytes and hands them to fromContent(), which checks the length before
 * BlockAcceptance tells the variants apart. problem() words the stored verdict without touching
 * the file again.
 */
#include "cardtool/CardFile.h"

#include "params/BlockAcceptance.h"
#include "params/SafeFileAccess.h"

CardFile CardFile::read(const QString &path)
{
    // Through the core's reader: a pipe or device is refused at once, and a
    // file longer than a block costs one more byte, not its whole length.
    QByteArray content;
    qint64 size = 0;
    const FileOutcome outcome = readRegularFile(path, ParameterBlock::Size, &content, &size);
    if (!outcome) {
        // Status stays at its default, Unreadable, so only the reason is filled in.
        CardFile file;
        file.readError = outcome.reason();
        return file;
    }
    CardFile file = fromContent(content);
    // fromContent() counted just the bytes read: a 2000-byte file would be reported as 513 without
    // the reader's size.
    if (file.fileStatus == WrongSize)
        file.fileSize = size < 0 ? size : qMax(size, qint64(content.size()));
    return file;
}

CardFile CardFile::fromContent(const QByteArray &content, bool cutOff)
{
    CardFile file;
    if (content.size() != ParameterBlock::Size) {
        file.fileStatus = WrongSize;
        // Cut-off input of 513 bytes gives -1, while 200 bytes ended by themselves and are counted
        // exactly.
        file.fileSize = cutOff && content.size() > ParameterBlock::Size ? -1 : content.size();
        return file;
    }
    // Kept even when the magic is refused; after a wrong size bytes() stays empty.
    file.content = content;
    // The window's rule, so that both programs take the same files.
    const BlockAcceptance accepted = BlockAcceptance::judge(content);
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
        if (fileSize < 0)
            return tr("abgelehnt: mehr als 512 Bytes statt 512, keine TAUVO Parameter Datei");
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

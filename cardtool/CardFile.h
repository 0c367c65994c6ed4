#ifndef CARDFILE_H
#define CARDFILE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "params/ParameterBlock.h"

// One file as the card tool finds it: read no further than one byte past a
// block, and sorted the way the window's open would sort it, with the
// legacy card variant told apart from a file that is no parameter file at
// all.
class CardFile
{
    Q_DECLARE_TR_FUNCTIONS(CardFile)

public:
    enum Status {
        Unreadable, // missing, a folder, no permission: nothing to judge
        WrongSize,  // not exactly 512 bytes
        WrongMagic, // 512 bytes, but neither variant's magic
        Legacy,     // the card file for firmware before "Rev. 02"
        Current,    // a project file the window opens
    };

    static CardFile read(const QString &path);
    // The same judgement for content that came from elsewhere (standard
    // input), given completely.
    static CardFile fromContent(const QByteArray &content);

    Status status() const { return fileStatus; }
    // Why the file cannot be used, in German; empty for Current and Legacy.
    QString problem() const;
    // The parameter set in the current byte order, for Current and Legacy.
    ParameterBlock block() const;
    const QByteArray &bytes() const { return content; }

private:
    Status fileStatus = Unreadable;
    qint64 fileSize = 0;
    QString readError;
    QByteArray content;
};

#endif // CARDFILE_H

#ifndef CARDFILE_H
#define CARDFILE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "params/ParameterBlock.h"

// One file as the card tool finds it: read no further than one byte past a
// block, and judged by the rule the window's open uses, with the legacy
// card variant told apart from the current one.
class CardFile
{
    Q_DECLARE_TR_FUNCTIONS(CardFile)

public:
    enum Status {
        Unreadable, // missing, a folder, no permission: nothing to judge
        WrongSize,  // not exactly 512 bytes
        WrongMagic, // 512 bytes, but neither variant's magic
        Legacy,     // the card file for firmware before "Rev. 02"
        Current,    // a project file
    };

    static CardFile read(const QString &path);
    // The same judgement for content that came from elsewhere (standard
    // input): given completely, or cut off one byte past a block, when its
    // whole length is unknown.
    static CardFile fromContent(const QByteArray &content, bool cutOff = false);

    Status status() const { return fileStatus; }
    // Current or Legacy: a file the window opens, so the tool takes it too.
    bool accepted() const { return fileStatus == Current || fileStatus == Legacy; }
    // Why the file cannot be used, in German; empty for Current and Legacy.
    QString problem() const;
    // The parameter set in the current byte order, for Current and Legacy.
    ParameterBlock block() const;
    const QByteArray &bytes() const { return content; }

private:
    Status fileStatus = Unreadable;
    qint64 fileSize = 0; // -1: more than a block, how much more is not known
    QString readError;
    QByteArray content;
    ParameterBlock parameters;
};

#endif // CARDFILE_H

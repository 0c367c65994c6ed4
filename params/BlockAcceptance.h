#ifndef BLOCKACCEPTANCE_H
#define BLOCKACCEPTANCE_H

#include <QByteArray>

#include "params/ParameterBlock.h"

// Which files the window and the card tool take as a parameter set, decided
// in one place: exactly 512 bytes that begin with "TAUVOSETV30", or with
// "TAUVOSETV20", the card file written for firmware before "Rev. 02". Nothing
// else of the file is looked at.
class BlockAcceptance
{
public:
    enum Variant {
        NotParameterFile,
        Current, // a project file, or a card file for "Rev. 02"
        Legacy,  // a card file for firmware before "Rev. 02"
    };

    static BlockAcceptance judge(const QByteArray &content);

    Variant variant() const { return kind; }
    bool isAccepted() const { return kind != NotParameterFile; }
    // The parameter set in the current byte order with the current magic,
    // for either variant; the all-zero block for a file not accepted. A
    // legacy file's eight big-endian fields are turned back, so writing this
    // block in the legacy variant gives the file's bytes again.
    const ParameterBlock &block() const { return parameters; }

private:
    Variant kind = NotParameterFile;
    ParameterBlock parameters;
};

#endif // BLOCKACCEPTANCE_H

#include "params/TemporaryFiles.h"

#include <QRandomGenerator>

namespace TemporaryNames {

namespace {

// Lower case only: on a FAT card two keys that differ in case alone would
// be one file.
bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray randomAnchor()
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(Marker);
    for (int i = 0; i < KeyLength; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
    return name;
}

QByteArray member(const QByteArray &anchor, quint32 serial)
{
    return anchor + '.' + QByteArray::number(serial);
}

QByteArray anchorOf(const QByteArray &name)
{
    const int anchorLength = int(sizeof(Marker) - 1) + KeyLength;
    if (name.size() < anchorLength || !name.startsWith(Marker))
        return QByteArray();
    for (int i = int(sizeof(Marker) - 1); i < anchorLength; ++i) {
        if (!isKeyCharacter(name.at(i)))
            return QByteArray();
    }
    if (name.size() == anchorLength)
        return name;
    // A temporary: a dot and a number without leading zero, as member() makes it.
    if (name.at(anchorLength) != '.' || name.size() == anchorLength + 1 || name.size() > anchorLength + 11
        || name.at(anchorLength + 1) == '0')
        return QByteArray();
    for (int i = anchorLength + 1; i < name.size(); ++i) {
        if (name.at(i) < '0' || name.at(i) > '9')
            return QByteArray();
    }
    return name.left(anchorLength);
}

} // namespace TemporaryNames

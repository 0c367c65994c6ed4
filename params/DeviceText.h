#ifndef DEVICETEXT_H
#define DEVICETEXT_H

#include <QByteArray>
#include <QString>

// The one rule by which a name or place reaches the device, for the window,
// the card tool and its batch alike. The device stores one Latin-1 byte per
// character. Typographic characters that office programs put in by
// themselves (an en dash from autocorrect, curly quotes, the ellipsis, the
// euro sign) have a plain equivalent the device can show, so they are
// stored as that ("–" as "-", "€" as "EUR"); only what has none becomes "?".
// Control characters (tab, line break, C1 codes) are no part of a name;
// the window's fields cannot take them, and the tool refuses them.
class DeviceText
{
public:
    // The text with every typographic character that has a plain
    // equivalent replaced by it; anything else, Latin-1 included, as it is.
    static QString plain(const QString &text);

    // The bytes a text field holds: plain() of the text, at most width
    // characters (code points), one Latin-1 byte each, "?" for a character
    // Latin-1 cannot hold.
    static QByteArray encode(const QString &text, int width);

    // Whether encode() would store a "?" for a character of the text.
    static bool hasUnstorable(const QString &text);

    // Whether the text, once plain, has more characters than width.
    static bool exceeds(const QString &text, int width);

    // The position of the first control character (C0, DEL, C1), or -1.
    static int controlAt(const QString &text);
    static bool isControl(uint codePoint);
};

#endif // DEVICETEXT_H

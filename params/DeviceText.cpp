#include "params/DeviceText.h"

#include <QVector>

namespace {

// Characters outside Latin-1 that office programs and keyboards produce
// and that have an equivalent the device can show. Anything not listed
// has none.
struct Equivalent
{
    uint codePoint;
    const char *plain;
};

const Equivalent Equivalents[] = {
    // Dashes and the minus sign: "Whg 01 – Müller" from autocorrect.
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    {0x2212, "-"},
    // Curly and low quotes, as German autocorrect sets them.
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x2032, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2033, "\""},
    {0x2039, "<"},
    {0x203A, ">"},
    // Spaces of other widths, such as the narrow one in "10 000".
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    {0x202F, " "},
    {0x205F, " "},
    {0x2022, "*"},
    {0x2026, "..."},
    {0x20AC, "EUR"},
    {0x2122, "TM"},
};

const char *equivalentOf(uint c)
{
    for (const Equivalent &e : Equivalents) {
        if (e.codePoint == c)
            return e.plain;
    }
    return nullptr;
}

} // namespace

QString DeviceText::plain(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const uint c : text.toUcs4()) {
        const char *equivalent = c > 0xFF ? equivalentOf(c) : nullptr;
        if (equivalent) {
            result += QLatin1String(equivalent);
        } else if (QChar::requiresSurrogates(c)) {
            result += QChar(char16_t(QChar::highSurrogate(c)));
            result += QChar(char16_t(QChar::lowSurrogate(c)));
        } else {
            result += QChar(char16_t(c));
        }
    }
    return result;
}

QByteArray DeviceText::encode(const QString &text, int width)
{
    // One byte per character, counted in code points so that a character
    // outside the BMP becomes a single "?" like any other foreign one.
    const QVector<uint> codePoints = plain(text).toUcs4();
    const int count = qMin(width, codePoints.size());
    QByteArray stored(count, '\0');
    for (int i = 0; i < count; ++i) {
        const uint c = codePoints.at(i);
        stored[i] = c <= 0xFF ? char(c) : '?';
    }
    return stored;
}

bool DeviceText::hasUnstorable(const QString &text)
{
    for (const uint c : plain(text).toUcs4()) {
        if (c > 0xFF)
            return true;
    }
    return false;
}

bool DeviceText::exceeds(const QString &text, int width)
{
    return plain(text).toUcs4().size() > width;
}

int DeviceText::controlAt(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (isControl(text.at(i).unicode()))
            return i;
    }
    return -1;
}

bool DeviceText::isControl(uint codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

#include "app/SettingsFileRepair.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "params/SafeFileAccess.h"

namespace {

// The program writes a few kilobytes; anything far beyond is not its file.
constexpr qint64 LargestSettingsFile = 16 * 1024 * 1024;

const char *const DamagedSuffix = ".damaged";

// The scanner below follows the INI reader of QSettings step by step: an
// entry is found where Qt finds it, and its value is unescaped as Qt does,
// so that no spelling (quotes, escapes, list elements, continued lines)
// hides a serialised variant from it.

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isIniSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

struct IniLine
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

// One logical line from pos on, as QSettings splits the file: quotes may
// span line breaks, a backslash escapes a line break, and a ";" outside
// quotes ends the entry (the rest of the line is a comment).
bool readIniLine(const QByteArray &data, int &pos, IniLine &line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < size && isIniSpace(data.at(line.start)))
        ++line.start;

    int i = line.start;
    bool ended = false;
    while (i < size && !ended) {
        const char ch = data.at(i++);
        if (!isIniSpecial(ch))
            continue;
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (i == line.start + 1) { // ';' opening a comment line
            while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            while (i < size && isIniSpace(data.at(i)))
                ++i;
            line.start = i;
        } else if (!inQuotes) { // ';' after an entry: the rest is a comment
            --i;
            ended = true;
        }
    }
    pos = i;
    line.length = i - line.start;
    return line.length > 0;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint hexValue(char c)
{
    if (c <= '9')
        return uint(c - '0');
    return uint((c | 0x20) - 'a' + 10);
}

// Qt's own trimming of an unquoted element: spaces and tabs at its end
// go, but none that an escape produced or that came before an escape.
void chopTrailingSpaces(QString &element, int limit)
{
    int n = element.size();
    while (n > limit && (element.at(n - 1) == QLatin1Char(' ') || element.at(n - 1) == QLatin1Char('\t')))
        --n;
    element.truncate(n);
}

// The elements of a value as QSettings unescapes them: one for a plain
// value, several for a comma-separated list, each trimmed as Qt trims it,
// since whether it ends with ")" decides whether Qt decodes it.
QStringList unescapedElements(const QByteArray &data, int from, int to)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList elements;
    QString current;
    bool inQuotes = false;
    bool quoted = false; // a quoted element keeps its trailing spaces
    int chopLimit = 0;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    const auto endElement = [&] {
        if (!quoted)
            chopTrailingSpaces(current, chopLimit);
        elements.append(current);
        current.clear();
        quoted = false;
    };

    skipSpaces();
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            if (++i >= to)
                break;
            const char code = data.at(i++);
            bool known = false;
            for (const auto &escape : escapes) {
                if (code == escape[0]) {
                    current += QLatin1Char(escape[1]);
                    known = true;
                    break;
                }
            }
            if (known) {
                chopLimit = current.size();
                continue;
            }
            if (code == 'x') {
                uint value = 0;
                bool digits = false;
                while (i < to && isHexDigit(data.at(i))) {
                    value = (value << 4) + hexValue(data.at(i++));
                    digits = true;
                }
                if (digits)
                    current += QChar(ushort(value));
            } else if (code >= '0' && code <= '7') {
                uint value = uint(code - '0');
                while (i < to && data.at(i) >= '0' && data.at(i) <= '7')
                    value = (value << 3) + uint(data.at(i++) - '0');
                current += QChar(ushort(value));
            } else if (code == '\n' || code == '\r') {
                if (i < to && (data.at(i) == '\n' || data.at(i) == '\r') && data.at(i) != code)
                    ++i;
            }
            // Any other escaped character is dropped, as Qt drops it.
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            endElement();
            ++i;
            skipSpaces();
        } else {
            int end = i + 1;
            while (end < to && data.at(end) != '\\' && data.at(end) != '"' && data.at(end) != ',')
                ++end;
            current += QString::fromLatin1(data.constData() + i, end - i);
            i = end;
        }
    }
    endElement();
    return elements;
}

// Qt hands every element of a list to its variant reader as soon as one
// of them starts with "@", and that reader decodes with QDataStream only
// an element that starts with "@Variant(" or "@DateTime(" and ends with
// ")"; any other is a plain string to Qt and must survive.
bool holdsSerialisedVariant(const QByteArray &data, int from, int to)
{
    const QStringList elements = unescapedElements(data, from, to);
    for (const QString &element : elements) {
        const bool serialised = element.startsWith(QLatin1String("@Variant("))
                                || element.startsWith(QLatin1String("@DateTime("));
        if (serialised && element.endsWith(QLatin1Char(')')))
            return true;
    }
    return false;
}

bool readWhole(const QString &path, QByteArray &content)
{
    return readRegularFile(path, LargestSettingsFile, &content) && content.size() <= LargestSettingsFile;
}

} // namespace

QString settingsFilePath(const QString &organisation, const QString &application)
{
    // Qt names the organisation's own file "<folder>/<organisation>.ini" and
    // an application's "<folder>/<organisation>/<application>.ini". Asking
    // for the organisation's file leaves the application's unread.
    const QSettings organisationWide(QSettings::IniFormat, QSettings::UserScope, organisation);
    QString path = organisationWide.fileName();
    path.chop(int(qstrlen(".ini")));
    return path + QLatin1Char('/') + application + QStringLiteral(".ini");
}

QByteArray withoutSerialisedVariants(const QByteArray &ini)
{
    QByteArray result;
    int copied = 0;
    int pos = 0;
    // A UTF-8 byte order mark is no part of the first line.
    if (ini.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    IniLine line;
    while (readIniLine(ini, pos, line)) {
        if (ini.at(line.start) == '[' || line.equals < 0)
            continue;
        if (!holdsSerialisedVariant(ini, line.equals + 1, line.start + line.length))
            continue;
        result += ini.mid(copied, line.start - copied);
        copied = line.start + line.length;
        // Take the line break with it, so no empty line is left behind.
        if (copied < ini.size() && ini.at(copied) == '\r')
            ++copied;
        if (copied < ini.size() && ini.at(copied) == '\n')
            ++copied;
        pos = copied;
    }
    if (copied == 0)
        return ini;
    result += ini.mid(copied);
    return result;
}

void repairSettingsFile(const QString &path)
{
    const QFileInfo entry(path);
    if (!entry.exists())
        return; // a first start, or a link to a file still to be made
    if (entry.isDir())
        return; // QSettings reads nothing from a folder either

    QByteArray content;
    bool usable = readWhole(path, content);
    if (usable) {
        const QByteArray repaired = withoutSerialisedVariants(content);
        usable = repaired == content || writeFileAtomically(path, repaired);
    }
    if (!usable)
        renameReplacing(path, path + QLatin1String(DamagedSuffix));
}

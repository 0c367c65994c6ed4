/*
 * Turns a parameter block into labelled text for people, CSV for spreadsheets and JSON for
 * scripts, and words what differs between two blocks. Two readings of a block are used:
 * storedText() prints what the bytes hold, including what decoding would hide, while
 * block.decode() gives the values the form works with. show(), differences() and findings() build
 * on storedText(), csvRow() on the decoded values, and jsonObject() gives the decoded values plus
 * the stored ones where the two disagree. The only state is the words sheetWords() keeps from its
 * first call, so translators have to be installed before that.
 */
#include "cardtool/ParameterText.h"

#include <QChar>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <iterator>

#include "params/BlockLayout.h"
#include "params/CardVolumeEstimate.h"

namespace {

// value / divisor with as few decimals as show it exactly, but at least
// minDecimals; always with a point.
QString scaled(qint64 value, int divisor, int minDecimals)
{
    int decimals = minDecimals;
    qint64 factor = 1;
    for (int i = 0; i < decimals; ++i)
        factor *= 10;
    // Adds decimals until the division leaves no remainder: 65 / 100 with no minimum goes through
    // 1 and 10 to a factor of 100 and prints "0.65". The loop also ends once factor reaches
    // divisor, which is exact for a divisor that is a power of ten; another divisor would need a
    // different limit.
    while (factor < divisor && (value * factor) % divisor != 0) {
        factor *= 10;
        ++decimals;
    }
    return QString::number(double(value) / divisor, 'f', decimals);
}

// Pads to two digits but cuts nothing: 5 gives "05", and the 255 that fromBcd() returns for a bad
// byte stays "255" and so remains visible.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString hexBytes(const ParameterBlock &block, int offset, int count)
{
    QStringList bytes;
    for (int i = 0; i < count; ++i)
        bytes << QStringLiteral("%1").arg(block.byteAt(offset + i), 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(QLatin1Char(' '));
}

// Checks digits only, not the calendar: a month byte of 0x13 passes as 13. jsonObject() therefore
// asks QDate and QTime as well.
bool validBcd(const ParameterBlock &block, int offset, int count)
{
    for (int i = 0; i < count; ++i) {
        if (fromBcd(block.byteAt(offset + i)) == 255)
            return false;
    }
    return true;
}

// The 16-bit number a Number field stores, read with the field's sign.
int storedNumber(const ParameterBlock &block, const ParameterField &f)
{
    return f.isSigned ? int(block.int16At(f.offset)) : int(block.uint16At(f.offset));
}

// True when the field holds bytes after the first zero byte, which the
// form never reads.
bool hasBytesAfterZero(const ParameterBlock &block, int offset, int width)
{
    // A field filled to its full width has no zero byte and nothing hidden. Otherwise the scan
    // starts at the zero itself, so plain zero padding counts as nothing: "AB" 00 00 gives false,
    // "AB" 00 43 gives true.
    const char *start = block.constData() + offset;
    const void *zero = std::memchr(start, 0, size_t(width));
    if (!zero)
        return false;
    for (const char *p = static_cast<const char *>(zero); p < start + width; ++p) {
        if (*p != 0)
            return true;
    }
    return false;
}

// Compares raw bytes, not decoded values, so that a stored remainder or bytes behind a text's end
// count as a difference.
bool sameBytes(const ParameterBlock &a, const ParameterBlock &b, const ParameterField &f)
{
    return std::memcmp(a.constData() + f.offset, b.constData() + f.offset, size_t(f.width)) == 0;
}

// The words show prints for every file, looked up in the catalogue once per
// run: over many files the same look-ups were a fifth of the tool's work.
struct SheetWords
{
    QString currentVariant;
    QString legacyVariant;
    QString hint;
    QString noCorrection;
    // By the field's row in BlockLayout::Fields.
    QVector<QString> labels;
    QVector<QString> units;
};

const SheetWords &sheetWords()
{
    // Initialised at the first call and constant afterwards; a language change later in the run
    // does not reach these words.
    static const SheetWords words = [] {
        SheetWords w;
        w.currentVariant = ParameterText::tr("Variante: aktuell (TAUVOSETV30)");
        w.legacyVariant = ParameterText::tr("Variante: alt, SD-Karten-Datei für Firmware vor Rev. 02 (TAUVOSETV20)");
        w.hint = ParameterText::tr("Hinweis:");
        // The spin box shows its lowest value as "keine".
        w.noCorrection = ParameterText::tr("keine");
        // Appended in the order of the table, which is what lets rowOf() serve as the index into
        // both lists.
        for (const ParameterField &f : BlockLayout::Fields) {
            w.labels << BlockLayout::sheetLabel(f);
            w.units << BlockLayout::unit(f);
        }
        return w;
    }();
    return words;
}

// f is a row of BlockLayout::Fields, as every field reference is.
int rowOf(const ParameterField &f)
{
    // Works by address, so f has to be a reference into the table. A copied ParameterField would
    // give a meaningless row.
    return int(&f - std::begin(BlockLayout::Fields));
}

// The unit is appended straight to a number, so any space between the two has to be part of the
// unit's own text. The reference points into the static words and stays valid.
const QString &unitOf(const ParameterField &f)
{
    return sheetWords().units.at(rowOf(f));
}

} // namespace

QString ParameterText::fieldLabel(FormField field)
{
    // The interval's three boxes each have a name; the table knows the
    // interval as a whole.
    switch (field) {
    case FormField::Hours:
        return tr("Intervall (Stunden)");
    case FormField::Minutes:
        return tr("Intervall (Minuten)");
    case FormField::Seconds:
        return tr("Intervall (Sekunden)");
    default:
        return BlockLayout::label(BlockLayout::of(field));
    }
}

QString ParameterText::intervalText(int seconds)
{
    const FormModel::Interval boxes = FormModel::Interval::of(seconds);
    return twoDigits(boxes.hours) + QLatin1Char(':') + twoDigits(boxes.minutes) + QLatin1Char(':')
           + twoDigits(boxes.seconds);
}

QString ParameterText::formValue(FormField field, int value)
{
    switch (field) {
    case FormField::Hours:
        return tr("%1 h").arg(value);
    case FormField::Minutes:
        return tr("%1 min").arg(value);
    case FormField::Seconds:
        return tr("%1 s").arg(value);
    default:
        break;
    }
    // The interval's boxes are dealt with before this look-up because the table's row for Hours
    // describes the whole interval in seconds, not a number of hours.
    const ParameterField &f = BlockLayout::of(field);
    if (f.encoding != FieldEncoding::Number)
        return QString::number(value);
    if (field == FormField::TimeError && value == f.minimum)
        return sheetWords().noCorrection;
    // value counts the control's steps: with 10 steps per unit and one decimal, 7 becomes "0.7"
    // before the unit.
    return QString::number(double(value) / f.stepsPerUnit, 'f', BlockLayout::decimals(f)) + unitOf(f);
}

namespace {

// Prints a field from its stored bytes and appends the bytes in hex where the readable form would
// hide something. The date and time cases read fixed clock offsets; f.offset serves only for the
// check and the hex note.
QString storedText(const ParameterField &f, const ParameterBlock &block)
{
    const int o = f.offset;
    switch (f.encoding) {
    case FieldEncoding::ClockDate: {
        QString text =
            twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockDayOffset))) + QLatin1Char('.')
            + twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockMonthOffset))) + QLatin1Char('.')
            + QString::number(BlockLayout::ClockFirstYear + fromBcd(block.byteAt(ParameterBlock::ClockYearOffset)));
        // The readable date is kept even when a byte is no BCD, and the note shows the bytes in
        // stored order, year first.
        if (!validBcd(block, o, 3))
            text += ParameterText::tr(" (BCD Jahr/Monat/Tag %1)").arg(hexBytes(block, o, 3));
        return text;
    }
    case FieldEncoding::ClockTime: {
        QString text = twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockHourOffset))) + QLatin1Char(':')
                       + twoDigits(fromBcd(block.byteAt(ParameterBlock::ClockMinuteOffset)));
        if (!validBcd(block, o, 2))
            text += ParameterText::tr(" (BCD Stunde/Minute %1)").arg(hexBytes(block, o, 2));
        return text;
    }
    case FieldEncoding::Number: {
        const int stored = storedNumber(block, f);
        // Goes through formValue() so that the lowest value reads "keine" here as it does
        // elsewhere.
        if (f.field == FormField::TimeError)
            return ParameterText::formValue(f.field, stored);
        // The row for Hours stores the whole interval in seconds, so formValue(), which would take
        // the number for hours, must not get it.
        if (f.field == FormField::Hours)
            return ParameterText::intervalText(stored);
        // The stored number exactly, however many decimals that takes.
        return scaled(stored, f.scale * f.stepsPerUnit, BlockLayout::decimals(f)) + unitOf(f);
    }
    case FieldEncoding::Text: {
        QString text = QLatin1Char('"') + ParameterText::escaped(block.textAt(o, f.width)) + QLatin1Char('"');
        // The note's dump covers the full width of the field, the readable text included, so that
        // the position of the zero byte can be seen.
        if (hasBytesAfterZero(block, o, f.width))
            text += ParameterText::tr(" (und Bytes nach dem Nullbyte: %1)")
                        .arg(QString::fromLatin1(QByteArray(block.constData() + o, f.width).toHex(' ').toUpper()));
        return text;
    }
    }
    // Each encoding returns in its own case; this is reached only by a value outside those four.
    return QString();
}

} // namespace

namespace {

// A cell as spreadsheets quote it: only where the separator, a quote or a
// line break would otherwise end it.
QString csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString ParameterText::csvHeader()
{
    QStringList cells{tr("Datei")};
    // Walks the same list with the same option test as csvRow(). The two loops have to change
    // together, or values end up under the wrong titles.
    for (const FormField which : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(which);
        if (f.option)
            cells << csvCell(BlockLayout::label(f));
    }
    return cells.join(QLatin1Char(';'));
}

QString ParameterText::csvRow(const QString &fileName, const ParameterBlock &block)
{
    // Values as a German spreadsheet holds them and a batch reads them
    // back: numbers without units and with a decimal comma, the interval
    // as a time, the clock in ISO order, "none" for no correction.
    const ParameterValues v = block.decode();
    QStringList cells{csvCell(fileName)};
    for (const FormField which : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(which);
        if (!f.option)
            continue;
        QString value;
        switch (f.encoding) {
        case FieldEncoding::Text:
            // The text goes in unescaped, unlike in show(), because a batch has to read back the
            // very same characters; csvCell() does the quoting.
            value = v.*f.text;
            break;
        case FieldEncoding::ClockDate:
        case FieldEncoding::ClockTime:
            // Either clock row yields the complete date and time, so one column is enough to carry
            // the clock.
            value = QStringLiteral("%1-%2-%3 %4:%5")
                        .arg(v.year, 4, 10, QLatin1Char('0'))
                        .arg(twoDigits(v.month), twoDigits(v.day), twoDigits(v.hour), twoDigits(v.minute));
            break;
        case FieldEncoding::Number: {
            // This is the decoded number, in control steps. A stored remainder that storedText()
            // would print is not in the CSV.
            const int n = v.*f.number;
            if (f.field == FormField::Hours)
                value = intervalText(n);
            else if (f.field == FormField::TimeError && n == f.minimum)
                value = QStringLiteral("none");
            else
                value = QString::number(double(n) / f.stepsPerUnit, 'f', BlockLayout::decimals(f))
                            .replace(QLatin1Char('.'), QLatin1Char(','));
            break;
        }
        }
        cells << csvCell(value);
    }
    return cells.join(QLatin1Char(';'));
}

QStringList ParameterText::differences(const ParameterBlock &from, const ParameterBlock &to)
{
    QStringList lines;
    for (const FormField which : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(which);
        // The clock as one value, as show prints it.
        auto valueIn = [&f](const ParameterBlock &block) {
            // The time is appended to the date's value, so a change of the time alone also makes
            // the line for the date differ.
            if (f.encoding == FieldEncoding::ClockDate)
                return storedText(f, block) + QStringLiteral(" / ")
                       + storedText(BlockLayout::of(FormField::Time), block);
            return storedText(f, block);
        };
        QString before = valueIn(from);
        const QString after = valueIn(to);
        // Compares the printed texts, not the bytes, so bytes that print alike give no line.
        // findings() is the stricter comparison.
        if (before == after)
            continue;
        // "18 → 21 °C": the unit once, after the new value.
        const QString unit = f.encoding == FieldEncoding::Number ? unitOf(f) : QString();
        // Both sides must end in the unit. Where one is "keine" or an interval, which carry no
        // unit, the first value keeps its own.
        if (!unit.isEmpty() && before.endsWith(unit) && after.endsWith(unit))
            before.chop(unit.size());
        // The three-argument arg() replaces all places in one pass, so a stored name that contains
        // "%3" is printed as it is and not filled in.
        lines << tr("%1 %2 → %3").arg(BlockLayout::label(f), before, after);
    }
    return lines;
}

QStringList ParameterText::changes(const ParameterBlock &stored, const ParameterBlock &opened,
                                   const QVector<FormAdjustment> &fillChanges, bool keptIsKnown)
{
    QStringList lines;
    // Only the text is taken over; order and selection are those of findings().
    for (const Finding &f : findings(stored, opened, fillChanges, keptIsKnown))
        lines << f.text;
    return lines;
}

QVector<ParameterText::Finding> ParameterText::findings(const ParameterBlock &stored, const ParameterBlock &opened,
                                                        const QVector<FormAdjustment> &fillChanges, bool keptIsKnown)
{
    QVector<Finding> lines;
    // Follows the table's own order, not ListOrder, and treats date and time as separate fields,
    // so an invalid clock can give two lines.
    for (const ParameterField &f : BlockLayout::Fields) {
        bool kept = false;
        for (const FormAdjustment &a : fillChanges) {
            if (a.field == f.field && a.reason == FormAdjustment::InvalidKept)
                kept = true;
        }
        // A field the form refused is listed even if its bytes happen to match, because the value
        // shown after opening did not come from the file.
        if (!kept && sameBytes(stored, opened, f))
            continue;
        QString after = storedText(f, opened);
        // For a refused field the opened block holds what the form had before the fill. That value
        // is printed only when keptIsKnown says it means something; otherwise the sentence names
        // no value.
        if (kept) {
            after = keptIsKnown ? tr("ungültig, es bleibt %1").arg(after)
                                : tr("ungültig, das Formular behält seinen bisherigen Wert");
        }
        lines.append(
            {QLatin1String(f.key),
             tr("%1: gespeichert %2, nach dem Öffnen %3").arg(BlockLayout::label(f), storedText(f, stored), after)});
    }
    return lines;
}

QString ParameterText::adjustment(const FormAdjustment &change)
{
    QString reason;
    switch (change.reason) {
    case FormAdjustment::Clamped:
        reason = tr("außerhalb des Bereichs, begrenzt");
        break;
    case FormAdjustment::PartnerMoved:
        reason = tr("vom Partnerwert verschoben");
        break;
    case FormAdjustment::IntervalNormalised:
        reason = tr("Intervallregel");
        break;
    case FormAdjustment::TextCut:
        reason = tr("auf die Feldlänge gekürzt");
        break;
    case FormAdjustment::NotLatin1:
        reason = tr("Zeichen außerhalb von Latin-1 werden als \"?\" gespeichert");
        break;
    case FormAdjustment::InvalidKept:
        reason = tr("ungültig, der bisherige Wert bleibt");
        break;
    }
    // The form writes numbers plainly and hystereses with one decimal;
    // here they get the sheet's units.
    const ParameterField *f = BlockLayout::find(change.field);
    // f can be null for a control without a row of its own. Such a value goes on to the
    // whole-number branch, where formValue() needs no table for minutes and seconds: "5" becomes
    // "5 min".
    auto withUnit = [&change, f](const QString &value) {
        bool isNumber = false;
        if (f && f->encoding == FieldEncoding::Text)
            return QLatin1Char('"') + escaped(value) + QLatin1Char('"');
        // These values already arrive with their decimals, as "0.7". Only the unit is added, since
        // formValue() takes steps and would divide by stepsPerUnit once more.
        if (f && BlockLayout::decimals(*f) > 0) {
            value.toDouble(&isNumber);
            return isNumber ? value + BlockLayout::unit(*f) : value;
        }
        // A value that is no whole number, such as a written date, is passed through unchanged.
        const int n = value.toInt(&isNumber);
        return isNumber ? formValue(change.field, n) : value;
    };
    const QString before = withUnit(change.before);
    const QString after = withUnit(change.after);
    return tr("%1: %2 → %3 (%4)").arg(fieldLabel(change.field), before, after, reason);
}

QStringList ParameterText::show(const ParameterBlock &block, bool legacy)
{
    const SheetWords &words = sheetWords();
    QStringList lines;
    lines << (legacy ? words.legacyVariant : words.currentVariant);
    const ParameterValues v = block.decode();
    for (const FormField which : BlockLayout::ListOrder) {
        const ParameterField &f = BlockLayout::of(which);
        QString value;
        // Texts are shown without the quotes and without the note on bytes after the zero byte
        // that storedText() adds; differences() and findings() do print both.
        if (f.encoding == FieldEncoding::Text)
            value = escaped(v.*f.text);
        else if (f.encoding == FieldEncoding::ClockDate)
            value = storedText(f, block) + QStringLiteral(" / ") + storedText(BlockLayout::of(FormField::Time), block);
        else
            value = storedText(f, block);
        lines << words.labels.at(rowOf(f)) + QLatin1Char(' ') + value;
    }

    // The estimate belongs to the interval the form ends up with, the one
    // the window shows it for.
    FormModel form;
    // A fresh form is filled so that its rules apply to the stored interval; nothing else is read
    // from it here.
    form.fill(block);
    const int seconds = form.interval().total();
    lines << words.hint;
    // v.interval is the interval as stored. The extra line appears only when the form's rules
    // changed it, as the estimate then belongs to another interval than the one listed above.
    if (seconds != v.interval)
        lines << tr("(für das Intervall %1, das das Formular daraus macht)").arg(intervalText(seconds));
    // Split so that one list entry stays one line of output.
    lines << CardVolumeEstimate::forInterval(quint32(seconds)).text().split(QLatin1Char('\n'));
    return lines;
}

QByteArray ParameterText::json(const ParameterBlock &block, bool legacy)
{
    // QJsonObject keeps its keys sorted, so inserting the version last does not place it last in
    // the document.
    QJsonObject object = jsonObject(block, legacy);
    object.insert(QStringLiteral("formatVersion"), JsonFormatVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString ParameterText::escaped(const QString &text)
{
    // Longer than any path the system takes, short enough that a cell of
    // megabytes does not become a message of megabytes.
    constexpr int Longest = 4096;
    QString result;
    // The extra place is for the ellipsis. Escapes lengthen the result, so this is only a first
    // guess and the string may still grow.
    result.reserve(qMin(text.size(), Longest + 1));
    for (const QChar c : text) {
        // The limit applies to the result, not the input, and is tested before each character, so
        // an escape is never split. A result of 4095 characters can still take "\x1b" and grow to
        // 4099 before the ellipsis ends it. A text of exactly 4096 plain characters gets no
        // ellipsis.
        if (result.size() >= Longest) {
            result += QChar(0x2026);
            break;
        }
        const ushort u = c.unicode();
        // The backslash is doubled so that escapes stay unambiguous: a backslash and an n in the
        // file print as "\\n", a real line break as "\n".
        if (c == QLatin1Char('\\'))
            result += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            result += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QJsonObject ParameterText::jsonObject(const ParameterBlock &block, bool legacy)
{
    const ParameterValues v = block.decode();
    QJsonObject clock{{QStringLiteral("year"), v.year},
                      {QStringLiteral("month"), v.month},
                      {QStringLiteral("day"), v.day},
                      {QStringLiteral("hour"), v.hour},
                      {QStringLiteral("minute"), v.minute}};
    QJsonObject object{{QStringLiteral("variant"), legacy ? QStringLiteral("legacy") : QStringLiteral("current")}};
    // Goes over the whole table without the option test of the CSV, so fields that no option sets
    // appear too.
    for (const ParameterField &f : BlockLayout::Fields) {
        switch (f.encoding) {
        case FieldEncoding::ClockDate:
            object.insert(QLatin1String(f.key), clock);
            break;
        case FieldEncoding::ClockTime: // in the clock object with the date
            break;
        case FieldEncoding::Number:
            // Numbers stay in the control's steps, undivided: a field with 10 steps per unit that
            // reads 0.7 on the sheet is 7 here.
            object.insert(QLatin1String(f.key), v.*f.number);
            break;
        case FieldEncoding::Text:
            object.insert(QLatin1String(f.key), v.*f.text);
            break;
        }
    }

    // The stored numbers the form cannot show as they are: a remainder the
    // division drops, a value outside the control's range, a clock that is
    // no valid BCD date or time, an interval the interval rule changes.
    QJsonObject raw;
    // Both ends of the range count as inside.
    auto outside = [](FormField field, int value) {
        const FormModel::Range range = FormModel::rangeOf(field);
        return value < range.minimum || value > range.maximum;
    };
    for (const ParameterField &f : BlockLayout::Fields) {
        // The clock correction and the interval are stored as the form
        // shows them; only their range matters, below.
        if (f.encoding != FieldEncoding::Number || f.field == FormField::TimeError || f.field == FormField::Hours)
            continue;
        const int stored = storedNumber(block, f);
        // With a scale of 10 a stored 65 leaves 5 and is listed raw. A negative remainder is also
        // unequal to zero, so signed fields need no extra case. The range is tested on the decoded
        // value, the one the control would get.
        if (stored % f.scale != 0 || outside(f.field, v.*f.number))
            raw.insert(QLatin1String(f.key), stored);
    }
    if (outside(FormField::TimeError, v.timeError))
        raw.insert(QStringLiteral("timeError"), v.timeError);
    // The interval is judged by its hours and by whether the interval rule would leave the split
    // unchanged; either failing puts the stored seconds under "raw".
    const FormModel::Interval split = FormModel::Interval::of(v.interval);
    if (outside(FormField::Hours, split.hours) || !(FormModel::normaliseInterval(split) == split))
        raw.insert(QStringLiteral("interval"), v.interval);
    // Takes year, month, day, hour and minute as five bytes in a row. The digits are tested first,
    // then the calendar: 31 February is valid BCD but no date.
    const bool clockValid = validBcd(block, ParameterBlock::ClockYearOffset, 5)
                            && QDate(v.year, v.month, v.day).isValid() && QTime(v.hour, v.minute).isValid();
    if (!clockValid) {
        // The bytes are given undecoded, so a stored 0x31 appears as 49 and not as 31.
        raw.insert(QStringLiteral("clock"),
                   QJsonObject{{QStringLiteral("year"), block.byteAt(ParameterBlock::ClockYearOffset)},
                               {QStringLiteral("month"), block.byteAt(ParameterBlock::ClockMonthOffset)},
                               {QStringLiteral("day"), block.byteAt(ParameterBlock::ClockDayOffset)},
                               {QStringLiteral("hour"), block.byteAt(ParameterBlock::ClockHourOffset)},
                               {QStringLiteral("minute"), block.byteAt(ParameterBlock::ClockMinuteOffset)}});
    }
    // Inserted even when empty, so a script can look into "raw" without first testing that it
    // exists.
    object.insert(QStringLiteral("raw"), raw);
    return object;
}

#include "cardtool/GivenValues.h"

#include <QHash>

#include "cardtool/ParameterText.h"
#include "params/DeviceText.h"
#include "params/FormModel.h"

namespace {

// The limit that moves when this one passes it.
FormField partnerOf(FormField field)
{
    switch (field) {
    case FormField::MinTemp:
        return FormField::MaxTemp;
    case FormField::MaxTemp:
        return FormField::MinTemp;
    case FormField::MinHumid:
        return FormField::MaxHumid;
    case FormField::MaxHumid:
        return FormField::MinHumid;
    default:
        return field;
    }
}

bool isLimit(FormField field)
{
    return partnerOf(field) != field;
}

// What the form holds of a change's field, compared with what was given;
// the shown texts of both when they differ.
bool kept(const FormModel &form, const ValueOptions::Change &c, QString *given, QString *stored, QString *reason)
{
    switch (c.kind) {
    case ValueOptions::Clock:
        // Out-of-range years are refused while parsing; a valid clock is
        // taken as it is.
        return true;
    case ValueOptions::Text: {
        // Typographic characters stored as their plain equivalents are the
        // text as given; a text the field cannot hold whole is not.
        const int width = FormModel::maxLengthOf(c.field);
        if (form.text(c.field) == c.text && !DeviceText::exceeds(c.text, width))
            return true;
        const QString now = QString::fromLatin1(DeviceText::encode(c.text, width));
        *given = QLatin1Char('"') + ParameterText::escaped(c.text) + QLatin1Char('"');
        *stored = QLatin1Char('"') + ParameterText::escaped(now) + QLatin1Char('"');
        *reason = GivenValues::tr("auf die Feldlänge gekürzt");
        return false;
    }
    case ValueOptions::Interval: {
        if (form.interval() == c.interval)
            return true;
        *given = ParameterText::intervalText(c.interval.total());
        *stored = ParameterText::intervalText(form.interval().total());
        *reason = GivenValues::tr("Intervallregel");
        return false;
    }
    case ValueOptions::Correction:
    case ValueOptions::Whole:
    case ValueOptions::Tenths: {
        const int now = form.value(c.field);
        if (now == c.number)
            return true;
        *given = ParameterText::formValue(c.field, c.number);
        *stored = ParameterText::formValue(c.field, now);
        *reason = isLimit(c.field)
                      ? GivenValues::tr("%1 ist %2")
                            .arg(ParameterText::fieldLabel(partnerOf(c.field)),
                                 ParameterText::formValue(partnerOf(c.field), form.value(partnerOf(c.field))))
                      : GivenValues::tr("Regel des Formulars");
        return false;
    }
    }
    return true;
}

} // namespace

GivenValues::Outcome GivenValues::apply(FormModel &form, const QVector<Given> &earlier, const QVector<Given> &values)
{
    const FormModel start = form;
    for (const Given &g : values)
        ValueOptions::apply(form, g.change);
    form.takeAdjustments(); // the moves on the way count for nothing

    // The last value given for a field is the one in force.
    QVector<Given> all = earlier + values;
    QHash<int, int> last; // field -> index in all
    for (int i = 0; i < all.size(); ++i)
        last.insert(int(all.at(i).change.field), i);

    Outcome outcome;
    for (int i = 0; i < all.size(); ++i) {
        const Given &g = all.at(i);
        if (last.value(int(g.change.field)) != i)
            continue;
        QString given;
        QString stored;
        QString reason;
        if (!kept(form, g.change, &given, &stored, &reason)) {
            outcome.refused << tr("%1: %2 würde als %3 gespeichert (%4)").arg(g.source, given, stored, reason);
            continue;
        }
        // Characters the device cannot store are no contradiction, but the
        // user should know how the text reaches the card, once per value.
        if (g.change.kind == ValueOptions::Text) {
            const QString device =
                QString::fromLatin1(DeviceText::encode(g.change.text, FormModel::maxLengthOf(g.change.field)));
            if (DeviceText::hasUnstorable(g.change.text))
                outcome.notes << g.source + QStringLiteral(": ")
                                     + ParameterText::adjustment(FormAdjustment{
                                         g.change.field, FormAdjustment::NotLatin1, g.change.text, device});
        }
    }
    // A limit nobody gave that its given partner pushed aside: the only
    // value that can change without being given.
    for (const FormField field : {FormField::MinTemp, FormField::MaxTemp, FormField::MinHumid, FormField::MaxHumid}) {
        if (last.contains(int(field)) || form.value(field) == start.value(field))
            continue;
        const int cause = last.value(int(partnerOf(field)), -1);
        const QString line = tr("%1: %2 → %3 (vom Partnerwert verschoben)")
                                 .arg(ParameterText::fieldLabel(field),
                                      ParameterText::formValue(field, start.value(field)),
                                      ParameterText::formValue(field, form.value(field)));
        outcome.notes << (cause >= 0 ? all.at(cause).source + QStringLiteral(": ") + line : line);
    }
    return outcome;
}

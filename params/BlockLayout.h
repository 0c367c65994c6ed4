#ifndef BLOCKLAYOUT_H
#define BLOCKLAYOUT_H

#include <QCoreApplication>
#include <QString>

#include "params/ParameterValues.h"

// The controls of the parameter form, in the order a block fills them.
// The numeric controls are one run, TimeError to HystHumid
// (BlockLayout::FirstNumber, LastNumber): FormModel keeps their values in
// one array counted from the first, and the window reads and fills them in
// that order. A new number goes inside the run, anything else outside it;
// the static_assert at the end of this file holds the enum to that.
enum class FormField {
    Date,
    Time,
    TimeError,
    Hours,
    Minutes,
    Seconds,
    MinTemp,
    MaxTemp,
    MinHumid,
    MaxHumid,
    IceTemp,
    HystTemp,
    HystHumid,
    Name,
    Place,
};

// How a field keeps its value in the 512 bytes.
enum class FieldEncoding {
    ClockDate, // three packed BCD bytes: year - 2000, month, day
    ClockTime, // two packed BCD bytes: hour, minute
    Number,    // 16 bits, little-endian (the legacy card may swap it)
    Text,      // Latin-1, one byte per character, zero-padded
};

// One field of the parameter block, described once: where it lies, how it
// is stored, which control shows it and with which range, and the words
// people and scripts know it by. The block's conversions, the form's
// ranges, the sheet's labels, units and values, and the card tool's
// options, texts, JSON keys and column titles all read their field's row.
//
// Adding a field touches, besides its row in BlockLayout::Fields:
//   - FormField (a number inside the run of numbers, see above) and
//     ListOrder when the sheet shows it (both checked when compiling);
//   - its member in ParameterValues (params/ParameterValues.h);
//   - its control in forms/MainDialog.ui, and for a number the control in
//     numberControl() (params/BlockConversion.cpp), for a text the lines
//     that read and fill the name and place there;
//   - its rule in FormModel (params/FormModel.cpp) and in the window's
//     slots (params/ParameterForm.cpp) when it moves or limits another
//     value;
//   - for a field with a sheet label, its line (column and height) in the
//     sheet's table in report/ParameterSheet.cpp (checked when compiling);
//   - for a limit of the airing advice: its code in LimitKind and
//     limitField() (simulation/LimitKind.h), and its rule in
//     VentilationAdvice::evaluate; the simulation window and the built-in
//     limits reach its value through this table;
//   - the tests' tables of expected bytes, texts and sheets.
struct ParameterField
{
    FormField field; // the control it fills (the interval: the first of its three boxes)
    int offset;      // from the first byte of the block
    int width;       // bytes; for a text also its maximum length in characters
    FieldEncoding encoding;
    bool isSigned;        // a Number read as two's complement
    bool legacyBigEndian; // swapped in the card file for firmware before "Rev. 02"
    int scale;            // stored units per step of the control (a Number)
    int stepsPerUnit;     // steps of the control per unit shown: 10 for the hystereses' tenths
    int minimum;          // the control's range in steps (the interval: its total in seconds)
    int maximum;
    int ParameterValues::*number;   // the value of a Number in the form's units
    QString ParameterValues::*text; // the value of a Text
    const char *key;                // ParameterValues member, JSON key and column name
    const char *option;      // the card tool's option (--min-temp); nullptr where the option covers several fields
    const char *optionValue; // the option's value name in the help
    const char *optionHelp;  // the option's help sentence (context "ValueOptions")
    const char *label;       // German name of the field (context "MainWindow")
    const char *sheetLabel;  // the sheet's row label, nullptr where another field's row shows it
    const char *unit;        // appended to the shown value, with its leading space; may be empty
    const char *otherTitle;  // one more column title a batch file may use for it, nullptr for none
};

class BlockLayout
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // The value a Number control takes when it is at its minimum and shown
    // as a word rather than a number ("keine" for the clock correction).
    static constexpr int NoTimeError = -199;

    // The clock keeps the year as two BCD digits after 2000.
    static constexpr int ClockFirstYear = 2000;
    static constexpr int ClockLastYear = 2099;

    // The run of numeric controls in FormField (see there).
    static constexpr FormField FirstNumber = FormField::TimeError;
    static constexpr FormField LastNumber = FormField::HystHumid;
    static constexpr int NumberCount = int(LastNumber) - int(FirstNumber) + 1;
    static constexpr bool isNumber(FormField field) { return field >= FirstNumber && field <= LastNumber; }

    // In the order the window fills the form.
    static constexpr ParameterField Fields[] = {
        {FormField::Date,
         20,
         3,
         FieldEncoding::ClockDate,
         false,
         false,
         1,
         1,
         0,
         0,
         nullptr,
         nullptr,
         "clock",
         "clock",
         "now|YYYY-MM-DDTHH:MM[:SS]",
         QT_TRANSLATE_NOOP("ValueOptions",
                           "Datum und Uhrzeit für die Uhr des Geräts, now für jetzt; T oder Leerzeichen "
                           "zwischen Datum und Uhrzeit, Sekunden werden nicht gespeichert."),
         QT_TRANSLATE_NOOP("MainWindow", "Datum"),
         QT_TRANSLATE_NOOP("MainWindow", "Datum/Uhrzeit:"),
         "",
         nullptr},
        {FormField::Time,
         23,
         2,
         FieldEncoding::ClockTime,
         false,
         false,
         1,
         1,
         0,
         0,
         nullptr,
         nullptr,
         "clock",
         nullptr,
         nullptr,
         nullptr,
         QT_TRANSLATE_NOOP("MainWindow", "Uhrzeit"),
         nullptr,
         "",
         nullptr},
        {FormField::TimeError,
         58,
         2,
         FieldEncoding::Number,
         true,
         false,
         1,
         1,
         NoTimeError,
         199,
         &ParameterValues::timeError,
         nullptr,
         "timeError",
         "correction",
         "N|none",
         QT_TRANSLATE_NOOP("ValueOptions", "Zeitkorrektur in Min/Tag, none für keine."),
         QT_TRANSLATE_NOOP("MainWindow", "Zeitkorrektur"),
         QT_TRANSLATE_NOOP("MainWindow", "Zeitkorrektur:"),
         QT_TRANSLATE_NOOP("MainWindow", " Min/Tag"),
         nullptr},
        {FormField::Hours,
         56,
         2,
         FieldEncoding::Number,
         false,
         true,
         1,
         1,
         1,
         7200,
         &ParameterValues::interval,
         nullptr,
         "interval",
         "interval",
         "H:MM:SS",
         QT_TRANSLATE_NOOP("ValueOptions", "Aufzeichnungsintervall, auch als 90s, 15m oder 2h."),
         QT_TRANSLATE_NOOP("MainWindow", "Intervall"),
         QT_TRANSLATE_NOOP("MainWindow", "Intervall:"),
         "",
         nullptr},
        {FormField::MinTemp,
         32,
         2,
         FieldEncoding::Number,
         false,
         true,
         100,
         1,
         0,
         39,
         &ParameterValues::minTemp,
         nullptr,
         "minTemp",
         "min-temp",
         "°C",
         QT_TRANSLATE_NOOP("ValueOptions", "minimale Raumtemperatur."),
         QT_TRANSLATE_NOOP("MainWindow", "min. Raumtemperatur"),
         QT_TRANSLATE_NOOP("MainWindow", "min. Raumtemperatur:"),
         QT_TRANSLATE_NOOP("MainWindow", " °C"),
         nullptr},
        {FormField::MaxTemp,
         34,
         2,
         FieldEncoding::Number,
         false,
         true,
         100,
         1,
         1,
         40,
         &ParameterValues::maxTemp,
         nullptr,
         "maxTemp",
         "max-temp",
         "°C",
         QT_TRANSLATE_NOOP("ValueOptions", "maximale Raumtemperatur."),
         QT_TRANSLATE_NOOP("MainWindow", "max. Raumtemperatur"),
         QT_TRANSLATE_NOOP("MainWindow", "max. Raumtemperatur:"),
         QT_TRANSLATE_NOOP("MainWindow", " °C"),
         nullptr},
        {FormField::MinHumid,
         36,
         2,
         FieldEncoding::Number,
         false,
         true,
         100,
         1,
         10,
         89,
         &ParameterValues::minHumid,
         nullptr,
         "minHumid",
         "min-humid",
         "%",
         QT_TRANSLATE_NOOP("ValueOptions", "minimale Luftfeuchte."),
         QT_TRANSLATE_NOOP("MainWindow", "min. Luftfeuchte"),
         QT_TRANSLATE_NOOP("MainWindow", "min. Luftfeuchte:"),
         QT_TRANSLATE_NOOP("MainWindow", " %"),
         nullptr},
        {FormField::MaxHumid,
         38,
         2,
         FieldEncoding::Number,
         false,
         true,
         100,
         1,
         11,
         90,
         &ParameterValues::maxHumid,
         nullptr,
         "maxHumid",
         "max-humid",
         "%",
         QT_TRANSLATE_NOOP("ValueOptions", "maximale Luftfeuchte."),
         QT_TRANSLATE_NOOP("MainWindow", "max. Luftfeuchte"),
         QT_TRANSLATE_NOOP("MainWindow", "max. Luftfeuchte:"),
         QT_TRANSLATE_NOOP("MainWindow", " %"),
         nullptr},
        {FormField::IceTemp,
         40,
         2,
         FieldEncoding::Number,
         true,
         true,
         100,
         1,
         -20,
         20,
         &ParameterValues::iceTemp,
         nullptr,
         "iceTemp",
         "frost",
         "°C",
         QT_TRANSLATE_NOOP("ValueOptions", "Frostschutztemperatur."),
         QT_TRANSLATE_NOOP("MainWindow", "Frostschutztemperatur"),
         QT_TRANSLATE_NOOP("MainWindow", "Frostschutztemperatur:"),
         QT_TRANSLATE_NOOP("MainWindow", " °C"),
         nullptr},
        {FormField::HystTemp,
         52,
         2,
         FieldEncoding::Number,
         false,
         true,
         10,
         10,
         0,
         50,
         &ParameterValues::hystTemp,
         nullptr,
         "hystTemp",
         "hyst-temp",
         "X.Y",
         QT_TRANSLATE_NOOP("ValueOptions", "Hysterese Temperatur in K, auch mit Komma."),
         QT_TRANSLATE_NOOP("MainWindow", "Hysterese Temperatur"),
         QT_TRANSLATE_NOOP("MainWindow", "Hysterese Temperatur:"),
         QT_TRANSLATE_NOOP("MainWindow", " K"),
         nullptr},
        {FormField::HystHumid,
         48,
         2,
         FieldEncoding::Number,
         false,
         true,
         100,
         10,
         0,
         50,
         &ParameterValues::hystHumid,
         nullptr,
         "hystHumid",
         "hyst-humid",
         "X.Y",
         QT_TRANSLATE_NOOP("ValueOptions", "Hysterese Feuchte in g/kg, auch mit Komma."),
         QT_TRANSLATE_NOOP("MainWindow", "Hysterese Feuchte"),
         QT_TRANSLATE_NOOP("MainWindow", "Hysterese Feuchte:"),
         QT_TRANSLATE_NOOP("MainWindow", " g/kg"),
         nullptr},
        {FormField::Name,
         448,
         48,
         FieldEncoding::Text,
         false,
         false,
         1,
         1,
         0,
         48,
         nullptr,
         &ParameterValues::name,
         "name",
         "name",
         QT_TRANSLATE_NOOP("ValueOptions", "Text"),
         QT_TRANSLATE_NOOP("ValueOptions", "Gerätename (bis 48 Zeichen, Latin-1)."),
         QT_TRANSLATE_NOOP("MainWindow", "Gerätename"),
         QT_TRANSLATE_NOOP("MainWindow", "Gerätename:"),
         "",
         nullptr},
        {FormField::Place,
         496,
         16,
         FieldEncoding::Text,
         false,
         false,
         1,
         1,
         0,
         16,
         nullptr,
         &ParameterValues::place,
         "place",
         "place",
         QT_TRANSLATE_NOOP("ValueOptions", "Text"),
         QT_TRANSLATE_NOOP("ValueOptions", "Installationsort (bis 16 Zeichen, Latin-1)."),
         QT_TRANSLATE_NOOP("MainWindow", "Installationsort"),
         QT_TRANSLATE_NOOP("MainWindow", "Installationsort:"),
         "",
         "Standort"},
    };

    // The order the fields are listed in for people: the sheet's sections
    // from top to bottom, the clock's time with its date. The card tool
    // shows a block and lists its options so.
    static constexpr FormField ListOrder[] = {
        FormField::Name,     FormField::Place,    FormField::Date,     FormField::TimeError,
        FormField::Hours,    FormField::MinTemp,  FormField::MaxTemp,  FormField::IceTemp,
        FormField::MinHumid, FormField::MaxHumid, FormField::HystTemp, FormField::HystHumid,
    };

    // The row of the block field that fills this control; the interval's
    // three boxes share the row of FormField::Hours. nullptr for Minutes
    // and Seconds.
    static constexpr const ParameterField *find(FormField field)
    {
        for (const ParameterField &f : Fields) {
            if (f.field == field)
                return &f;
        }
        return nullptr;
    }
    static constexpr const ParameterField &of(FormField field) { return *find(field); }

    // The field's label, sheet label and unit in the window's language.
    static QString label(const ParameterField &f) { return tr(f.label); }
    static QString sheetLabel(const ParameterField &f) { return f.sheetLabel ? tr(f.sheetLabel) : QString(); }
    static QString unit(const ParameterField &f) { return *f.unit ? tr(f.unit) : QString(); }

    // Whether a value in the control's steps lies in the field's range;
    // for the interval, its total in seconds.
    static constexpr bool inRange(const ParameterField &f, int steps)
    {
        return steps >= f.minimum && steps <= f.maximum;
    }

    // A control's steps in the units people read: a hysteresis counts
    // tenths, so 7 steps are 0.7.
    static constexpr double inUnits(const ParameterField &f, int steps) { return double(steps) / f.stepsPerUnit; }
    static constexpr double inUnits(FormField field, int steps) { return inUnits(of(field), steps); }

    // Decimals a value of the field is shown with: one for tenths.
    static constexpr int decimals(const ParameterField &f) { return f.stepsPerUnit == 10 ? 1 : 0; }

    // True when ListOrder names every field that has a line of its own on
    // the sheet, each once, and nothing else.
    static constexpr bool listsEveryField()
    {
        int rows = 0;
        for (const ParameterField &f : Fields) {
            if (!f.sheetLabel)
                continue;
            ++rows;
            int seen = 0;
            for (FormField listed : ListOrder)
                seen += listed == f.field ? 1 : 0;
            if (seen != 1)
                return false;
        }
        return rows == int(sizeof(ListOrder) / sizeof(ListOrder[0]));
    }

    // True when the numbers of the table are exactly the run FirstNumber
    // to LastNumber: every row inside it is a Number and every row outside
    // it is not, and the only controls of the run without a row of their
    // own are the interval's minutes and seconds (Hours carries the
    // interval's row).
    static constexpr bool numbersAreOneRun()
    {
        for (const ParameterField &f : Fields) {
            if ((f.encoding == FieldEncoding::Number) != isNumber(f.field))
                return false;
        }
        for (int i = int(FirstNumber); i <= int(LastNumber); ++i) {
            const FormField field = FormField(i);
            if (!find(field) && field != FormField::Minutes && field != FormField::Seconds)
                return false;
        }
        return true;
    }
};

// A field added to the table is listed, or the build says so.
static_assert(BlockLayout::listsEveryField(), "BlockLayout::ListOrder must list every field with a sheet label once");
// A number placed outside the run, or another field inside it, would be
// read, filled and kept in the wrong slot; the build says so instead.
static_assert(BlockLayout::numbersAreOneRun(),
              "FormField must keep its numbers together between BlockLayout::FirstNumber and LastNumber");

#endif // BLOCKLAYOUT_H

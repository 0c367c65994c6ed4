/*
 * Turns one set of readings into an outcome and the text that explains it, keeping no state
 * between calls. evaluate() converts both climates to absolute humidity, lets the indoor relative
 * humidity decide whether airing is wanted, and then applies the temperature vetoes. The caller
 * must pass the returned outcome into the next call, since the hysteresis depends on it. The text
 * is composed last, so that it describes the outcome after the vetoes.
 */
#include "simulation/VentilationAdvice.h"

#include <QCoreApplication>

#include <cmath>

#include "params/BlockLayout.h"
#include "params/ParameterBlock.h"

namespace {

// The texts belong to the simulation window's translation context.
QString translated(const char *text)
{
    return QCoreApplication::translate("SimulationClass", text);
}

// Which way airing would move the room's humidity.
enum class Airing { Humidify, Dehumidify };

// The headline says what the light shows.
QString headline(AdviceOutcome outcome)
{
    switch (VentilationAdvice::lightOf(outcome)) {
    case VentilationAdvice::Light::Green:
        return translated("Es sollte gelüftet werden!\n\n");
    case VentilationAdvice::Light::Yellow:
        return translated("Es kann gelüftet werden.\n\n");
    case VentilationAdvice::Light::Red:
    // No named outcome maps to Off; a new one not listed in lightOf() would, and would then read
    // as advice against airing.
    case VentilationAdvice::Light::Off:
        break;
    }
    return translated("Es sollte nicht gelüftet werden!\n\n");
}

QString reason(AdviceOutcome outcome, Airing airing)
{
    switch (outcome) {
    case ShouldAir:
        return airing == Airing::Dehumidify ? translated("Lüften (Entfeuchten) würde Bedingungen innen verbessern.")
                                            : translated("Lüften (Befeuchten) würde Bedingungen innen verbessern.");
    case WouldWorsen:
        return translated("Lüften würde Bedingungen innen noch verschlechtern.");
    case TooColdInside:
        return translated("Innen ist es schon jetzt zu kalt.");
    case TooWarmInside:
        return translated("Innen ist es schon jetzt zu warm.");
    case FrostOutside:
        return translated("Aussentemperatur niedriger als Frostschutz.");
    case CanAir:
        break;
    }
    return translated("Messwerte im Raum sind optimal.");
}

// QString::arg without %L formats with a point and a plain minus whatever
// the user's locale, as the device's display does.
QString readingLine(QString line, int temperature, int humidity, double absolute)
{
    // Each arg() fills the lowest marker left, so the order of the calls matters. The percent sign
    // after %2 precedes a tab, not a digit, and stays literal.
    return line.arg(double(temperature)).arg(double(humidity)).arg(absolute, 0, 'f', 2);
}

} // namespace

VentilationAdvice::Light VentilationAdvice::lightOf(int outcome)
{
    switch (outcome) {
    case ShouldAir:
        return Light::Green;
    case CanAir:
        return Light::Yellow;
    case WouldWorsen:
    case TooColdInside:
    case TooWarmInside:
    case FrostOutside:
        return Light::Red;
    default:
        return Light::Off;
    }
}

double VentilationAdvice::absoluteHumidity(double temperature, double humidity)
{
    // The temperature must stay above -234.175, where the divisor is zero. For example, 15 °C at
    // 75 % gives about 7.90 g/kg, and 5 °C at 85 % about 4.56.
    const double a = 17.08085 * temperature / (temperature + 234.175);
    const double vapourPressure = std::exp(a) * 0.061078 * humidity;
    return 1642.81625878222 * vapourPressure / (2677.83357421108 - vapourPressure);
}

VentilationAdvice::Result VentilationAdvice::evaluate(const Readings &readings, const Limits &limits,
                                                      int previousOutcome)
{
    const double tempIn = readings.tempIn;
    const double humidIn = readings.humidIn;
    const double tempOut = readings.tempOut;
    const double xi = absoluteHumidity(tempIn, humidIn);
    const double xo = absoluteHumidity(tempOut, readings.humidOut);

    double hystTemp = 0.0;
    double hystHumid = 0.0;
    if (previousOutcome == WouldWorsen) {
        hystTemp = BlockLayout::inUnits(FormField::HystTemp, limits.hystTemp);
        hystHumid = BlockLayout::inUnits(FormField::HystHumid, limits.hystHumid);
    }

    Result result;
    Airing airing = Airing::Dehumidify;
    // Both bounds are inclusive, and the lower one is tested first, so it decides if the limits
    // overlap.
    if (humidIn <= limits.minHumid) {
        airing = Airing::Humidify;
        result.outcome = xo < xi + hystHumid ? WouldWorsen : ShouldAir;
    } else if (humidIn >= limits.maxHumid) {
        // With xi at 7.90 and a hysteresis of 0.5, airing is advised again once xo is down to
        // 7.40; without hysteresis, equality is enough.
        result.outcome = xo + hystHumid > xi ? WouldWorsen : ShouldAir;
    } else {
        result.outcome = CanAir;
    }

    // Vetoes against airing; when several hold, the last one wins.
    if (result.outcome == ShouldAir) {
        // A cold room vetoes airing only if the outdoor air is no warmer, as warmer air would
        // help.
        if (limits.minTemp > tempIn + hystTemp && tempIn >= tempOut)
            result.outcome = TooColdInside;
        if (tempIn > limits.maxTemp + hystTemp && tempOut >= tempIn)
            result.outcome = TooWarmInside;
        if (limits.iceTemp > tempOut + hystTemp)
            result.outcome = FrostOutside;
    }

    // SimulationClass::setReadingColumns() measures the first two lines split at their tabs, so
    // the layout must keep both.
    result.text = readingLine(translated("Innen:\tTemperatur: %1°C\trel. Feuchte: %2%\tabs. Feuchte: %3 g/kg\n"),
                              readings.tempIn, readings.humidIn, xi)
                  + readingLine(translated("Aussen:\tTemperatur: %1°C\trel. Feuchte: %2%\tabs. Feuchte: %3 g/kg\n\n"),
                                readings.tempOut, readings.humidOut, xo)
                  + headline(result.outcome) + reason(result.outcome, airing);
    return result;
}

VentilationAdvice::Limits VentilationAdvice::Limits::builtIn()
{
    Limits limits;
    // Limits adds no data members, so assigning the base part fills it completely.
    static_cast<ParameterValues &>(limits) = ParameterBlock::defaultBlock().decode();
    return limits;
}

#ifndef VENTILATIONADVICE_H
#define VENTILATIONADVICE_H

#include <QString>

#include "params/ParameterValues.h"

#include "simulation/AdviceOutcome.h"

// The device's airing rules: from the indoor and outdoor readings, the
// seven limits of the parameter form and the previous outcome, the new
// outcome and the advice text. Needs no window, so the rules can be checked
// on their own.
class VentilationAdvice
{
public:
    // As the simulation sliders hold them: whole °C and whole percent.
    struct Readings
    {
        int tempIn = 0;
        int humidIn = 0;
        int tempOut = 0;
        int humidOut = 0;
    };

    // As the form's sliders hold them, the hystereses in tenths: the
    // values of a parameter set, of which the rules read the limits
    // (minTemp, maxTemp, iceTemp, minHumid, maxHumid, hystTemp, hystHumid).
    // A limit reaches its member through the field's row of BlockLayout
    // (limitField), never by a copy of its own.
    struct Limits : ParameterValues
    {
        // The limits of the program's built-in parameter set.
        static Limits builtIn();
    };

    // The indicator light that shows an outcome; Off for a code that is no
    // outcome.
    enum class Light { Off, Green, Yellow, Red };
    static Light lightOf(int outcome);

    struct Result
    {
        AdviceOutcome outcome = CanAir;
        QString text;
    };

    // Specific humidity in g/kg at normal pressure, from the temperature in
    // °C and the relative humidity in percent (Magnus formula).
    static double absoluteHumidity(double temperature, double humidity);

    // The hystereses only apply when previousOutcome is WouldWorsen, which
    // keeps the advice from flickering around the humidity balance.
    static Result evaluate(const Readings &readings, const Limits &limits, int previousOutcome);
};

#endif // VENTILATIONADVICE_H

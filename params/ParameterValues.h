#ifndef PARAMETERVALUES_H
#define PARAMETERVALUES_H

#include <QString>

// The values of one parameter set in the units of the form: clock fields as
// plain numbers, limits as the sliders hold them, the interval in seconds.
struct ParameterValues
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int timeError = 0;
    int interval = 0;
    int minTemp = 0;
    int maxTemp = 0;
    int minHumid = 0;
    int maxHumid = 0;
    int iceTemp = 0;
    int hystHumid = 0;
    int hystTemp = 0;
    QString name;
    QString place;
};

#endif // PARAMETERVALUES_H

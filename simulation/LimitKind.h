#ifndef LIMITKIND_H
#define LIMITKIND_H

// The code with which a limit travels from the parameter form to the
// simulation window. Temperatures in whole °C, humidities in whole percent,
// the two hystereses in tenths of their unit.
enum LimitKind {
    MinTemp = 0,
    MaxTemp = 1,
    IceTemp = 2,
    MinHumid = 3,
    MaxHumid = 4,
    HystTemp = 5,
    HystHumid = 6,
};

#endif // LIMITKIND_H

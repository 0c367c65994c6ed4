#ifndef ADVICEOUTCOME_H
#define ADVICEOUTCOME_H

// The airing advice as the device shows it: green for ShouldAir, yellow for
// CanAir, red for every reason not to air. Kept as an integer code, since
// the simulation window remembers the last one between evaluations.
enum AdviceOutcome {
    ShouldAir = 0,
    WouldWorsen = 1,
    TooColdInside = 2,
    TooWarmInside = 3,
    FrostOutside = 4,
    CanAir = 5,
};

#endif // ADVICEOUTCOME_H

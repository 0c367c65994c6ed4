#ifndef LIMITKIND_H
#define LIMITKIND_H

#include "params/BlockLayout.h"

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

// The form's field a limit code stands for; its row in BlockLayout::Fields
// leads to its value in a parameter set.
constexpr FormField limitField(LimitKind kind)
{
    constexpr FormField Fields[] = {FormField::MinTemp,  FormField::MaxTemp,  FormField::IceTemp,  FormField::MinHumid,
                                    FormField::MaxHumid, FormField::HystTemp, FormField::HystHumid};
    return Fields[kind];
}

// Every limit's field is a number of the block, so its row leads to a value.
constexpr bool limitsAreNumbers()
{
    for (int kind = MinTemp; kind <= HystHumid; ++kind) {
        const ParameterField *row = BlockLayout::find(limitField(LimitKind(kind)));
        if (!row || row->encoding != FieldEncoding::Number)
            return false;
    }
    return true;
}
static_assert(limitsAreNumbers(), "a limit whose field is no number of the block");

#endif // LIMITKIND_H

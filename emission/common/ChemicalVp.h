#pragma once
#include <QString>
#include <array>
#include <optional>

namespace emission {

// Vapour-pressure data of one chemical record (Null fields are empty).
struct ChemicalVp {
    QString category;
    std::optional<double> coefA, coefB, coefC; // Antoine constants, deg C and mmHg
    std::optional<double> vp2A, vp2B;          // two-constant equation, K and mmHg
    std::array<std::optional<double>, 7> table; // VP_40 .. VP_100, psia at 40..100 deg F
    std::optional<double> reid, astmSlope;     // crude oils and petroleum distillates
};

} // namespace emission

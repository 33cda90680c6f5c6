#pragma once
// The liquid molecular weight of a mixture as its speciation option needs it. The form hides an
// unspeciated mixture's ("None") liquid molecular weight, so an empty one there is none (0);
// every other option needs one.
#include <QString>

namespace emission {

// The option is exactly "None".
bool isUnspeciated(const QString &specOpt);

// `stored()` reads the mixture's MOLWT, empty for Null; `required()` reads it where an empty one
// is refused, in the caller's own way (an error row, an error raised).
template <class Stored, class Required>
double liquidMolWeight(const QString &specOpt, Stored &&stored, Required &&required)
{
    return isUnspeciated(specOpt) ? stored().value_or(0.0) : required();
}

} // namespace emission

#include "Choices.h"

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

QString storedValueOfEntry(const QString &entry)
{
    if (entry == QLatin1String("Yes"))
        return QStringLiteral("-1");
    if (entry == QLatin1String("No"))
        return QStringLiteral("0");
    if (entry.endsWith(kDefaultSuffix))
        return entry.left(entry.size() - kDefaultSuffix.size());
    return entry;
}

int entryIndexForStored(const QStringList &entries, const QString &stored)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i] == stored)
            return i;
    if (!stored.isEmpty())
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].endsWith(kDefaultSuffix) && storedValueOfEntry(entries[i]) == stored)
                return i;
    return -1;
}

int yesNoIndexForStored(const QString &stored)
{
    const std::optional<double> v = ox::format::toNumber(stored);
    if (!v)
        return -1;
    if (*v == -1)
        return 0;
    if (*v == 0)
        return 1;
    return -1;
}

const QStringList &colourEntries()
{
    static const QStringList l = {QStringLiteral("White/White (D)"), QStringLiteral("Aluminum/Specular"),
                                  QStringLiteral("Aluminum/Diffuse"), QStringLiteral("Gray/Light"),
                                  QStringLiteral("Gray/Medium"), QStringLiteral("Red/Primer")};
    return l;
}
const QStringList &conditionEntries()
{
    static const QStringList l = {QStringLiteral("Good (D)"), QStringLiteral("Poor")};
    return l;
}
const QStringList &interiorConditionEntries()
{
    static const QStringList l = {QStringLiteral("Light Rust (D)"), QStringLiteral("Dense Rust"),
                                  QStringLiteral("Gunite Lining")};
    return l;
}
const QStringList &yesNoEntries()
{
    static const QStringList l = {QStringLiteral("Yes"), QStringLiteral("No")};
    return l;
}

} // namespace tankform::rules

#include "FloatingRoof.h"

#include "PhysicalRules.h"

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

namespace fmt = ox::format;

namespace {
bool qualifies(const RimSealRow &r, SealFrame frame, const QString &construction)
{
    if (frame == SealFrame::Internal)
        return r.iflt;
    if (!r.eflt)
        return false;
    if (construction == QLatin1String("Welded"))
        return r.welded;
    if (construction == QLatin1String("Riveted"))
        return r.riveted;
    return false;
}
} // namespace

QStringList primarySeals(const std::vector<RimSealRow> &rows, SealFrame frame, const QString &construction)
{
    QStringList out;
    for (const RimSealRow &r : rows)
        if (qualifies(r, frame, construction) && !out.contains(r.primary))
            out << r.primary;
    return out;
}

QStringList secondarySeals(const std::vector<RimSealRow> &rows, SealFrame frame, const QString &construction,
                           const QString &primary)
{
    QStringList out;
    for (const RimSealRow &r : rows)
        if (qualifies(r, frame, construction) && r.primary == primary)
            out << r.secondary;
    return out;
}

QStringList deckSeamsFor(const QStringList &names, const QString &construction)
{
    if (construction != QLatin1String("Panel") && construction != QLatin1String("Sheet"))
        return {};
    QStringList out;
    for (const QString &n : names)
        if (n.contains(construction, Qt::CaseSensitive))
            out << n;
    return out;
}

QString columnDiameterOfPick(int position)
{
    switch (position) {
    case 0:
        return plainText(1.1);
    case 1:
        return plainText(0.7);
    case 2:
        return plainText(1);
    default:
        return {};
    }
}

bool selfSupporting(const QString &stored) { return stored.trimmed() == QLatin1String("-1"); }

bool offersColumnEstimate(double count, double diameter) { return count == 0 && diameter != 0; }

bool asksColumnEstimate(double count, long estimate) { return count != double(estimate) && count != 0; }

QString columnsQuestion(long estimate)
{
    return QStringLiteral("Estimated number of Columns is ") + QString::number(estimate)
           + QStringLiteral(" .  Use this Estimate?");
}

bool keepsTypicalSet(const QString &category) { return category == QLatin1String("Typical"); }

double seamLength(double sd, double diameter) { return sd * kPi * (1.0 / 4.0) * diameter * diameter; }

double seamLengthOnChoice(double sd, double diameter)
{
    return fmt::toDouble(fmt::formatNumber(seamLength(sd, diameter), fmt::kTwoDecimals));
}

double seamLengthOnEntry(double sd, double diameter) { return displayRounded(seamLength(sd, diameter)); }

QString seamLengthText(double sd, double diameter) { return quantityText(seamLength(sd, diameter)); }

bool offersSeamLengthOnEntry(double length, bool seamChanged, double sd, double diameter)
{
    return (length == 0 || seamChanged) && sd != 0 && diameter != 0;
}

bool asksSeamLengthAfterDiameter(const QString &lengthText, double length, double sd, const QString &suggested)
{
    return lengthText != suggested && length != 0 && sd != 0;
}

QString seamLengthQuestion(double length)
{
    return QStringLiteral("The suggested value is ") + plainText(length) + QStringLiteral(". Use This Value?");
}

QString seamLengthAfterDiameterQuestion(const QString &text)
{
    return QStringLiteral("The suggested deck seam length is ") + text + QStringLiteral("(ft). Use This Value?");
}

} // namespace tankform::rules

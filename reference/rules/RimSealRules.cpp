#include "RimSealRules.h"

namespace reference {

QString constructionText(bool welded, bool riveted)
{
    if (welded)
        return QStringLiteral("Welded");
    return riveted ? QStringLiteral("Riveted") : QString();
}

void constructionFlags(const QString &text, bool &welded, bool &riveted)
{
    welded = text == QStringLiteral("Welded");
    riveted = text == QStringLiteral("Riveted");
}

QString storedSecondarySeal(const QString &text) { return text.isEmpty() ? QStringLiteral("None") : text; }

QStringList secondarySeals(const std::vector<RimKey> &rows, const QString &primary)
{
    QStringList out;
    for (const RimKey &r : rows)
        if (r.primary == primary && !r.secondary.isNull() && !out.contains(r.secondary))
            out << r.secondary;
    return out;
}

QStringList constructions(const std::vector<RimKey> &rows, const QString &primary, const QString &secondary)
{
    QStringList out;
    for (const RimKey &r : rows)
        if (r.primary == primary && r.secondary == secondary && (r.welded || r.riveted))
            out << constructionText(r.welded, r.riveted);
    return out;
}

int resolveRimKey(const std::vector<RimKey> &rows, const RimKey &wanted)
{
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto find = [&](auto pred) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (pred(rows[i]))
                return int(i);
        return -1;
    };
    int i = find([&](const RimKey &r) {
        return same(r.primary, wanted.primary) && same(r.secondary, wanted.secondary) && r.welded == wanted.welded &&
               r.riveted == wanted.riveted;
    });
    if (i < 0)
        i = find([&](const RimKey &r) { return same(r.primary, wanted.primary) && same(r.secondary, wanted.secondary); });
    if (i < 0)
        i = find([&](const RimKey &r) { return same(r.primary, wanted.primary); });
    if (i < 0 && !rows.empty())
        i = 0;
    return i;
}

} // namespace reference

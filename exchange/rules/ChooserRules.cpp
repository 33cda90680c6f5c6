#include "ChooserRules.h"

#include <QHash>

namespace exchange::rules {

const ChooserSubject *chooserSubject(const QString &printWhat)
{
    static const std::vector<ChooserSubject> subjects = {
        {QStringLiteral("Chemical"), QStringLiteral("chemical"), QStringLiteral("Counter"), QStringLiteral("Chemical Report"),
         QStringLiteral("Chemcial Name"), QStringLiteral("Chemcal Name"), QStringLiteral("Chemical"), QStringLiteral("Chemical")},
        {QStringLiteral("Met"), QStringLiteral("met"), QStringLiteral("Counter"), QStringLiteral("Meteorological Report"),
         QStringLiteral("City, State"), QStringLiteral("City, State"), QStringLiteral("Met"), QStringLiteral("Met")},
        {QStringLiteral("Fit"), QStringLiteral("fitting"), QStringLiteral("Counter"), QStringLiteral("Fitting Report"),
         QStringLiteral("Fitting Type/Cover Type"), QStringLiteral("Fitting Type/Cover Type"), QStringLiteral("fitting"),
         QStringLiteral("fitting")},
        {QStringLiteral("Rim"), QStringLiteral("rimseal"), QStringLiteral("Counter"), QStringLiteral("Rim Seal Report"),
         QStringLiteral("Primary Seal/Secondary Seal/Welded or Riveted"),
         QStringLiteral("Primary Seal/Secondary Seal/Welded or Riveted"), QStringLiteral("rimseal"), QStringLiteral("rimseal")},
        {QStringLiteral("Deck"), QStringLiteral("deckseam"), QStringLiteral("Counter"), QStringLiteral("Deck Seam Report"),
         QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("deckseam"), QStringLiteral("deckseam")},
        {QStringLiteral("Profile"), QStringLiteral("profile names"), QStringLiteral("Spec ID"),
         QStringLiteral("Speciation Profile Report"), QStringLiteral("Profile Name"), QStringLiteral("Profile Name"), QString(),
         QStringLiteral("[profile names]")},
    };
    for (const ChooserSubject &s : subjects)
        if (s.printWhat == printWhat)
            return &s;
    return nullptr;
}

std::optional<QString> lineText(const QString &printWhat, const std::function<QVariant(const QString &)> &field)
{
    auto named = [&](const char *column) -> std::optional<QString> {
        const QVariant v = field(QString::fromLatin1(column));
        if (db::isNull(v))
            return std::nullopt;
        return db::toText(v);
    };
    if (printWhat == QLatin1String("Chemical"))
        return named("NAME");
    if (printWhat == QLatin1String("Met"))
        return named("CTYST");
    if (printWhat == QLatin1String("Deck"))
        return named("Name");
    if (printWhat == QLatin1String("Profile"))
        return named("Profile Name");
    if (printWhat == QLatin1String("Fit")) {
        const QString type = db::nzText(field(QStringLiteral("FIT_TYPE")));
        const QVariant cover = field(QStringLiteral("COVR_TYPE"));
        return db::isNull(cover) ? type : type + QLatin1Char('/') + db::toText(cover);
    }
    if (printWhat == QLatin1String("Rim")) {
        const QVariant welded = field(QStringLiteral("WELDED"));
        const bool isWelded = !db::isNull(welded) && db::toBool(welded);
        return db::nzText(field(QStringLiteral("PRIM_SEAL"))) + QLatin1Char('/') +
               db::nzText(field(QStringLiteral("SECND_SEAL"))) + QLatin1Char('/') +
               (isWelded ? QStringLiteral("Welded") : QStringLiteral("Riveted"));
    }
    return std::nullopt;
}

std::vector<ChooserLine> chooserLines(db::Database &tankData, const ChooserSubject &subject)
{
    std::vector<ChooserLine> lines;
    QHash<QString, size_t> byText;
    auto rs = tankData.openTable(subject.table);
    if (rs->bof() && rs->eof())
        return lines;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const std::optional<QString> text = lineText(subject.printWhat, [&](const QString &c) { return rs->value(c); });
        if (!text)
            continue;
        const qint64 key = qint64(db::toDouble(rs->value(subject.keyColumn)));
        auto it = byText.constFind(*text);
        if (it != byText.constEnd()) {
            lines[*it].keys.push_back(key);
            continue;
        }
        byText.insert(*text, lines.size());
        lines.push_back({*text, {key}});
    }
    return lines;
}

RecordSelection buildSelection(const ChooserSubject &subject, const std::vector<const ChooserLine *> &chosen, bool allChosen)
{
    RecordSelection s;
    if (allChosen && !subject.wholeTable.isEmpty()) {
        s.source = subject.wholeTable;
        s.openType = QStringLiteral("dbOpenTable");
        return s;
    }
    // Keys are numbers the database gave; the list is written by us, never by a user.
    QStringList keys;
    for (const ChooserLine *line : chosen)
        for (qint64 k : line->keys)
            keys.append(QString::number(k));
    s.criteria = subject.sqlTable + QStringLiteral(".") + db::quoteName(subject.keyColumn) + QStringLiteral(" IN (") +
                 keys.join(QStringLiteral(", ")) + QStringLiteral(")");
    s.source = QStringLiteral("Select * from ") + subject.sqlTable + QStringLiteral(" where ") + s.criteria;
    s.openType = QStringLiteral("dbOpenDynaset");
    return s;
}

} // namespace exchange::rules

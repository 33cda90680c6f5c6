#include "ExportSource.h"

#include "exchange/rules/ExportRules.h"

namespace exchange {

namespace {

bool isText(db::FieldType t) { return t == db::FieldType::Text || t == db::FieldType::Memo; }

} // namespace

ExportSource openExportSource(db::Database &source, const QString &tableName, const QString &selection, bool profile)
{
    ExportSource s;
    s.database = &source;
    const rules::ExportStatement st = rules::exportStatement(tableName, selection, profile);
    s.statement = st.text();
    s.from = st.from;
    const bool joined = profile && !selection.isEmpty();
    if (joined) {
        // The profile statement's columns: the profile's name and type, then the component's.
        const std::vector<db::FieldInfo> names = source.fields(QStringLiteral("profile names"));
        const std::vector<db::FieldInfo> parts = source.fields(QStringLiteral("profile components"));
        auto find = [](const std::vector<db::FieldInfo> &fields, const QString &name) {
            for (const db::FieldInfo &f : fields)
                if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                    return ExportColumn{f.name, f.type, QString()};
            return ExportColumn{name, db::FieldType::Text, QString()};
        };
        s.columns = {find(names, QStringLiteral("Profile Name")), find(names, QStringLiteral("Type"))};
        for (const char *c : {"NAME", "CAS", "WT_FRACT", "VP_FRACT", "WEIGHT", "MOLWT", "VP_MOLWT"})
            s.columns.push_back(find(parts, QString::fromLatin1(c)));
        for (size_t i = 0; i < s.columns.size(); ++i)
            s.columns[i].expression = st.columns.value(int(i));
    } else {
        for (const db::FieldInfo &f : source.fields(tableName))
            s.columns.push_back({f.name, f.type, db::quoteName(f.name)});
    }
    source.readRows(QStringLiteral("SELECT count(*)") + s.from, {}, {},
                    [&](const QVariantList &v) { s.rowCount = qint64(db::nzDouble(v.value(0))); });
    return s;
}

void measureTextWidths(ExportSource &s)
{
    // One pass in the database for the widest text of every text column.
    QStringList measures;
    std::vector<size_t> measured;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (isText(s.columns[i].type)) {
            measures.append(QStringLiteral("max(length(") + s.columns[i].expression + QStringLiteral("))"));
            measured.push_back(i);
        }
    }
    if (measured.empty())
        return;
    s.database->readRows(QStringLiteral("SELECT ") + measures.join(QStringLiteral(", ")) + s.from, {}, {},
                         [&](const QVariantList &v) {
                             for (size_t k = 0; k < measured.size(); ++k)
                                 s.columns[measured[k]].textWidth = int(db::nzDouble(v.value(int(k))));
                         });
}

} // namespace exchange

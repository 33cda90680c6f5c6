#include "MkDb.h"

#include "StationStates.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace mkdb {

namespace {

QString where(const QString &file, int line) { return QStringLiteral("%1:%2: ").arg(file).arg(line); }

QString unescape(const QString &field, const QString &file, int line)
{
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        const QChar next = i + 1 < field.size() ? field.at(i + 1) : QChar();
        if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            throw BuildError(where(file, line) + QStringLiteral("unknown escape \"\\%1\"").arg(next));
        ++i;
    }
    return out;
}

const db::ColumnSchema *findColumn(const db::TableSchema &table, const QString &name)
{
    for (const db::ColumnSchema &c : table.columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QVariant convertValue(const QString &text, const db::ColumnSchema &column, const QString &at)
{
    if (text.isNull())
        return QVariant();
    auto fail = [&](const QString &what) {
        return BuildError(at + QStringLiteral("column \"%1\": %2 \"%3\"").arg(column.name, what, text));
    };
    switch (column.type) {
    case db::FieldType::Text:
        if (column.size > 0 && text.size() > column.size)
            throw fail(QStringLiteral("text longer than %1 characters:").arg(column.size));
        return text;
    case db::FieldType::Memo:
        return text;
    case db::FieldType::Long:
    case db::FieldType::Counter: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw fail(QStringLiteral("not a whole number of 32 bits:"));
        return v;
    }
    case db::FieldType::Double: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok); // always '.' as the decimal point
        if (!ok || !std::isfinite(v))
            throw fail(QStringLiteral("not a number:"));
        return v;
    }
    case db::FieldType::YesNo: {
        const QString t = text.trimmed();
        for (const char *yes : {"True", "Yes", "-1"}) {
            if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return db::yesNo(true);
        }
        for (const char *no : {"False", "No", "0"}) {
            if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return db::yesNo(false);
        }
        throw fail(QStringLiteral("not True or False:"));
    }
    case db::FieldType::DateTime: {
        const QDateTime v = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!v.isValid())
            throw fail(QStringLiteral("not a date and time (yyyy-MM-ddThh:mm:ss):"));
        return v;
    }
    }
    throw fail(QStringLiteral("unsupported column type for"));
}

// Writes to a file beside the target and moves it into place only when complete, so a failed
// build never leaves a half-filled database under the program's name.
template <typename Fill>
void writeDatabase(const QString &out, const std::vector<db::TableSchema> &schema, Fill fill)
{
    const QString part = out + QStringLiteral(".part");
    QFile::remove(part);
    try {
        db::Engine engine;
        db::Database *database = engine.create(part, schema);
        {
            db::Transaction transaction(engine);
            fill(*database);
            transaction.commit();
        }
        engine.closeAll();
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    if (QFile::exists(out) && !QFile::remove(out)) {
        QFile::remove(part);
        throw BuildError(QStringLiteral("%1: cannot replace the existing file").arg(out));
    }
    if (!QFile::rename(part, out)) {
        QFile::remove(part);
        throw BuildError(QStringLiteral("%1: cannot move the new database into place").arg(out));
    }
}

} // namespace

TsvTable readTsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BuildError(QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    QString content = QString::fromUtf8(file.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    const QString name = QFileInfo(path).fileName();
    TsvTable tsv;
    tsv.table = name.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive) ? name.chopped(4) : name;

    const QStringList lines = content.split(QLatin1Char('\n'));
    bool header = true;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNo = i + 1;
        if (line.isEmpty())
            continue;
        const QStringList raw = line.split(QLatin1Char('\t'));
        if (header) {
            for (const QString &c : raw) {
                const QString col = c.trimmed();
                if (col.isEmpty())
                    throw BuildError(where(path, lineNo) + QStringLiteral("empty column name in the header"));
                for (const QString &seen : tsv.columns) {
                    if (seen.compare(col, Qt::CaseInsensitive) == 0)
                        throw BuildError(where(path, lineNo) + QStringLiteral("column \"%1\" named twice").arg(col));
                }
                tsv.columns << col;
            }
            header = false;
            continue;
        }
        if (raw.size() != tsv.columns.size())
            throw BuildError(where(path, lineNo)
                             + QStringLiteral("%1 fields where the header names %2").arg(raw.size()).arg(tsv.columns.size()));
        QStringList fields;
        for (const QString &f : raw)
            fields << (f.isEmpty() ? QString() : unescape(f, path, lineNo));
        tsv.fields.push_back(fields);
    }
    if (header)
        throw BuildError(QStringLiteral("%1: no header line").arg(path));
    return tsv;
}

std::vector<QVariantList> convertRows(const TsvTable &tsv, const db::TableSchema &table, const QString &sourceName)
{
    std::vector<const db::ColumnSchema *> columns;
    for (const QString &name : tsv.columns) {
        const db::ColumnSchema *c = findColumn(table, name);
        if (!c)
            throw BuildError(QStringLiteral("%1: table \"%2\" has no column \"%3\"").arg(sourceName, table.name, name));
        if (c->type == db::FieldType::Counter)
            throw BuildError(QStringLiteral("%1: column \"%2\" is numbered by the database; leave it out")
                                 .arg(sourceName, c->name));
        columns.push_back(c);
    }
    std::vector<QVariantList> rows;
    rows.reserve(tsv.fields.size());
    int rowNo = 0;
    for (const QStringList &fields : tsv.fields) {
        ++rowNo;
        const QString at = QStringLiteral("%1: row %2: ").arg(sourceName).arg(rowNo);
        QVariantList row;
        for (qsizetype i = 0; i < fields.size(); ++i)
            row << convertValue(fields.at(i), *columns[size_t(i)], at);
        rows.push_back(row);
    }
    return rows;
}

void buildTankData(const QString &out, const QString &refdataDir)
{
    const QDir dir(refdataDir);
    if (!dir.exists())
        throw BuildError(QStringLiteral("%1: no such folder").arg(refdataDir));

    struct Load {
        const db::TableSchema *table;
        QStringList columns;
        std::vector<QVariantList> rows;
    };
    std::vector<Load> loads;
    const auto &schema = db::tankDataSchema();
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        const TsvTable tsv = readTsv(info.filePath());
        const db::TableSchema *table = nullptr;
        for (const db::TableSchema &t : schema) {
            if (t.name.compare(tsv.table, Qt::CaseInsensitive) == 0)
                table = &t;
            for (const QString &alias : t.aliases) {
                if (alias.compare(tsv.table, Qt::CaseInsensitive) == 0)
                    table = &t;
            }
        }
        if (!table)
            throw BuildError(QStringLiteral("%1: the reference database has no table \"%2\"")
                                 .arg(info.filePath(), tsv.table));
        for (const Load &l : loads) {
            if (l.table == table)
                throw BuildError(QStringLiteral("%1: table \"%2\" loaded twice").arg(info.filePath(), table->name));
        }
        // Spell the columns as the schema does.
        QStringList columns;
        for (const QString &c : tsv.columns)
            columns << c;
        loads.push_back({table, columns, convertRows(tsv, *table, info.filePath())});
        for (QString &c : loads.back().columns) {
            for (const db::ColumnSchema &s : table->columns) {
                if (s.name.compare(c, Qt::CaseInsensitive) == 0)
                    c = s.name;
            }
        }
        if (table->name.compare(QLatin1String("met"), Qt::CaseInsensitive) == 0) {
            // Shipped stations are checked against the station list their WBAN numbers come from.
            const QString listPath = stationListPath(refdataDir);
            if (!QFile::exists(listPath))
                throw BuildError(QStringLiteral("%1: no station list %2 to check the states against")
                                     .arg(info.filePath(), listPath));
            checkStationStates(tsv, readTsv(listPath), info.filePath(), listPath);
        }
    }

    writeDatabase(out, schema, [&](db::Database &database) {
        for (const Load &load : loads) {
            auto rs = database.openTable(load.table->name);
            for (const QVariantList &row : load.rows) {
                rs->addNew();
                for (qsizetype i = 0; i < row.size(); ++i)
                    rs->setValue(load.columns.at(i), row.at(i));
                rs->update();
            }
        }
    });
}

void buildClient(const QString &out)
{
    writeDatabase(out, db::clientSchema(), [](db::Database &) {});
}

} // namespace mkdb

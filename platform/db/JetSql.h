#pragma once
// Translation of the program's Jet-dialect SQL texts into SQLite SQL.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db::detail {

// A table named in a query, as the database resolves it.
struct SqlTable {
    QString schema;      // schema alias inside the connection ("main", "ox2", ...)
    QString name;        // the stored name
    QStringList columns; // field order (hidden key column excluded)
    QString keyCol;      // "_rowkey" or "rowid"
};
using TableResolver = std::function<std::optional<SqlTable>(const QString &written)>;

struct TranslatedSql {
    QString sql;
    std::vector<bool> likeParam; // per '?' in order: the value is a Jet Like pattern
    int paramCount = 0;
    // Set when wantKey and the query reads one table row by row: the first result column is
    // that table's key, named "_ox_key".
    bool keyed = false;
    QString keyTable;            // stored name of that table
    bool isDdl = false;          // CREATE / DROP / ALTER
};

// `wantKey` asks for the key column of a single-table SELECT (for updatable dynasets).
TranslatedSql translateJetSql(const QString &jet, const TableResolver &resolve, bool wantKey = false);

// A Jet Like pattern (* ? # [x]) as an SQLite LIKE pattern with '\' as escape character.
QString jetLikeToSql(const QString &pattern);

} // namespace db::detail

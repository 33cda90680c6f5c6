// Jet-dialect SQL to SQLite: a token pass that rewrites the few forms the program's texts use and
// qualifies every table with the schema of the database the query runs on.
#include "JetSql.h"

#include "DbInternal.h"

#include <QSet>

namespace db::detail {

namespace {

// Word is a bare name or keyword, Id a name in brackets or backquotes. They are kept apart because
// an Id is not read as a keyword: [Order] can be a table, ORDER cannot. Str holds quoted text as
// well as # dates.
enum class K { Space, Word, Id, Str, Num, Param, Op, LP, RP, Comma, Dot, Semi };

struct Tok {
    Tok(K kind, QString t) : k(kind), text(std::move(t)) {}
    K k;
    QString text;
    // Text is not edited in place: run writes pre, then out or the rendered text, then post. pre
    // and post are written for a dropped token too, so additions hung on it survive.
    QString pre, post, out;
    bool replaced = false;
    bool drop = false;
};

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Cuts the text in one pass. White space is kept as tokens so that the statement can be put
// together again with its layout. Names and strings lose their delimiters and doubled characters
// here ([a]]b] becomes a]b) and get SQLite's quoting in render. An unclosed bracket, quote or # is
// raised as a syntax error.
std::vector<Tok> tokenize(const QString &s)
{
    std::vector<Tok> toks;
    const int n = int(s.size());
    int i = 0;
    auto prevSignificant = [&]() -> const Tok * {
        for (auto it = toks.rbegin(); it != toks.rend(); ++it)
            if (it->k != K::Space)
                return &*it;
        return nullptr;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
            toks.push_back({K::Space, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            QString name;
            int j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) { // doubled: a literal closing character
                        name += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += s[j++];
            }
            if (j >= n)
                raise(ErrSqlSyntax, QStringLiteral("Missing closing bracket in the SQL text."));
            toks.push_back({K::Id, name});
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += s[j++];
            }
            if (!closed)
                raise(ErrSqlSyntax, QStringLiteral("Missing closing quote in the SQL text."));
            toks.push_back({K::Str, value});
            i = j + 1;
        } else if (c == QLatin1Char('#')) { // Jet date literal
            const int j = int(s.indexOf(QLatin1Char('#'), i + 1));
            if (j < 0)
                raise(ErrSqlSyntax, QStringLiteral("Missing closing # in the SQL text."));
            // The date text is kept as written and goes out as an ordinary string.
            toks.push_back({K::Str, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit() &&
                                   !(prevSignificant() && (prevSignificant()->k == K::Word ||
                                                           prevSignificant()->k == K::Id)))) {
            // A leading point arrives here only when no word or bracketed name stands before it:
            // in "+ .5" it belongs to the number, in "T.5" it becomes a Dot.
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                // The e belongs to the number only if digits follow, with or without a sign: 1E3
                // is one token, while 1Else gives the number 1 and the word Else.
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            toks.push_back({K::Num, s.mid(i, j - i)});
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            toks.push_back({K::Word, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('?')) {
            toks.push_back({K::Param, QStringLiteral("?")});
            ++i;
        } else if (c == QLatin1Char('(')) {
            toks.push_back({K::LP, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            toks.push_back({K::RP, QStringLiteral(")")});
            ++i;
        } else if (c == QLatin1Char(',')) {
            toks.push_back({K::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == QLatin1Char('.')) {
            toks.push_back({K::Dot, QStringLiteral(".")});
            ++i;
        } else if (c == QLatin1Char(';')) {
            toks.push_back({K::Semi, QStringLiteral(";")});
            ++i;
        } else {
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                            QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("==")};
            // The pair is tried first, so <> stays one operator. What matches nothing, & and *
            // among them, passes as a one-character Op.
            const QString pair = s.mid(i, 2);
            if (two.contains(pair)) {
                toks.push_back({K::Op, pair});
                i += 2;
            } else {
                toks.push_back({K::Op, QString(c)});
                ++i;
            }
        }
    }
    return toks;
}

// Strings go out in single quotes even if they were written in double quotes, because SQLite reads
// double quotes as a name first. Inner single quotes are doubled: "it's" becomes 'it''s'.
QString render(const Tok &t)
{
    switch (t.k) {
    case K::Id:
        return quoteId(t.text);
    case K::Str: {
        QString v = t.text;
        v.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    }
    default:
        return t.text;
    }
}

// Words that cannot be a table name or a bare alias. Without WHERE here, "FROM T WHERE" would read
// WHERE as the alias of T.
const QSet<QString> &keywords()
{
    static const QSet<QString> k = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("JOIN"), QStringLiteral("ON"), QStringLiteral("UNION"), QStringLiteral("SET"),
        QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("AS"), QStringLiteral("LIMIT"),
        QStringLiteral("IN"), QStringLiteral("FROM"), QStringLiteral("CROSS"), QStringLiteral("DEFAULT")};
    return k;
}

// A call to one of these in the field list means that a result row stands for no single table row,
// so run adds no key column.
const QSet<QString> &aggregates()
{
    static const QSet<QString> a = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
                                    QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("FIRST"),
                                    QStringLiteral("LAST"), QStringLiteral("TOTAL"), QStringLiteral("STDEV"),
                                    QStringLiteral("VAR"), QStringLiteral("GROUP_CONCAT")};
    return a;
}

// One table of a FROM list. qual is the name by which fields refer to it: the alias, or else the
// name as written. table stays empty when the resolver does not know it or gives no name for it.
struct FromRef {
    QString qual;
    std::optional<SqlTable> table;
};

// What run learns about one SELECT. depth is the parenthesis depth at which the word stood, and
// fromSig stays -1 until its FROM is met, which is how the field list is told from the rest. The
// positions are indexes into sig, not into t.
struct Sel {
    int depth = 0;
    int selSig = 0;
    int fromSig = -1;
    bool distinct = false, group = false, agg = false, join = false, into = false;
    QString top; // Jet's TOP n, as LIMIT n at the end of the SELECT
    std::vector<FromRef> from;
    std::vector<int> stars;                      // sig index of a bare *
    std::vector<std::pair<int, int>> qualStars; // (qualifier sig, star sig)
};

// Serves one statement: run adds to the tokens and to sels, so a second run would apply the
// changes twice. The resolver is held by reference and must outlive the object.
class Translator {
public:
    Translator(const QString &jet, const TableResolver &resolve) : m_resolve(resolve), t(tokenize(jet))
    {
        for (int i = 0; i < int(t.size()); ++i)
            if (t[i].k != K::Space)
                sig.push_back(i);
    }

    TranslatedSql run(bool wantKey);

private:
    const TableResolver &m_resolve;
    std::vector<Tok> t;
    // Indexes of the tokens that are not white space. All methods count in these positions, so p +
    // 1 is the next real token whatever the spacing; t must not grow or shrink once this is
    // filled.
    std::vector<int> sig;
    std::vector<Sel> sels;
    QSet<int> likeParamSig;

    Tok &at(int p) { return t[sig[p]]; }
    int count() const { return int(sig.size()); }
    // Gives an empty text for anything but a bare word, so comparisons with keywords fail by
    // themselves at either end of the statement.
    QString up(int p) { return p >= 0 && p < count() && at(p).k == K::Word ? at(p).text.toUpper() : QString(); }
    // A position outside the statement reads as Semi, which lets callers look several tokens ahead
    // or back without a range check. at() has no such guard.
    K kind(int p) { return p >= 0 && p < count() ? at(p).k : K::Semi; }
    bool isName(int p) { return kind(p) == K::Id || (kind(p) == K::Word && !keywords().contains(up(p))); }

    // Counts nesting from the parenthesis at p to its partner. In an unbalanced text the last
    // token is the answer, and matchBackward gives the first, so the result is a valid position.
    int matchForward(int p) // p at LP
    {
        int depth = 0;
        for (int q = p; q < count(); ++q) {
            if (kind(q) == K::LP)
                ++depth;
            else if (kind(q) == K::RP && --depth == 0)
                return q;
        }
        return count() - 1;
    }
    int matchBackward(int p) // p at RP
    {
        int depth = 0;
        for (int q = p; q >= 0; --q) {
            if (kind(q) == K::RP)
                ++depth;
            else if (kind(q) == K::LP && --depth == 0)
                return q;
        }
        return 0;
    }

    // Table reference at p; returns the last sig index it used.
    int tableAt(int p, Sel *owner, bool noAlias, bool addColumns = false);
    void concat(int p);
    void like(int p);
    QString expansion(const Sel &s, const FromRef *only);
};

// Qualifies the table name at p, reads its alias and records it in owner if there is one. noAlias
// keeps a bare word after the name from being taken as an alias, though AS is still honoured. run
// continues after the returned position.
int Translator::tableAt(int p, Sel *owner, bool noAlias, bool addColumns)
{
    if (!isName(p))
        return p - 1;
    if (kind(p + 1) == K::Dot) // already qualified (schema.table)
        return p + 2;
    Tok &tok = at(p);
    const QString written = tok.text;
    const std::optional<SqlTable> r = m_resolve(written);
    int last = p;
    QString alias;
    if (up(p + 1) == QLatin1String("AS") && isName(p + 2)) {
        alias = at(p + 2).text;
        last = p + 2;
    } else if (isName(p + 1) && !noAlias) {
        alias = at(p + 1).text;
        last = p + 1;
    }
    if (r) {
        tok.out = quoteId(r->schema) + QLatin1Char('.') + quoteId(r->name.isEmpty() ? written : r->name);
        tok.replaced = true;
        // If the resolver gives another name, the written one becomes the alias, so that fields
        // qualified with it still resolve: T stored as T1 goes out as schema.T1 AS T.
        if (alias.isEmpty() && !r->name.isEmpty() && r->name.compare(written, Qt::CaseInsensitive) != 0 &&
            !noAlias)
            tok.post += QStringLiteral(" AS ") + quoteId(written);
        // An INSERT without a field list gets the resolver's columns, so its values are matched to
        // that list and not to the column order of the SQLite table. For columns a and b, "INSERT
        // INTO T VALUES (1, 2)" gains "(a, b)" after T. A list already there is kept.
        if (addColumns && kind(last + 1) != K::LP && !r->columns.isEmpty()) {
            QStringList cols;
            for (const QString &c : r->columns)
                cols << quoteId(c);
            at(last).post += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    if (owner) {
        FromRef ref{alias.isEmpty() ? written : alias, std::nullopt};
        if (r && !r->name.isEmpty())
            ref.table = r;
        owner->from.push_back(ref);
    }
    return last;
}

// Turns the & at p into || and puts IFNULL(x,'') around the operand on each side, since || with a
// NULL gives NULL. ls..le and rs..re are the first and last tokens of the operands; a literal
// leaves its range empty and is not wrapped. In a & b & c the middle operand is wrapped twice,
// which changes nothing in the value.
void Translator::concat(int p)
{
    Tok &op = at(p);
    op.out = QStringLiteral("||");
    op.replaced = true;
    // Jet's & treats Null as an empty text; wrap operands that may be Null.
    int ls = -1, le = p - 1;
    switch (kind(le)) {
    case K::RP: {
        ls = matchBackward(le);
        // The parenthesis may end a function call, so the name goes inside the wrapper with it:
        // Mid(a,2) & 'x' becomes IFNULL(Mid(a,2),'') || 'x'.
        if (kind(ls - 1) == K::Word && !keywords().contains(up(ls - 1)))
            --ls;
        break;
    }
    case K::Word:
    case K::Id:
    case K::Param:
        ls = le;
        // Steps back over qualifiers two tokens at a time, so that T.a is wrapped as a whole and
        // not cut at the point.
        while (kind(ls - 1) == K::Dot && (kind(ls - 2) == K::Word || kind(ls - 2) == K::Id))
            ls -= 2;
        break;
    default:
        break;
    }
    int rs = p + 1, re = -1;
    switch (kind(rs)) {
    case K::LP:
        re = matchForward(rs);
        break;
    case K::Word:
    case K::Id:
        if (kind(rs + 1) == K::LP) {
            re = matchForward(rs + 1);
            break;
        }
        re = rs;
        while (kind(re + 1) == K::Dot && (kind(re + 2) == K::Word || kind(re + 2) == K::Id))
            re += 2;
        break;
    case K::Param:
        re = rs;
        break;
    default:
        break;
    }
    if (ls >= 0 && ls <= le) {
        // The new opening goes before what pre already holds and the closing after post, so that
        // repeated wrapping nests properly.
        at(ls).pre = QStringLiteral("IFNULL(") + at(ls).pre;
        at(le).post += QStringLiteral(",'')");
    }
    if (re >= rs) {
        at(rs).pre = QStringLiteral("IFNULL(") + at(rs).pre;
        at(re).post += QStringLiteral(",'')");
    }
}

// Converts the pattern after LIKE, which may be pieces joined by &. The walk covers strings,
// parameters and &, and stops at anything else. It runs when LIKE is met, before run reaches those
// tokens, so the parameters are marked in time and each & still gets its concat. '*' & ? & '*' has
// its strings turned into '%' and its parameter marked.
void Translator::like(int p)
{
    int q = p + 1, last = -1;
    while (q < count()) {
        if (kind(q) == K::Str) {
            at(q).out = render(Tok{K::Str, jetLikeToSql(at(q).text)});
            at(q).replaced = true;
            last = q;
        } else if (kind(q) == K::Param) {
            likeParamSig.insert(q);
            last = q;
        } else if (!(kind(q) == K::Op && at(q).text == QLatin1String("&"))) {
            break;
        }
        ++q;
    }
    // jetLikeToSql puts a backslash before literal % and _, and SQLite has no escape character for
    // LIKE unless one is named.
    if (last >= 0)
        at(last).post += QStringLiteral(" ESCAPE '\\'");
}

QString Translator::expansion(const Sel &s, const FromRef *only)
{
    // Names that the stars of this SELECT bring twice are given as "table.field", as Jet did.
    QSet<const FromRef *> expanded;
    for (const FromRef &f : s.from) {
        // The fields of one table are unknown, so duplicates cannot be judged. The empty text
        // makes run leave a bare star as it stands.
        if (!f.table)
            return QString();
        if (!s.stars.empty())
            expanded.insert(&f);
        for (auto [q, star] : s.qualStars)
            if (f.qual.compare(at(q).text, Qt::CaseInsensitive) == 0)
                expanded.insert(&f);
    }
    // Counted without regard to case, as SQLite compares column names. Only tables that some star
    // brings in count, and each once, even if two stars name it.
    QHash<QString, int> seen;
    for (const FromRef *f : expanded)
        for (const QString &c : f->table->columns)
            seen[c.toLower()]++;
    QStringList parts;
    for (const FromRef &f : s.from) {
        if (only && &f != only)
            continue;
        for (const QString &c : f.table->columns) {
            QString item = quoteId(f.qual) + QLatin1Char('.') + quoteId(c);
            if (seen.value(c.toLower()) > 1)
                item += QStringLiteral(" AS ") + quoteId(f.qual + QLatin1Char('.') + c);
            parts << item;
        }
    }
    return parts.join(QStringLiteral(", "));
}

// Walks the tokens once, qualifying tables and collecting a Sel for each SELECT. Stars and the key
// column wait until after the walk, because the FROM list they depend on comes later than the
// field list. The text is joined last, from pre, out and post.
TranslatedSql Translator::run(bool wantKey)
{
    TranslatedSql res;
    int depth = 0;
    std::vector<int> open;     // indexes into sels, innermost last
    int fromOwner = -1;        // sel whose FROM list is being read
    int fromDepth = -1;
    bool commaTables = false;  // a ',' in the FROM list starts another table (not inside ON)
    bool tableNext = false;    // the next name is a table (after FROM, JOIN, ',' in a FROM list, '(')
    bool unionTop = false;
    const QString first = up(0);
    res.isDdl = first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER");

    for (int p = 0; p < count(); ++p) {
        const K k = kind(p);
        // Fetched anew for each token: a SELECT pushes onto sels, which may move its elements. For
        // the same reason open and fromOwner hold indexes, not pointers.
        Sel *cur = open.empty() ? nullptr : &sels[open.back()];
        if (tableNext) {
            // The flag is good for one token; an opening parenthesis of a join sets it again.
            // "(SELECT" falls through to the switch and opens a Sel of its own.
            tableNext = false;
            if (k == K::LP && up(p + 1) != QLatin1String("SELECT")) { // Jet's parenthesised joins
                ++depth;
                tableNext = true;
                continue;
            }
            if (isName(p)) {
                p = tableAt(p, fromOwner >= 0 ? &sels[fromOwner] : nullptr, false);
                continue;
            }
        }
        switch (k) {
        case K::LP:
            ++depth;
            break;
        case K::RP:
            --depth;
            // The parenthesis ends each SELECT opened inside it. Its TOP is written before the
            // closing sign: (SELECT TOP 3 a FROM T) becomes (SELECT a FROM T LIMIT 3), apart from
            // spacing and the schema.
            while (!open.empty() && sels[open.back()].depth > depth) {
                if (!sels[open.back()].top.isEmpty())
                    at(p).pre += QStringLiteral(" LIMIT ") + sels[open.back()].top;
                open.pop_back();
            }
            if (fromOwner >= 0 && depth < fromDepth)
                fromOwner = -1;
            break;
        case K::Comma:
            if (fromOwner >= 0 && commaTables && depth >= fromDepth)
                tableNext = true;
            break;
        case K::Param:
            // paramCount is still the zero-based position of this parameter here. Its pattern is
            // bound later and cannot be converted now, so the result carries a mark instead.
            if (likeParamSig.contains(p))
                res.likeParam.resize(res.paramCount + 1, false), res.likeParam[res.paramCount] = true;
            ++res.paramCount;
            break;
        case K::Op:
            if (at(p).text == QLatin1String("&")) {
                concat(p);
            } else if (at(p).text == QLatin1String("*") && cur && cur->depth == depth && cur->fromSig < 0) {
                const QString before = up(p - 1);
                // Tells a field-list star from other uses. In COUNT(*) the depth is greater than
                // that of the SELECT, and in a * b neither a comma nor FROM follows.
                const bool nextOk = kind(p + 1) == K::Comma || up(p + 1) == QLatin1String("FROM");
                if (nextOk && (before == QLatin1String("SELECT") || before == QLatin1String("DISTINCT") ||
                               before == QLatin1String("DISTINCTROW") || before == QLatin1String("ALL") ||
                               kind(p - 1) == K::Comma))
                    cur->stars.push_back(p);
                else if (nextOk && kind(p - 1) == K::Dot && isName(p - 2))
                    cur->qualStars.push_back({p - 2, p});
            }
            break;
        case K::Word: {
            const QString u = up(p);
            if (u == QLatin1String("SELECT")) {
                Sel s;
                s.depth = depth;
                s.selSig = p;
                sels.push_back(s);
                open.push_back(int(sels.size()) - 1);
                // A second SELECT at depth 0 can be a UNION or another statement form; either way
                // no key column is added.
                if (depth == 0 && sels.size() > 1)
                    unionTop = true;
            } else if (u == QLatin1String("TOP") && cur && cur->fromSig < 0 && kind(p + 1) == K::Num &&
                       (up(p - 1) == QLatin1String("SELECT") || up(p - 1) == QLatin1String("DISTINCT") ||
                        up(p - 1) == QLatin1String("DISTINCTROW"))) {
                // SQLite has no TOP, so the number is kept for a LIMIT and both tokens are left
                // out. ++p steps over the number.
                cur->top = at(p + 1).text;
                at(p).drop = at(p + 1).drop = true;
                ++p;
            } else if (u == QLatin1String("DISTINCTROW")) {
                at(p).drop = true; // on one table it changes nothing
            } else if (u == QLatin1String("DISTINCT")) {
                if (cur && cur->selSig == p - 1)
                    cur->distinct = true;
            } else if (u == QLatin1String("FROM")) {
                if (cur && cur->depth == depth && cur->fromSig < 0) {
                    cur->fromSig = p;
                    fromOwner = open.back();
                } else {
                    fromOwner = -1; // DELETE FROM
                }
                fromDepth = depth;
                commaTables = true;
                tableNext = true;
            } else if (u == QLatin1String("JOIN")) {
                if (fromOwner >= 0)
                    sels[fromOwner].join = true;
                // Set even without an owner, so that the joined table still gets its schema.
                tableNext = true;
            } else if (u == QLatin1String("WHERE") || u == QLatin1String("GROUP") || u == QLatin1String("ORDER") ||
                       u == QLatin1String("HAVING") || u == QLatin1String("UNION") || u == QLatin1String("ON")) {
                if (u != QLatin1String("ON"))
                    fromOwner = -1;
                else
                    commaTables = false; // commas inside ON are no table separators
                if (u == QLatin1String("GROUP") && cur)
                    cur->group = true;
                if (u == QLatin1String("UNION") && depth == 0)
                    unionTop = true;
            } else if (u == QLatin1String("INTO")) {
                if (cur && cur->fromSig < 0)
                    cur->into = true; // SELECT ... INTO
                const bool insert = up(p - 1) == QLatin1String("INSERT") || up(p - 1) == QLatin1String("OR") ||
                                    up(p - 2) == QLatin1String("INSERT");
                p = tableAt(p + 1, nullptr, insert, insert);
            } else if (u == QLatin1String("UPDATE") || (u == QLatin1String("TABLE") && res.isDdl)) {
                if (up(p + 1) == QLatin1String("IF")) // CREATE TABLE IF NOT EXISTS
                    break;
                p = tableAt(p + 1, nullptr, true);
            } else if (u == QLatin1String("DELETE")) {
                // SQLite accepts no field list in DELETE: both "DELETE * FROM T" and "DELETE T.*
                // FROM T" are cut down to "DELETE FROM T".
                if (kind(p + 1) == K::Op && at(p + 1).text == QLatin1String("*")) {
                    at(p + 1).drop = true;
                } else if (isName(p + 1) && kind(p + 2) == K::Dot && kind(p + 3) == K::Op &&
                           at(p + 3).text == QLatin1String("*")) {
                    at(p + 1).drop = at(p + 2).drop = at(p + 3).drop = true;
                }
            } else if ((u == QLatin1String("TRUE") || u == QLatin1String("FALSE")) && kind(p - 1) != K::Dot &&
                       kind(p + 1) != K::Dot && kind(p + 1) != K::LP) {
                // Jet's True is -1 while SQLite's TRUE is 1, so a comparison with a stored -1
                // would fail. A word next to a point or before a parenthesis is a name and stays.
                at(p).out = u == QLatin1String("TRUE") ? QStringLiteral("-1") : QStringLiteral("0");
                at(p).replaced = true;
            } else if (u == QLatin1String("LIKE")) {
                like(p);
            } else if (aggregates().contains(u) && kind(p + 1) == K::LP && cur && cur->fromSig < 0 &&
                       cur->depth == depth) {
                cur->agg = true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Pads the marks to one per parameter: with three of which the second follows LIKE, they read
    // false, true, false.
    res.likeParam.resize(res.paramCount, false);
    for (int i : open) {
        if (!sels[i].top.isEmpty() && count() > 0) {
            // A LIMIT after the closing semicolon would fall outside the statement, so it goes in
            // front of that token.
            const int last = kind(count() - 1) == K::Semi ? count() - 1 : -1;
            if (last >= 0)
                at(last).pre += QStringLiteral(" LIMIT ") + sels[i].top;
            else
                at(count() - 1).post += QStringLiteral(" LIMIT ") + sels[i].top;
        }
    }

    for (Sel &s : sels) {
        for (int star : s.stars) {
            const QString e = expansion(s, nullptr);
            if (!e.isEmpty()) {
                at(star).out = e;
                at(star).replaced = true;
            }
        }
        for (auto [q, star] : s.qualStars) {
            const QString qual = at(q).text;
            for (const FromRef &f : s.from) {
                if (f.qual.compare(qual, Qt::CaseInsensitive) == 0 && f.table) {
                    // The qualifier and the point go, since each field in the expansion carries
                    // its own qualifier.
                    at(q).drop = at(q + 1).drop = true;
                    at(star).out = expansion(s, &f);
                    at(star).replaced = true;
                }
            }
        }
    }

    // Adds the key of the row as first column, so "SELECT a FROM T" starts with T's key column AS
    // "_ox_key". This needs a plain SELECT on one resolved table that opens the statement. With
    // DISTINCT the extra column would change which rows are equal; with groups, aggregates or
    // joins a row has no single key.
    if (wantKey && !sels.empty() && sels[0].depth == 0 && sels[0].selSig == 0 && !unionTop) {
        const Sel &s = sels[0];
        if (!s.distinct && !s.group && !s.agg && !s.join && !s.into && s.from.size() == 1 && s.from[0].table) {
            const SqlTable &tb = *s.from[0].table;
            at(s.selSig).post += QLatin1Char(' ') + quoteId(s.from[0].qual) + QLatin1Char('.') + quoteId(tb.keyCol) +
                                 QStringLiteral(" AS \"_ox_key\",");
            res.keyed = true;
            // keyTable is the resolver's name for the table, not the alias or the written form.
            res.keyTable = tb.name;
        }
    }

    QString out;
    for (const Tok &tok : t) {
        out += tok.pre;
        if (!tok.drop)
            out += tok.replaced ? tok.out : render(tok);
        out += tok.post;
    }
    res.sql = out;
    return res;
}

} // namespace

// Converts a Jet pattern to LIKE with backslash as the escape character, which the statement must
// name. Jet's wildcards are mapped and characters special to LIKE are escaped: 50%* becomes 50\%%.
QString jetLikeToSql(const QString &pattern)
{
    QString out;
    const int n = int(pattern.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            // LIKE has no wildcard for digits, so # matches any one character, more than in Jet.
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[')) {
            const int close = int(pattern.indexOf(QLatin1Char(']'), i + 1));
            // Without a closing bracket the [ stands for itself, and the rest is read on as usual.
            if (close < 0) {
                out += c;
                continue;
            }
            const QString set = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (set.size() == 1) { // [*] [?] [#]: the character itself
                const QChar lit = set[0];
                // A single character in brackets is meant literally, so [*] gives a plain * but
                // [_] needs the backslash.
                if (lit == QLatin1Char('%') || lit == QLatin1Char('_') || lit == QLatin1Char('\\'))
                    out += QLatin1Char('\\');
                out += lit;
            } else {
                out += QLatin1Char('_'); // a character list matches one character
            }
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

TranslatedSql translateJetSql(const QString &jet, const TableResolver &resolve, bool wantKey)
{
    // The Translator lives for this call alone, so its reference to resolve stays valid
    // throughout.
    Translator tr(jet, resolve);
    return tr.run(wantKey);
}

} // namespace db::detail

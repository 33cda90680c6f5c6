#pragma once
// Writes a dBASE IV or FoxPro 2.6 table (.dbf) that other programs open.
//
// The file written is exactly the path given, and it is written beside that path and renamed
// over it only when complete: a failed write (a full disk, a folder that is gone) leaves an
// earlier file untouched.
//
// Rules for what dBASE cannot hold, decided once here:
// - Field names are at most 10 characters of letters, digits and "_": every other character
//   (a blank, "-", a non-ASCII letter) becomes "_", the name is put in capitals and cut to 10
//   characters, and a name equal to an earlier one (ignoring case) ends in "_2", "_3", ...
// - Character fields hold at most 254 characters: a longer text is cut to 254 and counted, so
//   that the caller can tell the user which columns were cut (no memo file is written).
// - Text is written in code page 1252; a character it lacks becomes "?" and is counted.
// - Numbers are N fields 20 wide: whole numbers with no decimals, others with up to 10 decimals
//   (fewer when a large value needs the room). A value too large for 20 characters is an error.
#include "platform/format/Cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace dbase {

enum class DbfFlavor { DBaseIV, FoxPro26 };

// A column to write, by the kind of its values.
struct DbfColumn {
    enum Kind { Text, Integer, Number, Logical, Date };
    QString name;
    Kind kind = Text;
    int width = 254; // Text only: the widest text expected (cut to 1..254)
};

// A field as written in the header.
struct DbfField {
    QByteArray name; // at most 10 characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The dBASE field names for column names, by the rules above, in the same order.
QStringList dbfFieldNames(const QStringList &columnNames);

// What had to be changed to fit the file, per column (same order as the columns).
struct DbfNotes {
    std::vector<qint64> cutTexts;       // texts cut to 254 characters
    std::vector<qint64> replacedChars;  // characters outside code page 1252
    bool any() const;
};

class DbfWriter {
public:
    // Starts the file (beside `path`); throws DbfError when it cannot be created.
    DbfWriter(const QString &path, DbfFlavor flavor, const std::vector<DbfColumn> &columns);
    ~DbfWriter(); // without commit(): the partial file is removed and `path` left as it was
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    const std::vector<DbfField> &fields() const;
    // One record; values in column order, an invalid QVariant is Null.
    void addRow(const QVariantList &values);
    // The same record from cells (the same bytes as the values they hold).
    void addRow(std::span<const ox::format::Cell> cells);
    // Finishes the header and replaces `path`; throws DbfError on failure.
    void commit();

    qint64 rowCount() const;
    const DbfNotes &notes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dbase

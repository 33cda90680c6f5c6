#pragma once
// Errors raised by the database layer. Numbers follow the engine the program's logic was
// written against, so callers can keep testing for them (3021 "no current record", ...).
#include "platform/core/NumberedError.h"

namespace db {

enum ErrorNumber : int {
    ErrTypeMismatch = 13,        // a value of the wrong type for a field or conversion
    ErrInvalidNull = 94,         // Null used where a value is needed
    ErrTableExists = 3010,       // table already exists
    ErrObjectNotFound = 3011,    // table (or other object) not found
    ErrNotInEditMode = 3020,     // Update / field write without AddNew or Edit
    ErrNoCurrentRecord = 3021,   // no current record
    ErrDuplicateKey = 3022,      // a unique index refused the row
    ErrFileNotFound = 3024,      // database file does not exist
    ErrNoRoom = 3026,            // a row refused for want of room: the disk is full, or a table's keys are used up
    ErrReadOnly = 3027,          // the file (or its folder) cannot be changed where it is needed
    ErrInvalidPath = 3044,       // not a valid path (a folder, an empty path, a missing folder)
    ErrNotABookmark = 3159,      // the row of a bookmark is gone
    ErrRecordDeleted = ox::ErrRecordDeletedNumber, // another program deleted the record a form shows
    ErrRecordChanged = ox::ErrRecordChangedNumber, // another program changed it
    ErrFileInUse = 3045,         // another program holds a lock on the file past the busy timeout
    ErrItemNotFound = 3265,      // field or index name not in the collection
    ErrUnrecognizedFormat = 3343,// file exists but is not a database of ours
    ErrSqlSyntax = 3075,         // the SQL text could not be prepared
    ErrGeneral = ox::ErrGeneralNumber // any other engine failure (disk full, read-only, locked ...)
};

class DbError : public ox::NumberedError {
public:
    using ox::NumberedError::NumberedError;
};

// The text of ErrFileInUse: "The database <files> is in use by another program."
QString inUseText(const QString &files);

// The texts of ErrRecordChanged and ErrRecordDeleted for a record a form showed ("Mixture M2") and
// what was not done because of it ("it was not deleted"): "<record> was changed by another
// program after it was opened here: <not done>. Open it again to see what is stored." and
// "<record> was deleted by another program after it was opened here: <not done>."
QString changedElsewhereText(const QString &record, const QString &notDone);
QString deletedElsewhereText(const QString &record, const QString &notDone);

} // namespace db

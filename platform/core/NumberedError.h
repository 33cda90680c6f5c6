#pragma once
// An error that carries the number the program's logic tests for (3021 "no current record",
// 13 "type mismatch", ...). The database layer and the number conversion raise subclasses;
// the error reporter shows the number of any of them.
#include <QString>
#include <stdexcept>

namespace ox {

// The number of an engine failure that has no number of its own, and of any other exception.
constexpr int ErrGeneralNumber = 3000;

// A record another program deleted or changed after a form showed it: the text names the record
// and says what to do, and the box shows it alone, without a number.
constexpr int ErrRecordDeletedNumber = 3167;
constexpr int ErrRecordChangedNumber = 3197;
inline bool isToldPlainly(int number) { return number == ErrRecordDeletedNumber || number == ErrRecordChangedNumber; }

class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

} // namespace ox

#pragma once
// One box per distinct error of a long run. While a batch lives, ReportError collects the errors
// instead of showing each: a run that meets the same error for every row (a column missing from
// a file) would otherwise stop the user with one modal box per row. When the batch ends, each
// distinct error (same number and text) is shown once, where it first came, with its count when
// it came more than once.
#include "Reporting.h"

#include <vector>

namespace ox {

class ErrorBatch {
public:
    ErrorBatch();
    ~ErrorBatch(); // shows what was collected (the outermost batch only)
    ErrorBatch(const ErrorBatch &) = delete;
    ErrorBatch &operator=(const ErrorBatch &) = delete;

    // Shows what was collected so far and starts again.
    void flush();

    struct Entry {
        ReportedError error;
        int count = 0;
    };

private:
    bool m_outer;
};

namespace detail {
// Called by ReportError: true when a batch took the error.
bool collectInBatch(const ReportedError &e);
} // namespace detail

// The description shown for an error that came `count` times.
QString countedDescription(const QString &description, int count);

} // namespace ox

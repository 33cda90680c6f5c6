#pragma once
// A disk that fails one write, at a point the test controls: while an instance lives, the k-th
// write the system is asked for into a named file fails with the system error the test chose
// (EIO: a read or write error; ENOSPC: no room), and the writes after it go through. It fails
// beneath SQLite's file layer and the program's (FailedFiles.h), which see the error as they see
// a real disk's. The file may not exist yet (a journal); the writes of every connection of the
// process count.
#include <QString>

namespace oxtest {

class FailingFiles {
public:
    enum class Match {
        Exactly,        // the file `path`
        PathStartsWith, // every file whose path begins with `path` ("…/tankdata.mdb-mj": a two-file commit's journal)
    };
    // k >= 1; 0: it only counts.
    FailingFiles(const QString &path, long k, int error, Match match = Match::Exactly);
    ~FailingFiles();
    FailingFiles(const FailingFiles &) = delete;
    FailingFiles &operator=(const FailingFiles &) = delete;

    long writes() const; // into the file so far, the failed one included
    bool failed() const; // the k-th write came, and failed

private:
    bool m_armed = false;
};

} // namespace oxtest

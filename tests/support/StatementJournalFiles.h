#pragma once
// Counts the statement journals SQLite writes to a temporary file (the part of a statement's
// journal past what it keeps in memory) on the connections opened while an instance lives.
namespace oxtest {

class StatementJournalFiles {
public:
    // Before the engine whose connection is to be counted is made.
    StatementJournalFiles();
    ~StatementJournalFiles();
    StatementJournalFiles(const StatementJournalFiles &) = delete;
    StatementJournalFiles &operator=(const StatementJournalFiles &) = delete;
    int opened() const;
};

} // namespace oxtest

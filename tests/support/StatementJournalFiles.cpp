#include "StatementJournalFiles.h"

#include "platform/db/Database.h"

#include <atomic>
#include <sqlite3.h>

namespace oxtest {

namespace {

std::atomic<int> g_opened{0};
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_counting{};

int countingOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    if (flags & SQLITE_OPEN_SUBJOURNAL)
        ++g_opened;
    return g_real->xOpen(g_real, name, file, flags, outFlags);
}

} // namespace

StatementJournalFiles::StatementJournalFiles()
{
    // SQLite takes the program's settings when the first engine is made, before anything uses it.
    { db::Engine first; }
    g_real = sqlite3_vfs_find(nullptr);
    g_counting = *g_real;
    g_counting.zName = "oxcountstatementjournals";
    g_counting.xOpen = countingOpen;
    g_opened = 0;
    sqlite3_vfs_register(&g_counting, 1); // the default for connections opened from now on
}

StatementJournalFiles::~StatementJournalFiles() { sqlite3_vfs_unregister(&g_counting); }

int StatementJournalFiles::opened() const { return g_opened; }

} // namespace oxtest

/*
 * Table-driven checks of three string helpers that cut paths and dotted names; they compare text
 * only, so the paths need not exist.
 */
#include "session/General.h"

#include <gtest/gtest.h>

using namespace session;

TEST(PathHelpers, FileBaseName)
{
    // The name runs from the last separator, either slash, to the first dot after it:
    // "tank.old.dbf" gives "tank", not "tank.old".
    const struct { const char *path, *expected; } cases[] = {
        {"C:\\oxtal31\\chemical.dbf", "chemical"},
        {"chemical", "chemical"},
        {"C:\\data.old\\chemical", "chemical"},  // a dot in a folder name does not count
        {"C:\\data\\tank.old.dbf", "tank"},
        {"", ""},
        {"/home/user/oxtal31/chemical.dbf", "chemical"},
        {"/srv/data.old/tank", "tank"},
        {"C:\\mixed/dir\\fit_tbl.dbf", "fit_tbl"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathHelpers, FolderOfPath)
{
    // The separator is dropped too, so a file in the root, "/chemical.dbf", gives the same empty
    // folder as a bare file name.
    const struct { const char *path, *expected; } cases[] = {
        {"C:\\oxtal31\\chemical.dbf", "C:\\oxtal31"},
        {"chemical.dbf", ""},
        {"C:\\chemical.dbf", "C:"},
        {"/home/user/chemical.dbf", "/home/user"},
        {"/chemical.dbf", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FolderOfPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathHelpers, AfterFirstDotWritesBack)
{
    const struct { const char *name, *expected; } cases[] = {
        {"owner.tank", "tank"}, {"a.b.c", "b.c"}, {"name.", ""}, {"plain", "plain"}, {"", ""},
    };
    for (const auto &c : cases) {
        // A fresh named variable per case, because the call overwrites its argument with the
        // result: "a.b.c" becomes "b.c".
        QString var = QString::fromUtf8(c.name);
        EXPECT_EQ(AfterFirstDot(var), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(var, QString::fromUtf8(c.expected)) << c.name;
    }
}

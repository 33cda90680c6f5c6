#pragma once
// A file written beside its path and put in its place only when complete, so that a failure or
// a kill part-way leaves the earlier file whole. Where the file system allows it, the new file
// has no name until it is complete (a killed process leaves nothing); elsewhere it is written
// under a temporary name of TempFolder.h, which the next write in that folder removes.
// A symbolic link is kept: the file it names is replaced.
// A new file gets the user's usual permissions (the umask); a replaced file keeps its own.
// Errors name their cause as the system gives it ("No space left on device").
#include <QByteArray>
#include <QString>
#include <memory>

namespace ox {

class TempFolderGuard;

class SafeFile {
public:
    explicit SafeFile(const QString &path);
    ~SafeFile(); // without commit(): the new content is dropped, the file at the path untouched
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Each returns false on failure, with errorString() saying why.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    bool writeAt(qint64 offset, const char *data, qint64 size); // over bytes written before
    bool commit();

    QString fileName() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    bool put(const char *data, qint64 size, qint64 offset); // at the end when offset < 0
    bool fail(int error);
    void discard();

    QString m_path;
    QString m_written; // the file replaced: the path, or the file its symbolic link names
    std::unique_ptr<TempFolderGuard> m_folder;
    QString m_tempPath; // set when the new file has a name of its own while written
    QString m_error;
    int m_fd = -1;
    bool m_unnamed = false;
};

} // namespace ox

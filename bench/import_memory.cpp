// Peak memory of a large reference import, measured from outside (not a timed benchmark):
//   import_memory write <file.dbf> <megabytes>   writes a chemical file of about that size
//   import_memory import <file.dbf>              imports it into a fresh tank database
// Run the second step under /usr/bin/time -v and read "Maximum resident set size".
#include "exchange/import/ImportLog.h"
#include "exchange/import/ReferenceImport.h"
#include "platform/db/Schema.h"
#include "tests/support/EarlierVersionFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

quint16 le16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }

int writeFile(const QString &path, qint64 megabytes)
{
    // One generated chemical as the template; each record gets a name of its own.
    const QByteArray one = oxtest::dbfBytes(oxtest::generatedChemicals(1));
    const int headerLength = le16(one.constData() + 8), recordLength = le16(one.constData() + 10);
    QByteArray header = one.left(headerLength);
    QByteArray record = one.mid(headerLength, recordLength);
    const quint32 count = quint32((megabytes << 20) / recordLength);
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((count >> (8 * i)) & 0xFF);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(header);
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray name = QByteArray("Chemical ") + QByteArray::number(i);
        std::memset(record.data() + 1, ' ', 40);
        std::memcpy(record.data() + 1, name.constData(), size_t(name.size()));
        f.write(record);
    }
    f.write("\x1A", 1);
    std::printf("%u records of %d bytes: %lld bytes\n", count, recordLength, qlonglong(f.size()));
    return 0;
}

int importFile(const QString &path)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    import::ensureTextLogKey(*tankData);
    db::Transaction run(engine);
    import::ImportLog log(*tankData);
    log.clear();
    const import::ReferenceResult r = import::importReferenceFile(import::ReferenceKind::Chemical, path, *tankData, log);
    run.commit();
    // The records the file's header counts, to compare with.
    QFile f(path);
    const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    const quint32 records = header.size() == 8 ? quint32(le16(header.constData() + 4)) | quint32(le16(header.constData() + 6)) << 16 : 0;
    std::printf("%d chemicals appended of %u records\n", r.appended, records);
    engine.closeAll();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 4 && std::strcmp(argv[1], "write") == 0)
            return writeFile(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        if (argc == 3 && std::strcmp(argv[1], "import") == 0)
            return importFile(QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: import_memory write <file.dbf> <megabytes> | import <file.dbf>\n");
    return 1;
}

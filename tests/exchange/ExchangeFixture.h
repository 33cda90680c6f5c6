#pragma once
// A program folder of the test's own with both databases, a few reference records whose names
// make trouble (an apostrophe, a quote, a slash, non-ASCII letters, Nulls) and the data-list
// stylesheet.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "exchange/frmrepselect.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace exchangetest {

inline const QString kApostrophe = QStringLiteral("O'Brien's Oil");

class Fixture {
public:
    Fixture()
    {
        tankData = engine.create(path(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        client = engine.create(path(QStringLiteral("client1.mdb")), db::clientSchema());
        QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/data_display.xsl")),
                    path(QStringLiteral("data_display.xsl")));
        const QString chem = QStringLiteral("INSERT INTO chemical (NAME, CAS, CATEGORY, USER_DEF, MOLWT, L_DENS, VP_40) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        tankData->execute(chem, {QStringLiteral("Benzene"), QStringLiteral("71-43-2"), QStringLiteral("Organic Liquids"),
                                 db::yesNo(false), 78.11, 7.37, 1.4}); // Counter 1
        tankData->execute(chem, {kApostrophe, QVariant(), QStringLiteral("Crude Oils"), db::yesNo(true), 1234.5, 0.0, 0.0}); // 2
        tankData->execute(chem, {QStringLiteral("Äthanol \"rein\""), QStringLiteral("64-17-5"),
                                 QStringLiteral("Organic Liquids"), db::yesNo(true), 46.07, 6.61, 0.2}); // 3
        tankData->execute(chem, {QVariant(), QVariant(), QVariant(), db::yesNo(true), 1.0, 1.0, 1.0}); // 4: not listed
        const QString fit = QStringLiteral("INSERT INTO fitting (FIT_TYPE, COVR_TYPE, QUANTITY, K_FA) VALUES (?, ?, ?, ?)");
        tankData->execute(fit, {QStringLiteral("Access Hatch"), QStringLiteral("Bolted Cover, Gasketed"), 1.0, 1.6});
        tankData->execute(fit, {QStringLiteral("Vacuum/Breaker"), QStringLiteral("Weighted, Gasketed"), 0.0, 0.7});
        tankData->execute(fit, {QStringLiteral("Gauge Float Well"), QVariant(), 1234.6, 2.3});
        const QString rim = QStringLiteral("INSERT INTO rimseal (PRIM_SEAL, SECND_SEAL, WELDED, RIVETED, K_RA) VALUES (?, ?, ?, ?, ?)");
        tankData->execute(rim, {QStringLiteral("Mechanical Shoe"), QStringLiteral("None"), db::yesNo(true), db::yesNo(false), 5.8});
        tankData->execute(rim, {QStringLiteral("Mechanical Shoe"), QStringLiteral("None"), db::yesNo(false), db::yesNo(true), 10.8});
        tankData->execute(rim, {QStringLiteral("Vapor-mounted"), QStringLiteral("Rim-mounted"), db::yesNo(true), db::yesNo(true), 2.2});
        tankData->execute(rim, {QVariant(), QVariant(), db::yesNo(false), db::yesNo(false), 0.0}); // an unfinished new row
        const QString prof = QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES (?, ?)");
        tankData->execute(prof, {QStringLiteral("Gasoline"), QStringLiteral("Full")});   // Spec ID 1
        tankData->execute(prof, {QStringLiteral("Jet Kerosene"), QStringLiteral("Vapor")}); // 2
        tankData->execute(prof, {QStringLiteral("Gasoline"), QStringLiteral("Partial")}); // 3: same name
        tankData->execute(prof, {QStringLiteral("Empty"), QStringLiteral("Full")});       // 4: no components
        const QString comp = QStringLiteral("INSERT INTO [profile components] ([spec id], Name, CAS, WT_FRACT, VP_FRACT) "
                                            "VALUES (?, ?, ?, ?, ?)");
        tankData->execute(comp, {1, QStringLiteral("Benzene"), QStringLiteral("71-43-2"), 1.5, 0.0});
        tankData->execute(comp, {1, QStringLiteral("Toluene"), QStringLiteral("108-88-3"), 2.25, 3.0});
        tankData->execute(comp, {2, QStringLiteral("Hexane"), QStringLiteral("110-54-3"), 10.0, 20.0});
        tankData->execute(comp, {3, QStringLiteral("Xylene"), QVariant(), 4.0, 5.0});
    }
    ~Fixture()
    {
        engine.closeAll();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // What the menu's Export/Print gives the chooser: the databases, this folder as the program's.
    exchange::ChooserEnv env() const { return {{client, tankData, dir.path()}, reportType}; }
    QByteArray bytes(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *tankData = nullptr;
    db::Database *client = nullptr;
    QString reportType;
};

} // namespace exchangetest

#pragma once
// Two tanks on one folder for the tests where another copy of the program renumbers or replaces
// a row this copy shows: the tank shown, a tank after it in the file, and (threeMixtures) the
// shown tank's mixtures M1, M2, M3, each with components of its own.
#include "FittingsFixture.h"

#include "platform/core/Months.h"
#include "tankform/Links.h"

#include <functional>
#include <vector>

namespace tanktest {

// A tank shown here and a tank after it in the file, both saved once (their mixtures hold the
// properties the form computes).
struct TwoTanks {
    EditorFixture fx; // the fittings editor's reference rows
    long shown = 0, next = 0;
    std::vector<std::vector<QVariantList>> nextBefore;
    explicit TwoTanks(int type, const std::function<void(TwoTanks &)> &prepare = {})
    {
        // The tank after the shown one comes first: the shown tank's last rows are the last of
        // their tables, so that a row added after one of them was deleted takes its key.
        next = fx.addTank(type, QStringLiteral("NEXT"));
        shown = fx.addTank(type, QStringLiteral("SHOWN"));
        if (prepare)
            prepare(*this);
        for (long id : {shown, next})
            tankform::recalculateProperties(*fx.session, id);
        nextBefore = fx.tankState(next);
    }
    QString folder() const { return fx.dir.path(); }
};

// The shown tank's mixtures M1, M2, M3, each with components of its own (M1 and M2 the generated
// four, M3 hexane and toluene); the months stored are M3's and M2's, so that deleting M1 leaves
// no month without its mixture. A Full profile "Other Blend" to copy in.
inline void threeMixtures(TwoTanks &t)
{
    db::Database &c = *t.fx.client;
    const qlonglong id = t.shown;
    for (int m : {1, 2})
        c.execute(QStringLiteral("UPDATE mixtures SET [MIX NAME] = ? WHERE ID = ? AND [MIX ID] = ?"),
                  {QStringLiteral("M%1").arg(m), id, m});
    {
        auto from = c.openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? AND [MIX ID] = 1"), {id});
        auto to = c.openTable(QStringLiteral("mixtures"));
        to->addNew();
        for (int i = 0; i < from->fieldCount(); ++i)
            if (from->fieldName(i) != QLatin1String("_rowkey"))
                to->setValue(from->fieldName(i), from->value(i));
        to->setValue(QStringLiteral("MIX ID"), 3);
        to->setValue(QStringLiteral("MIX NAME"), QStringLiteral("M3"));
        to->update();
    }
    for (const QString &month : ox::monthNames())
        c.execute(QStringLiteral("UPDATE mixtures SET [%1] = 0 WHERE ID = ? AND [MIX ID] = 1").arg(month), {id});
    for (const char *name : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN"})
        c.execute(QStringLiteral("UPDATE mixtures SET [%1_THRU] = 0 WHERE ID = ? AND [MIX ID] = 1").arg(QLatin1String(name)),
                  {id});
    int n = 0;
    for (const char *name : {"hexane", "toluene"})
        c.execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                                 "VALUES (?, 3, ?, ?, 50, 50)"),
                  {id, ++n, QString::fromLatin1(name)});
    db::Database &td = *t.fx.tankData;
    td.execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES ('Other Blend', 'Full')"));
    auto rs = td.openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = 'Other Blend'"));
    const QVariant spec = rs->value(0);
    for (const char *name : {"heptane", "ethylbenzene"})
        td.execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, WT_FRACT, Weight) VALUES (?, ?, 50, 0)"),
                   {spec, QString::fromLatin1(name)});
}

} // namespace tanktest

#pragma once
// Two tanks of one type on a folder, one shown here and one whose rows nothing may change, for
// the tests of another copy's changes; what those tests read back and expect.
#include "FittingsFixture.h"

#include "platform/core/Months.h"
#include "tankform/Links.h"
#include "tankform/components/ProfilePicker.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/records/FrmCopyData.h"

#include <QApplication>
#include <QScopeGuard>
#include <functional>

namespace tanktest {

// The box of an operation refused because another program changed its record.
inline QString changedElsewhere(const QString &record, const QString &notDone)
{
    return QStringLiteral("%1 was changed by another program after it was opened here: %2. Open it again to see "
                          "what is stored.")
        .arg(record, notDone);
}

// The names of a mixture's components, in their order.
inline QStringList componentNames(Fixture &fx, long tank, int mixId)
{
    QStringList names;
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT NAME FROM components WHERE ID = ? AND [MIX ID] = ? ORDER BY [COMP ID]"),
        {qlonglong(tank), mixId});
    for (; !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    return names;
}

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

// "Other Blend", a Full profile of heptane and ethylbenzene at 50 each: one of the mixtures'
// option, to copy in.
inline void addOtherBlendProfile(db::Database &td)
{
    td.execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES ('Other Blend', 'Full')"));
    auto rs = td.openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = 'Other Blend'"));
    const QVariant profileKey = rs->value(0);
    for (const char *name : {"heptane", "ethylbenzene"})
        td.execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, WT_FRACT, Weight) VALUES (?, ?, 50, 0)"),
                   {profileKey, QString::fromLatin1(name)});
}

// Copy Speciation Profile on the Full frame of the form shown: "Other Blend" picked in its
// dialog, OK.
inline void copyOtherBlend(Fixture &fx, tankform::frmTank *f)
{
    fx.ui.whenModal([](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *p = dynamic_cast<tankform::Frmspecpro *>(w);
        ASSERT_NE(p, nullptr);
        oxtest::UiDriver::select(p->cboProfile, QStringLiteral("Other Blend"));
        oxtest::UiDriver::click(p->cmdOK);
    });
    oxtest::UiDriver::click(f->contents->cmdCopySpecFull);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shown tank's mixtures M1, M2, M3, each with components of its own; the months stored are
// M3's and M2's, so that deleting M1 leaves no month without its mixture.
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
    addOtherBlendProfile(*t.fx.tankData);
}

// The shown tank's form (threeMixtures) opened from the menu, moved with Next on the Contents
// page to its mixture M2; null, after a failure, when the form did not open or Next did not
// reach M2.
inline tankform::frmTank *showM2(TwoTanks &t)
{
    t.fx.editFromMenu(t.shown);
    tankform::frmTank *f = t.fx.form();
    if (!f) {
        ADD_FAILURE() << "the tank form did not open";
        return nullptr;
    }
    f->tabDataEntry->setTab(3);
    oxtest::UiDriver::click(f->contents->cmdNextMix);
    if (f->txtMixName->text() != QLatin1String("M2")) {
        ADD_FAILURE() << "Next shows mixture " << f->txtMixName->text().toStdString() << ", not M2";
        return nullptr;
    }
    return f;
}

// Presses the form's Copy and, in the Copy Data dialog, copies from the tank whose key is
// `source` what the option `choice` names (Tank Data, Liquid Data or All Data); returns whether
// the dialog showed.
inline bool copyDataFrom(Fixture &fx, tankform::frmTank *f, long source,
                         ui::OptionButton *tankform::FrmCopyData::*choice)
{
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *d = dynamic_cast<tankform::FrmCopyData *>(w);
        ASSERT_NE(d, nullptr);
        shown = true;
        int entry = -1;
        for (int i = 0; i < d->cboTankName->listCount(); ++i)
            if (d->cboTankName->itemData(i) == qlonglong(source))
                entry = i;
        ASSERT_GE(entry, 0);
        oxtest::UiDriver::select(d->cboTankName, entry);
        oxtest::UiDriver::click(d->*choice);
        oxtest::UiDriver::click(d->cmdOK);
    });
    oxtest::UiDriver::click(f->cmdCopy);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}
inline bool copyAllDataFrom(Fixture &fx, tankform::frmTank *f, long source)
{
    return copyDataFrom(fx, f, source, &tankform::FrmCopyData::optAllData);
}

} // namespace tanktest

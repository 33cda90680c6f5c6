#pragma once
// Close > No with another copy of the program on the same folder: two external floating roof
// tanks, the one shown with three mixtures, and the user's steps on them both copies share.
#include "FittingsFixture.h"

#include "tankform/Links.h"
#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tests/support/FileRows.h"

#include <QApplication>
#include <QScopeGuard>
#include <algorithm>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace tanktest {

// "View/Add Fittings" of the external floating roof tank shown; `action` drives the editor.
inline void editFittings(Fixture &fx, const std::function<void(tankform::frmrecfit &)> &action)
{
    fx.form()->tabDataEntry->setTab(1);
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        auto *e = dynamic_cast<tankform::frmrecfit *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        oxtest::UiDriver::show(e);
        action(*e);
    });
    oxtest::UiDriver::click(fx.form()->physical->button(QStringLiteral("cmdSpecFitET")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

// Two external floating roof tanks on the folder, each with fittings; the one shown has three
// mixtures (the generated two and a third), four, four and two components.
struct SharedFolder {
    Fixture fx;
    long other = 0, shown = 0;
    std::vector<std::vector<QVariantList>> otherBefore;
    SharedFolder()
    {
        addFittingTypes(*fx.tankData);
        other = fx.addTank(3, QStringLiteral("OTHER"));
        shown = fx.addTank(3, QStringLiteral("SHOWN"));
        const qlonglong k = shown;
        fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME], C_CATEGORY, COMPONENT, SPEC_OPT) "
                                          "VALUES (?, 3, 'Solvent blend C', 'Organic Liquids', 'Multiple', 'Full Speciation')"),
                           {k});
        for (const char *values : {"(?, 3, 1, 'hexane', 50, 50)", "(?, 3, 2, 'heptane', 50, 50)"})
            fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) VALUES ")
                                   + QLatin1String(values),
                               {k});
        for (long id : {other, shown})
            tankform::recalculateProperties(*fx.session, id);
        otherBefore = fx.tankState(other);
    }
    QString folder() const { return fx.dir.path(); }
    tankform::frmTank *open()
    {
        fx.editFromMenu(shown);
        return fx.form();
    }
    // Close, No; `told`: then OK to a box about records left as the other copy saved them.
    void closeWithNo(tankform::frmTank *f, bool told = false)
    {
        fx.ui.answer(ui::MsgResult::No);
        if (told)
            fx.ui.answer(ui::MsgResult::OK);
        oxtest::UiDriver::click(f->cmdClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList names(const QString &table, const QString &field, const QString &order)
    {
        QStringList out;
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT [%1] FROM %2 WHERE ID = ? ORDER BY %3").arg(field, table, order),
                                         {qlonglong(shown)});
        for (; !rs->eof(); rs->moveNext())
            out << db::nzText(rs->value(0));
        return out;
    }
    // Types a new name into the first mixture and moves to the next and back: the form writes it.
    void renameFirstMixtureHere(tankform::frmTank *f)
    {
        ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
        oxtest::UiDriver::retype(f->txtMixName, QStringLiteral("Renamed here"));
        oxtest::UiDriver::click(f->contents->cmdNextMix);
        oxtest::UiDriver::click(f->contents->cmdPrevMix);
        ASSERT_EQ(names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")).value(0),
                  QStringLiteral("Renamed here"));
    }
};

enum Table { Tank, Mixtures, Fittings, Components }; // Fixture::tankState's order

// Copies a table's rows of a tank's mixture (`more`: a further condition), with the values of
// `changed` in place of theirs.
inline void copyRows(db::Database &c, const QString &table, long tank, int mixId, const QVariantMap &changed,
                     const QString &more = QString())
{
    auto from = c.openDynaset(QStringLiteral("SELECT * FROM %1 WHERE ID = ? AND [MIX ID] = ?%2").arg(table, more),
                              {qlonglong(tank), mixId});
    auto to = c.openTable(table);
    for (; !from->eof(); from->moveNext()) {
        to->addNew();
        for (int i = 0; i < from->fieldCount(); ++i)
            if (from->fieldName(i) != QLatin1String("_rowkey"))
                to->setValue(from->fieldName(i), changed.value(from->fieldName(i), from->value(i)));
        to->update();
    }
}

// The tank's rows in the four tables as the file stores them, each with its hidden row key.
inline QStringList storedRowsOf(Fixture &fx, long tank)
{
    QStringList out;
    for (const char *table : {"tank", "mixtures", "components", "fittings"})
        for (const QString &row :
             oxtest::storedRows(fx.client->path(), QString::fromLatin1(table), QStringLiteral("WHERE ID = ?"), tank))
            out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
}

// The rows with their set numbers blanked (a mixture's, a component's and its mixture's, a
// fitting's): what stays of a row whatever number it is given.
inline QStringList withoutNumbers(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows) {
        QStringList cells = row.split(QLatin1Char('|'));
        const QString table = cells.value(0);
        // table, row key, then the columns: ID first, the numbers after it.
        const int numbers = table == QLatin1String("components") ? 2 : table == QLatin1String("tank") ? 0 : 1;
        for (int i = 0; i < numbers && 4 + i < cells.size(); ++i)
            cells[4 + i] = QStringLiteral("#");
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The rows as they opened, but where another program wrote a row (`beforeIt` to `afterIt`): that
// row as it left it, whether changed, added or deleted.
inline QStringList withTheOtherCopysWrites(const QStringList &opened, const QStringList &beforeIt, const QStringList &afterIt)
{
    const auto byKey = [](const QStringList &rows) {
        std::map<QString, QString> out; // "table|row key" to the row
        for (const QString &row : rows)
            out[row.section(QLatin1Char('|'), 0, 1)] = row;
        return out;
    };
    std::map<QString, QString> rows = byKey(opened);
    const auto before = byKey(beforeIt), after = byKey(afterIt);
    for (const auto &[key, row] : before)
        if (!after.count(key))
            rows.erase(key);
    for (const auto &[key, row] : after)
        if (!before.count(key) || before.at(key) != row)
            rows[key] = row;
    QStringList out;
    for (const QString &row : opened) // in the readers' order: the opened rows, then the others'
        if (rows.count(row.section(QLatin1Char('|'), 0, 1)))
            out << rows.at(row.section(QLatin1Char('|'), 0, 1));
    for (const auto &[key, row] : rows)
        if (!std::any_of(opened.begin(), opened.end(), [&](const QString &o) { return o.section(QLatin1Char('|'), 0, 1) == key; }))
            out << row;
    return out;
}

// A list as one text, a line each: what a failed comparison prints.
inline std::string text(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

inline QList<int> numbers(Fixture &fx, const QString &sql, long tank)
{
    QList<int> out;
    auto rs = fx.client->openDynaset(sql, {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        out << rs->value(0).toInt();
    return out;
}

inline QString joined(const QList<int> &values)
{
    QStringList s;
    for (int v : values)
        s << QString::number(v);
    return s.join(QLatin1Char(','));
}

inline bool oneToN(const QList<int> &values)
{
    for (int i = 0; i < values.size(); ++i)
        if (values[i] != i + 1)
            return false;
    return true;
}

// What is wrong with the tank's numbering as stored (empty when sound): mixtures 1..n, each
// mixture's components 1..k, no component without its mixture, fittings 1..m.
inline std::string numberingFaults(Fixture &fx, long tank)
{
    QStringList faults;
    const QList<int> mixtures = numbers(fx, QStringLiteral("SELECT [MIX ID] FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"), tank);
    if (!oneToN(mixtures))
        faults << QStringLiteral("mixtures %1").arg(joined(mixtures));
    std::map<int, QList<int>> components; // each mixture's component numbers, in order
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT [MIX ID], [COMP ID] FROM components WHERE ID = ? ORDER BY [MIX ID], [COMP ID]"), {qlonglong(tank)});
    for (; !rs->eof(); rs->moveNext())
        components[rs->value(0).toInt()] << rs->value(1).toInt();
    for (const auto &[mix, comps] : components) {
        if (!mixtures.contains(mix))
            faults << QStringLiteral("components of mixture %1, which is not there").arg(mix);
        if (!oneToN(comps))
            faults << QStringLiteral("components of mixture %1: %2").arg(mix).arg(joined(comps));
    }
    const QList<int> fittings = numbers(fx, QStringLiteral("SELECT [FIT ID] FROM fittings WHERE ID = ? ORDER BY [FIT ID]"), tank);
    if (!oneToN(fittings))
        faults << QStringLiteral("fittings %1").arg(joined(fittings));
    return faults.join(QStringLiteral("; ")).toStdString();
}

// The sentences of a box, one a line.
inline QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

// Moves the tank form with Next until it shows the mixture `name`.
inline void showMixture(tankform::frmTank *f, const QString &name)
{
    for (int i = 0; i < 5 && f->txtMixName->text() != name; ++i)
        oxtest::UiDriver::click(f->contents->cmdNextMix);
    ASSERT_EQ(f->txtMixName->text(), name);
}

// The other copy's writes to the tank's mixtures through its tank form, then its Save: the mixture
// `shown` (reached with Next) renamed, or deleted and a mixture `added` after the delete.
inline void renameMixtureAndSave(Fixture &fx, long tank, const QString &shown, const QString &name)
{
    fx.editFromMenu(tank);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    showMixture(f, shown);
    oxtest::UiDriver::retype(f->txtMixName, name);
    oxtest::UiDriver::click(f->cmdSave);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList());
}
inline void replaceMixtureAndSave(Fixture &fx, long tank, const QString &deleted, const QString &added)
{
    fx.editFromMenu(tank);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    showMixture(f, deleted);
    oxtest::UiDriver::click(f->contents->cmdDelete);
    oxtest::UiDriver::click(f->contents->cmdAdd);
    oxtest::UiDriver::retype(f->txtMixName, added);
    oxtest::UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
    oxtest::UiDriver::click(f->cmdSave);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList());
}

// The shown tank's mixtures, components and fittings as stored, by name in number order.
inline void expectSetNames(SharedFolder &s, const QStringList &mixtures, const QStringList &components,
                           const QStringList &fittings)
{
    EXPECT_EQ(text(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]"))),
              text(mixtures));
    EXPECT_EQ(text(s.names(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[MIX ID], [COMP ID]"))),
              text(components));
    EXPECT_EQ(text(s.names(QStringLiteral("fittings"), QStringLiteral("FIT_TYPE"), QStringLiteral("[FIT ID]"))),
              text(fittings));
}

// "View/Add Components" of the mixture the tank form shows; `action` drives the editor.
inline void editComponents(Fixture &fx, const std::function<void(tankform::Frmcomponent &)> &action)
{
    fx.form()->tabDataEntry->setTab(3);
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<tankform::Frmcomponent *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        oxtest::UiDriver::show(e);
        action(*e);
    });
    oxtest::UiDriver::click(fx.form()->contents->cmdSpecCompFull);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}


} // namespace tanktest

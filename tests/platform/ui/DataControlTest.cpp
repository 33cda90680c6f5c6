// Data binding: the data control's cursor, bound boxes with their data-changed flags, writes on
// move / UpdateRecord / unload, UpdateControls, the Error event, and the data-bound list and combo.
#include "platform/db/Schema.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UiPrint.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ui;
using oxtest::UiDriver;

namespace {

db::TableSchema tankTable()
{
    db::TableSchema t;
    t.name = QStringLiteral("tank");
    t.columns = {
        {QStringLiteral("ID"), db::FieldType::Long, 0, {}, true},
        {QStringLiteral("USER ID"), db::FieldType::Text, 20, {}, false},
        {QStringLiteral("VOLUME"), db::FieldType::Double, 0, {}, false},
        {QStringLiteral("HEATED"), db::FieldType::YesNo, 0, {}, false},
        {QStringLiteral("COMPANY"), db::FieldType::Text, 50, {}, false},
    };
    t.indexes = {{QStringLiteral("ID"), {QStringLiteral("ID")}, true, true},
                 {QStringLiteral("USER ID"), {QStringLiteral("USER ID")}, false, false}};
    return t;
}

// A client database with four tanks (one without an identification) and a form over it.
struct Fixture {
    Fixture()
    {
        database = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {tankTable()});
        auto rs = database->openTable(QStringLiteral("tank"));
        const QVariantList rows[] = {
            {1, QStringLiteral("T-200"), 1000.0, -1, QStringLiteral("Acme")},
            {2, QStringLiteral("A-100"), 2500.5, 0, QStringLiteral("Beta")},
            {3, QVariant(), 10.0, 0, QVariant()},
            {4, QStringLiteral("B-7"), QVariant(), 0, QStringLiteral("Acme")},
        };
        for (const QVariantList &r : rows) {
            rs->addNew();
            for (int i = 0; i < r.size(); ++i)
                rs->setValue(i, r[i]);
            rs->update();
        }
        form = new Form(nullptr, QStringLiteral("frmTest"));
        auto *lay = new QVBoxLayout(form);
        datTank = new DataControl(form, QStringLiteral("datTank"));
        datTank->setEngine(&engine);
        datTank->setDatabase(database);
        datTank->setRecordSource(QStringLiteral("tank"));
        txtUserID = new TextBox(form, QStringLiteral("txtUserID"));
        txtVolume = new TextBox(form, QStringLiteral("txtVolume"));
        txtHeated = new TextBox(form, QStringLiteral("txtHeated"));
        lay->addWidget(txtUserID);
        lay->addWidget(txtVolume);
        lay->addWidget(txtHeated);
        txtUserID->setDataSource(datTank, QStringLiteral("USER ID"));
        txtVolume->setDataSource(datTank, QStringLiteral("VOLUME"));
        txtHeated->setDataSource(datTank, QStringLiteral("HEATED"));
    }
    ~Fixture() { delete form; }

    QVariant stored(int id, const QString &field)
    {
        auto rs = database->openTable(QStringLiteral("tank"));
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {id});
        return rs->noMatch() ? QVariant() : rs->value(field);
    }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *database = nullptr;
    Form *form = nullptr;
    DataControl *datTank = nullptr;
    TextBox *txtUserID = nullptr, *txtVolume = nullptr, *txtHeated = nullptr;
};

// Another program writes the file's rows under other hidden keys, as a copy of the file made
// elsewhere and restored here may number them.
void renumber(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

} // namespace

TEST(DataControl, BoundBoxesShowTheRowAndWriteChangesOnMove)
{
    Fixture f;
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->moveFirst();
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("T-200"));
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.txtHeated->text(), QStringLiteral("-1"));
    EXPECT_FALSE(f.txtUserID->dataChanged()); // loading is no change

    f.txtUserID->setText(QStringLiteral("T-201")); // code counts like typing
    EXPECT_TRUE(f.txtUserID->dataChanged());
    EXPECT_FALSE(f.txtVolume->dataChanged());
    f.datTank->moveNext();
    EXPECT_EQ(f.stored(1, QStringLiteral("USER ID")).toString(), QStringLiteral("T-201"));
    EXPECT_EQ(f.stored(1, QStringLiteral("VOLUME")).toDouble(), 1000.0); // unchanged box not written
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("A-100"));
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("2500.5"));
    EXPECT_FALSE(f.txtUserID->dataChanged());

    // Texts become the field's type: grouped numbers, empty -> Null, Yes/No.
    f.txtVolume->setText(QStringLiteral("1,234.5"));
    f.txtHeated->setText(QStringLiteral("True"));
    f.txtUserID->setText(QString());
    f.datTank->seek(QStringLiteral("="), {3});
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).toDouble(), 1234.5);
    EXPECT_EQ(f.stored(2, QStringLiteral("HEATED")).toLongLong(), -1);
    EXPECT_TRUE(db::isNull(f.stored(2, QStringLiteral("USER ID"))));
    EXPECT_EQ(f.txtUserID->text(), QString()); // row 3 has a Null identification
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("10"));

    // A seek that finds nothing leaves the boxes as they are.
    f.datTank->seek(QStringLiteral("="), {99});
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("10"));
}

TEST(DataControl, UpdateRecordUpdateControlsAndTheFlag)
{
    Fixture f;
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtVolume->setText(QStringLiteral("42"));
    f.datTank->updateRecord();
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).toDouble(), 42.0);
    EXPECT_FALSE(f.txtVolume->dataChanged());

    f.txtVolume->setText(QStringLiteral("43"));
    f.txtUserID->setText(QStringLiteral("dropped"));
    EXPECT_TRUE(f.datTank->hasPendingChanges());
    f.datTank->updateControls();
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("42"));
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("A-100"));
    EXPECT_FALSE(f.datTank->hasPendingChanges());
    f.datTank->moveNext();
    EXPECT_EQ(f.stored(2, QStringLiteral("USER ID")).toString(), QStringLiteral("A-100"));

    // A form may lower the flag itself: the box is then not written.
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtVolume->setText(QStringLiteral("44"));
    f.txtVolume->setDataChanged(false);
    f.datTank->moveNext();
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).toDouble(), 42.0);

    // A text that is no number fails the write with 13; the row keeps its value.
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtVolume->setText(QStringLiteral("lots"));
    try {
        f.datTank->updateRecord();
        ADD_FAILURE() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).toDouble(), 42.0);
    EXPECT_FALSE(f.datTank->recordset()->editing());
}

// Edits belong to the row they were read from, wherever the recordset stands when they are
// written: a new index (which moves to its first row), a seek that found nothing, a move of the
// recordset itself. When that row is gone they are dropped.
TEST(DataControl, EditsGoOnlyIntoTheRowTheyWereReadFrom)
{
    Fixture f;
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {4});
    f.txtVolume->setText(QStringLiteral("55"));
    f.datTank->setIndex(QStringLiteral("USER ID"));
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {3});
    EXPECT_EQ(f.stored(4, QStringLiteral("VOLUME")).toDouble(), 55.0);
    EXPECT_EQ(f.stored(1, QStringLiteral("VOLUME")).toDouble(), 1000.0);
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).toDouble(), 2500.5);

    // No match: the boxes still show row 3, and their edit goes there.
    f.datTank->seek(QStringLiteral("="), {99});
    f.txtVolume->setText(QStringLiteral("11"));
    f.datTank->updateRecord();
    f.datTank->moveFirst();
    EXPECT_EQ(f.stored(3, QStringLiteral("VOLUME")).toDouble(), 11.0);
    EXPECT_EQ(f.stored(1, QStringLiteral("VOLUME")).toDouble(), 1000.0);
    EXPECT_EQ(f.txtVolume->text(), QStringLiteral("1000"));

    // The recordset moved on its own: the write goes to the shown row, the recordset stays.
    f.txtVolume->setText(QStringLiteral("5"));
    f.datTank->recordset()->moveLast();
    f.datTank->updateRecord();
    EXPECT_EQ(f.stored(1, QStringLiteral("VOLUME")).toDouble(), 5.0);
    EXPECT_EQ(f.stored(4, QStringLiteral("VOLUME")).toDouble(), 55.0);
    EXPECT_EQ(f.datTank->recordset()->value(QStringLiteral("ID")).toLongLong(), 4);

    // The shown row deleted meanwhile: its edit goes nowhere.
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtUserID->setText(QStringLiteral("Lost"));
    f.database->execute(QStringLiteral("DELETE FROM tank WHERE ID = 2"));
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {1});
    for (int id : {1, 3, 4})
        EXPECT_NE(f.stored(id, QStringLiteral("USER ID")).toString(), QStringLiteral("Lost")) << id;
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("T-200"));

    // Boxes that show no row (an empty source) write into none.
    f.database->execute(QStringLiteral("DELETE FROM tank"));
    ASSERT_TRUE(f.datTank->refresh());
    f.txtUserID->setText(QStringLiteral("Orphan"));
    auto rs = f.database->openTable(QStringLiteral("tank"));
    rs->addNew();
    rs->setValue(QStringLiteral("ID"), 7);
    rs->update();
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {7});
    EXPECT_TRUE(db::isNull(f.stored(7, QStringLiteral("USER ID"))));
}

// Another program (a second copy on the same file) writes while the boxes show a tank: the edits
// go into the tank shown, under its row key, or nowhere, with the tank named; never into another
// tank, and never over what the other program stored.
TEST(DataControl, AnotherProgramsWritesAreNeitherOverwrittenNorTakenForTheShownTank)
{
    UiDriver ui;
    Fixture f;
    f.datTank->setRecordName(QStringLiteral("Tank"), QStringLiteral("USER ID"));
    db::Engine otherProgram;
    db::Database *other = otherProgram.open(f.database->path());
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    const auto volumes = [&f] {
        QStringList v;
        for (int id = 1; id <= 4; ++id)
            v << db::nzText(f.stored(id, QStringLiteral("VOLUME")), QStringLiteral("-"));
        return v.join(QLatin1Char(' '));
    };
    const QString changedText = QStringLiteral("Tank A-100 was changed by another program after it was opened here: "
                                               "your changes were not saved. Open it again to see what is stored.");

    // The rows numbered anew (a copy of the file numbered elsewhere, restored): the shown tank's
    // row key holds another tank, so nothing is written and the tank shown is named.
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtVolume->setText(QStringLiteral("88"));
    // Each row key now stands for the next tank: the shown one's key holds tank 3.
    f.engine.endReads(); // as the program does whenever it waits for its user
    renumber(f.database->path(), "UPDATE tank SET _rowkey = _rowkey + 100;"
                                 "UPDATE tank SET _rowkey = CASE WHEN _rowkey = 104 THEN 1 ELSE _rowkey - 99 END;");
    try {
        f.datTank->updateRecord();
        ADD_FAILURE() << "the write into another row key went through";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrRecordChanged);
        EXPECT_EQ(e.description(), changedText);
    }
    EXPECT_EQ(volumes(), QStringLiteral("1000 2500.5 10 -"));
    EXPECT_TRUE(f.txtVolume->dataChanged());
    // Shown again where it stands now, the tank takes the edit.
    f.datTank->updateControls();
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtVolume->setText(QStringLiteral("88"));
    f.datTank->updateRecord();
    EXPECT_EQ(volumes(), QStringLiteral("1000 88 10 -"));
    EXPECT_EQ(f.stored(2, QStringLiteral("USER ID")).toString(), QStringLiteral("A-100"));

    // The shown tank changed by the other program: nothing is written, the tank is named.
    f.txtVolume->setText(QStringLiteral("77"));
    f.engine.endReads();
    other->execute(QStringLiteral("UPDATE tank SET COMPANY = 'Other Co', VOLUME = 12345 WHERE ID = 2"));
    try {
        f.datTank->updateRecord();
        ADD_FAILURE() << "the write over another program's change went through";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrRecordChanged);
        EXPECT_EQ(e.description(), changedText);
    }
    EXPECT_EQ(volumes(), QStringLiteral("1000 12345 10 -"));
    EXPECT_EQ(f.stored(2, QStringLiteral("COMPANY")).toString(), QStringLiteral("Other Co"));
    EXPECT_TRUE(f.txtVolume->dataChanged()); // the user's edit stays on the form

    // Deleted by the other program: nothing is written; the form's own message says so.
    f.datTank->updateControls();
    f.datTank->seek(QStringLiteral("="), {1});
    f.txtVolume->setText(QStringLiteral("66"));
    f.engine.endReads();
    other->execute(QStringLiteral("DELETE FROM tank WHERE ID = 1"));
    EXPECT_THROW(
        {
            try {
                f.datTank->moveLast();
            } catch (const db::DbError &e) {
                EXPECT_EQ(e.number(), db::ErrRecordDeleted);
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Tank T-200 was deleted by another program")));
                throw;
            }
        },
        db::DbError);
    EXPECT_EQ(volumes(), QStringLiteral("- 12345 10 -"));
    // Closing the form tells the user too, even where the form silences other write errors.
    f.datTank->Error = [](int, int &response) { response = DataControl::DataErrContinue; };
    ui.answer(MsgResult::OK);
    EXPECT_TRUE(f.form->unload());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Tank T-200 was deleted")));
    EXPECT_EQ(volumes(), QStringLiteral("- 12345 10 -"));
}

// This program's own writes to the shown row by other means are no other program's: with another
// program writing elsewhere in the file meanwhile, the edit still lands, keeping both writes.
TEST(DataControl, OwnWritesByOtherMeansDoNotCountAsAnotherProgramsChange)
{
    Fixture f;
    db::Engine otherProgram;
    db::Database *other = otherProgram.open(f.database->path());
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {4});
    f.txtVolume->setText(QStringLiteral("44"));
    f.database->execute(QStringLiteral("UPDATE tank SET COMPANY = 'Own' WHERE ID = 4"));
    f.engine.endReads();
    other->execute(QStringLiteral("UPDATE tank SET COMPANY = 'Theirs' WHERE ID = 1"));
    f.database->execute(QStringLiteral("UPDATE tank SET HEATED = -1 WHERE ID = 4"));
    f.datTank->updateRecord();
    EXPECT_EQ(f.stored(4, QStringLiteral("VOLUME")).toDouble(), 44.0);
    EXPECT_EQ(f.stored(4, QStringLiteral("COMPANY")).toString(), QStringLiteral("Own"));
    EXPECT_EQ(f.stored(4, QStringLiteral("HEATED")).toLongLong(), -1);
    EXPECT_EQ(f.stored(1, QStringLiteral("COMPANY")).toString(), QStringLiteral("Theirs"));

    // The shown row deleted here while the recordset stands on another row: the edit goes nowhere.
    f.datTank->seek(QStringLiteral("="), {2});
    f.txtUserID->setText(QStringLiteral("Lost"));
    f.datTank->recordset()->moveFirst();
    f.database->execute(QStringLiteral("DELETE FROM tank WHERE ID = 2"));
    f.datTank->moveLast();
    for (int id : {1, 3, 4})
        EXPECT_NE(f.stored(id, QStringLiteral("USER ID")).toString(), QStringLiteral("Lost")) << id;
}

TEST(DataControl, UnloadWritesTheChangedBoxes)
{
    UiDriver ui;
    Fixture f;
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {4});
    ui.show(f.form);
    ui.type(f.txtVolume, QStringLiteral("77"));
    EXPECT_TRUE(f.txtVolume->dataChanged());
    EXPECT_TRUE(f.form->unload());
    EXPECT_EQ(f.stored(4, QStringLiteral("VOLUME")).toDouble(), 77.0);

    // A failing write on unload goes to the Error event; "continue" shows nothing.
    Fixture g;
    ASSERT_TRUE(g.datTank->refresh());
    int seen = 0;
    g.datTank->Error = [&](int err, int &response) { seen = err; response = DataControl::DataErrContinue; };
    g.txtVolume->setText(QStringLiteral("x"));
    EXPECT_TRUE(g.form->unload());
    EXPECT_EQ(seen, 13);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(DataControl, ErrorEventNumberAndResponse)
{
    UiDriver ui;
    Fixture f;
    struct Case { const char *source; int expected; int response; bool message; };
    const Case cases[] = {
        {"", DataControl::ErrCannotOpen, DataControl::DataErrContinue, false},
        {"", DataControl::ErrCannotOpen, DataControl::DataErrDisplay, true},
        {"no such table", db::ErrObjectNotFound, DataControl::DataErrDisplay, true},
    };
    for (const Case &c : cases) {
        ui.clearMessages();
        f.datTank->setRecordSource(QString::fromLatin1(c.source));
        int seen = 0;
        f.datTank->Error = [&](int err, int &response) { seen = err; response = c.response; };
        if (c.message)
            ui.answer(MsgResult::OK);
        EXPECT_FALSE(f.datTank->refresh());
        EXPECT_EQ(seen, c.expected) << c.source;
        EXPECT_EQ(ui.messages().size(), c.message ? 1u : 0u) << c.source;
        EXPECT_EQ(f.datTank->recordset(), nullptr);
    }
    // Without a database at all.
    DataControl none(nullptr, QStringLiteral("datNone"));
    none.setRecordSource(QStringLiteral("tank"));
    int seen = 0;
    none.Error = [&](int err, int &response) { seen = err; response = 0; };
    EXPECT_FALSE(none.refresh());
    EXPECT_EQ(seen, 524);
}

TEST(DataList, WelcomeMenuTankList)
{
    Fixture f;
    DataControl datUserID(f.form, QStringLiteral("datUserID"));
    datUserID.setEngine(&f.engine);
    datUserID.setDatabaseName(f.database->path()); // found among the engine's open databases
    datUserID.setRecordSource(QStringLiteral(
        "SELECT DISTINCTROW tank.[USER ID] FROM tank WHERE ((tank.[USER ID] Is Not Null)) ORDER BY tank.[USER ID];"));
    auto *list = new DataList(f.form, QStringLiteral("dblstTanks"));
    list->setRowSource(&datUserID);
    list->setListField(QStringLiteral("USER ID"));
    list->setBoundColumn(QStringLiteral("USER ID"));
    ASSERT_TRUE(datUserID.refresh());
    ASSERT_EQ(list->listCount(), 3);
    EXPECT_EQ((QStringList{list->list(0), list->list(1), list->list(2)}), (QStringList{"A-100", "B-7", "T-200"}));
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(list->text(), QString()); // nothing picked yet

    QStringList clicks;
    list->Click = [&] { clicks << list->text(); };
    list->setListIndex(1);
    list->setListIndex(1);
    EXPECT_EQ(clicks, QStringList{"B-7"});
    EXPECT_EQ(list->boundText(), QStringLiteral("B-7"));

    UiDriver ui;
    int dbl = 0;
    list->DblClick = [&] { ++dbl; };
    ui.show(f.form);
    ui.select(list, 2);
    EXPECT_EQ(clicks.last(), QStringLiteral("T-200"));
    ui.doubleClick(list, 0);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(list->text(), QStringLiteral("A-100"));

    // A refresh of the row source refills the list.
    f.database->execute(QStringLiteral("DELETE * FROM tank WHERE ID = 2"));
    datUserID.refresh();
    EXPECT_EQ(list->listCount(), 2);
}

TEST(DataCombo, ListFromOneControlValueBoundToAnother)
{
    UiDriver ui;
    Fixture f;
    DataControl datCompany(f.form, QStringLiteral("datCompany"));
    datCompany.setEngine(&f.engine);
    datCompany.setDatabase(f.database);
    datCompany.setRecordSource(QStringLiteral(
        "SELECT DISTINCTROW tank.COMPANY FROM tank GROUP BY tank.COMPANY HAVING ((tank.COMPANY Is Not Null)) ORDER BY tank.COMPANY;"));
    auto *combo = new DataCombo(f.form, QStringLiteral("dbcboCompany"));
    f.form->layout()->addWidget(combo);
    combo->setRowSource(&datCompany);
    combo->setListField(QStringLiteral("COMPANY"));
    combo->setBoundColumn(QStringLiteral("COMPANY"));
    combo->setDataSource(f.datTank, QStringLiteral("COMPANY"));
    QList<int> areas;
    combo->Click = [&](int area) { areas << area; };

    ASSERT_TRUE(datCompany.refresh());
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->seek(QStringLiteral("="), {1});
    EXPECT_EQ(combo->listCount(), 2);
    EXPECT_EQ(combo->text(), QStringLiteral("Acme"));
    EXPECT_FALSE(combo->dataChanged());

    combo->setText(QStringLiteral("Gamma Oil")); // typed text not in the list: no Click
    EXPECT_TRUE(areas.isEmpty());
    EXPECT_FALSE(combo->matchedWithList());
    f.datTank->seek(QStringLiteral("="), {2});
    EXPECT_EQ(f.stored(1, QStringLiteral("COMPANY")).toString(), QStringLiteral("Gamma Oil"));
    EXPECT_EQ(combo->text(), QStringLiteral("Beta"));

    ui.show(f.form);
    ui.select(combo, QStringLiteral("Acme"));
    EXPECT_EQ(areas, QList<int>{DataCombo::AreaList});
    // Arrow keys move through the list without a choice; a click in the text part is one.
    areas.clear();
    ui.focus(combo);
    ui.key(Qt::Key_Down, Qt::NoModifier, combo);
    EXPECT_EQ(combo->text(), QStringLiteral("Beta"));
    ui.key(Qt::Key_Up, Qt::NoModifier, combo);
    EXPECT_TRUE(areas.isEmpty());
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(areas, QList<int>{DataCombo::AreaEdit});
    f.datTank->moveFirst();
    EXPECT_EQ(f.stored(2, QStringLiteral("COMPANY")).toString(), QStringLiteral("Acme"));

    // A Null field shows as an empty text.
    f.datTank->seek(QStringLiteral("="), {3});
    EXPECT_EQ(combo->text(), QString());
}

TEST(DataControl, ValidateRepositionAndReadOnlySources)
{
    Fixture f;
    QStringList events;
    f.datTank->Reposition = [&] { events << QStringLiteral("reposition ") + f.txtUserID->text(); };
    f.datTank->Validate = [&](int &, int &save) {
        events << QStringLiteral("validate");
        if (f.txtUserID->text() == QStringLiteral("keep out"))
            save = 0; // the form refuses the write
    };
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    f.datTank->moveFirst();
    f.txtUserID->setText(QStringLiteral("keep out"));
    f.datTank->moveNext();
    EXPECT_EQ(f.stored(1, QStringLiteral("USER ID")).toString(), QStringLiteral("T-200"));
    EXPECT_EQ(events, (QStringList{"reposition T-200", "reposition T-200", "validate", "reposition A-100"}));

    // A snapshot or a read-only data control never writes.
    for (auto setup : {std::function<void()>([&] { f.datTank->setRecordsetType(DataControl::RecordsetType::Snapshot); }),
                       std::function<void()>([&] { f.datTank->setReadOnly(true); })}) {
        f.datTank->Validate = nullptr;
        f.datTank->setRecordSource(QStringLiteral("SELECT * FROM tank ORDER BY ID"));
        setup();
        ASSERT_TRUE(f.datTank->refresh());
        EXPECT_EQ(f.txtUserID->text(), QStringLiteral("T-200"));
        f.txtUserID->setText(QStringLiteral("changed"));
        f.datTank->moveNext();
        EXPECT_EQ(f.stored(1, QStringLiteral("USER ID")).toString(), QStringLiteral("T-200"));
        f.datTank->setReadOnly(false);
        f.datTank->setRecordsetType(DataControl::RecordsetType::Dynaset);
    }

    // An empty recordset shows empty boxes.
    f.datTank->setRecordSource(QStringLiteral("SELECT * FROM tank WHERE ID = 99"));
    ASSERT_TRUE(f.datTank->refresh());
    EXPECT_EQ(f.txtUserID->text(), QString());
    EXPECT_FALSE(f.datTank->recordset()->hasCurrent());
}

TEST(DataControl, DynasetWritesTypedValues)
{
    Fixture f;
    f.datTank->setRecordSource(QStringLiteral("SELECT tank.* FROM tank WHERE tank.ID >= 2 ORDER BY tank.ID"));
    ASSERT_TRUE(f.datTank->refresh());
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("A-100"));
    f.txtVolume->setText(QStringLiteral("12"));
    f.txtUserID->setText(QStringLiteral("00123")); // a text field keeps its leading zeros
    f.datTank->updateRecord();
    EXPECT_EQ(f.stored(2, QStringLiteral("VOLUME")).typeId(), QMetaType::Double);
    EXPECT_EQ(f.stored(2, QStringLiteral("USER ID")).toString(), QStringLiteral("00123"));
}

// Another row shown while a box holds the focus (a menu or code moves the data control, no focus
// change): the box's leave runs first, on the row it was typed into. Neither the box hidden by
// the move nor the box left later raises a leave against the row shown next, until the user
// types in it again. A move made by the focused control's own event (a pick in a key list)
// leaves it alone.
TEST(DataControl, AMoveSettlesTheFocusedBoxsLeaveOnTheRowItWasTypedInto)
{
    UiDriver ui;
    Fixture f;
    auto *fraCompany = new Frame(f.form, QStringLiteral("fraCompany"));
    auto *txtCompany = new TextBox(fraCompany, QStringLiteral("txtCompany"));
    (new QVBoxLayout(fraCompany))->addWidget(txtCompany);
    auto *cboPick = new ComboBox(f.form, QStringLiteral("cboPick"));
    static_cast<QVBoxLayout *>(f.form->layout())->addWidget(fraCompany);
    static_cast<QVBoxLayout *>(f.form->layout())->addWidget(cboPick);
    txtCompany->setDataSource(f.datTank, QStringLiteral("COMPANY"));
    // The leave derives another bound value, as a name look-up copies the name into its field.
    int leaves = 0;
    txtCompany->LostFocus = [&] {
        ++leaves;
        f.txtUserID->setText(txtCompany->text().toUpper());
    };
    // Tank 4 is shown without the company frame, as a mixture of another layout hides a frame.
    f.datTank->Reposition = [&] { fraCompany->setVisible(f.datTank->recordset()->value(QStringLiteral("ID")).toInt() != 4); };
    ASSERT_TRUE(f.datTank->refresh());
    f.datTank->setIndex(QStringLiteral("ID"));
    ui.show(f.form);

    // Typed on tank 3, then tank 4 shown: the leave went with tank 3; the hidden box's leave
    // writes nothing into tank 4.
    f.datTank->seek(QStringLiteral("="), {3});
    ui.type(txtCompany, QStringLiteral("zed"));
    f.datTank->moveNext();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("B-7"));
    f.datTank->moveFirst();
    EXPECT_EQ(f.stored(3, QStringLiteral("COMPANY")).toString(), QStringLiteral("zed"));
    EXPECT_EQ(f.stored(3, QStringLiteral("USER ID")).toString(), QStringLiteral("ZED"));
    EXPECT_EQ(f.stored(4, QStringLiteral("USER ID")).toString(), QStringLiteral("B-7"));
    EXPECT_EQ(leaves, 1);

    // The box stays shown and keeps the focus after the move: typed in again, its leave is the
    // shown tank's; left with nothing typed after the move, it raises nothing.
    ui.type(txtCompany, QStringLiteral("x"));
    f.datTank->moveNext();
    EXPECT_EQ(leaves, 2);
    EXPECT_EQ(f.stored(1, QStringLiteral("USER ID")).toString(), QStringLiteral("ACMEX"));
    EXPECT_EQ(txtCompany->text(), QStringLiteral("Beta"));
    ui.type(txtCompany, QStringLiteral("y"));
    ui.pressTab(f.form);
    EXPECT_EQ(leaves, 3);
    f.datTank->updateRecord();
    EXPECT_EQ(f.stored(2, QStringLiteral("USER ID")).toString(), QStringLiteral("BETAY"));
    ui.focus(txtCompany);
    f.datTank->moveNext();
    EXPECT_EQ(leaves, 4);
    ui.pressTab(f.form);
    EXPECT_EQ(leaves, 4);
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("ZED"));
    f.datTank->moveFirst();
    EXPECT_EQ(f.stored(3, QStringLiteral("USER ID")).toString(), QStringLiteral("ZED"));

    // A pick in a key list moves the data control from the list's own Click: the list is not
    // being left, and its leave (which copies its text) reaches neither tank.
    for (const char *id : {"1", "2", "3", "4"})
        cboPick->addItem(QString::fromLatin1(id));
    int pickLeaves = 0;
    cboPick->Click = [&] { f.datTank->seek(QStringLiteral("="), {cboPick->text().toInt()}); };
    cboPick->LostFocus = [&] {
        ++pickLeaves;
        f.txtUserID->setText(QStringLiteral("picked ") + cboPick->text());
    };
    // The list is entered from another box, so that it is the control being worked in (not one
    // settled by an earlier move) when its own pick moves the data control.
    f.datTank->seek(QStringLiteral("="), {2});
    ui.focus(txtCompany);
    ui.select(cboPick, QStringLiteral("1"));
    EXPECT_EQ(pickLeaves, 0);
    EXPECT_EQ(f.txtUserID->text(), QStringLiteral("ACMEX"));
    ui.pressTab(f.form);
    f.datTank->moveLast();
    EXPECT_EQ(pickLeaves, 0);
    EXPECT_EQ(f.stored(1, QStringLiteral("USER ID")).toString(), QStringLiteral("ACMEX"));
    EXPECT_EQ(f.stored(2, QStringLiteral("USER ID")).toString(), QStringLiteral("BETAY"));
}

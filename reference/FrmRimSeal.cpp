/*
 * Runs an editor for the rows of the rimseal table, whose key is a primary seal, a secondary seal
 * and a welded or riveted construction. Hidden text boxes hold the key of the row shown, while
 * three choosers above them show it and take picks or typing. A pick goes through navigate, which
 * first saves a changed user row, then rereads the table, resolves the wished key to a row and has
 * display fill the form from it. Because code also fills the choosers, mbSettingPickers must be
 * set around such filling, or it could start another navigation.
 */
#include "FrmRimSeal.h"

#include "rules/EditorRules.h"

#include "platform/ui/MessageBox.h"

namespace reference {

namespace {
QString flagText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
// Leaves a box alone when it already holds the text, so copying an unchanged value into a field's
// box is not an edit.
void setIfDifferent(ui::TextBox *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}
} // namespace

frmRimSeal::frmRimSeal(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmRimSeal"), QStringLiteral("Rim Seal"), QStringLiteral("frmRimSeal."),
                   QStringLiteral("rimseal"), QStringLiteral("Counter"), QStringLiteral("USER_DEF"), 55, QStringLiteral("PRIM_SEAL")})
{
    fraKey->setObjectName(QStringLiteral("fraRimSeal"));
    picFields->setObjectName(QStringLiteral("picRimSeal"));
    // Several rows can share a primary seal, with other secondary seals or constructions. The
    // grouping gives the picker each name once, in sorted order.
    datPrimSeal = listControl(QStringLiteral("datPrimSeal"), QStringLiteral("SELECT DISTINCTROW rimseal.PRIM_SEAL FROM "
                                                                            "rimseal GROUP BY rimseal.PRIM_SEAL ORDER BY "
                                                                            "rimseal.PRIM_SEAL;"));
    dbcboPrimSeal = keyPicker(QStringLiteral("dbcboPrimSeal"), QStringLiteral("Primary Seal:"), datPrimSeal,
                              QStringLiteral("PRIM_SEAL"), 0);
    // Builds a key chooser that also accepts typed text. The label's name swaps the three-letter
    // prefix: cboSecSeal gets lblSecSeal.
    auto chooser = [this](const QString &name, const QString &caption, int row) {
        auto *c = new ui::ComboBox(fraKey, name, ui::ComboBox::DropDownCombo);
        c->setAccessibleName(caption);
        auto *label = new ui::Label(fraKey, QStringLiteral("lbl") + name.mid(3), caption);
        label->setBuddy(c);
        keyGrid()->addWidget(label, row, 0);
        keyGrid()->addWidget(c, row, 1);
        return c;
    };
    cboSecSeal = chooser(QStringLiteral("cboSecSeal"), QStringLiteral("Secondary Seal:"), 1);
    cboConstruct = chooser(QStringLiteral("cboConstruct"), QStringLiteral("Applicable Tank Construction:"), 2);
    // These boxes, not the choosers, carry the key and flag fields of the row. shownKey reads the
    // key from them, so it still gives the held key after a chooser has moved to a new pick.
    txtPrimSeal = hiddenBox(QStringLiteral("txtPrimSeal"), QStringLiteral("PRIM_SEAL"));
    txtSecSeal = hiddenBox(QStringLiteral("txtSecSeal"), QStringLiteral("SECND_SEAL"));
    txtWelded = hiddenBox(QStringLiteral("txtWelded"), QStringLiteral("WELDED"));
    txtRiveted = hiddenBox(QStringLiteral("txtRiveted"), QStringLiteral("RIVETED"));
    txtEFRT = hiddenBox(QStringLiteral("txtEFRT"), QStringLiteral("EFLT"));
    txtDEFRT = hiddenBox(QStringLiteral("txtDEFRT"), QStringLiteral("DEFT"));
    txtIFRT = hiddenBox(QStringLiteral("txtIFRT"), QStringLiteral("IFLT"));

    fieldLabel(QStringLiteral("lblRimFactors"), QStringLiteral("Rim Seal Factors:"), 0);
    txtKRA = fieldBox(QStringLiteral("txtKRA"), QStringLiteral("K_RA"), QStringLiteral("K-ra (lb-mole/(mph)^N-ft-yr):"), 1);
    txtKRB = fieldBox(QStringLiteral("txtKRB"), QStringLiteral("K_RB"), QStringLiteral("K-rb (lb-mole/(mph)^N-ft-yr):"), 2);
    txtN = fieldBox(QStringLiteral("txtN"), QStringLiteral("N_FACTOR"), QStringLiteral("N (dimensionless):"), 3);
    fieldLabel(QStringLiteral("lblAppFac"), QStringLiteral("Applicability of Factors: "), 4);
    cboEFRT = yesNoChooser(QStringLiteral("cboEFRT"), QStringLiteral("External Floating Roof Tanks:"), txtEFRT, 5);
    cboDEFRT = yesNoChooser(QStringLiteral("cboDEFRT"), QStringLiteral("Domed External Floating Roof Tanks:"), txtDEFRT, 6);
    cboIFRT = yesNoChooser(QStringLiteral("cboIFRT"), QStringLiteral("Internal Floating Roof Tanks:"), txtIFRT, 7);
    txtAPICert = fieldBox(QStringLiteral("txtAPICert"), QStringLiteral("API_CERT"),
                          QStringLiteral("API Certification Number:"), 8, 0, false);

    // The level tells navigate which chooser was used. Clicks are ignored until the form is
    // visible and while code is filling the choosers.
    dbcboPrimSeal->Click = [this](int) {
        if (visible() && !mbSettingPickers)
            navigate(Level::Primary);
    };
    cboSecSeal->Click = [this] {
        if (visible() && !mbSettingPickers)
            navigate(Level::Secondary);
    };
    cboConstruct->Click = [this] {
        if (visible() && !mbSettingPickers)
            navigate(Level::Construction);
    };
    // Both data controls go on after any data error without a message of their own; the
    // editor's handlers report what matters.
    for (ui::DataControl *dc : {datTable, datPrimSeal})
        dc->Error = [](int, int &response) { response = ui::DataControl::DataErrContinue; };
    copyTyping(dbcboPrimSeal, txtPrimSeal);
    copyTyping(cboSecSeal, txtSecSeal);
    // One construction text sets two flag boxes, so copyConstruction does this copying instead of
    // copyTyping, which takes a single box. It runs through each stage of a keystroke and again on
    // leaving the chooser.
    cboConstruct->KeyDown = [this](int &, int) { copyConstruction(); };
    cboConstruct->KeyPress = [this](int &) { copyConstruction(); };
    cboConstruct->KeyUp = [this](int &, int) { copyConstruction(); };
    cboConstruct->LostFocus = [this] { copyConstruction(); };
}

// Builds a Yes/No list whose choice is written to the given hidden box, Yes as -1 and No as 0. The
// item order matters: display and addNewOwnStep choose by index, 0 for Yes and 1 for No.
ui::ComboBox *frmRimSeal::yesNoChooser(const QString &name, const QString &caption, ui::TextBox *mirror, int row)
{
    auto *c = new ui::ComboBox(picFields, name);
    c->addItem(QStringLiteral("Yes"));
    c->addItem(QStringLiteral("No"));
    c->setAccessibleName(caption);
    auto *label = new ui::Label(picFields, QStringLiteral("lbl") + name.mid(3), caption);
    label->setBuddy(c);
    fieldGrid()->addWidget(label, row, 0);
    fieldGrid()->addWidget(c, row, 1);
    c->Click = [c, mirror] { setIfDifferent(mirror, flagText(c->text() == QStringLiteral("Yes"))); };
    return c;
}

// Turns the chooser's text into the pair of flags, for a user-defined row only. Welded, for
// example, gives WELDED -1 and RIVETED 0.
void frmRimSeal::copyConstruction()
{
    if (txtUserDef->text() != QStringLiteral("-1"))
        return;
    const bool welded = cboConstruct->text() == QStringLiteral("Welded");
    setIfDifferent(txtWelded, flagText(welded));
    setIfDifferent(txtRiveted, flagText(!welded));
}

// Both data controls are refreshed before showRecord, which needs a current row to read.
// Exceptions end in handle and do not leave the method.
void frmRimSeal::Form_Load()
{
    try {
        centerOnScreen();
        datTable->refresh();
        datPrimSeal->refresh();
        showRecord();
    } catch (const std::exception &e) {
        handle(e);
    }
}

// Reads the table through a recordset of its own, in the order of the index prim, so the row on
// the form stays current. An empty table gives an empty list without a call to moveFirst. Any
// nonzero flag counts as true.
std::vector<frmRimSeal::Row> frmRimSeal::rowsInPrimaryOrder() const
{
    std::vector<Row> rows;
    auto rs = datTable->database()->openTable(QStringLiteral("rimseal"));
    rs->setIndex(QStringLiteral("prim"));
    if (rs->bof() && rs->eof())
        return rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.push_back({db::toLong(rs->value(QStringLiteral("Counter"))),
                        {db::nzText(rs->value(QStringLiteral("PRIM_SEAL"))), db::nzText(rs->value(QStringLiteral("SECND_SEAL"))),
                         db::nzDouble(rs->value(QStringLiteral("WELDED"))) != 0,
                         db::nzDouble(rs->value(QStringLiteral("RIVETED"))) != 0}});
    return rows;
}

// Keeps the order and length of the rows, so an index found among the keys is also the index of
// the row; navigate relies on this.
std::vector<RimKey> frmRimSeal::keysOf(const std::vector<Row> &rows)
{
    std::vector<RimKey> keys;
    for (const Row &r : rows)
        keys.push_back(r.key);
    return keys;
}

// Puts the choosers back to what the hidden boxes hold, dropping a pick not yet acted on.
void frmRimSeal::showHeldKey()
{
    mbSettingPickers = true;
    dbcboPrimSeal->setText(txtPrimSeal->text());
    cboSecSeal->setText(txtSecSeal->text());
    cboConstruct->setText(constructionText(boxNumber(txtWelded->text()) != 0, boxNumber(txtRiveted->text()) != 0));
    mbSettingPickers = false;
}

RimKey frmRimSeal::shownKey() const
{
    return {txtPrimSeal->text(), txtSecSeal->text(), boxNumber(txtWelded->text()) != 0, boxNumber(txtRiveted->text()) != 0};
}

// Shows the row with this counter. The key serves only to build the lists: the secondary seals
// depend on the primary seal, the constructions on both seals.
void frmRimSeal::display(const RimKey &key, long counter)
{
    const std::vector<RimKey> keys = keysOf(rowsInPrimaryOrder());
    cboSecSeal->clear();
    for (const QString &s : secondarySeals(keys, key.primary))
        cboSecSeal->addItem(s);
    cboConstruct->clear();
    for (const QString &c : constructions(keys, key.primary, key.secondary))
        cboConstruct->addItem(c);
    // The seek must come before showHeldKey, which reads the hidden boxes of the row that is then
    // current.
    seekCounter(counter);
    showHeldKey();
    cmdAddNew->setEnabled(true);
    mbNewRecord = false;
    // A nonzero flag selects Yes: a box holding -1 gives index 0, one holding 0 gives index 1.
    for (auto [chooser, mirror] : {std::pair{cboEFRT, txtEFRT}, std::pair{cboDEFRT, txtDEFRT}, std::pair{cboIFRT, txtIFRT}})
        chooser->setListIndex(boxNumber(mirror->text()) != 0 ? 0 : 1);
    applyOwnership();
}

void frmRimSeal::showRecord()
{
    if (!hasRow()) {
        cboSecSeal->clear();
        cboConstruct->clear();
        setPickerText(dbcboPrimSeal, QString());
        applyOwnership();
        return;
    }
    display(shownKey(), shownCounter());
}

void frmRimSeal::requeryLists() { datPrimSeal->refresh(); }

// Offers both constructions, since a new row is not limited to those that existing rows combine
// with its seals.
void frmRimSeal::addNewOwnStep()
{
    cboSecSeal->clear();
    cboConstruct->clear();
    cboConstruct->addItem(QStringLiteral("Welded"));
    cboConstruct->addItem(QStringLiteral("Riveted"));
    setPickerText(dbcboPrimSeal, QString());
    mbSettingPickers = true;
    cboSecSeal->setText(QString());
    cboConstruct->setText(QString());
    mbSettingPickers = false;
    // A new rim seal applies to no kind of floating roof until the user says so.
    for (ui::ComboBox *c : {cboIFRT, cboEFRT, cboDEFRT})
        c->setListIndex(1);
}

// Goes to the row that best answers a pick, or keeps the pick in a pending new row. Each early
// return calls ready to match busy; a caught exception falls through to the last call.
void frmRimSeal::navigate(Level level)
{
    busy();
    try {
        // The wished key is taken before showHeldKey can overwrite the choosers. For a primary or
        // secondary pick the construction flags stay those of the row being left.
        RimKey wanted = shownKey();
        wanted.primary = dbcboPrimSeal->text();
        wanted.secondary = cboSecSeal->text();
        if (level == Level::Construction)
            constructionFlags(cboConstruct->text(), wanted.welded, wanted.riveted);
        if (mbNewRecord) {
            // A pending new row is not left by a pick; a construction picked for it is its own.
            if (level == Level::Construction)
                copyConstruction();
            else if (level == Level::Secondary && txtUserDef->text() == QStringLiteral("-1"))
                setIfDifferent(txtSecSeal, cboSecSeal->text());
            ready();
            return;
        }
        // A primary pick that differs from the held seal counts as a change even with nothing else
        // pending.
        bool changed = datTable->hasPendingChanges();
        if (level == Level::Primary)
            changed = changed || txtPrimSeal->text() != wanted.primary;
        if (userRow() && changed) {
            // The row being left is saved under the key its hidden boxes hold (typed keys
            // included), never under the pick the choosers already show.
            showHeldKey();
            // SaveRimSeal reads the secondary seal and construction from the choosers, so they
            // must show the held key by now. A refused save ends the navigation on the row being
            // left.
            if (!SaveRimSeal()) {
                ready();
                return;
            }
        }
        // Read only after the save, so that the search sees the row as just stored. A negative
        // index means no row was found, and the form is left as it is.
        const std::vector<Row> rows = rowsInPrimaryOrder();
        const int i = resolveRimKey(keysOf(rows), wanted);
        if (i >= 0)
            display(rows[size_t(i)].key, rows[size_t(i)].counter);
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

// Checks the key first and writes the hidden boxes only when both checks pass, so a refusal leaves
// them untouched.
bool frmRimSeal::SaveRimSeal()
{
    return runSave([&] {
        const long counter = shownCounter();
        const QString primary = txtPrimSeal->text();
        const QString construction = cboConstruct->text();
        // Both flags start false, so a construction that sets neither is refused as incomplete,
        // like an empty primary seal.
        bool welded = false, riveted = false;
        constructionFlags(construction, welded, riveted);
        if (primary.isEmpty() || !(welded || riveted))
            return refuseSave(kRimSealIncomplete);
        // The key as it will be stored: an empty secondary seal is "None", and the construction
        // flags are those of the chooser, however it was chosen.
        const QString secondary = storedSecondarySeal(cboSecSeal->text());
        // Flags are compared as zero or nonzero, not by their stored number. A row is a duplicate
        // only if both seals and both flags match.
        if (countOthers([&](db::Recordset &rs) {
                return fieldEquals(rs, QStringLiteral("PRIM_SEAL"), primary) &&
                       fieldEquals(rs, QStringLiteral("SECND_SEAL"), secondary) &&
                       (db::nzDouble(rs.value(QStringLiteral("WELDED"))) != 0) == welded &&
                       (db::nzDouble(rs.value(QStringLiteral("RIVETED"))) != 0) == riveted;
            }) > 0) {
            return refuseSave(kRimSealDuplicate); // the key boxes keep what the user left in them
        }
        // Stores exactly the values the duplicate check compared. An empty secondary seal, for
        // example, is both checked and written as None.
        setIfDifferent(txtSecSeal, secondary);
        setIfDifferent(txtWelded, flagText(welded));
        setIfDifferent(txtRiveted, flagText(riveted));
        return finishSave(counter);
    });
}

} // namespace reference

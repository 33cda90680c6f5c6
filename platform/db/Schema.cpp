/*
 * Describes, as plain TableSchema values, the tables of the two databases the program works with:
 * the client database and the tank reference database. Small builders make columns and indexes,
 * one function per table puts them together in column order, and buildClient and buildTankData
 * gather the tables into lists. clientSchema and tankDataSchema build their list on the first call
 * and keep it, so references and pointers handed out stay valid while the program runs. schemaFor
 * picks a list by kind and findTableSchema searches both by name. requiredTables is a separate
 * list written by hand, which has to be kept in step with the tables.
 */
#include "Schema.h"
#include "platform/core/Months.h"

#include <initializer_list>

namespace db {

namespace {

// Text widths. Texts the program itself sets from a fixed list are short; everything a user types
// or an import copies takes the widest text column; CAS numbers get room for a full registry
// number with a user's spacing.
constexpr int kList = 50;
constexpr int kText = 255;
// The same number as kList but a constant of its own: changing it alters the CAS column of
// mixtures, components, emission, chemical and profile components and leaves the list columns
// alone.
constexpr int kCas = 50;

// Defaults. Built on use, never as globals, so that another file's start-up code may ask for the
// schema before this file's globals exist.
QVariant noDefault() { return QVariant(); } // no default: a new row holds Null
// A real 0.0, for the Double columns; the two flag values below are whole numbers instead.
QVariant zero() { return QVariant(0.0); }
QVariant no() { return QVariant(qlonglong(0)); }
// Yes is -1, not 1, so a comparison with 1 does not match this default; a test for "not 0" does.
QVariant yes() { return QVariant(qlonglong(-1)); }

// Every column goes through here. A size counts for Text only: whatever is passed for another type
// is dropped and 0 stored, so a Memo column carries no width. An omitted default is an invalid
// QVariant, which stands for Null.
ColumnSchema col(const QString &name, FieldType type, int size = 0, const QVariant &def = noDefault())
{
    ColumnSchema c;
    c.name = name;
    c.type = type;
    c.size = (type == FieldType::Text) ? size : 0;
    c.defaultValue = def;
    return c;
}

// Takes no default, so a text column of a new row is Null, not an empty string, until something
// writes it.
ColumnSchema text(const QString &name, int size = kText) { return col(name, FieldType::Text, size); }
// No table here passes a default, so each Long column, the ID columns of the client tables among
// them, is Null in a new row unless the writer supplies it.
ColumnSchema lng(const QString &name, const QVariant &def = noDefault()) { return col(name, FieldType::Long, 0, def); }
ColumnSchema dbl(const QString &name, const QVariant &def = noDefault()) { return col(name, FieldType::Double, 0, def); }
// Without a default a flag has a third state, Null. The tank and emission flags are declared that
// way; code reading them must not take "not yes" to mean that "no" was entered.
ColumnSchema yesNo(const QString &name, const QVariant &def = noDefault()) { return col(name, FieldType::YesNo, 0, def); }
ColumnSchema counter(const QString &name) { return col(name, FieldType::Counter); }

// The order of `columns` matters: a database can use such an index for a search on its leading
// columns, not for one on a later column alone. unique and primary keep the values IndexSchema
// gives them; primaryKey is where they are set.
IndexSchema index(const QString &name, const QStringList &columns)
{
    IndexSchema i;
    i.name = name;
    i.columns = columns;
    return i;
}

// For a key of one column. The tables keyed by several columns use index() instead, so their
// combination is not marked unique by this code.
IndexSchema primaryKey(const QString &name, const QString &column)
{
    IndexSchema i = index(name, {column});
    i.unique = true;
    i.primary = true;
    return i;
}

// In calendar order, which becomes the column order of the tables built from it. The texts are
// parts of column names in both databases (JAN_THRU in mixtures, TAX_JAN in met), so changing one
// renames columns in both.
QStringList monthSuffixes()
{
    return {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
            QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
            QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
}

// ---------------------------------------------------------------- client database

TableSchema tankTable()
{
    // A field nobody entered stays Null: no defaults (zero means "not entered" only once the form
    // writes it).
    TableSchema t;
    // Some names here hold a space where emission has an underscore: HEIGHT S against HEIGHT_S,
    // HEIGHT AL against HEIGHT_AL. A copy between the two tables that matched columns by equal
    // names would miss these.
    t.name = QStringLiteral("tank");
    t.columns = {
        counter(QStringLiteral("ID")),
        text(QStringLiteral("USER ID")),
        text(QStringLiteral("DESC")),
        text(QStringLiteral("COMPANY")),
        text(QStringLiteral("CITY")),
        text(QStringLiteral("STATE")),
        text(QStringLiteral("TANK_TYPE"), kList),
        text(QStringLiteral("MET CTYST")),
        dbl(QStringLiteral("ATMOS_PRS")),
        dbl(QStringLiteral("DIAMETER")),
        dbl(QStringLiteral("HEIGHT S")),
        dbl(QStringLiteral("HEIGHT ML")),
        dbl(QStringLiteral("HEIGHT AL")),
        dbl(QStringLiteral("VOLUME")),
        dbl(QStringLiteral("TURNOVER")),
        dbl(QStringLiteral("Q_NET")),
        text(QStringLiteral("RF_TYPE")),
        text(QStringLiteral("RF_COND")),
        text(QStringLiteral("RF_COLSHD")),
        dbl(QStringLiteral("RF_HEIGHT")),
        dbl(QStringLiteral("C_SLOPE")),
        dbl(QStringLiteral("D_RADIUS")),
        text(QStringLiteral("SHL COLSHD")),
        text(QStringLiteral("PT_COND")),
        text(QStringLiteral("SHL_COND")),
        dbl(QStringLiteral("VENT_P")),
        dbl(QStringLiteral("VENT_V")),
        yesNo(QStringLiteral("HEATED")),
        yesNo(QStringLiteral("UNDER")),
        yesNo(QStringLiteral("SELF_SUP")),
        dbl(QStringLiteral("COL_NO")),
        dbl(QStringLiteral("COL_DIAM")),
        text(QStringLiteral("DECK_TYPE")),
        text(QStringLiteral("DECK_CONSTRUCT")),
        text(QStringLiteral("DECK_SEAM")),
        dbl(QStringLiteral("DECK_SEAM_LENGTH")),
        dbl(QStringLiteral("SD")),
        text(QStringLiteral("FITTING")),
        text(QStringLiteral("RIM_PRIM")),
        text(QStringLiteral("RIM_SEC")),
        text(QStringLiteral("TANK_CONSTRUCT")),
    };
    // Only ID is marked unique. USER ID is indexed for searching, and nothing declared here stops
    // two tanks from having the same one.
    t.indexes = {primaryKey(QStringLiteral("ID"), QStringLiteral("ID")),
                 index(QStringLiteral("USER ID"), {QStringLiteral("USER ID")})};
    return t;
}

// ID and MIX ID are plain Longs, not counters, so whoever adds a mixture must work out and write
// both. The columns are 17 fixed ones, then a flag for each name in ox::monthNames, then twelve
// throughputs. The flag columns take their names straight from that list, so a change of its texts
// changes this table.
TableSchema mixturesTable()
{
    TableSchema t;
    t.name = QStringLiteral("mixtures");
    t.columns = {
        lng(QStringLiteral("ID")),
        lng(QStringLiteral("MIX ID")),
        text(QStringLiteral("MIX NAME")),
        text(QStringLiteral("CAS"), kCas),
        text(QStringLiteral("C_CATEGORY")),
        text(QStringLiteral("COMPONENT")),
        text(QStringLiteral("SPEC_OPT")),
        dbl(QStringLiteral("ALS_TEMP")),
        dbl(QStringLiteral("MLS_TEMP")),
        dbl(QStringLiteral("XLS_TEMP")),
        dbl(QStringLiteral("BULK_TEMP")),
        dbl(QStringLiteral("VP")),
        dbl(QStringLiteral("VP_MIN")),
        dbl(QStringLiteral("VP_MAX")),
        dbl(QStringLiteral("MOLWT")),
        dbl(QStringLiteral("VP_MOLWT")),
        dbl(QStringLiteral("L_DENS")),
    };
    // A new mixture is stored in no month and has no throughput until the tank is saved.
    for (const QString &m : ox::monthNames())
        t.columns.push_back(yesNo(m, no()));
    // A loop of its own, so all the month flags come before the first throughput instead of
    // alternating with them. The month leads the name here: JAN gives JAN_THRU.
    for (const QString &s : monthSuffixes())
        t.columns.push_back(dbl(s + QStringLiteral("_THRU"), zero()));
    t.indexes = {index(QStringLiteral("idmix"), {QStringLiteral("ID"), QStringLiteral("MIX ID")})};
    return t;
}

// One level below mixtures: a row is found by ID, MIX ID and COMP ID, all three supplied by the
// writer.
TableSchema componentsTable()
{
    TableSchema t;
    t.name = QStringLiteral("components");
    t.columns = {
        lng(QStringLiteral("ID")),
        lng(QStringLiteral("MIX ID")),
        lng(QStringLiteral("COMP ID")),
        text(QStringLiteral("NAME")),
        text(QStringLiteral("CAS"), kCas),
        // The component editor totals these three over the mixture, so a new row holds numbers.
        dbl(QStringLiteral("WT_FRACT"), zero()),
        dbl(QStringLiteral("VP_FRACT"), zero()),
        dbl(QStringLiteral("WEIGHT"), zero()),
        dbl(QStringLiteral("MOLWT")),
        dbl(QStringLiteral("VP_MOLWT")),
        dbl(QStringLiteral("L_DENS")),
        dbl(QStringLiteral("VP")),
        dbl(QStringLiteral("ALS_TEMP")),
    };
    // ID and MIX ID lead, so the same index also serves a search for all the components of one
    // mixture.
    t.indexes = {index(QStringLiteral("IDMIX"),
                       {QStringLiteral("ID"), QStringLiteral("MIX ID"), QStringLiteral("COMP ID")})};
    return t;
}

// The client's own fittings, not to be confused with the reference table "fitting", whose name
// differs by one letter. Here the three K_ factors start as Null; in the reference table they
// start at 0.
TableSchema fittingsTable()
{
    TableSchema t;
    t.name = QStringLiteral("fittings");
    t.columns = {
        lng(QStringLiteral("ID")),
        lng(QStringLiteral("FIT ID")),
        text(QStringLiteral("FIT_TYPE")),
        text(QStringLiteral("COVR_TYPE")),
        // The fittings editor reads a new row's quantity as a number.
        dbl(QStringLiteral("QUANTITY"), zero()),
        dbl(QStringLiteral("K_FA")),
        dbl(QStringLiteral("K_FB")),
        dbl(QStringLiteral("K_M")),
    };
    t.indexes = {index(QStringLiteral("fitid"), {QStringLiteral("ID"), QStringLiteral("FIT ID")})};
    return t;
}

// The widest table: 98 columns, built in runs of one type because the order must hold. A column
// inserted in the middle moves all those after it, so code that goes by position would have to
// move with it.
TableSchema emissionTable()
{
    // Columns in the order the row writers set them; CAS stays fifth, where the start-up check
    // puts it when an older file lacks it. No defaults: a column a writer skips stays Null.
    TableSchema t;
    t.name = QStringLiteral("emission");
    t.columns = {
        lng(QStringLiteral("ID")),
        lng(QStringLiteral("MIX ID")),
        yesNo(QStringLiteral("PRIMARY")),
        text(QStringLiteral("NAME")),
        text(QStringLiteral("CAS"), kCas),
        text(QStringLiteral("MONTH"), kList),
        text(QStringLiteral("TANK_TYPE"), kList),
        text(QStringLiteral("USER ID")),
        text(QStringLiteral("CITY")),
        text(QStringLiteral("STATE")),
        text(QStringLiteral("COMPANY")),
        text(QStringLiteral("DESC")),
        text(QStringLiteral("MET CTYST")),
    };
    // The order of this list is the column order. Thirteen columns stand before it, so its 37
    // names take positions 14 to 50, AMB_T first and TURNOVER last.
    for (const char *n : {"AMB_T", "T_MIN", "T_MAX", "INSOL", "P_A", "S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS",
                          "DECKF_LOSS", "DECKS_LOSS", "MOLES", "L_WT_FRACT", "V_WT_FRACT", "L_MO_FRACT",
                          "V_MO_FRACT", "MOLWT", "VP_MOLWT", "L_DENS", "ALPHA", "ALPHA_2", "ALS_TEMP", "MLS_TEMP",
                          "XLS_TEMP", "BULK_T", "A_VP", "M_VP", "X_VP", "DIAMETER", "EFF_DIAM", "HEIGHT_S",
                          "HEIGHT_R", "HEIGHT_L", "HEIGHT_AL", "VOLUME", "Q_NET", "TURNOVER"})
        t.columns.push_back(dbl(QString::fromLatin1(n)));
    // Six texts, positions 51 to 56. SHL COLSHD keeps its space, as in the tank table, while
    // RF_COLSHD has an underscore in both.
    t.columns.push_back(text(QStringLiteral("SHL COLSHD")));
    t.columns.push_back(text(QStringLiteral("SHL_COND")));
    t.columns.push_back(text(QStringLiteral("PT_COND")));
    t.columns.push_back(text(QStringLiteral("RF_COLSHD")));
    t.columns.push_back(text(QStringLiteral("RF_COND")));
    t.columns.push_back(text(QStringLiteral("RF_TYPE")));
    // Twenty-six numbers, positions 57 to 82.
    for (const char *n : {"VP_RANGE", "T_RANGE", "VT_RANGE", "RF_OUT", "VS_OUT", "VS_VOL", "V_DENS", "BV_RANGE",
                          "K_E", "K_S", "K_N", "K_P", "M_KR", "M_P", "M_KC", "M_C", "VENT_P", "VENT_V", "C_SLOPE",
                          "D_RADIUS", "NC", "FC", "M_FF", "SD", "KD", "N_FACT"})
        t.columns.push_back(dbl(QString::fromLatin1(n)));
    // The last sixteen columns, positions 83 to 98, mix types and so are added one at a time.
    t.columns.push_back(text(QStringLiteral("TANK_CONSTRUCT")));
    t.columns.push_back(text(QStringLiteral("RIM_PRIM")));
    t.columns.push_back(text(QStringLiteral("RIM_SEC")));
    t.columns.push_back(dbl(QStringLiteral("M_KRA")));
    t.columns.push_back(dbl(QStringLiteral("M_KRB")));
    t.columns.push_back(text(QStringLiteral("FITTING")));
    t.columns.push_back(dbl(QStringLiteral("M_V")));
    t.columns.push_back(text(QStringLiteral("DECK_TYPE")));
    t.columns.push_back(text(QStringLiteral("DECK_CONSTRUCT")));
    t.columns.push_back(text(QStringLiteral("DECK_SEAM")));
    t.columns.push_back(dbl(QStringLiteral("DECK_SEAM_LENGTH")));
    t.columns.push_back(dbl(QStringLiteral("COL_NO")));
    t.columns.push_back(dbl(QStringLiteral("COL_DIAM")));
    t.columns.push_back(yesNo(QStringLiteral("SELF_SUP")));
    t.columns.push_back(yesNo(QStringLiteral("UNDER")));
    t.columns.push_back(yesNo(QStringLiteral("HEATED")));
    // Starts with ID and MIX ID, so it serves a search for all the rows of a tank or of one
    // mixture as well as for a single component and month. PRIMARY comes last and narrows a search
    // only when the other four are given.
    t.indexes = {index(QStringLiteral("COMPID"), {QStringLiteral("ID"), QStringLiteral("MIX ID"), QStringLiteral("NAME"),
                                                  QStringLiteral("MONTH"), QStringLiteral("PRIMARY")})};
    return t;
}

// The table and its third column have the same name, "error". The message is a Memo, so no width
// applies to it.
TableSchema errorTable()
{
    TableSchema t;
    t.name = QStringLiteral("error");
    // Read by position: ID, USER ID, message. Messages run past 255 characters.
    t.columns = {lng(QStringLiteral("ID")), text(QStringLiteral("USER ID")), col(QStringLiteral("error"), FieldType::Memo)};
    return t;
}

// ---------------------------------------------------------------- tank reference database
// Every reference table but the import log carries an AutoNumber key with an index of its name,
// and an ownership flag whose default makes a row added by an editor the user's own. Numbers
// default to 0 because the editors read every numeric box of a new row as a number.

TableSchema chemicalTable()
{
    // As unset numbers start at 0, a property nobody filled in cannot be told from one entered as
    // 0 by looking at the row.
    TableSchema t;
    t.name = QStringLiteral("chemical");
    t.columns = {
        counter(QStringLiteral("Counter")),
        text(QStringLiteral("NAME")),
        text(QStringLiteral("CAS"), kCas),
        text(QStringLiteral("CATEGORY")),
        yesNo(QStringLiteral("USER_DEF"), yes()),
        dbl(QStringLiteral("MOLWT"), zero()),
        dbl(QStringLiteral("L_DENS"), zero()),
        dbl(QStringLiteral("VP_MOLWT"), zero()),
    };
    // Fourteen numbers after the eight columns above, 22 in all; each starts at 0 like the three
    // before them.
    for (const char *n : {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "VP_COEF_A", "VP_COEF_B",
                          "VP_COEF_C", "VP_2_A", "VP_2_B", "REID", "ASTM_SLOPE"})
        t.columns.push_back(dbl(QString::fromLatin1(n), zero()));
    // Counter alone is marked unique. Two chemicals may have the same name or CAS number as far as
    // this schema goes, so a search by either must allow for several rows.
    t.indexes = {primaryKey(QStringLiteral("Counter"), QStringLiteral("Counter")),
                 index(QStringLiteral("chemname"), {QStringLiteral("NAME")}),
                 index(QStringLiteral("zCAS"), {QStringLiteral("CAS")})};
    return t;
}

// The ownership flag is "USER DEF" with a space here, "USER_DEF" in chemical, fitting, deckseam
// and rimseal, and "User" in profile names. Code that handles several reference tables needs the
// name each one uses.
TableSchema metTable()
{
    TableSchema t;
    t.name = QStringLiteral("met");
    t.columns = {
        counter(QStringLiteral("Counter")),
        text(QStringLiteral("CTYST")),
        text(QStringLiteral("CITY")),
        text(QStringLiteral("STATE")),
        yesNo(QStringLiteral("USER DEF"), yes()),
        dbl(QStringLiteral("A_TEMP_DAA"), zero()),
        dbl(QStringLiteral("ATMOS_PRS"), zero()),
    };
    // Each prefix gives twelve months and then ANN, 13 columns, so the four give 52 and the table
    // has 59. After the seven fixed columns TAX_JAN is at position 8, TAX_ANN at 20 and TAN_JAN at
    // 21.
    for (const char *prefix : {"TAX_", "TAN_", "INSOL_", "WIND_"}) {
        for (const QString &s : monthSuffixes())
            t.columns.push_back(dbl(QString::fromLatin1(prefix) + s, zero()));
        // Inside the outer loop: the annual column closes its own prefix's group, before the next
        // prefix begins.
        t.columns.push_back(dbl(QString::fromLatin1(prefix) + QStringLiteral("ANN"), zero()));
    }
    t.indexes = {primaryKey(QStringLiteral("Counter"), QStringLiteral("Counter")),
                 index(QStringLiteral("CTYST"), {QStringLiteral("CTYST")})};
    return t;
}

// The counter gives each profile its Spec ID; the name is indexed but not marked unique.
TableSchema profileNamesTable()
{
    TableSchema t;
    t.name = QStringLiteral("profile names");
    t.columns = {
        counter(QStringLiteral("Spec ID")),
        text(QStringLiteral("Profile Name")),
        text(QStringLiteral("Type")),
        yesNo(QStringLiteral("User"), yes()),
    };
    t.indexes = {primaryKey(QStringLiteral("Spec ID"), QStringLiteral("Spec ID")),
                 index(QStringLiteral("Profile Name"), {QStringLiteral("Profile Name")})};
    return t;
}

TableSchema profileComponentsTable()
{
    // No AutoNumber: the profile editor's undo re-adds rows by writing every column.
    TableSchema t;
    // Unlike the other reference tables described above, this one has no ownership flag and no
    // index either. spec id is a plain Long without a default: a row added without it would hold
    // Null and belong to no profile.
    t.name = QStringLiteral("profile components");
    t.columns = {
        lng(QStringLiteral("spec id")),
        text(QStringLiteral("Name")),
        text(QStringLiteral("CAS"), kCas),
        dbl(QStringLiteral("WT_FRACT"), zero()),
        dbl(QStringLiteral("VP_FRACT"), zero()),
        dbl(QStringLiteral("Weight"), zero()),
        dbl(QStringLiteral("MOLWT"), zero()),
        dbl(QStringLiteral("VP_MOLWT"), zero()),
    };
    return t;
}

TableSchema fittingTable()
{
    TableSchema t;
    t.name = QStringLiteral("fitting");
    t.columns = {
        counter(QStringLiteral("Counter")),
        text(QStringLiteral("FIT_TYPE")),
        text(QStringLiteral("COVR_TYPE")),
        yesNo(QStringLiteral("USER_DEF"), yes()),
        text(QStringLiteral("API_CERT")),
        dbl(QStringLiteral("K_FA"), zero()),
        dbl(QStringLiteral("K_FB"), zero()),
        dbl(QStringLiteral("K_M"), zero()),
        dbl(QStringLiteral("QUANTITY"), zero()),
        // A fitting the user adds belongs to no typical set.
        yesNo(QStringLiteral("TYP_IFLT"), no()),
        yesNo(QStringLiteral("WELD_DECK"), no()),
        yesNo(QStringLiteral("SELF_SUP"), no()),
        yesNo(QStringLiteral("TYP_EFLT"), no()),
        yesNo(QStringLiteral("D_ROOF"), no()),
        yesNo(QStringLiteral("P_SEAL"), no()),
    };
    // TYPE covers a search by fitting and cover together. The index on FIT_TYPE alone repeats its
    // leading column.
    t.indexes = {primaryKey(QStringLiteral("Counter"), QStringLiteral("Counter")),
                 index(QStringLiteral("TYPE"), {QStringLiteral("FIT_TYPE"), QStringLiteral("COVR_TYPE")}),
                 index(QStringLiteral("FIT_TYPE"), {QStringLiteral("FIT_TYPE")})};
    return t;
}

TableSchema deckSeamTable()
{
    TableSchema t;
    t.name = QStringLiteral("deckseam");
    t.columns = {
        counter(QStringLiteral("Counter")),
        text(QStringLiteral("Name")),
        text(QStringLiteral("CONSTRUC")),
        yesNo(QStringLiteral("USER_DEF"), yes()),
        dbl(QStringLiteral("KD"), zero()),
        dbl(QStringLiteral("SD"), zero()),
        dbl(QStringLiteral("PLENGTH"), zero()),
        dbl(QStringLiteral("PWIDTH"), zero()),
        dbl(QStringLiteral("SWIDTH"), zero()),
        text(QStringLiteral("APICERT")),
    };
    t.indexes = {primaryKey(QStringLiteral("Counter"), QStringLiteral("Counter")),
                 index(QStringLiteral("name"), {QStringLiteral("Name")})};
    return t;
}

// A new row starts as the user's own, with USER_DEF at -1 and the other five flags at 0.
TableSchema rimSealTable()
{
    TableSchema t;
    t.name = QStringLiteral("rimseal");
    t.columns = {
        counter(QStringLiteral("Counter")),
        text(QStringLiteral("PRIM_SEAL")),
        text(QStringLiteral("SECND_SEAL")),
        yesNo(QStringLiteral("WELDED"), no()),
        yesNo(QStringLiteral("RIVETED"), no()),
        yesNo(QStringLiteral("USER_DEF"), yes()),
        yesNo(QStringLiteral("EFLT"), no()),
        yesNo(QStringLiteral("DEFT"), no()),
        yesNo(QStringLiteral("IFLT"), no()),
        dbl(QStringLiteral("K_RA"), zero()),
        dbl(QStringLiteral("K_RB"), zero()),
        dbl(QStringLiteral("N_FACTOR"), zero()),
        text(QStringLiteral("API_CERT")),
    };
    // The pair of seals does not identify a row by itself: rimid adds WELDED and RIVETED, so the
    // same two seals can have one row for each construction, with factors of its own. The shorter
    // indexes serve searches by the pair or by the primary seal, and may match several rows.
    t.indexes = {primaryKey(QStringLiteral("Counter"), QStringLiteral("Counter")),
                 index(QStringLiteral("rimid"), {QStringLiteral("PRIM_SEAL"), QStringLiteral("SECND_SEAL"),
                                                 QStringLiteral("WELDED"), QStringLiteral("RIVETED")}),
                 index(QStringLiteral("primsec"), {QStringLiteral("PRIM_SEAL"), QStringLiteral("SECND_SEAL")}),
                 index(QStringLiteral("prim"), {QStringLiteral("PRIM_SEAL")})};
    return t;
}

TableSchema importErrorsTable()
{
    // The import log: no key, no index, no ownership flag. IDX_ID is text: the reference imports
    // write their source row's number, the tank import the earlier version's key of the tank.
    TableSchema t;
    t.name = QStringLiteral("import errors");
    t.columns = {text(QStringLiteral("IDX_ID")), text(QStringLiteral("ID")), col(QStringLiteral("Error"), FieldType::Memo)};
    return t;
}

// Returns fresh copies at each call; clientSchema calls it once and keeps the result.
std::vector<TableSchema> buildClient()
{
    return {tankTable(), mixturesTable(), componentsTable(), fittingsTable(), emissionTable(), errorTable()};
}

std::vector<TableSchema> buildTankData()
{
    return {chemicalTable(), metTable(), profileNamesTable(), profileComponentsTable(), fittingTable(),
            deckSeamTable(), rimSealTable(), importErrorsTable()};
}

} // namespace

const std::vector<TableSchema> &clientSchema()
{
    // A static inside the function is built when control first reaches it, and C++ lets just one
    // thread do so while others wait. It also does not depend on the order in which globals of
    // different source files are set up.
    static const std::vector<TableSchema> schema = buildClient();
    return schema;
}

const std::vector<TableSchema> &tankDataSchema()
{
    static const std::vector<TableSchema> schema = buildTankData();
    return schema;
}

const std::vector<TableSchema> &schemaFor(DatabaseKind kind)
{
    // Two-way choice: whatever is not Client gets the tank reference tables. requiredTables tests
    // the other way round, so a further DatabaseKind would get reference tables here but client
    // names there; both need a branch for it.
    return kind == DatabaseKind::Client ? clientSchema() : tankDataSchema();
}

// Finds a table by its name or an alias, whatever the case, so "Chemical" finds "chemical". The
// whole name must match, which keeps "fitting" and "fittings" apart. The result points into the
// static lists: the caller must not delete it, and gets null for an unknown name.
const TableSchema *findTableSchema(const QString &name)
{
    // The client list is searched first, so a name present in both databases would give the
    // client's table. Both lists are built before the loop starts, even when the first one holds
    // the match.
    for (const auto *schema : {&clientSchema(), &tankDataSchema()}) {
        for (const TableSchema &t : *schema) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
            for (const QString &alias : t.aliases) {
                if (alias.compare(name, Qt::CaseInsensitive) == 0)
                    return &t;
            }
        }
    }
    return nullptr;
}

// Names only, in a case and order that differ from the schema's; compare them without regard to
// case. A table added to the schema is not required until it is named here too.
QStringList requiredTables(DatabaseKind kind)
{
    // Seven of the eight reference tables: "import errors" is left out, so a file without the
    // import log still has every table this list asks for. The client list below names all six of
    // its tables.
    if (kind == DatabaseKind::TankData)
        return {QStringLiteral("Chemical"), QStringLiteral("DeckSeam"), QStringLiteral("Fitting"),
                QStringLiteral("Met"), QStringLiteral("profile Names"), QStringLiteral("profile components"),
                QStringLiteral("RimSeal")};
    return {QStringLiteral("Components"), QStringLiteral("Emission"), QStringLiteral("Fittings"),
            QStringLiteral("Mixtures"), QStringLiteral("Tank"), QStringLiteral("Error")};
}

} // namespace db

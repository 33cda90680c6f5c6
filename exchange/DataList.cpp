#include "DataList.h"

#include "platform/format/NumberFormat.h"
#include "platform/xslt/ApplyStylesheet.h"
#include "platform/xslt/XmlText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <stdexcept>

#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace exchange {

namespace {

const xmlChar *x(const QByteArray &b) { return reinterpret_cast<const xmlChar *>(b.constData()); }

const QByteArray kLineBreak = "\r\n";

// The table whose column types the list's source has.
QString sourceTable(const QString &printWhat)
{
    if (printWhat == QLatin1String("Import"))
        return QStringLiteral("import errors");
    if (const rules::ChooserSubject *s = rules::chooserSubject(printWhat))
        return s->table;
    return QString();
}

QHash<QString, db::FieldType> columnTypes(db::Database &tankData, const QString &table)
{
    QHash<QString, db::FieldType> types;
    if (!table.isEmpty() && tankData.hasTable(table))
        for (const db::FieldInfo &f : tankData.fields(table))
            types.insert(f.name.toLower(), f.type);
    return types;
}

QString plainText(const QVariant &v)
{
    if (v.userType() == QMetaType::Double)
        return ox::format::generalText(v.toDouble());
    return v.toString();
}

// The text of a field element.
QString fieldText(const QString &column, const QVariant &v, db::FieldType type)
{
    if (db::isNull(v))
        return QString();
    switch (type) {
    case db::FieldType::Double: {
        const double d = db::toDouble(v);
        if (column == QLatin1String("QUANTITY"))
            return ox::format::formatNumber(d, ox::format::kWhole);
        if (d == 0)
            return QString();
        return ox::format::formatNumber(d, ox::format::kTwoDecimals);
    }
    case db::FieldType::YesNo:
        return db::toBool(v) ? QStringLiteral("Y") : QStringLiteral("N");
    default:
        return plainText(v);
    }
}

QString attributeText(const QVariant &v, db::FieldType type)
{
    if (db::isNull(v))
        return QString();
    if (type == db::FieldType::Double)
        return ox::format::formatNumber(db::toDouble(v), ox::format::kTwoDecimals);
    return plainText(v);
}

class Document {
public:
    Document()
    {
        doc = xmlNewDoc(x("1.0"));
    }
    ~Document() { xmlFreeDoc(doc); }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    xmlNodePtr element(xmlNodePtr parent, const QString &name, const QString &text)
    {
        xmlNodePtr e = xmlNewDocNode(doc, nullptr, x(name.toUtf8()), nullptr);
        if (!text.isEmpty())
            xmlAddChild(e, xmlNewDocText(doc, x(text.toUtf8())));
        xmlAddChild(parent, e);
        return e;
    }
    void lineBreak(xmlNodePtr parent) { xmlAddChild(parent, xmlNewDocText(doc, x(kLineBreak))); }
    // AddXmlElement: the element, then a line break after it in the parent.
    xmlNodePtr field(xmlNodePtr parent, const QString &name, const QString &text)
    {
        xmlNodePtr e = element(parent, name, text);
        lineBreak(parent);
        return e;
    }

    QByteArray bytes() const
    {
        // The declaration names no encoding; the text is UTF-8, which is XML's default.
        QByteArray out = "<?xml version=\"1.0\"?>\r\n";
        xslt::appendNode(out, xmlDocGetRootElement(doc));
        out.append(kLineBreak);
        return out;
    }

    xmlDocPtr doc;
};

QString withoutBlanks(QString name) { return name.remove(QLatin1Char(' ')); }

void writeProfile(Document &d, xmlNodePtr record, db::Database &tankData, db::Recordset &rs,
                  const QHash<QString, db::FieldType> &componentTypes)
{
    // The profile's key, name and type stand first; the key is a wide integer.
    const qint64 key = qint64(db::toDouble(rs.value(0)));
    d.field(record, QStringLiteral("ProfileName"), db::nzText(rs.value(1)));
    d.field(record, QStringLiteral("TYPE"), db::nzText(rs.value(2)));
    xmlNodePtr components = d.field(record, QStringLiteral("COMPONENTS"), QString());
    auto rows = tankData.openDynaset(QStringLiteral("Select * from [profile components] where [spec id] = ?"), {key});
    if (rows->bof() && rows->eof())
        return;
    const int n = rows->fieldCount();
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        xmlNodePtr c = d.element(components, QStringLiteral("COMPONENT"), QString());
        d.lineBreak(components);
        for (int i = 0; i < n; ++i) {
            const QString name = rows->fieldName(i);
            xmlNewProp(c, x(withoutBlanks(name).toUtf8()),
                       x(attributeText(rows->value(i), componentTypes.value(name.toLower(), db::FieldType::Text)).toUtf8()));
        }
    }
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Could not write '%1': %2").arg(path, f.errorString()).toStdString());
}

QByteArray transform(const QString &stylesheetPath, xmlDocPtr doc)
{
    xsltStylesheetPtr style = xsltParseStylesheetFile(x(QFile::encodeName(stylesheetPath)));
    if (!style)
        throw std::runtime_error(QStringLiteral("Could not read the stylesheet '%1'.").arg(stylesheetPath).toStdString());
    const std::optional<QByteArray> out = xslt::applyStylesheet(style, doc);
    xsltFreeStylesheet(style);
    if (!out)
        throw std::runtime_error(QStringLiteral("Could not make the page with '%1'.").arg(stylesheetPath).toStdString());
    return *out;
}

// Builds the document into `d`; false when the source has no rows.
bool build(Document &d, db::Database &tankData, const DataListRequest &request)
{
    const rules::RecordSelection &sel = request.selection;
    auto rs = sel.openType == QLatin1String("dbOpenTable") ? tankData.openTable(sel.source) : tankData.openDynaset(sel.source);
    if (rs->bof() && rs->eof())
        return false;
    const bool profile = request.printWhat == QLatin1String("Profile");
    const QString recordName = profile ? QStringLiteral("Speciation") : request.printWhat;
    const QHash<QString, db::FieldType> types = columnTypes(tankData, sourceTable(request.printWhat));
    const QHash<QString, db::FieldType> componentTypes =
        profile ? columnTypes(tankData, QStringLiteral("profile components")) : QHash<QString, db::FieldType>();

    xmlNodePtr root = xmlNewDocNode(d.doc, nullptr, x("DataExport"), nullptr);
    xmlDocSetRootElement(d.doc, root);
    xmlNewProp(root, x("Type"), x(request.printWhat.toUtf8()));
    d.lineBreak(root);
    d.lineBreak(root);

    const int n = rs->fieldCount();
    std::vector<QString> names, elementNames;
    std::vector<db::FieldType> fieldTypes;
    for (int i = 0; i < n; ++i) {
        names.push_back(rs->fieldName(i));
        elementNames.push_back(withoutBlanks(names.back()));
        fieldTypes.push_back(types.value(names.back().toLower(), db::FieldType::Text));
    }
    qint64 recNo = 1; // wide: a list may hold more than 32,767 records
    for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++recNo) {
        xmlNodePtr record = d.element(root, recordName, request.reportType);
        if (profile) {
            writeProfile(d, record, tankData, *rs, componentTypes);
        } else {
            for (int i = 0; i < n; ++i)
                d.field(record, elementNames[size_t(i)], fieldText(names[size_t(i)], rs->value(i), fieldTypes[size_t(i)]));
        }
        d.field(record, QStringLiteral("REC_NO"), QString::number(recNo));
    }
    return true;
}

} // namespace

QByteArray dataListDocument(db::Database &tankData, const DataListRequest &request)
{
    Document d;
    if (!build(d, tankData, request))
        return QByteArray();
    return d.bytes();
}

QString WriteDataExport(db::Database &tankData, const DataListRequest &request)
{
    Document d;
    if (!build(d, tankData, request))
        return QString();
    const QDir folder(request.folder);
    // The page is made first, so that a stylesheet problem replaces neither file.
    const QDir stylesheets(request.stylesheetFolder.isEmpty() ? request.folder : request.stylesheetFolder);
    const QByteArray page = transform(stylesheets.filePath(QStringLiteral("data_display.xsl")), d.doc);
    saveFile(folder.filePath(QStringLiteral("data_export.xml")), d.bytes());
    const QString pagePath = folder.filePath(QStringLiteral("data_display.htm"));
    saveFile(pagePath, page);
    return pagePath;
}

} // namespace exchange

#include "ExportRules.h"

#include "platform/db/Database.h"

namespace exchange::rules {

const std::vector<ExportFormatInfo> &exportFormats()
{
    static const std::vector<ExportFormatInfo> formats = {
        {ExportFormat::Jet, QStringLiteral("Access 2.0 (*.mdb)"), QStringLiteral("gnDT_JETMDB"), QStringLiteral("*.mdb"),
         QStringLiteral("Access (*.mdb) |*.mdb|"), true},
        {ExportFormat::DBaseIV, QStringLiteral("dBASE IV (*.dbf)"), QStringLiteral("gnDT_DBASEIV"), QStringLiteral("*.dbf"),
         QStringLiteral("DBaseIV (*.dbf) |*.dbf|"), false},
        {ExportFormat::FoxPro26, QStringLiteral("FoxPro 2.6 (*.dbf)"), QStringLiteral("gnDT_FOXPRO26"), QStringLiteral("*.dbf"),
         QStringLiteral("FoxPro (*.dbf) |*.dbf|"), false},
        {ExportFormat::Excel50, QStringLiteral("Excel 5.0 (*.xls)"), QStringLiteral("gnDT_EXCEL50"), QStringLiteral("*.xls"),
         QStringLiteral("Excel (*.xls) |*.xls|"), false},
        {ExportFormat::Text, QStringLiteral("Text (*.txt)"), QStringLiteral("gnDT_TEXTFILE"), QStringLiteral("*.txt"),
         QStringLiteral("Text (*.txt) |*.txt|"), false},
    };
    return formats;
}

const ExportFormatInfo *formatInfo(ExportFormat format)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (f.format == format)
            return &f;
    return nullptr;
}

std::vector<ExportFormat> formatsFor(const QString &printWhat)
{
    if (printWhat == QLatin1String("Error"))
        return {ExportFormat::Jet, ExportFormat::Text};
    return {ExportFormat::Jet, ExportFormat::DBaseIV, ExportFormat::FoxPro26, ExportFormat::Excel50, ExportFormat::Text};
}

QString successText(const QString &tableName)
{
    return QStringLiteral("Successfully Exported '") + tableName + QStringLiteral("'.");
}

QString overwriteQuestion(const QString &destination)
{
    return QStringLiteral("'") + destination + QStringLiteral("' already exists - overwrite?");
}

ExportStatement exportStatement(const QString &tableName, const QString &selection, bool profile)
{
    ExportStatement st;
    if (profile && !selection.isEmpty()) {
        st.columns = QStringList{QStringLiteral("[profile names].[Profile Name]"), QStringLiteral("[profile names].TYPE"),
                                 QStringLiteral("[profile components].NAME"), QStringLiteral("[profile components].CAS"),
                                 QStringLiteral("[profile components].WT_FRACT"), QStringLiteral("[profile components].VP_FRACT"),
                                 QStringLiteral("[profile components].WEIGHT"), QStringLiteral("[profile components].MOLWT"),
                                 QStringLiteral("[profile components].VP_MOLWT")};
        st.from = QStringLiteral(" FROM [profile components] INNER JOIN [profile names] "
                                 "ON [profile components].[spec id] = [profile names].[SPEC ID] where ") +
                  selection;
        return st;
    }
    st.columns = QStringList{QStringLiteral("*")};
    st.from = QStringLiteral(" FROM ") + db::quoteName(tableName);
    if (!selection.isEmpty())
        st.from += QStringLiteral(" where ") + selection;
    return st;
}

} // namespace exchange::rules

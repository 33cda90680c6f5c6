// The brief report: briefdata.xml with one entry per mixture and component of every chosen tank
// and, for two or more tanks, the summary with one loss per tank and the grand total.
#include "ReportFolder.h"
#include "ReportFormat.h"
#include "ReportInternal.h"

#include "emission/common/TankTypes.h"
#include "platform/core/Reporting.h"

namespace report {

bool BriefReport(const ReportRequest &request, const ReportEnv &env)
{
    try {
        if (!env.client)
            throw db::DbError(91, QStringLiteral("Object variable or With block variable not set"));
        db::Database &client = *env.client;
        const QStringList &months = monthNames();

        ReportDocument report(QStringLiteral("Brief"));
        XmlDoc doc = report.doc();
        XmlNode root = report.root();
        report.setPageParams(pageParams());
        report.open(briefDataPath(), stylesheetPath(QStringLiteral("briefdisplay.xsl")), briefPagePath());

        auto addPeriod = [&](const QString &text) {
            XmlNode tp = AddBareElement(doc, root, QStringLiteral("TimePeriod"), QString());
            AddLineBreak(doc, root);
            AddBareElement(doc, tp, QStringLiteral("Value"), text);
        };
        QStringList monthList;
        if (request.period == QStringLiteral("Monthly")) {
            for (int m = 0; m < 12; ++m)
                if (request.months[size_t(m)]) {
                    addPeriod(months[m]);
                    monthList << months[m];
                }
        } else {
            addPeriod(QStringLiteral("Annual"));
            monthList << QStringLiteral("Annual");
        }

        const std::vector<ChosenTank> tanks = chosenTanks(client, request);
        for (const ChosenTank &t : tanks) {
            // The tank's identification and type as its emission rows carry them.
            auto first = client.openDynaset(
                QStringLiteral("SELECT [USER ID], TANK_TYPE FROM emission WHERE ID = ? ORDER BY rowid"), {qlonglong(t.key)});
            if (first->bof() && first->eof())
                continue; // no results: no entry
            first->moveFirst();
            const QVariant userId = first->value(0);
            const QString type = db::toText(first->value(1)); // Null raises 94

            const QString unit = reportUnitFor(client, t.key, request.period);
            XmlNode tank = AddBareElement(doc, root, QStringLiteral("Tank"), QString());
            AddLineBreak(doc, root);
            AddXmlElement(doc, tank, QStringLiteral("TankName"), tankNameText(userId, type));
            AddXmlElement(doc, tank, QStringLiteral("TankType"), type);
            const bool fixed = emission::isFixedRoofType(type);
            const bool monthly = unit == QStringLiteral("Monthly");
            const Rows rows = lossRows(client, t.key, monthly);
            for (int r = 0; r < rows.size(); ++r) {
                XmlNode c = AddBareElement(doc, tank, QStringLiteral("COMPONENT"), QString());
                AddXmlAttribute(doc, c, QStringLiteral("Type"), type);
                AddLineBreak(doc, c);
                addLossElements(doc, c, rows, r, monthly, fixed, nbsp(6));
            }
            report.flush();
        }

        if (request.tankIds.size() >= 2) {
            XmlNode summary = AddBareElement(doc, root, QStringLiteral("Summary"), QString());
            AddXmlAttribute(doc, summary, QStringLiteral("months"), monthList.join(QStringLiteral(", ")));
            AddLineBreak(doc, root);
            double total = 0;
            // The brief report leaves out the separator of a tank without a city.
            auto location = [](const QString &city, const QString &state) {
                return city.isEmpty() ? state : city + QStringLiteral(", ") + state;
            };
            for (const ChosenTank &t : tanks)
                total += addTankSums(doc, summary, summaryRows(client, t.key), location);
            AddBareElement(doc, summary, QStringLiteral("Total"), fmt2(total));
        }
        report.finish();
        env.window().openPage(briefPagePath());
        noteReportFolder(briefPagePath());
        return true;
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmPreview.BriefReport"), e);
        return false;
    }
}

} // namespace report

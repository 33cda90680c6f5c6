#pragma once
// What a report run is asked for (ReportRequest: the choosers build it), where it works
// (ReportEnv: the open databases and the window layer, passed in by the caller), and the folder
// that receives the report files.
#include "emission/common/CalcUi.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace report {

// The month names, January first: the periods of a monthly report and the month flags' field names.
const QStringList &monthNames();

struct ReportRequest {
    ReportRequest() = default;
    ReportRequest(const QString &kind, const QString &period, const std::array<bool, 12> &months = {})
        : kind(kind), period(period), months(months) {}

    QString kind;                 // strReportType: "Brief", "Summary" or "Detail"
    QString period;               // strReportPeriod: "Annual" or "Monthly"
    std::array<bool, 12> months{}; // bMonthSelected, January first; read for a monthly period
    QStringList tankIds;          // gvReportTankIDs: the chosen tanks' USER ID texts
    // gvReportTankKeys: the chosen tanks' keys, parallel to tankIds. Identification texts need not
    // be unique, so every chooser passes the key it found the tank by; empty means "find by text".
    std::vector<long> tankKeys;

    // Replaces the chosen tanks (texts and keys together).
    void setTanks(const QStringList &ids, const std::vector<long> &keys);
    // True when the keys belong to the texts now in tankIds: one key per text, and not keys of an
    // earlier setTanks whose texts were replaced alone since.
    bool tankKeysValid() const;
    // "Annual", or the chosen months joined by ", " for a monthly period.
    QString periodText() const;

private:
    QStringList m_keyedIds; // the texts setTanks gave the keys with
};

// What the report run and the writers need from the window layer, on top of the calculations'
// needs. The caller passes an implementation in; this base does nothing (tests, benchmarks).
class ReportUi : public emission::CalcUi {
public:
    virtual void openPage(const QString & /*path*/) {}      // show a page in a new browser window
    virtual void messageBox(const QString & /*text*/) {}    // OK-only box, program title
    // A report of this kind is being run: the window layer keeps it as the kind last chosen,
    // which the reference lists write into their records.
    virtual void reportKindChosen(const QString & /*kind*/) {}
};

// The open databases a run and the writers use, and the window layer (null: none).
struct ReportEnv {
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    ReportUi *ui = nullptr;
    ReportUi &window() const;
};

// -- where the report files go
// The program folder by default, or the user's data folder when the program folder cannot be
// written (ReportFolder.h); tests and the benchmark set their own.
QString reportFolder();
void setReportFolder(const QString &folder); // empty restores the default

} // namespace report

#pragma once
// The output dialog "Print Report": sends the subject of the last report run, list or import to
// the browser or to a file. OK does not close it; the user leaves with Close.
//
// The opener says what is sent (strPrintWhat, strSelCriteria, the client database) and, for a
// report, passes the OutputSource that writes and opens it: the dialog knows no report writer.
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange {

// Writes and opens the subject "Report" for the window destination.
class OutputSource {
public:
    virtual ~OutputSource() = default;
    virtual void showReport() = 0;
};

class frmprintrep : public ui::Form {
public:
    explicit frmprintrep(QWidget *parent = nullptr);

    QString strPrintWhat;   // "Report", "Error", "Chemical", ...
    QString strSelCriteria; // condition without WHERE
    db::Database *client = nullptr;
    OutputSource *source = nullptr;

    ui::Frame *fraDestination;
    ui::OptionButton *optWindow;
    ui::OptionButton *optFile;
    ui::CommandButton *cmdOK;
    ui::CommandButton *cmdPrintSetup;
    ui::CommandButton *cmdClose;
    ui::CommandButton *cmdHelp;

    void Form_Load();
    void cmdOK_Click();
    void cmdPrintSetup_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
};

// The message shown for the error log of a failed report run: the first error row's tank and
// message, or ":  Please correct and rerun the report." when the table is empty.
QString firstErrorText(db::Database *client);

} // namespace exchange

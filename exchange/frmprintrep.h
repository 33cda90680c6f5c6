#pragma once
// The output dialog "Print Report": sends the subject of the last report run, list or import to
// the browser or to a file. OK does not close it; the user leaves with Close.
//
// The opener gives everything it sends when it makes the dialog (OutputContext: the subject, the
// selection, the report kind, both databases and the program folder) and, for a report, the
// OutputSource that writes and opens it: the dialog knows no report writer.
#include "exchange/OutputActions.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange {

// The help topic of the dialog ("Sending a report").
inline constexpr int kPrintReportHelp = 24;

// Writes and opens the subject "Report" for the window destination.
class OutputSource {
public:
    virtual ~OutputSource() = default;
    virtual void showReport() = 0;
};

class frmprintrep : public ui::Form {
public:
    // `source` writes the subject "Report"; the other subjects need none.
    frmprintrep(QWidget *parent, const OutputContext &context, OutputSource *source = nullptr);

    // What the opener gave: strPrintWhat ("Report", "Error", "Import", "Chemical", ...), the
    // selection, the report kind and the places.
    const OutputContext &context() const { return m_context; }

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

private:
    OutputContext m_context;
    OutputSource *m_source;
};

// The message shown for the error log of a failed report run: the first error row's tank and
// message, or ":  Please correct and rerun the report." when the table is empty.
QString firstErrorText(db::Database *client);

} // namespace exchange

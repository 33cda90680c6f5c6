#pragma once
// The output dialog "Print Report": sends the subject of the last report run, list or import to
// the browser or to a file. OK does not close it; the user leaves with Close.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange {

// The help topic of the dialog ("Sending a report").
inline constexpr int kPrintReportHelp = 24;

class frmprintrep : public ui::Form {
public:
    explicit frmprintrep(QWidget *parent = nullptr);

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
QString firstErrorText();

} // namespace exchange

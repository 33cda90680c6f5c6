#pragma once
// "Import Tanks from Version 3.1": the earlier version's four tank files (required) and four
// reference files (optional); OK runs the tank import and shows its log.
#include "exchange/OutputActions.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <array>

namespace import {

class frmImport : public ui::Form {
public:
    // The import reads and writes both databases; its log is shown with all of places.
    frmImport(const exchange::OutputPlaces &places, QWidget *parent = nullptr);

    ui::Frame *fraTank;
    ui::Frame *fraother;
    ui::TextBox *txtTankPath, *txtMixturePath, *txtFittingsPath, *txtStoragePath;
    ui::TextBox *txtChemical, *txtMet, *txtFit, *txtRimSeal;
    ui::CommandButton *cmdBrowseTank, *cmdBrowseMix, *cmdBrowseFit, *cmdBrowseComp;
    ui::CommandButton *cmdBrowseChem, *cmdBrowseMet, *cmdBrowseFitTbl, *cmdBrowseRimSeal;
    ui::CommandButton *cmdOK, *cmdCancel, *cmdHelp;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    // One handler for the eight Browse buttons: the row's title, file name and box.
    void browse(const QString &title, const QString &fileName, ui::TextBox *box);

private:
    exchange::OutputPlaces m_places;
    db::Database *m_tankData;
    db::Database *m_client;
};

// Shows the dialog modally (Data > Import from Version 3.1).
void ImportTanks(const exchange::OutputPlaces &places, QWidget *owner);

} // namespace import

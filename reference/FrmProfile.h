#pragma once
// The speciation profile editor: a profile of `profile names` with its rows of
// `profile components`, shown one component at a time, and a record of what the editor writes
// to the shown profile, undone when the user declines to save changes.
#include "EditorFrame.h"

#include "rules/ProfileRules.h"
#include "rules/ProfileStore.h"
#include "rules/ShownComponents.h"

#include <optional>
#include <vector>

namespace reference {

class frmProfile : public EditorFrame {
public:
    frmProfile(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveProfile();

    ui::DataControl *datProfComps, *datProfileName, *datChemName, *datCAS;
    ui::DataCombo *dbcboProfName, *dbcboChemName, *dbcboCAS;
    ui::ComboBox *cboProfType;
    ui::TextBox *txtProfName, *txtProfType, *txtSpecID, *txtChemName, *txtCAS;
    ui::TextBox *txtLiqWeight, *txtVapWeight, *txtRelWeight, *txtLMW, *txtVMW;
    ui::Panel *picChem;
    ui::CommandButton *cmdAdd, *cmdPrevComp, *cmdNextComp, *cmdDeleteComp, *cmdRelLiq;
    ui::Label *lblCompXofX;
    QWidget *fieldFrame() const override { return picChem; }

protected:
    bool save() override { return SaveProfile(); }
    void showRecord() override { showProfile(); }
    void requeryLists() override { datProfileName->refresh(); }
    void applyOwnership() override;
    void cmdAddNew_Click() override;
    void cmdDelete_Click() override;
    void cmdClose_Click() override;

private:
    // The save's checks and writes; false when refused.
    bool runProfileSave();
    // Shows the profile now current. A profile shown anew gets a new undo point; the profile
    // shown again (a click into the picker, its list opened and closed) keeps the one it has.
    void showProfile();
    // From here on, No puts the shown profile back as it is now.
    void takeUndoPoint();
    void setComponentSource(long specId);
    void selectType(const QString &type);
    void setEntryMode(const QString &type, bool relative);
    ShareMode mode() const;
    double activeShare() const;
    bool componentCheck();
    // The shares of the profile's stored components, the shown one as its boxes hold it.
    std::vector<ComponentShares> componentShares(long specId);
    void positionRefresh();
    void chemicalPickersFromRow();
    // Answers "Save changes to <name>?": true to go on (saved, or put back as it was).
    bool saveOrRestore();
    // Drops the boxes' unsaved edits and puts back what the editor wrote to the shown profile
    // since it was shown; names the records another program changed after that, or says the
    // profile is gone.
    void undoWrites();
    // The one check of every write of the editor, inside the write's transaction: the profile
    // shown, as the file holds it (and, with `components`, every component as shown or as this
    // program wrote it since). Raises naming the profile, with `notDone`, where another program
    // changed or deleted it: nothing is written then and the edits stay on the form.
    void checkShownProfile(const QString &notDone, bool components = false);
    // Where another program deleted the profile shown, says so once and drops what the editor
    // held of it (its edits, its record of writes); the first profile is then current.
    bool tellIfShownProfileDeleted();
    // "Speciation Profile AA Blend": the shown profile as the user knows it.
    QString shownProfileTitle() const;
    // Whether a box of the header or the shown component holds an edit not yet written.
    bool userEditsPending() const;
    // Drops the unsaved edits of the header and component boxes.
    void dropEdits();
    void closeForm();

    void cboProfType_Click();
    // A profile picked in the list (`area` AreaList), or the list opened or the name clicked into.
    void dbcboProfName_Click(int area);
    // The key of the profile of that name in the file, if any.
    std::optional<long> profileNamed(const QString &name);
    void cmdPrevComp_Click();
    void cmdNextComp_Click();
    void cmdAdd_Click();
    void cmdDeleteComp_Click();
    void cmdRelLiq_Click();
    void pickChemical(bool byCas);

    // This editor's writes to the shown profile since it was shown: recorded while the editor lives.
    ProfileWrites m_writes;
    // The shown profile's components, for the operations on the whole profile.
    ShownComponents m_components;
    bool m_relative = false;
    bool m_selectingType = false;
};

} // namespace reference

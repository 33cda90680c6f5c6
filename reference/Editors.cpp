#include "Editors.h"

#include "FrmChemical.h"
#include "FrmDeckSeam.h"
#include "FrmFitting.h"
#include "FrmMet.h"
#include "FrmProfile.h"
#include "FrmRimSeal.h"

namespace reference {

namespace {
// A fresh form each time: nothing of an earlier session (a pending flag) carries over.
template <class Editor> void run(QWidget *owner, const RefDb &refDb)
{
    Editor form(owner, refDb);
    form.showEditor(owner);
}
} // namespace

void editChemical(QWidget *owner, const RefDb &refDb) { run<frmchemical>(owner, refDb); }
void editMet(QWidget *owner, const RefDb &refDb) { run<frmMet>(owner, refDb); }
void editFitting(QWidget *owner, const RefDb &refDb) { run<frmFitting>(owner, refDb); }
void editDeckSeam(QWidget *owner, const RefDb &refDb) { run<frmDeckSeam>(owner, refDb); }
void editRimSeal(QWidget *owner, const RefDb &refDb) { run<frmRimSeal>(owner, refDb); }
void editProfile(QWidget *owner, const RefDb &refDb) { run<frmProfile>(owner, refDb); }

} // namespace reference

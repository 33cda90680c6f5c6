#pragma once
// The reference editors as the main window opens them: each shows its editor modally over
// `owner` on the tank reference database and returns when the user closes it.
#include "EditorFrame.h"

namespace reference {

void editChemical(QWidget *owner, const RefDb &refDb);
void editMet(QWidget *owner, const RefDb &refDb);
void editProfile(QWidget *owner, const RefDb &refDb);
void editFitting(QWidget *owner, const RefDb &refDb);
void editRimSeal(QWidget *owner, const RefDb &refDb);
void editDeckSeam(QWidget *owner, const RefDb &refDb);

} // namespace reference

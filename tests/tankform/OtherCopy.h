#pragma once
// Another copy of the program on the same folder: a process of its own (this test program, run
// again on one step), which works on the files through its menus and its forms, then ends. Test
// files register the steps their tests need; while the other copy runs, this copy waits for its
// user in its event loop, as a program does.
#include "TankFormFixture.h"

#include "platform/core/Reporting.h"
#include "tests/support/TestEnv.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tanktest {

// One step of the other copy: `fx` holds the parent's files, `tank` the key the parent gave.
using OtherCopyStep = std::function<void(Fixture &fx, long tank)>;
// Registers a step under a name (at static initialisation: `const bool x = registerOtherCopyStep(...)`).
bool registerOtherCopyStep(const QString &name, OtherCopyStep step);

// Runs the step `name` in another copy on the files of `folder` to its end; a gtest failure when
// that copy failed.
void otherCopy(const QString &name, const QString &folder, long tank = 0);

// This copy waits for its user a moment, in its event loop.
void waitForUser();

// What the user was told of records another program changed or deleted, as the boxes show it.
QStringList toldOfOtherPrograms(const oxtest::ReportRecorder &reported);

} // namespace tanktest

#pragma once
// Makes a report run start its worker threads over a small fixture, whatever the machine (as on
// four CPUs, from two tanks), and puts the machine's own rule back when the test ends.
#include "platform/core/UsableCpus.h"
#include "report/ReadWorkers.h"

namespace reporttest {

struct WorkersForced {
    WorkersForced()
    {
        ox::setUsableCpus(4);
        report::setMinWorkerTanks(2);
    }
    ~WorkersForced()
    {
        ox::setUsableCpus(0);
        report::setMinWorkerTanks(0);
    }
    WorkersForced(const WorkersForced &) = delete;
    WorkersForced &operator=(const WorkersForced &) = delete;
};

} // namespace reporttest

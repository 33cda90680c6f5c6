#pragma once
// Shortens (or lengthens) the database busy timeout for one test, and puts the earlier one back
// however the test ends (a failed ASSERT returns early).
#include "platform/db/BusyTimeout.h"

namespace oxtest {

class BusyTimeoutFor {
public:
    explicit BusyTimeoutFor(int ms) : m_old(db::busyTimeoutMs()) { db::setBusyTimeoutMs(ms); }
    ~BusyTimeoutFor() { db::setBusyTimeoutMs(m_old); }
    BusyTimeoutFor(const BusyTimeoutFor &) = delete;
    BusyTimeoutFor &operator=(const BusyTimeoutFor &) = delete;

private:
    int m_old;
};

} // namespace oxtest

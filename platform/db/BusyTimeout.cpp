#include "BusyTimeout.h"

#include <atomic>

namespace db {

namespace {
std::atomic<int> g_busyTimeoutMs{kDefaultBusyTimeoutMs};
}

int busyTimeoutMs() { return g_busyTimeoutMs; }
void setBusyTimeoutMs(int ms) { g_busyTimeoutMs = ms; }

} // namespace db

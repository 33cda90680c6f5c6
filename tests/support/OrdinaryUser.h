#pragma once
// While it lives, this thread (and the threads it starts) may not pass over file modes, as an
// ordinary user cannot: a process run as root (as CI runs) keeps its other rights. No effect for
// other users. Checks of what a user cannot write run the same way for root and for everyone.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace oxtest {

class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[0].effective &= ~(1u << cap);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~AsOrdinaryUser() { syscall(SYS_capset, &m_header, m_saved); }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace oxtest

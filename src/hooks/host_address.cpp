#include "hooks/host_address.h"

#include <windows.h>

#include <atomic>

uintptr_t HostAddress(uintptr_t preferredAddress)
{
    // Looked up once and kept. Threads racing through the first use all read the same handle of
    // the main module, so publishing it through an atomic is a safe one-time initialisation
    // that needs no lock.
    static std::atomic<uintptr_t> base{0};
    uintptr_t loadBase = base.load(std::memory_order_acquire);
    if (loadBase == 0) {
        loadBase = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
        base.store(loadBase, std::memory_order_release);
    }
    return loadBase + preferredAddress - kHostPreferredBase;
}

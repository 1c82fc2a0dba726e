// The plugin's only entry. When the loader attaches the DLL, the runtime's static
// initialisation constructs this object before the loader's call returns; nothing of ours runs
// at thread attach, thread detach or unload, and the hooks stay for the life of the process.
#include "hooks/install_hooks.h"

namespace {

struct HookInstaller {
    HookInstaller() { InstallHooks(); }
};

HookInstaller hookInstaller;

}  // namespace

// Finding halvdag.ini beside the plugin and reading it again when the player asks (the reload
// key) or saves it. All of it runs from the clock draw, so nothing is read at load time and a
// path that cannot be worked out is retried.
#pragma once

#include "settings/settings.h"
#include "settings/settings_state.h"

// Called first thing on every clock draw: loads the settings once the path is known, then
// polls the reload key and looks whether the file was saved.
void SettingsFrameStep();

// Works out the settings path and loads the file; false, to be tried again on a later draw,
// when the path cannot be worked out. Cold: it runs once, and kept out of the hooks that call
// it, it leaves their every frame short.
[[gnu::cold]] bool LoadSettingsFirstTime();

// True once the settings path has been worked out and the file loaded. Asks one flag once they
// are, so that a steady frame never enters the code that loads.
inline bool EnsureSettingsReady()
{
    return settingsState.ready || LoadSettingsFirstTime();
}

// Reloads the settings on a fresh press of the reload key; holding it reloads once.
void PollReloadKey();

// Switches between the player's clock and the second look on a fresh press of the switch key,
// read as the reload key is.
[[gnu::noinline]] void SwitchOnFreshPress();

// Polls the switch key, if one is set. Asks one byte while none is, so that the hook calling
// it pays for nothing more on a frame without one.
inline void PollSwitchKey()
{
    if (settings.switchKey.virtualKey != 0)
        SwitchOnFreshPress();
}

// Reloads the settings once a save of the file has settled: at most two looks a second at its
// time and size, never opening it, and a read only when two looks agree.
void PollSavedFile();

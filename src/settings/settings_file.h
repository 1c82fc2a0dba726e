// Finding halvdag.ini beside the plugin and reloading it on F9. All of it runs from the clock
// draw, so nothing is read at load time and a path that cannot be worked out is retried.
#pragma once

// Called first thing on every clock draw: loads the settings once the path is known, then
// polls the reload key.
void SettingsFrameStep();

// True once the settings path has been worked out and the file loaded.
bool EnsureSettingsReady();

// Reloads the settings on a fresh press of F9; holding the key reloads once.
void PollReloadKey();

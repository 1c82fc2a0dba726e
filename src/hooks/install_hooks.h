#pragma once

// Redirects the game's four clock calls to the plugin's replacements if every one of them still
// holds exactly the call this plugin was made for; otherwise leaves the game untouched.
void InstallHooks();

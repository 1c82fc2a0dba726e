#include "settings/settings_state.h"

SettingsState settingsState;

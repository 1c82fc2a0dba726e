#include "record/plugin_record.h"

// Kept even though nothing in the plugin reads it: it is there to be read from outside.
[[gnu::section(HALVDAG_RECORD_SECTION), gnu::used]] PluginRecord pluginRecord;

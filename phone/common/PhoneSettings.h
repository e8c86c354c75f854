#pragma once

// Removes what earlier runs for the current phone left beside its settings
// file ("<id>.*", for example lock and temporary files) and keeps "<id>.ini".
// Files of other phones and files that only mention the id elsewhere in their
// path stay.
void removeStaleSettingsFiles();

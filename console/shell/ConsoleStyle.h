#pragma once

// Opens the theme's colour table, fixes gScale and installs the style sheet of
// the display scale. True when the style sheet file could be read.
bool loadStyle();

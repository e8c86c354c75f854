#pragma once

// Asks the phone, each on a thread of its own, what the window needs to know
// at start (resolutions, input display, microphone, foreground app,
// orientation). Minimal until the start-up queries are built: it asks nothing.
void runStartupQueries();

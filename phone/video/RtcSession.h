#pragma once

// Starts the video connection of the current phone. Minimal until the video
// connection is built: no video library is loaded yet.
void startRtcSession();

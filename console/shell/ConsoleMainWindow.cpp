/*
 * Holds the shared main-window pointer, null before start-up sets it.
 */
#include "shell/ConsoleMainWindow.h"

ConsoleMainWindow *gMainWindow = nullptr;

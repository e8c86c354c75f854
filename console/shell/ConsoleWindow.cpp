/*
 * Defines the global main window pointer, which starts out null.
 */
#include "shell/ConsoleWindow.h"

ConsoleWindow *gMainWindow = nullptr;

/*
 * Chooses the pointer controller: an installed replacement comes first, otherwise one
 * LinuxCursorController made on demand. The replacement is a plain pointer, so set it before other
 * threads call instance().
 */
#include "platform/CursorController.h"

#include "platform/LinuxCursorController.h"

namespace {
CursorController *g_cursorControllerReplacement = nullptr;
}

CursorController::~CursorController() = default;

CursorController *CursorController::instance()
{
    if (g_cursorControllerReplacement)
        return g_cursorControllerReplacement;
    static LinuxCursorController system;
    return &system;
}

void CursorController::setInstance(CursorController *controller)
{
    g_cursorControllerReplacement = controller;
}

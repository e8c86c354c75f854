#include "platform/CursorController.h"

#include "platform/LinuxCursorController.h"

namespace {
CursorController *g_replacement = nullptr;
}

CursorController::~CursorController() = default;

CursorController *CursorController::instance()
{
    if (g_replacement)
        return g_replacement;
    static LinuxCursorController system;
    return &system;
}

void CursorController::setInstance(CursorController *controller)
{
    g_replacement = controller;
}

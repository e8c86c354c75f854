/*
 * The window takes its size from gScale once, at construction, so a later change of gScale leaves
 * it unchanged.
 */
#include "shell/PlaceholderMainWindow.h"

#include "config/DevodGlobals.h"

PlaceholderMainWindow::PlaceholderMainWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Marlot"));
    resize(int(960 * gScale), int(640 * gScale));
}

void PlaceholderMainWindow::moveAndShow(int x, int y)
{
    move(x, y);
    show();
}

void PlaceholderMainWindow::startLogin()
{
    show();
}

#pragma once

class QWidget;

// What the shell asks of the console's main window. The main window implements
// it; until it is built, PlaceholderMainWindow stands in.
class ConsoleMainWindow
{
public:
    virtual ~ConsoleMainWindow() = default;

    virtual QWidget *widget() = 0;
    // Brought to the front by "activatewindow" while nobody is logged in.
    virtual QWidget *loginDialog() = 0;
    virtual void moveAndShow(int x, int y) = 0;
    // Automatic login from saved tokens, else the login dialog.
    virtual void startLogin() = 0;
    virtual void setStayHidden(bool stayHidden) = 0;
};

// The console's main window, set by main right after construction.
extern ConsoleMainWindow *gMainWindow;

#pragma once

#include <QtGlobal>

class QWidget;

// What the shell and the pages ask of the console's main window (MainWindow).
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
    // Checks the page button of that place in the row and shows its page; false
    // when there is none or the account may not see it.
    virtual bool showPage(int index)
    {
        Q_UNUSED(index)
        return false;
    }
};

// The console's main window, set by main right after construction.
extern ConsoleMainWindow *gMainWindow;

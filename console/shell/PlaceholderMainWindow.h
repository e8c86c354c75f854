#pragma once

#include "shell/ConsoleMainWindow.h"

#include <QWidget>

// Stands in for the main window until it is built: an empty titled window
// that "activatewindow" and "movewindow" can bring up.
class PlaceholderMainWindow : public QWidget, public ConsoleMainWindow
{
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    QWidget *loginDialog() override { return this; }
    void moveAndShow(int x, int y) override;
    void startLogin() override;
    void setStayHidden(bool stayHidden) override { m_stayHidden = stayHidden; }
    bool stayHidden() const { return m_stayHidden; }

private:
    bool m_stayHidden = false;
};

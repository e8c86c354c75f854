#pragma once

#include <QDialog>

class MainWindow;
class QListWidget;

// The toolbar editor: the items on the toolbar and those kept in the
// overflow panel, as the user's two lists in config.ini hold them. Saving
// writes the lists as shown; resetting writes the defaults. Moving items
// between the lists comes with the editor's own work.
class ToolBarEdit : public QDialog
{
    Q_OBJECT
public:
    ToolBarEdit(MainWindow *window, int width);

    // Refills both lists from the settings.
    void loadSetting();
    void save();
    void reset();

    QListWidget *baseList() const { return m_base; }
    QListWidget *hiddenList() const { return m_hidden; }

private:
    MainWindow *m_window;
    QListWidget *m_base;
    QListWidget *m_hidden;
};

#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QList>

class ActionItemsList;
class InputHost;
class QGroupBox;
class QListWidgetItem;
class QPushButton;

// The toolbar editor: the items the toolbar shows and those kept in the
// overflow panel, as two icon grids the user drags items within and
// between. Nothing is written before Save or Reset; Reset asks, writes the
// defaults and stays open.
class ToolBarEdit : public RodeBaseDialog
{
    Q_OBJECT
public:
    ToolBarEdit(QWidget *window, int width);

    // Refills both lists from the settings.
    void loadSetting();

    ActionItemsList *baseList() const { return m_baseList; }
    ActionItemsList *hiddenList() const { return m_hiddenList; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *resetButton() const { return m_resetButton; }

public slots:
    void saveSetting();
    void defaultSetting();
    void sltCancel();
    void sltItemSelectChanged(QListWidgetItem *item);
    void sltResizeEvent();

private:
    // The reset button's way to defaultSetting: the user says yes first.
    void askDefaultSetting();
    QWidget *buildPart(const QString &label, ActionItemsList *list, QGroupBox **box, int spacing);

    QList<int> m_baseIds;
    QList<int> m_hiddenIds;
    InputHost *m_window;
    QWidget *m_content;
    QGroupBox *m_baseBox = nullptr;
    QGroupBox *m_hiddenBox = nullptr;
    QPushButton *m_saveButton;
    QPushButton *m_resetButton;
    QWidget *m_bottom;
    ActionItemsList *m_baseList;
    ActionItemsList *m_hiddenList;
};

#pragma once

#include "mainwindow/MainWindowGeometry.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>

class QButtonGroup;
class QPushButton;
class QRadioButton;

// The choice of the phone's screen resolution among the ones it offers. The
// window applies the choice.
class ChangeResolutionDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // The current mode is preselected when offered, else the first entry.
    ChangeResolutionDialog(int currentMode, const QList<ResolutionInfo> &list, QWidget *parent);

    // The checked entry's mode; -1 when the list was empty.
    int selectedMode() const;
    QList<QRadioButton *> radioButtons() const { return m_radios; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    int m_currentMode = 0;
    QList<ResolutionInfo> m_list;
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_radios;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

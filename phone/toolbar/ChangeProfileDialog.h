#pragma once

#include "widgets/RodeBaseDialog.h"

class QPushButton;

// Gives the phone a new device identity. The phone restarts with it, so the
// window closes after the change.
class ChangeProfileDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ChangeProfileDialog(QWidget *parent);
    QPushButton *okButton() const { return m_ok; }

    // The host command of a change with random parameters.
    static QByteArray changeCommand();

signals:
    void sigCloseApp();

private:
    void onOk();

    QPushButton *m_ok = nullptr;
};

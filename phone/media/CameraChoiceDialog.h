#pragma once

#include "widgets/RodeBaseDialog.h"

class QCheckBox;
class QRadioButton;

// Which camera the phone gets: the PC's camera or a picture of the desktop,
// and whether the choice is remembered.
class CameraChoiceDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit CameraChoiceDialog(QWidget *parent);

    // 1 the PC's camera, 0 the virtual camera.
    int choice() const;
    bool remembers() const;

    QRadioButton *physicalButton() const { return m_physical; }
    QRadioButton *virtualButton() const { return m_virtual; }
    QCheckBox *rememberBox() const { return m_remember; }

private:
    QRadioButton *m_physical = nullptr;
    QRadioButton *m_virtual = nullptr;
    QCheckBox *m_remember = nullptr;
};

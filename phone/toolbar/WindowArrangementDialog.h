#pragma once

#include "widgets/RodeBaseDialog.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

// How the console lays out the phone windows, and the order to do it. The
// settings are shared with the console through config.ini; the detailed
// spacing and size settings come with the arrangement work.
class WindowArrangementDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit WindowArrangementDialog(QWidget *parent);

    // Loads the stored settings, enables Arrange and shows the dialog centred
    // over its parent.
    void popup();

    QRadioButton *palaceButton() const { return m_palace; }
    QRadioButton *diagonalButton() const { return m_diagonal; }
    QCheckBox *titleButtonCheck() const { return m_showInTitle; }
    QPushButton *arrangeButton() const { return m_arrange; }

signals:
    // preference/show_sortwindow_button was just written.
    void sig_updateWinArrangeConfig();

private:
    void onArrange();

    QRadioButton *m_palace = nullptr;
    QRadioButton *m_diagonal = nullptr;
    QCheckBox *m_showInTitle = nullptr;
    QPushButton *m_arrange = nullptr;
    QPushButton *m_close = nullptr;
};

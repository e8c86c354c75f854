#pragma once

#include "widgets/RodeBaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// How the console lays out the phone windows, and the order to do it. The
// settings are shared with the console through config.ini.
class WindowArrangementDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // The four setting pairs: automatic, or the two values typed beside Customize.
    enum Pair { Separation, Size, StartPoint, Offset, PairCount };

    explicit WindowArrangementDialog(QWidget *parent);

    // Loads the stored settings, enables Arrange and shows the dialog centred
    // over its parent.
    void popup();

    QRadioButton *palaceButton() const { return m_palace; }
    QRadioButton *diagonalButton() const { return m_diagonal; }
    QLineEdit *peerLineEdit() const { return m_peerLine; }
    QLabel *peerLineLabel() const { return m_peerLineLabel; }
    QStackedWidget *pages() const { return m_pages; }
    QRadioButton *autoButton(Pair pair) const { return m_pairs[pair].automatic; }
    QRadioButton *customButton(Pair pair) const { return m_pairs[pair].custom; }
    QLineEdit *pairEdit(Pair pair, int which) const { return m_pairs[pair].edits[which]; }
    QCheckBox *titleButtonCheck() const { return m_showInTitle; }
    QPushButton *arrangeButton() const { return m_arrange; }
    QPushButton *closeButton() const { return m_close; }

signals:
    // preference/show_sortwindow_button was just written.
    void sig_updateWinArrangeConfig();

private:
    struct SettingPair
    {
        QRadioButton *automatic = nullptr;
        QRadioButton *custom = nullptr;
        QLineEdit *edits[2] = {nullptr, nullptr};
    };

    // Adds a pair's heading, its two buttons and its two edits to a page at a
    // design height; returns the height below them.
    int addPair(QWidget *page, int top, Pair pair, const QString &heading, const QString &firstLabel,
                const QString &secondLabel, bool negativeAllowed);
    void showKind(bool palace);
    void followPair(Pair pair);
    void onArrange();

    QRadioButton *m_palace = nullptr;
    QRadioButton *m_diagonal = nullptr;
    QLabel *m_peerLineLabel = nullptr;
    QLineEdit *m_peerLine = nullptr;
    QStackedWidget *m_pages = nullptr;
    SettingPair m_pairs[PairCount];
    QCheckBox *m_showInTitle = nullptr;
    QPushButton *m_arrange = nullptr;
    QPushButton *m_close = nullptr;
};

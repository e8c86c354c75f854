#pragma once

#include "devod_global.h"
#include "widgets/RodeBaseDialog.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The one message box of the system. Run it with exec(), then compare
// clickedButton() with the buttons addButton() returned: exec() answers 0 in
// every case, and a box closed by its title bar has no clicked button.
class DEVOD_EXPORT RodeMsgBox : public RodeBaseDialog
{
    Q_OBJECT
public:
    enum MsgType { Information = 0, Warning = 1, Error = 2 };

    RodeMsgBox(const QPixmap &icon, const QString &title, const QString &text, int msgType, QWidget *parent = nullptr);
    RodeMsgBox(const QString &title, const QString &text, int msgType, QWidget *parent = nullptr);
    RodeMsgBox(const QString &text, int msgType, QWidget *parent = nullptr);
    RodeMsgBox(const QPixmap &icon, const QString &text, int msgType, QWidget *parent = nullptr);

    QPushButton *addButton(const QString &text, bool primary = false, bool atStart = false, bool closes = true);
    QPushButton *addButtonSlot(const QString &text, std::function<void()> callback, bool primary = false,
                               bool atStart = false);
    QPushButton *clickedButton() const;
    QCheckBox *addCheckbox(const QString &text, bool checked = false);
    QCheckBox *addCheckbox2(const QString &text, bool checked = false);
    QLabel *addLabel(const QString &text, bool openLinks = true);

    void setText(const QString &text);
    void setBoxMaximumWidth(int maxWidth);
    void setIcon(const QPixmap &icon);
    void setLeftButtonMode(int mode);
    void setSpacerHeight(int height);
    void initUIWithText(QString text);

protected:
    QLabel *m_textLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QVBoxLayout *m_iconLayout = nullptr;
    QVBoxLayout *m_textLayout = nullptr;
    QPushButton *m_clickedButton = nullptr;
    QHBoxLayout *m_topLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QSpacerItem *m_buttonSpacer = nullptr;
    QSpacerItem *m_textSpacer = nullptr;
    int m_msgType = 0;
    int m_leftButtonMode = 0;

private:
    QPushButton *makeButton(const QString &text, bool primary, bool atStart);
    QCheckBox *makeCheckbox(const QString &text, bool checked);
    void collapseTextSpacer();
    int stretchIndex() const;
};

// The message type's theme colour as a style-sheet colour text.
DEVOD_EXPORT QString getMsgLinkColor(int msgType);

#pragma once

#include <QObject>

class MsgBoxDialog;
class QPushButton;
class QWidget;

// The account's messages as the title bar shows them: the news button's
// unread mark, the message box it opens, and the download asked for again
// when the user comes back to the console from another program after three
// hours or more.
class MessageNotice : public QObject
{
    Q_OBJECT
public:
    MessageNotice(QWidget *window, QPushButton *newsButton);

    // The news button's unread mark, with the style sheet following it.
    void setUnread(bool unread);
    void setAllRead();
    // Not logged in: the login is asked for instead.
    void openMessages();
    void onDownloaded();
    void windowActivated();
    void windowDeactivated();
    // At logout: the next activation counts as a return, and the box goes.
    void forgetForeground() { m_lastForegroundProcess = 0; }
    void hideMessages();

signals:
    void allMsgRead();

private:
    static bool loggedIn();
    void refreshIfForeground();

    QWidget *m_window;
    QPushButton *m_newsButton;
    MsgBoxDialog *m_msgBoxDialog = nullptr;
    qint64 m_lastForegroundProcess = 0;
};

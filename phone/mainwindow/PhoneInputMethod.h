#pragma once

#include "platform/InputMethodContexts.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class MainWindow;
class QInputMethodEvent;

// The phone's default input method is the service's keyboard. Written by
// reply handlers on the command thread: use the functions below.
extern bool phoneImeOurs;
bool isPhoneImeOurs();
void setPhoneImeOurs(bool ours);

// Text between the desktop and the phone: the phone's on-screen input method
// and which one it runs, the desktop's input method over the window, and
// both clipboards. The window owns it; GUI thread only.
class PhoneInputMethod : public QObject
{
    Q_OBJECT
public:
    explicit PhoneInputMethod(MainWindow *window);

    bool phoneInputShown() const { return m_phoneInputShown; }
    // The phone reported its input method shown or hidden.
    void setPhoneInputShown(bool shown);
    void handleInputMethodShown();
    void updateDesktopIme();
    void handlePhoneClipboard();
    // Told on the GUI thread whether a text the clipboard dialog sent reached
    // every phone it was for: this phone answered its command, the others'
    // lines went into the synchronisation ring.
    using SendDone = std::function<void(bool delivered)>;

    void sendText(const char *utf8, bool mirror);
    void pasteViaPhoneClipboard(const char *utf8, bool mirror, SendDone done = nullptr);
    void setClipboard();
    // The dialog's text for this phone's clipboard, mirrored to the
    // synchronised phones.
    void sendClipboardText(const QString &text, SendDone done);
    void sendCustomClipboard(const QList<QStringList> &entries, SendDone done = nullptr);
    void inputMethodEvent(QInputMethodEvent *event);
    void enableMarketThenQuery();
    void queryPhoneInputMethod();
    void onDefaultInputMethodReply(const QByteArray &reply);
    void onImeProbeReply(const QByteArray &reply);

private:
    MainWindow *m_window;
    bool m_phoneInputShown = false;
    ImeContext m_savedImeContext = 0;
};

// Text between the desktop and the phone: the phone's input method, the
// desktop's input method over the window and both clipboards.
#include "mainwindow/PhoneInputMethod.h"

#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "channels/ShellCommandService.h"
#include "common/SynchronizerManager.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "mainwindow/InputSender.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowThreadCall.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMutex>
#include <QPointer>
#include <QTimer>

#include <memory>

// Whether the phone's current input method is the one that takes text directly. Replies write it
// on the command thread while the window's code reads it, so use the two locked functions below.
// Until the first probe answers it is taken as true.
bool phoneImeOurs = true;

namespace {
QMutex phoneImeMutex;
}

bool isPhoneImeOurs()
{
    QMutexLocker lock(&phoneImeMutex);
    return phoneImeOurs;
}

void setPhoneImeOurs(bool ours)
{
    QMutexLocker lock(&phoneImeMutex);
    phoneImeOurs = ours;
}

namespace {
constexpr int kImeQueryRetryMs = 2000;
const char kImeOurs[] = "com.android.ime";
const char kImePinyin[] = "com.google.android.inputmethod.pinyin";

// The probe's answer arrives on the command thread.
void probeImeReply(const QByteArray &reply)
{
    setPhoneImeOurs(reply.contains(kImeOurs));
}
} // namespace

PhoneInputMethod::PhoneInputMethod(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Only stores the state. handleInputMethodShown acts on it, so this has to be called first.
void PhoneInputMethod::setPhoneInputShown(bool shown)
{
    m_phoneInputShown = shown;
}

// Brings the overlay and the desktop's input method into line with the phone. When a text field
// has opened, it also probes which input method is active and releases all keys, since a key held
// at that moment could otherwise stay pressed on the phone.
void PhoneInputMethod::handleInputMethodShown()
{
    if (KeyMappingWidget *overlay = m_window->keyMappingWidget())
        overlay->refreshVisibility();
    updateDesktopIme();
    if (m_phoneInputShown) {
        queryGuestInputMethod(probeImeReply);
        m_window->releaseAllKeys();
    }
}

// The desktop's input method is detached only while key mapping is on, has at least one item and
// the phone isn't taking text; otherwise it would take keys meant for the mapping. The saved
// context is kept between calls for attaching it again.
void PhoneInputMethod::updateDesktopIme()
{
    KeyMappingWidget *overlay = m_window->keyMappingWidget();
    const bool detach = !m_phoneInputShown && overlay && overlay->isKeyMappingEnabled() && overlay->itemCount() > 0;
    disableIME(&m_savedImeContext, m_window->winId(), detach);
}

void PhoneInputMethod::handlePhoneClipboard()
{
    const QString phoneText = PhoneEventSink::instance()->phoneClipboard();
    // Equal text isn't set again, because that would still announce a change of the desktop
    // clipboard.
    if (getClipboardText() != phoneText)
        QApplication::clipboard()->setText(phoneText, QClipboard::Clipboard);
}

// Our input method accepts text as it is; any other gets it through the phone's clipboard and a
// paste.
void PhoneInputMethod::sendText(const char *utf8, bool mirror)
{
    if (isPhoneImeOurs())
        sendClipboard(utf8, mirror);
    else
        pasteViaPhoneClipboard(utf8, mirror);
}

namespace {
// A command's reply handler that tells done, on the window's thread, whether
// the command reached the phone; then runs after, on the command's thread.
CommandReplyHandler reportClipboardDelivery(QPointer<PhoneInputMethod> guard, PhoneInputMethod::SendDone done,
                                            std::function<void()> after)
{
    // Runs on the command's thread: first after, then done is passed to the window's thread. The
    // guard keeps done from running on a destroyed object.
    return [guard, done, after](const QByteArray &reply) {
        if (after)
            after();
        if (!done)
            return;
        const bool delivered = !ShellCommandService::isDeliveryFailure(reply);
        onWindowThread(guard, [done, delivered](PhoneInputMethod *) { done(delivered); });
    };
}
} // namespace

// The paste keys are sent from the reply to the clipboard command. Sent straight away, they could
// paste what the clipboard held before.
void PhoneInputMethod::pasteViaPhoneClipboard(const char *utf8, bool mirror, SendDone done)
{
    const auto paste = [mirror] { sendPasteKeys(mirror); };
    // When the command can't be sent, the failure is told to done directly, on the caller's thread
    // and before this returns.
    if (!sendClipboardToGuest(utf8, reportClipboardDelivery(this, done, paste), mirror) && done)
        done(false);
}

void PhoneInputMethod::sendClipboardText(const QString &text, SendDone done)
{
    if (!sendClipboardToGuest(text.toUtf8().constData(), reportClipboardDelivery(this, done, nullptr), true) && done)
        done(false);
}

void PhoneInputMethod::setClipboard()
{
    QString text = getClipboardText();
    // Copied files show up as text starting with "file:", a desktop path of no use on the phone,
    // so empty text is sent in its place.
    if (text.startsWith(QLatin1String("file:")))
        text.clear();
    sendClipboardToGuest(text.toUtf8().constData(), nullptr, true);
}

// Each entry has the phone's uuid first and the text last; entries with fewer than three fields
// are skipped. The own phone gets its text by pasting, the others through the ring. done is called
// once, with true only if every delivery succeeded.
void PhoneInputMethod::sendCustomClipboard(const QList<QStringList> &entries, SendDone done)
{
    // The outcome waits for the own phone's answers; the ring's writes are
    // known at once.
    struct Outcome
    {
        // Starts at 1 for the loop itself, so that a quick failure can't finish the count while
        // entries remain. With two own entries it rises to 3; the settle after the loop and the
        // two answers bring it to 0, in whatever order they come.
        int waiting = 1;
        bool delivered = true;
        SendDone done;
        void settle(bool ok)
        {
            delivered = delivered && ok;
            if (--waiting == 0 && done)
                done(delivered);
        }
    };
    auto outcome = std::make_shared<Outcome>();
    outcome->done = std::move(done);
    const QString own = getVmUuid();
    for (const QStringList &entry : entries) {
        if (entry.size() < 3)
            continue;
        const QString &uuid = entry.first();
        const QString &text = entry.last();
        if (uuid == own) {
            ++outcome->waiting;
            pasteViaPhoneClipboard(text.toUtf8().constData(), false, [outcome](bool ok) { outcome->settle(ok); });
        } else if (!SynchronizerManager::getInstance()->send(SynchronizerManager::ClipboardSingle,
                                                              (uuid + QStringLiteral("#$$#") + text).toUtf8())) {
            // A failed ring write has no answer to wait for, so it marks the outcome without
            // touching the count.
            outcome->delivered = false;
        }
    }
    outcome->settle(true);
}

// Our input method also gets the text still being composed. An empty commit with "ni" composed and
// the cursor at 2 sends
// "##PREEDITSTART##ni##PREEDITEND####PREEDITCURSORSTART##2##PREEDITCURSOREND##". The first pair of
// marks is sent even around an empty string, so the end of composing reaches the phone too.
// Another input method gets the committed text alone, and nothing while composing goes on.
void PhoneInputMethod::inputMethodEvent(QInputMethodEvent *event)
{
    QByteArray out;
    if (isPhoneImeOurs()) {
        // -1 means the event names no cursor, and then the cursor marks are left out.
        int cursor = -1;
        for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor) {
                cursor = attribute.start;
                break;
            }
        }
        out = event->commitString().toUtf8();
        out += QStringLiteral("##PREEDITSTART##%1##PREEDITEND##").arg(event->preeditString()).toUtf8();
        if (cursor != -1)
            out += QStringLiteral("##PREEDITCURSORSTART##%1##PREEDITCURSOREND##").arg(cursor).toUtf8();
    } else {
        out = event->commitString().toUtf8();
    }
    if (!out.isEmpty())
        sendText(out.constData(), true);
    event->accept();
}

void PhoneInputMethod::enableMarketThenQuery()
{
    sendGuestCmd("pm enable com.android.market", nullptr, true);
    queryPhoneInputMethod();
}

// The reply arrives on another thread and perhaps after this object is gone, so it is handed to
// the window's thread under a guard.
void PhoneInputMethod::queryPhoneInputMethod()
{
    QPointer<PhoneInputMethod> guard(this);
    sendGuestCmd(
        "settings get secure default_input_method",
        [guard](const QByteArray &reply) {
            onWindowThread(guard, [reply](PhoneInputMethod *ime) { ime->onDefaultInputMethodReply(reply); });
        },
        false);
}

void PhoneInputMethod::onDefaultInputMethodReply(const QByteArray &reply)
{
    // An incomplete reply says nothing about the setting, so the question is asked again after two
    // seconds, for as long as that goes on.
    if (reply.contains(ShellCommandService::kIncomplete)) {
        QTimer::singleShot(kImeQueryRetryMs, this, &PhoneInputMethod::queryPhoneInputMethod);
        return;
    }
    const int keyboard = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::keyboard).toInt();
    // A keyboard preference of 1 selects the pinyin input method; any other value, also a missing
    // one, selects ours.
    const char *chosen = keyboard == 1 ? "com.google.android.inputmethod.pinyin/.PinyinIME" : "com.android.ime/.IME";
    // The setting is written only when the phone uses one of these two, so a different input
    // method chosen on the phone stays.
    if (reply.contains(kImeOurs) || reply.contains(kImePinyin))
        sendGuestCmd(QByteArray("settings put secure default_input_method ").append(chosen).constData(), nullptr,
                     true);
    // Probed in either case, after any change has been sent, so that sendText learns which way to
    // take.
    queryGuestInputMethod(probeImeReply);
}

void PhoneInputMethod::onImeProbeReply(const QByteArray &reply)
{
    probeImeReply(reply);
}

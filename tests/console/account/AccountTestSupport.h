#pragma once

#include "config/DevodGlobals.h"
#include "web_api/RequestSigner.h"
#include "widgets/RodeMsgBox.h"

#include "FakeHttpRequest.h"
#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <memory>

namespace AccountTest {

// The English texts, so that a key looked up in the wrong context shows.
inline bool loadEnglish()
{
    static QTranslator english;
    return english.load(QStringLiteral(":/lang/devod_en.qm")) && QCoreApplication::installTranslator(&english);
}

// The service is the fake server; a second and third address let a test count host switches.
inline void pointServiceAt(const FakeHttpServer &server)
{
    gHostAddress = server.baseUrl().toString();
    gHostList = QStringList{gHostAddress, QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:7")};
}

inline int hostSwitches()
{
    return gHostList.indexOf(gHostAddress);
}

// The form's fields without "sign".
inline QVariantMap unsignedForm(const FakeHttpRequest &request)
{
    QVariantMap form = request.form;
    form.remove(QStringLiteral("sign"));
    return form;
}

// The signature is the one the service computes over the received fields.
inline bool isSigned(const FakeHttpRequest &request)
{
    const QVariantMap form = unsignedForm(request);
    QStringList texts;
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        texts << it.key() + QLatin1Char('=') + it.value().toString();
    return requestSignature(plainParameterText(texts), requestSignSecret()) == request.form.value("sign").toString();
}

struct BoxAnswer
{
    bool seen = false;
    QString text;
};

// Answers the next message box that runs modally: clicks the button with this
// text, or closes the box from its title bar when the text is empty. Gives up
// after a reply's wait.
inline std::shared_ptr<BoxAnswer> answerNextBox(const QString &button)
{
    auto answer = std::make_shared<BoxAnswer>();
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(TestWaits::reply);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, button, deadline] {
        auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (deadline.hasExpired())
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        answer->seen = true;
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("RodeLabelText_Regular_12")))
            answer->text = label->text();
        if (button.isEmpty()) {
            box->getTitleButton(DIALOG_BUTTON_CLOSE)->click();
            return;
        }
        for (QPushButton *candidate : box->findChildren<QPushButton *>()) {
            if (candidate->text() == button) {
                candidate->click();
                return;
            }
        }
    });
    timer->start(10);
    return answer;
}

inline QString tipOf(const QWidget *dialog)
{
    const auto *tip = dialog->findChild<QLabel *>(QStringLiteral("loginwindow_logintip"));
    return tip && tip->isVisibleTo(dialog) ? tip->text() : QString();
}

inline QString trQObject(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

} // namespace AccountTest

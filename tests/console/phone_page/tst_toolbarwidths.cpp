/*
 * Lays out the phone page's toolbar at several widths and checks that its controls stay inside it,
 * do not overlap and show their texts whole. Where a text button has lost its text, the text must
 * be in its tool tip. The real style sheet and texts are loaded once, since both decide how wide
 * the controls are. makePage builds a page from the stored preview mode and a phone list, layOut
 * sets a width and lets the layouts settle, and toolbarControls collects what is then measured.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindowGeometry.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "widgets/AppStyle.h"
#include "widgets/AppTexts.h"

#include "DrawnButtonText.h"
#include "PhoneFixtures.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {
// All times are counted from the fixed kNow, so results do not depend on the day of the run. A
// negative daysLeft puts the end before the current time: -1 means the phone ran out one day ago.
QJsonObject toolbarWidthsPhone(const QString &uuid, qint64 daysLeft, int status)
{
    const qint64 now = PhoneFixtures::kNow;
    return QJsonObject { { "guestuuid", uuid },
                         { "ip", "10.0.0.1" },
                         { "port", "5000" },
                         { "nametag", uuid },
                         { "module", "std" },
                         { "status", QString::number(status) },
                         { "currenttime", QString::number(now) },
                         { "endtime", QString::number(now + daysLeft * PhoneFixtures::kDay) },
                         { "guest_storage_destroy_time", QString::number(now + 3 * PhoneFixtures::kDay) } };
}

// One phone in use and, when asked, one whose time ran out: the toolbar then
// also offers to delete the expired phones.
QString toolbarWidthsGroups(bool withExpired)
{
    QJsonArray phones { toolbarWidthsPhone("p1", 30, 0) };
    if (withExpired)
        phones.append(toolbarWidthsPhone("p2", -1, 3));
    const QJsonObject group {
        { "groupid", "1" }, { "groupname", "Default" }, { "isdefault", "1" }, { "list", phones }
    };
    return QString::fromUtf8(QJsonDocument(QJsonArray { group }).toJson());
}

// Names a control in failure messages. A button in its short form has no text, so its tool tip
// comes next and the object name last.
QString toolbarWidthsName(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            return button->text();
        if (!button->toolTip().isEmpty())
            return button->toolTip();
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text().isEmpty() ? widget->objectName() : label->text();
    return widget->objectName();
}
} // namespace

class TestToolbarWidths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTextWholeAndNoOverlap_data();
    void everyTextWholeAndNoOverlap();
    void textsComeBackWhenThereIsRoom();

private:
    DuvurAvoriveWidget *makePage(int prevMode, bool withExpired);
    void layOut(int width);
    QList<QWidget *> toolbarControls() const;
    // Positions are compared in the coordinates of this widget, the first page of the top bar's
    // stack.
    QWidget *toolbarPage() const { return m_page->topBar()->widget(0); }

    QObject m_texts;
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
};

void TestToolbarWidths::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // Fonts and paddings from the style sheet go into the size hints, so it has to be applied
    // before a page is built.
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    installTexts(&m_texts);
}

void TestToolbarWidths::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    UserManager::getInstance()->username = QStringLiteral("alice");
    // The package names the same module, "std", as the test phones do.
    PhoneManager::getInstance()->onReloadPackage(R"([{"module":"std","guest_id":"1","feature_support":"4"}])");
}

void TestToolbarWidths::cleanup()
{
    // The page is destroyed before the phone list is cleared, and deferred deletions are carried
    // out while the folder still exists.
    m_page.reset();
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
}

DuvurAvoriveWidget *TestToolbarWidths::makePage(int prevMode, bool withExpired)
{
    // The preview mode and the phones are set before the page is constructed, so it starts with
    // them. The result is null when the window does not appear, and the page stays owned by
    // m_page.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::prev_mode, prevMode);
    PhoneManager::getInstance()->onReloadConfig(toolbarWidthsGroups(withExpired), true);
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1500, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    m_page->updateDate();
    return m_page.get();
}

void TestToolbarWidths::layOut(int width)
{
    // A widget does not go below its minimum width, so the page may end up wider than asked. The
    // caller that depends on the exact width compares it afterwards.
    m_page->resize(width, m_page->height());
    // The layouts settle on posted requests, nested ones one pass after the other.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
}

QList<QWidget *> TestToolbarWidths::toolbarControls() const
{
    QList<QWidget *> controls;
    for (QWidget *widget : toolbarPage()->findChildren<QWidget *>()) {
        // Asks whether the control would show with the page. Buttons the toolbar has hidden take
        // no room and would spoil the overlap check.
        if (!widget->isVisibleTo(m_page.get()))
            continue;
        // A check box's cover button lies over it on purpose.
        if (qobject_cast<QAbstractButton *>(widget->parentWidget()))
            continue;
        // Plain containers are left out: they enclose their own controls and would count as
        // overlapping them.
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget))
            controls.append(widget);
    }
    return controls;
}

void TestToolbarWidths::everyTextWholeAndNoOverlap_data()
{
    QTest::addColumn<int>("prevMode");
    QTest::addColumn<bool>("withExpired");
    QTest::addColumn<int>("share");
    // share: where between the page's least width and 1500 px it is laid out, in percent.
    for (int share : { 0, 20, 50 }) {
        for (bool withExpired : { false, true }) {
            for (int prevMode : { 0, 1 }) {
                QTest::addRow("%d%% wider than least, %s, mode %d", share,
                              withExpired ? "expired phone" : "no expired phone", prevMode)
                    << prevMode << withExpired << share;
            }
        }
    }
}

void TestToolbarWidths::everyTextWholeAndNoOverlap()
{
    QFETCH(int, prevMode);
    QFETCH(bool, withExpired);
    QFETCH(int, share);
    QVERIFY(makePage(prevMode, withExpired));

    const int least = m_page->minimumSizeHint().width();
    // The console window's own minimum holds the page: the window gets no wider.
    QVERIFY2(least <= consoleLeastLogicalSize().width(), qPrintable(QString::number(least)));
    // If least were 1100, share 20 would give 1100 + 400 * 20 / 100 = 1180. The multiplication
    // comes first, because 20 / 100 in whole numbers is 0.
    const int width = least + (1500 - least) * share / 100;
    layOut(width);
    // Fails if the page could not take the width, in which case the checks below would measure
    // another layout than the row names.
    QCOMPARE(m_page->width(), width);

    const QList<QWidget *> controls = toolbarControls();
    // Guards the loop below, which would pass without checking anything if no controls were found.
    QVERIFY(controls.size() >= 15);
    const QRect row = toolbarPage()->rect();
    for (QWidget *control : controls) {
        const QString name = toolbarWidthsName(control);
        // Controls may sit in nested containers, so their positions are mapped to the toolbar page
        // before they are compared.
        const QRect box(control->mapTo(toolbarPage(), QPoint(0, 0)), control->size());
        QVERIFY2(row.contains(box), qPrintable(name + QStringLiteral(" leaves the toolbar")));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = drawnButtonText(button->text());
        if (!text.isEmpty()) {
            // The text's width in the control's own font must fit inside its contents rectangle.
            // Button texts are measured as drawnButtonText returns them and not as they are
            // stored.
            const int advance = control->fontMetrics().horizontalAdvance(text);
            QVERIFY2(advance <= control->contentsRect().width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3")
                                    .arg(text)
                                    .arg(advance)
                                    .arg(control->contentsRect().width())));
            // With its icon, its box and its padding: what the style needs to draw it whole.
            if (qobject_cast<QAbstractButton *>(control))
                QVERIFY2(control->width() >= control->sizeHint().width(),
                         qPrintable(QStringLiteral("\"%1\" is %2 px of %3")
                                        .arg(text)
                                        .arg(control->width())
                                        .arg(control->sizeHint().width())));
        } else if (qobject_cast<QCheckBox *>(control)
                   || control->objectName() == QLatin1String("second_level_button")) {
            // A text button without its text shows the text as tool tip.
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
        }
        for (QWidget *other : controls) {
            if (other == control)
                continue;
            // Boxes that merely touch do not intersect: one covering x 0 to 9 and one starting at
            // x 10 are fine.
            const QRect otherBox(other->mapTo(toolbarPage(), QPoint(0, 0)), other->size());
            QVERIFY2(!box.intersects(otherBox),
                     qPrintable(name + QStringLiteral(" lies on ") + toolbarWidthsName(other)));
        }
    }
}

// Goes from wide to least width and back to wide, so it covers both the shortening and the way
// back.
void TestToolbarWidths::textsComeBackWhenThereIsRoom()
{
    QVERIFY(makePage(0, true));
    // Looks the buttons up anew at each call, so that a button shown or hidden by a new layout is
    // noticed.
    auto textButtons = [this] {
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button : toolbarPage()->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(m_page.get())
                && (qobject_cast<QCheckBox *>(button)
                    || button->objectName() == QLatin1String("second_level_button")))
                buttons.append(button);
        }
        return buttons;
    };
    // The order is that in which findChildren returns the buttons, and the lists are compared in
    // that order. "Delete expired" is among them because the page was made with an expired phone.
    const QStringList allTexts { "Select all on page", "Phones", "Apps", "Batch", "Delete expired", "Clone" };
    auto shownTexts = [&] {
        QStringList texts;
        for (QAbstractButton *button : textButtons())
            texts << drawnButtonText(button->text());
        return texts;
    };
    QCOMPARE(shownTexts(), allTexts);
    layOut(m_page->minimumSizeHint().width());
    // At the least width at least one text must have given way, otherwise the return to full texts
    // below would prove nothing.
    QVERIFY(shownTexts() != allTexts);
    // Short forms keep their texts where a pointer finds them.
    QStringList held;
    for (QAbstractButton *button : textButtons())
        held << (button->text().isEmpty() ? button->toolTip() : drawnButtonText(button->text()));
    QCOMPARE(held, allTexts);
    layOut(1500);
    QCOMPARE(shownTexts(), allTexts);
    // Once the text is back on the button, the tool tip that stood in for it must be gone.
    for (QAbstractButton *button : textButtons())
        QVERIFY2(button->toolTip().isEmpty(), qPrintable(button->text()));
}

QTEST_MAIN(TestToolbarWidths)
#include "tst_toolbarwidths.moc"

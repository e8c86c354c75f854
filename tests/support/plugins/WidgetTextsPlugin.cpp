// Loaded into a built program by a test (QT_QPA_GENERIC_PLUGINS=widgettexts,
// QT_PLUGIN_PATH at this plugin's folder). Every few hundred milliseconds it
// walks the visible windows and appends to the file named by WIDGET_TEXTS_FILE,
// once each, one per line (line ends written as "\n"):
//   <kind>\t<class>\t<text>      a text a user can read: window titles, labels,
//                                buttons, tool tips, placeholders, menu entries,
//                                column titles
//   cut\t<class>\t<name>\t<text> a text its widget cannot show whole: wider than
//                                its room (measured with the widget's font and
//                                style), a wrapped text taller than its room, a
//                                word wider than the room it wraps in, or an empty
//                                edit's placeholder that it shortens
//   overlap\t<class>\t<name>\t<class>\t<name>  two widgets one layout placed
//                                over each other (it had less room than they need),
//                                or two texts a widget drew over each other
//   offscreen\t<class>\t<window>\t<screen>  a window reaching past its screen
//   escape\t<class>\t<name>    a pop-up a walk opened that Escape did not close
// Texts a widget draws itself and names in its "paintedTexts" property (maps
// of "text" and "rect") are read as labels are, and cut past the widget's edge.
// A cut, overlap or offscreen line is written once a later look finds it
// again: a look between two passes of the event loop can catch a layout half
// done (a table's cells before its delayed layout), which no screen keeps.
// After every walk it writes "walk\t<count>\t<visible window classes>", so a
// test knows what had been shown when.
//
// With WIDGET_TEXTS_STEPS naming a file, the plugin also plays the walks a test
// appends to it, one a line: "<name>\t<step>\t<step>...". It writes
// "begin\t<name>", plays the steps, walks the windows, writes "opened\t<class>"
// for each window the steps opened, closes them again (newest first) and
// writes "done\t<name>". A step that cannot be played writes
// "failed\t<name>\t<step>\t<why>" and ends its walk. Steps:
//   click:<target>    clicks the target and waits for a new window
//   press:<target>    clicks the target and waits a moment
//   context:<target>  asks the target for its context menu, waits for it
//   hover:<target>    moves the pointer onto the target and waits a moment
//   menu:<text>       clicks the entry of the newest menu with that text; an
//                     entry with a submenu opens it
//   key:<key>         sends Escape, Return, Tab or a letter to the focus
//   type:<target>=<text>  types the text into the target, key by key
//   wait:<class>      waits until a window of that class is shown; the walk
//                     leaves it open unless it is modal (a modal window left
//                     open would stand before every later walk's clicks)
//   width:<pixels>    makes the newest window that wide
//   look:             walks the windows now (before later steps hide them)
// A target is an object name or a class name (subclasses match too), or text=<text> for a button
// with that text; "@n" picks the n-th visible match (from 0). "<outer>/<target>" looks for
// the target only inside the first visible widget the outer target (a name) names: where two
// buttons bear one text, a step waits for the one it means rather than click the other.
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

#include <memory>

#include "WidgetFit.h"

using namespace WidgetFit;

namespace {
const int tickMs = 100;
// Windows come up slowly on a loaded machine with sanitizers: a step waits
// this long for the window it opens.
const int openWaitMs = 20000;
const int settleMs = 300;
// A control may be out of sight for a while (a notice scrolling in the tool
// bar's place, a page still loading): a step waits this long for its target,
// and a click that opened nothing is played again now and then until then.
// A loaded machine scrolls a notice at a fraction of its pace.
const int findWaitMs = 120000;
const int reclickMs = 5000;

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool shownAsWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->isVisible() && widget->windowType() != Qt::Desktop;
}

class WidgetTextsRecorder : public QObject
{
public:
    explicit WidgetTextsRecorder(const QString &path)
        : m_file(path)
        , m_steps(qEnvironmentVariable("WIDGET_TEXTS_STEPS"))
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
        connect(&m_timer, &QTimer::timeout, this, &WidgetTextsRecorder::tick);
        m_timer.start(tickMs);
    }

private:
    struct Walk
    {
        QString name;
        QStringList steps;
        int next = 0;
        QList<QPointer<QWidget>> before;   // windows shown when the step began
        QList<QPointer<QWidget>> opened;   // windows the walk opened, oldest first
        QElapsedTimer waiting;
        int waitMs = 0;
        bool wantsWindow = false;
        bool closing = false;
        QString awaited;                   // a window class a wait step wants
        QPointer<QWidget> hovered;         // what a hover step pointed at
        QList<QPointer<QWidget>> escaped;  // pop-ups that were given Escape
        QElapsedTimer escapedAt;
        int retried = -1;                  // the step that waits for its target
        QElapsedTimer finding;
        qint64 reclickedAt = 0;            // finding's time of the last click played again
        int replayedStep = -1;             // the click step played again for want of its window
        QElapsedTimer replaying;           // since that step was first played again
        bool lookAgain = false;            // a look found a fault to look at once more
        bool lookedAgain = false;          // the walk's closing look has been made twice
        QElapsedTimer settling;            // since the last step waited for animations to end
    };

    void writeLine(const QString &line, bool once = true)
    {
        if (once) {
            if (m_written.contains(line))
                return;
            m_written.insert(line);
        }
        m_file.write(line.toUtf8() + '\n');
        m_file.flush();
    }

    void write(const char *kind, const QObject *object, QString text)
    {
        text = text.trimmed();
        if (text.isEmpty())
            return;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        writeLine(QLatin1String(kind) + QLatin1Char('\t') + QLatin1String(object->metaObject()->className())
                  + QLatin1Char('\t') + text);
    }

    // A fault goes out when the look before found it too.
    void writeFault(const QString &line)
    {
        m_seenFaults.insert(line);
        if (m_lastFaults.contains(line))
            writeLine(line);
    }

    void writeCut(const QWidget *widget, QString text, const QString &why)
    {
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        writeFault(QStringLiteral("cut\t%1\t%2\t%3\t%4")
                       .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text, why));
    }

    void checkFit(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString why = labelCut(label);
            if (!why.isEmpty())
                writeCut(widget, label->text(), why);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString why = buttonCut(button);
            if (!why.isEmpty())
                writeCut(widget, button->text(), why);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            const QString why = placeholderCut(edit);
            if (!why.isEmpty())
                writeCut(widget, edit->placeholderText(), why);
        } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            for (const QString &cut : headerCuts(header)) {
                const QStringList parts = cut.split(QLatin1Char('\t'));
                writeCut(widget, parts.value(0), parts.value(1));
            }
        }
    }

    void checkOverlap(QWidget *widget)
    {
        // A stacked layout shows one page at a time on purpose.
        QLayout *layout = widget->layout();
        if (!layout || qobject_cast<QStackedLayout *>(layout))
            return;
        QList<QWidget *> placed;
        laidOutWidgets(layout, &placed);
        for (int i = 0; i < placed.size(); ++i) {
            for (int j = i + 1; j < placed.size(); ++j) {
                const QRect both = placed.at(i)->geometry().intersected(placed.at(j)->geometry());
                // Frames drawn edge to edge may share a pixel line.
                if (both.width() > 1 && both.height() > 1)
                    writeFault(QStringLiteral("overlap\t%1\t%2\t%3\t%4")
                                   .arg(QLatin1String(placed.at(i)->metaObject()->className()),
                                        placed.at(i)->objectName(),
                                        QLatin1String(placed.at(j)->metaObject()->className()),
                                        placed.at(j)->objectName()));
            }
        }
    }

    // Texts a widget draws itself (its "paintedTexts" property: maps of text
    // and rect) read as a label's do; one past the widget's edge is cut, two
    // drawn over each other overlap.
    void checkPaintedTexts(QWidget *widget)
    {
        QList<QPair<QString, QRect>> boxes;
        for (const QVariant &entry : widget->property("paintedTexts").toList()) {
            const QVariantMap map = entry.toMap();
            const QString text = map.value(QStringLiteral("text")).toString();
            const QRect box = map.value(QStringLiteral("rect")).toRect();
            write("text", widget, text);
            if (!widget->rect().contains(box))
                writeCut(widget, text, QStringLiteral("drawn at %1 in %2").arg(rectText(box), rectText(widget->rect())));
            boxes.append({text, box});
        }
        for (int i = 0; i < boxes.size(); ++i) {
            for (int j = i + 1; j < boxes.size(); ++j) {
                const QRect both = boxes.at(i).second.intersected(boxes.at(j).second);
                if (both.width() > 1 && both.height() > 1)
                    writeFault(QStringLiteral("overlap\t%1\t%2\t%1\t%3")
                                   .arg(QLatin1String(widget->metaObject()->className()), boxes.at(i).first,
                                        boxes.at(j).first));
            }
        }
    }

    void checkPlace(QWidget *window)
    {
        QScreen *screen = window->screen();
        if (!screen)
            return;
        const QRect frame = window->frameGeometry();
        if (!screen->geometry().contains(frame))
            writeFault(QStringLiteral("offscreen\t%1\t%2\t%3")
                           .arg(QLatin1String(window->metaObject()->className()), rectText(frame),
                                rectText(screen->geometry())));
    }

    void visit(QWidget *widget)
    {
        if (widget->isWindow()) {
            write("title", widget, widget->windowTitle());
            checkPlace(widget);
        }
        write("tooltip", widget, widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            write("text", widget, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            write("text", widget, button->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            write("placeholder", widget, edit->placeholderText());
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            write("text", widget, box->title());
        else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            if (QAbstractItemModel *model = header->model()) {
                for (int section = 0; section < header->count(); ++section) {
                    if (!header->isSectionHidden(section) && header->sectionSize(section) > 0)
                        write("text", widget,
                              model->headerData(section, header->orientation(), Qt::DisplayRole).toString());
                }
            }
        }
        else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (const QAction *action : menu->actions()) {
                if (action->isVisible()) {
                    write("text", action, action->text());
                    write("tooltip", action, action->toolTip());
                }
            }
        }
        checkFit(widget);
        checkOverlap(widget);
        checkPaintedTexts(widget);
        for (QObject *child : widget->children()) {
            auto *inner = qobject_cast<QWidget *>(child);
            if (inner && !inner->isWindow() && inner->isVisible())
                visit(inner);
        }
    }

    QList<QWidget *> shownWindows() const
    {
        QList<QWidget *> windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (shownAsWindow(window))
                windows << window;
        }
        return windows;
    }

    void walkAll()
    {
        // Layouts still waiting for their pass are what a busy machine shows
        // between two event-loop turns, never what reaches the screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Texts a widget draws are those of its last paint: paints due are made first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QStringList classes;
        for (QWidget *window : shownWindows()) {
            classes << QLatin1String(window->metaObject()->className());
            visit(window);
        }
        classes.sort();
        writeLine(QStringLiteral("walk\t%1\t%2").arg(++m_walks).arg(classes.join(QLatin1Char(' '))), false);
        m_unconfirmed = false;
        for (const QString &line : qAsConst(m_seenFaults))
            m_unconfirmed |= !m_lastFaults.contains(line);
        m_lastFaults = m_seenFaults;
        m_seenFaults.clear();
    }

    // Newest windows first: what a step opened is searched before the rest.
    QList<QWidget *> searchOrder() const
    {
        QList<QWidget *> order;
        if (m_walk) {
            for (int i = m_walk->opened.size() - 1; i >= 0; --i) {
                if (m_walk->opened.at(i) && shownAsWindow(m_walk->opened.at(i)))
                    order << m_walk->opened.at(i);
            }
        }
        for (QWidget *window : shownWindows()) {
            if (!order.contains(window))
                order << window;
        }
        return order;
    }

    static bool matches(QWidget *widget, const QString &target)
    {
        if (target.startsWith(QLatin1String("text="))) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            auto *label = qobject_cast<QLabel *>(widget);
            const QString wanted = target.mid(5);
            return (button && plainText(button->text()) == wanted) || (label && label->text() == wanted);
        }
        return widget->objectName() == target || widget->inherits(target.toLatin1().constData());
    }

    static void collect(QWidget *widget, const QString &target, QList<QWidget *> *found)
    {
        if (matches(widget, target))
            *found << widget;
        for (QObject *child : widget->children()) {
            auto *inner = qobject_cast<QWidget *>(child);
            if (inner && !inner->isWindow() && inner->isVisible())
                collect(inner, target, found);
        }
    }

    QWidget *find(QString target) const
    {
        QWidget *scope = nullptr;
        const int slash = target.indexOf(QLatin1Char('/'));
        if (slash > 0 && !target.left(slash).contains(QLatin1Char('='))) {
            scope = find(target.left(slash));
            if (!scope)
                return nullptr;
            target = target.mid(slash + 1);
        }
        int index = 0;
        const int at = target.lastIndexOf(QLatin1Char('@'));
        if (at > 0) {
            bool ok = false;
            const int n = target.mid(at + 1).toInt(&ok);
            if (ok) {
                index = n;
                target = target.left(at);
            }
        }
        QList<QWidget *> found;
        if (scope) {
            collect(scope, target, &found);
        } else {
            for (QWidget *window : searchOrder())
                collect(window, target, &found);
        }
        return found.value(index);
    }

    QMenu *newestMenu() const
    {
        for (QWidget *window : searchOrder()) {
            if (auto *menu = qobject_cast<QMenu *>(window))
                return menu;
        }
        return nullptr;
    }

    static void sendClick(QWidget *widget, const QPoint &at)
    {
        const QPoint global = widget->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QPointer<QWidget> guard(widget);
        QApplication::sendEvent(widget, &press);
        if (guard)
            QApplication::sendEvent(widget, &release);
    }

    static void sendHover(QWidget *widget)
    {
        const QPoint at = widget->rect().center();
        const QPoint global = widget->mapToGlobal(at);
        QCursor::setPos(global);
        QEnterEvent enter(at, at, global);
        QApplication::sendEvent(widget, &enter);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    void fail(const QString &step, const QString &why)
    {
        writeLine(QStringLiteral("failed\t%1\t%2\t%3").arg(m_walk->name, step, why), false);
        m_walk->next = m_walk->steps.size();
        m_walk->waitMs = 0;
        m_walk->wantsWindow = false;
    }

    // The step's target is not there yet: the step is played again on the
    // next tick, until findWaitMs have passed.
    void retryOrFail(const QString &step, const QString &why)
    {
        if (m_walk->retried != m_walk->next) {
            m_walk->retried = m_walk->next;
            m_walk->finding.start();
            m_walk->reclickedAt = 0;
        }
        if (m_walk->finding.elapsed() >= findWaitMs)
            return fail(step, why);
        --m_walk->next;
        m_walk->waitMs = 0;
        m_walk->wantsWindow = false;
    }

    void remember(const QList<QWidget *> &windows)
    {
        m_walk->before.clear();
        for (QWidget *window : windows)
            m_walk->before << window;
    }

    // Plays one step; the play itself runs from the event loop, so that a
    // modal dialog or menu it opens nests there while this timer goes on.
    void play(const QString &step)
    {
        const int colon = step.indexOf(QLatin1Char(':'));
        const QString verb = step.left(colon);
        const QString argument = step.mid(colon + 1);
        remember(shownWindows());
        m_walk->waiting.start();
        m_walk->waitMs = settleMs;
        m_walk->wantsWindow = false;
        if (verb == QLatin1String("menu")) {
            QMenu *menu = newestMenu();
            if (!menu) {
                // On a busy machine another window (a notice, a tip) can come up
                // as the click's window while the menu never opens: click again
                // now and then, as a user would.
                const bool afterClick = m_walk->steps.value(m_walk->next - 2).startsWith(QLatin1String("click:"));
                if (afterClick && m_walk->retried == m_walk->next
                    && m_walk->finding.elapsed() - m_walk->reclickedAt >= reclickMs) {
                    m_walk->reclickedAt = m_walk->finding.elapsed();
                    m_walk->next -= 2;
                    m_walk->waitMs = 0;
                    m_walk->wantsWindow = false;
                    return;
                }
                return retryOrFail(step, QStringLiteral("no menu is open"));
            }
            QAction *entry = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isVisible() && plainText(action->text()) == argument)
                    entry = action;
            }
            if (!entry)
                return retryOrFail(step, QStringLiteral("the menu has no such entry"));
            if (!entry->isEnabled())
                return retryOrFail(step, QStringLiteral("the entry is disabled"));
            m_walk->wantsWindow = true;
            m_walk->waitMs = openWaitMs;
            if (QMenu *sub = entry->menu()) {
                const QRect place = menu->actionGeometry(entry);
                QTimer::singleShot(0, sub, [menu, sub, place] {
                    menu->setActiveAction(menu->actions().value(menu->actions().indexOf(sub->menuAction())));
                    sub->popup(menu->mapToGlobal(place.topRight()));
                });
                return;
            }
            const QPoint at = menu->actionGeometry(entry).center();
            QPointer<QMenu> guard(menu);
            QTimer::singleShot(0, this, [guard, at] {
                if (guard)
                    sendClick(guard, at);
            });
            return;
        }
        if (verb == QLatin1String("key")) {
            QWidget *to = QApplication::activePopupWidget();
            if (!to)
                to = QApplication::focusWidget();
            if (!to)
                to = QApplication::activeWindow();
            if (!to)
                return fail(step, QStringLiteral("nothing has the focus"));
            int key = 0;
            if (argument == QLatin1String("Escape"))
                key = Qt::Key_Escape;
            else if (argument == QLatin1String("Return"))
                key = Qt::Key_Return;
            else if (argument == QLatin1String("Tab"))
                key = Qt::Key_Tab;
            else if (argument.size() == 1)
                key = argument.at(0).toUpper().unicode();
            QPointer<QWidget> guard(to);
            QTimer::singleShot(0, this, [guard, key, argument] {
                if (!guard)
                    return;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, argument.size() == 1 ? argument : QString());
                QApplication::sendEvent(guard, &press);
                if (!guard)
                    return;
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, argument.size() == 1 ? argument : QString());
                QApplication::sendEvent(guard, &release);
            });
            return;
        }
        if (verb == QLatin1String("look")) {
            walkAll();
            m_walk->lookAgain = m_unconfirmed;
            return;
        }
        if (verb == QLatin1String("wait")) {
            m_walk->awaited = argument;
            m_walk->waitMs = openWaitMs;
            return;
        }
        if (verb == QLatin1String("width")) {
            QList<QWidget *> order = searchOrder();
            if (order.isEmpty())
                return fail(step, QStringLiteral("no window is shown"));
            QWidget *window = order.first();
            const int width = argument.toInt();
            window->setFixedWidth(width);
            window->resize(width, window->height());
            return;
        }
        QWidget *target = find(verb == QLatin1String("type") ? argument.left(argument.indexOf(QLatin1Char('='))) : argument);
        if (!target)
            return retryOrFail(step, QStringLiteral("no such widget is shown"));
        if (!target->isEnabled())
            return retryOrFail(step, QStringLiteral("the widget is disabled"));
        QPointer<QWidget> guard(target);
        if (verb == QLatin1String("click") || verb == QLatin1String("press")) {
            if (verb == QLatin1String("click")) {
                m_walk->wantsWindow = true;
                m_walk->waitMs = openWaitMs;
            }
            QTimer::singleShot(0, this, [guard] {
                if (!guard)
                    return;
                if (auto *button = qobject_cast<QAbstractButton *>(guard.data()))
                    button->click();
                else
                    sendClick(guard, guard->rect().center());
            });
        } else if (verb == QLatin1String("context")) {
            m_walk->wantsWindow = true;
            m_walk->waitMs = openWaitMs;
            QTimer::singleShot(0, this, [guard] {
                if (!guard)
                    return;
                const QPoint at = guard->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, guard->mapToGlobal(at));
                QApplication::sendEvent(guard, &event);
            });
        } else if (verb == QLatin1String("hover")) {
            m_walk->hovered = guard;
            QTimer::singleShot(0, this, [guard] {
                if (guard)
                    sendHover(guard);
            });
        } else if (verb == QLatin1String("type")) {
            const QString text = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
            QTimer::singleShot(0, this, [guard, text] {
                if (!guard)
                    return;
                guard->setFocus(Qt::OtherFocusReason);
                for (const QChar c : text) {
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(guard, &press);
                    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(guard, &release);
                }
            });
        } else {
            fail(step, QStringLiteral("unknown step"));
        }
    }

    // New windows since the step began, kept as what the walk opened.
    bool takeNewWindows()
    {
        bool any = false;
        for (QWidget *window : shownWindows()) {
            bool known = false;
            for (const QPointer<QWidget> &seen : qAsConst(m_walk->before))
                known |= seen == window;
            for (const QPointer<QWidget> &seen : qAsConst(m_walk->opened))
                known |= seen == window;
            if (known)
                continue;
            m_walk->opened << window;
            writeLine(QStringLiteral("opened\t%1\t%2")
                          .arg(QLatin1String(window->metaObject()->className()), window->windowTitle()),
                      false);
            any = true;
        }
        return any;
    }

    // Closes the newest window the walk opened, one a tick. A pop-up is first
    // given Escape, as a user closes it; one that stays is reported.
    void closeOpened()
    {
        for (int i = m_walk->opened.size() - 1; i >= 0; --i) {
            QWidget *window = m_walk->opened.at(i);
            if (!window || !window->isVisible())
                continue;
            if (window->windowType() == Qt::Popup) {
                if (!m_walk->escaped.contains(window)) {
                    m_walk->escaped << window;
                    m_walk->escapedAt.start();
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(window, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                    if (window->isVisible())
                        QApplication::sendEvent(window, &release);
                    return;
                }
                if (m_walk->escapedAt.elapsed() < settleMs)
                    return;
                writeLine(QStringLiteral("escape\t%1\t%2")
                              .arg(QLatin1String(window->metaObject()->className()), window->objectName()),
                          false);
            }
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else if (auto *menu = qobject_cast<QMenu *>(window))
                menu->hide();
            // Frameless dialogs may ignore reject(); a close always ends them.
            if (window->isVisible())
                window->close();
            if (window->isVisible())
                window->hide();
            return;
        }
    }

    bool shownOfClass(const QString &name) const
    {
        for (QWidget *window : shownWindows()) {
            if (window->inherits(name.toLatin1().constData()))
                return true;
        }
        return false;
    }

    bool anyOpenedShown() const
    {
        for (const QPointer<QWidget> &window : m_walk->opened) {
            if (window && window->isVisible())
                return true;
        }
        return false;
    }

    void readSteps()
    {
        if (m_steps.isEmpty())
            return;
        QFile file(m_steps);
        if (!file.open(QIODevice::ReadOnly))
            return;
        file.seek(m_stepsRead);
        const QByteArray unread = file.readAll();
        // Only whole lines: the test may be writing the next one right now.
        const int end = unread.lastIndexOf('\n');
        if (end < 0)
            return;
        m_stepsRead += end + 1;
        for (const QByteArray &line : unread.left(end).split('\n')) {
            const QStringList fields = QString::fromUtf8(line).trimmed().split(QLatin1Char('\t'));
            if (fields.value(0).isEmpty())
                continue;
            Walk walk;
            walk.name = fields.first();
            walk.steps = fields.mid(1);
            m_pending << walk;
        }
    }

    void tick()
    {
        if (!m_walk) {
            readSteps();
            if (m_pending.isEmpty()) {
                if (++m_idleTicks % 2 == 0)
                    walkAll();
                return;
            }
            m_walk.reset(new Walk(m_pending.takeFirst()));
            // Each walk reports all it finds, also what an earlier one saw.
            m_written.clear();
            remember(shownWindows());
            writeLine(QStringLiteral("begin\t%1").arg(m_walk->name), false);
        }
        Walk &walk = *m_walk;
        if (walk.closing) {
            if (walk.hovered) {
                // The pointer goes where no window starts, or it brings a
                // hover pop-up straight back.
                if (QScreen *screen = walk.hovered->screen())
                    QCursor::setPos(screen->geometry().bottomLeft());
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(walk.hovered, &leave);
                walk.hovered = nullptr;
            }
            // A window that closing opens (a question, say) is closed too.
            takeNewWindows();
            closeOpened();
            if (!anyOpenedShown() && walk.waiting.elapsed() > settleMs) {
                writeLine(QStringLiteral("done\t%1").arg(walk.name), false);
                m_walk.reset();
            } else if (walk.waiting.elapsed() > openWaitMs) {
                writeLine(QStringLiteral("failed\t%1\tclose\ta window it opened stays shown").arg(walk.name), false);
                writeLine(QStringLiteral("done\t%1").arg(walk.name), false);
                m_walk.reset();
            }
            return;
        }
        if (walk.waitMs > 0) {
            const bool waited = walk.waiting.elapsed() > walk.waitMs;
            if (!walk.awaited.isEmpty()) {
                if (!shownOfClass(walk.awaited)) {
                    if (!waited)
                        return;
                    fail(walk.steps.value(walk.next - 1), QStringLiteral("no such window came"));
                }
                // What the walk waited for is no longer its to close, unless it
                // is modal: a user could click nothing else while it is open.
                for (int i = walk.opened.size() - 1; i >= 0; --i) {
                    if (walk.opened.at(i) && walk.opened.at(i)->inherits(walk.awaited.toLatin1().constData())
                        && !walk.opened.at(i)->isModal())
                        walk.opened.removeAt(i);
                }
                walk.awaited.clear();
                remember(shownWindows());
                walk.waiting.start();
                walk.waitMs = settleMs;
                return;
            }
            const bool opened = takeNewWindows();
            if (walk.wantsWindow && !opened && !waited) {
                // On a busy machine the window a click opens can be closed
                // again before it is seen (a late Escape or a notice taking
                // its place): click again now and then, as a user would.
                const QString step = walk.steps.value(walk.next - 1);
                if (step.startsWith(QLatin1String("click:")) && walk.waiting.elapsed() >= reclickMs
                    && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
                    if (walk.replayedStep != walk.next - 1) {
                        walk.replayedStep = walk.next - 1;
                        walk.replaying.start();
                    }
                    if (walk.replaying.elapsed() < findWaitMs) {
                        --walk.next;
                        walk.waitMs = 0;
                        walk.wantsWindow = false;
                    }
                }
                return;
            }
            if (!walk.wantsWindow && !waited)
                return;
            if (walk.wantsWindow && !opened && waited) {
                fail(walk.steps.value(walk.next - 1), QStringLiteral("no window opened"));
            } else if (walk.wantsWindow) {
                // Give the new window a moment to lay itself out.
                walk.wantsWindow = false;
                walk.waiting.start();
                walk.waitMs = settleMs;
                return;
            }
            walk.waitMs = 0;
        }
        // What a look found wrong is looked at again before a later step
        // changes the windows.
        if (walk.lookAgain) {
            walk.lookAgain = false;
            walkAll();
            return;
        }
        if (walk.next < walk.steps.size()) {
            play(walk.steps.at(walk.next++));
            return;
        }
        // A widget that still slides or unfolds is measured where it ends.
        if (animating()) {
            if (!walk.settling.isValid())
                walk.settling.start();
            if (walk.settling.elapsed() < openWaitMs)
                return;
        }
        takeNewWindows();
        walkAll();
        if (m_unconfirmed && !walk.lookedAgain) {
            walk.lookedAgain = true;
            walk.waiting.start();
            walk.waitMs = settleMs;
            return;
        }
        walk.closing = true;
        walk.waiting.start();
    }

    bool animating() const
    {
        for (QWidget *window : shownWindows()) {
            for (const QAbstractAnimation *animation : window->findChildren<QAbstractAnimation *>()) {
                if (animation->state() == QAbstractAnimation::Running && animation->loopCount() > 0)
                    return true;
            }
        }
        return false;
    }

    QFile m_file;
    QString m_steps;
    qint64 m_stepsRead = 0;
    QTimer m_timer;
    QSet<QString> m_written;
    QSet<QString> m_lastFaults;   // what the last look found wrong
    QSet<QString> m_seenFaults;   // what the look under way finds wrong
    bool m_unconfirmed = false;   // the last look found a fault the one before did not
    int m_walks = 0;
    int m_idleTicks = 0;
    QList<Walk> m_pending;
    std::unique_ptr<Walk> m_walk;
};
} // namespace

class WidgetTextsPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "widgettexts.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        const QString path = qEnvironmentVariable("WIDGET_TEXTS_FILE");
        if (key != QLatin1String("widgettexts") || path.isEmpty())
            return nullptr;
        return new WidgetTextsRecorder(path);
    }
};

#include "WidgetTextsPlugin.moc"

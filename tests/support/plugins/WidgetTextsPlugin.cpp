// Loaded into a built program by a test (QT_QPA_GENERIC_PLUGINS=widgettexts,
// QT_PLUGIN_PATH at this plugin's folder): every few hundred milliseconds it
// walks the visible windows and appends each text a user can read that it has
// not written before (window titles, labels, buttons, tool tips, line-edit
// placeholders, menu entries) to the file named by WIDGET_TEXTS_FILE, one per
// line as "<kind>\t<class>\t<text>" with line ends written as "\n". After
// every walk it writes "walk\t<count>\t<visible window classes>", so a test
// knows what had been shown when.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {
class WidgetTextsRecorder : public QObject
{
public:
    explicit WidgetTextsRecorder(const QString &path)
        : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
        connect(&m_timer, &QTimer::timeout, this, &WidgetTextsRecorder::walk);
        m_timer.start(200);
    }

private:
    void write(const char *kind, const QObject *object, QString text)
    {
        text = text.trimmed();
        if (text.isEmpty())
            return;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        const QString line = QLatin1String(kind) + QLatin1Char('\t')
            + QLatin1String(object->metaObject()->className()) + QLatin1Char('\t') + text;
        if (m_written.contains(line))
            return;
        m_written.insert(line);
        m_file.write(line.toUtf8() + '\n');
    }

    void visit(QWidget *widget)
    {
        if (widget->isWindow())
            write("title", widget, widget->windowTitle());
        write("tooltip", widget, widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            write("text", widget, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            write("text", widget, button->text());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            write("placeholder", widget, edit->placeholderText());
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            write("text", widget, box->title());
        else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (const QAction *action : menu->actions()) {
                if (action->isVisible()) {
                    write("text", action, action->text());
                    write("tooltip", action, action->toolTip());
                }
            }
        }
        for (QObject *child : widget->children()) {
            auto *inner = qobject_cast<QWidget *>(child);
            if (inner && !inner->isWindow() && inner->isVisible())
                visit(inner);
        }
    }

    void walk()
    {
        QStringList windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            windows << QLatin1String(window->metaObject()->className());
            visit(window);
        }
        windows.sort();
        m_file.write(QStringLiteral("walk\t%1\t%2\n").arg(++m_walks).arg(windows.join(QLatin1Char(' '))).toUtf8());
        m_file.flush();
    }

    QFile m_file;
    QTimer m_timer;
    QSet<QString> m_written;
    int m_walks = 0;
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

/*
 * Lets the user keep a list of shell commands, compose one and send it to the phones given by
 * setDeviceInfos, and prints each answer as a block of text. Slow work runs on pool threads that
 * hold a shared JobLink instead of the dialog: through it they copy the phone list, ask the host
 * for a port and post results back to the dialog's thread. The link's mutex guards that state, and
 * the destructor cuts the link before the widgets go. Edits to the saved list are written to the
 * database as they are made.
 */
#include "adb/AdbBatchDialog.h"

#include "adb/AdbDetailDialog.h"
#include "adb/AdbListItemWidget.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerSocket.h"
#include "adb/AdbThreadPoolManager.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "platform/TerminalLauncher.h"
#include "storage/ConfigDBManager.h"
#include "util/ProcessExecution.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

const QString kResultSeparator = QStringLiteral("======================================\n");

// title is a translation key and content the shell command; both are string literals, so the
// pointers stay valid for the whole run.
struct BuiltInCommand
{
    const char *title;
    const char *content;
};

// The macro only marks the keys for translation under the context QObject and leaves them as they
// are, so they have to be looked up with QObject::tr.
const BuiltInCommand kBuiltInCommands[] = {
    {QT_TRANSLATE_NOOP("QObject", "Lb_Operation_Back"), "input keyevent BACK"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Operation_Home"), "input keyevent HOME"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Show_DPI"), "wm density"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Show_Resolution"), "wm size"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Show_Brand"), "getprop ro.product.brand"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Show_Model"), "getprop ro.product.model"},
    {QT_TRANSLATE_NOOP("QObject", "Lb_Show_AppInfo"), "dumpsys window"},
};

// A built-in command stored by a build that lacked its English text keeps
// the key as its title; it is shown, and stored again, translated.
QString builtInTitle(const QString &stored)
{
    // Only an exact match with a key is translated; titles the user typed come back unchanged.
    for (const BuiltInCommand &command : kBuiltInCommands) {
        if (stored == QLatin1String(command.title))
            return QObject::tr(command.title);
    }
    return stored;
}

} // namespace

// What the jobs on worker threads may touch. While `dialog` is set, a job may
// post calls to it or emit its port request; the dialog clears it first thing
// in its destructor and then lets the port requests in flight finish.
struct AdbBatchDialog::JobLink
{
    // Guards the three members below, which the dialog's thread and the jobs both use.
    QMutex mutex;
    AdbBatchDialog *dialog = nullptr;
    int requestsInFlight = 0;
    QList<QPair<QString, QString>> phones;

    QList<QPair<QString, QString>> copyPhones()
    {
        // Returns a copy so that a job can walk the list for as long as it needs without holding
        // the lock against setDeviceInfos.
        QMutexLocker lock(&mutex);
        return phones;
    }

    bool alive()
    {
        // The answer may be out of date as soon as the lock is released. It only lets a job stop
        // early; askPort and post test the pointer again under the lock.
        QMutexLocker lock(&mutex);
        return dialog != nullptr;
    }

    // Emitted on the job's thread, as the hosts' blocking queued connections
    // require; 0 once the dialog is going away.
    int askPort(const QString &uuid)
    {
        AdbBatchDialog *target = nullptr;
        {
            // The test and the count share one lock: either the destructor has already cleared the
            // pointer and no request starts, or it sees the count and waits, which keeps target
            // valid during the emission.
            QMutexLocker lock(&mutex);
            if (!dialog)
                return 0;
            target = dialog;
            ++requestsInFlight;
        }
        // Emitted with the mutex released, because the call blocks until the host has answered.
        // Holding it would leave the dialog's thread stuck on the lock while the job waits for
        // that same thread.
        const int port = emit target->sig_getAdbPort(uuid);
        QMutexLocker lock(&mutex);
        --requestsInFlight;
        return port;
    }

    template <typename Call>
    void post(Call call)
    {
        // The lock is held while the call is queued, so the dialog cannot go away between the test
        // and the posting. The call itself runs later in the dialog's thread, and Qt drops it if
        // the dialog is destroyed first.
        QMutexLocker lock(&mutex);
        if (dialog)
            QMetaObject::invokeMethod(dialog, [target = dialog, call] { call(target); }, Qt::QueuedConnection);
    }
};

AdbBatchDialog::AdbBatchDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_BatchAdb"), 1)
    , m_link(std::make_shared<JobLink>())
{
    // Set before a job is started below; with a null pointer post would drop its result.
    m_link->dialog = this;
    m_resizeEnabled = true;
    resize(scaledPixels(822), scaledPixels(577));

    auto *contentLayout = new QHBoxLayout(m_contentWidget);
    contentLayout->setContentsMargins(scaledPixels(24), scaledPixels(16), scaledPixels(24), scaledPixels(24));
    contentLayout->setSpacing(scaledPixels(12));

    // Left: saved commands.
    auto *leftPanel = new QWidget(m_contentWidget);
    leftPanel->setObjectName(QStringLiteral("adb_command_list"));
    leftPanel->setFixedWidth(scaledPixels(380));
    auto *leftLayout = new QVBoxLayout(leftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_commandList = new QListWidget(leftPanel);
    m_commandList->setDragEnabled(true);
    // Dragging moves rows within the list, and the model's rowsMoved signal, connected below, then
    // saves the new order.
    m_commandList->setDragDropMode(QAbstractItemView::InternalMove);
    m_commandList->setDefaultDropAction(Qt::MoveAction);
    m_commandList->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = m_commandList->palette();
    // The highlight takes the normal colours, so a selected row looks like the others.
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    m_commandList->setPalette(palette);
    leftLayout->addWidget(m_commandList);
    auto *leftButtons = new QHBoxLayout;
    leftButtons->setContentsMargins(scaledPixels(12), scaledPixels(12), scaledPixels(12), scaledPixels(12));
    leftButtons->setSpacing(scaledPixels(12));
    leftButtons->addStretch();
    auto *createButton = new QPushButton(tr("Btn_Create"), leftPanel);
    createButton->setObjectName(QStringLiteral("greenButton"));
    createButton->setFixedSize(scaledPixels(96), scaledPixels(32));
    auto *terminalButton = new QPushButton(tr("Btn_OpenCMD"), leftPanel);
    terminalButton->setObjectName(QStringLiteral("adb_command_clear"));
    terminalButton->setFixedSize(scaledPixels(96), scaledPixels(32));
    leftButtons->addWidget(createButton);
    leftButtons->addWidget(terminalButton);
    leftLayout->addLayout(leftButtons);

    // Right: the command and the results.
    auto *rightPanel = new QWidget(m_contentWidget);
    auto *rightLayout = new QVBoxLayout(rightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(scaledPixels(16));

    // Builds a titled panel with two buttons above a text field. The buttons and the field come
    // back through the reference parameters, so the members passed in are valid only after the
    // call; the second button is labelled as clear in both panels.
    auto makePanel = [rightPanel](const QString &title, QPushButton *&first, const QString &firstText,
                                        const char *firstName, QPushButton *&second, QPlainTextEdit *&field) {
        auto *panel = new QWidget(rightPanel);
        panel->setObjectName(QStringLiteral("adb_command_result_panel"));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *header = new QHBoxLayout;
        header->setContentsMargins(scaledPixels(12), scaledPixels(12), scaledPixels(12), scaledPixels(12));
        header->setSpacing(scaledPixels(12));
        header->addWidget(new QLabel(title, panel));
        first = new QPushButton(firstText, panel);
        first->setObjectName(QLatin1String(firstName));
        first->setFixedSize(scaledPixels(48), scaledPixels(24));
        second = new QPushButton(tr("Btn_Clear"), panel);
        second->setObjectName(QStringLiteral("adb_command_clear"));
        second->setFixedSize(scaledPixels(48), scaledPixels(24));
        header->addWidget(first);
        header->addWidget(second);
        layout->addLayout(header);
        field = new QPlainTextEdit(panel);
        field->setObjectName(QStringLiteral("adb_command_result_area"));
        layout->addWidget(field);
        return panel;
    };

    QPushButton *clearCommandButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *clearHistoryButton = nullptr;
    QWidget *commandPanel = makePanel(tr("Lb_CommandTitle"), m_executeButton, tr("Btn_Execute"), "greenButton",
                                      clearCommandButton, m_commandField);
    // The field starts empty and has sent no textChanged yet, so the button's first state is set
    // by hand; the connection below keeps it in step from then on.
    m_executeButton->setEnabled(false);
    m_commandField->setPlaceholderText(tr("Lb_PlsInputCommand"));
    QWidget *resultPanel = makePanel(tr("Lb_ExecResult"), stopButton, tr("Btn_StopAdb"), "adb_command_clear",
                                     clearHistoryButton, m_resultArea);
    m_resultArea->setReadOnly(true);
    // The stretch factors give the results about two thirds of the height and the command about
    // one third.
    rightLayout->addWidget(commandPanel, 1);
    rightLayout->addWidget(resultPanel, 2);

    // The left panel has a fixed width and no stretch, so the right one takes up the change when
    // the window is resized.
    contentLayout->addWidget(leftPanel, 0);
    contentLayout->addWidget(rightPanel, 1);

    connect(createButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickCreate);
    connect(terminalButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickOpenCmd);
    connect(m_executeButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickExecute);
    connect(clearCommandButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickClearCommand);
    connect(stopButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickTermitaOperation);
    connect(clearHistoryButton, &QPushButton::clicked, this, &AdbBatchDialog::onbtnClickClearHistory);
    connect(m_commandList->model(), &QAbstractItemModel::rowsMoved, this, &AdbBatchDialog::storeListOrder);
    connect(m_commandField, &QPlainTextEdit::textChanged, this,
            [this] { m_executeButton->setEnabled(!m_commandField->toPlainText().isEmpty()); });

    // The job gets its own reference to the link, not to the dialog, so it can end after the
    // window is gone. Starting the server on a pool thread keeps the window from waiting for it.
    std::shared_ptr<JobLink> link = m_link;
    QThreadPool::globalInstance()->start([link] {
        const QString output = QString::fromLocal8Bit(AdbRunnable::startServer());
        link->post([output](AdbBatchDialog *dialog) { dialog->onStartAdbServer(output); });
    });
}

AdbBatchDialog::~AdbBatchDialog()
{
    {
        // Done first, so that from here on no job can begin a port request or post a call.
        QMutexLocker lock(&m_link->mutex);
        m_link->dialog = nullptr;
    }
    // A request in flight waits for its host's answer, queued to this thread:
    // deliver those answers before the signal goes away with this object.
    disconnect(this, &AdbBatchDialog::sig_getAdbPort, nullptr, nullptr);
    // The lock is released before events are delivered, since a job needs it to lower the count.
    // Delivery covers the queued calls of all objects in this thread, including results posted to
    // this dialog, so its widgets must still exist here.
    for (;;) {
        {
            QMutexLocker lock(&m_link->mutex);
            if (m_link->requestsInFlight == 0)
                break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Gives the workers a moment to take their answers instead of spinning on the mutex.
        QThread::msleep(1);
    }
}

void AdbBatchDialog::setDeviceInfos(const QList<QPair<QString, QString>> &infos)
{
    {
        // Jobs copy this list anew for each command, so a job already running uses the new phones
        // from its next command on.
        QMutexLocker lock(&m_link->mutex);
        m_link->phones = infos;
    }
    initList();
}

QList<QPair<QString, QString>> AdbBatchDialog::deviceInfos() const
{
    return m_link->copyPhones();
}

void AdbBatchDialog::initList()
{
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    RodeConfig *config = RodeConfig::getInstance();
    // The flag is set at the first call whatever follows, so built-in commands the user deletes
    // later do not come back.
    if (!config->getRodeConfig(QStringLiteral("preference"), QStringLiteral("initadblist"), false).toBool()) {
        config->setRodeConfig(QStringLiteral("preference"), QStringLiteral("initadblist"), true);
        // Commands the user already has stay; the built-ins only fill an empty table.
        QList<AdbRecordInfo> existing;
        // A failed read is not taken for an empty table; the built-ins go in only when the read
        // worked and found nothing.
        if (db->getAdbCommands(existing) && existing.isEmpty()) {
            for (const BuiltInCommand &command : kBuiltInCommands)
                db->addAdbRecord(QObject::tr(command.title), QString::fromLatin1(command.content), nullptr);
        }
    }
    // Read again after the filling, so that the rows carry the records as the database holds them.
    QList<AdbRecordInfo> records;
    db->getAdbCommands(records);
    // This method runs with each setDeviceInfos; without clearing, the rows would be doubled.
    m_commandList->clear();
    for (AdbRecordInfo &record : records) {
        const QString title = builtInTitle(record.title);
        // Written back only when the title changed. A stored "Lb_Show_DPI" is replaced by its
        // translation once; while no translation exists, tr returns the key and nothing is
        // written.
        if (title != record.title) {
            record.title = title;
            db->updateAdbRecord(record);
        }
        addListItem(record);
    }
}

void AdbBatchDialog::addListItem(AdbRecordInfo info)
{
    auto *item = new QListWidgetItem(m_commandList);
    // The height has to be given here, because the view does not size an item by the widget set on
    // it.
    item->setSizeHint(QSize(m_commandList->width(), scaledPixels(40)));
    auto *row = new AdbListItemWidget(info, m_commandList);
    m_commandList->setItemWidget(item, row);
    connect(row, &AdbListItemWidget::sig_commandSelectCommand, this, &AdbBatchDialog::selectCommand);
    // The row's pointer goes along as its identity; an index would be wrong as soon as rows are
    // dragged or deleted.
    connect(row, &AdbListItemWidget::sig_commandModify, this,
            [this, row](AdbRecordInfo record) { modifyItem(record, row); });
    connect(row, &AdbListItemWidget::sig_commandDelete, this, [this, row](qint64 id) { deleteItem(id, row); });
}

void AdbBatchDialog::selectCommand(const AdbRecordInfo &info)
{
    QString text = m_commandField->toPlainText();
    // Separates the commands: "wm size" in the field and "wm density" chosen give "wm size;", a
    // line break and "wm density". A text that already ends in a semicolon gets the new command
    // directly after it.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
        text += QStringLiteral(";\n");
    text += info.content;
    m_commandField->setPlainText(text);
}

void AdbBatchDialog::onbtnClickCreate()
{
    AdbDetailDialog detail(tr("Title_CreateAdbCommand"), this);
    if (detail.exec() != QDialog::Accepted)
        return;
    AdbRecordInfo record = detail.getRecordInfo();
    // The id is passed by address before the row is built, so the row takes over the id that the
    // call stores, which deleteItem needs later.
    ConfigDBManager::getConfigManager()->addAdbRecord(record.title, record.content, &record.id);
    addListItem(record);
}

void AdbBatchDialog::modifyItem(AdbRecordInfo info, QWidget *row)
{
    AdbDetailDialog detail(tr("Title_EditAdbCommand"), this);
    detail.setRecordInfo(info);
    if (detail.exec() != QDialog::Accepted)
        return;
    const AdbRecordInfo record = detail.getRecordInfo();
    ConfigDBManager::getConfigManager()->updateAdbRecord(record);
    // The row keeps its own copy of the record, so it is updated along with the database;
    // otherwise a later drag would store the old text again.
    if (auto *item = qobject_cast<AdbListItemWidget *>(row))
        item->setRecordInfo(record);
}

void AdbBatchDialog::deleteItem(qint64 id, QWidget *row)
{
    ConfigDBManager::getConfigManager()->removeAdbRecord(id);
    for (int i = 0; i < m_commandList->count(); ++i) {
        QListWidgetItem *item = m_commandList->item(i);
        // The item is found by its widget, since its position may have changed since the row was
        // added.
        if (m_commandList->itemWidget(item) == row) {
            // takeItem hands the item over to the caller, so it must be deleted here. The indexes
            // behind it have shifted, so the search ends at once.
            delete m_commandList->takeItem(i);
            return;
        }
    }
}

// The table is read back in insertion order, so storing the rows again in
// their new order keeps the order the user dragged.
void AdbBatchDialog::storeListOrder()
{
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    // Emptied first, as the loop inserts each record anew instead of updating it.
    db->clearAdbTable();
    for (int i = 0; i < m_commandList->count(); ++i) {
        auto *row = qobject_cast<AdbListItemWidget *>(m_commandList->itemWidget(m_commandList->item(i)));
        if (!row)
            continue;
        AdbRecordInfo record = row->recordInfo();
        db->addAdbRecord(record.title, record.content, &record.id);
        // The records were inserted again, so the row gets the one with its current id; a later
        // change or deletion would otherwise go by the id from before the clearing.
        row->setRecordInfo(record);
    }
}

void AdbBatchDialog::onbtnClickExecute()
{
    const QString text = m_commandField->toPlainText();
    // The whole field goes out as one command, even when it spans several lines.
    if (!text.isEmpty())
        processAdbCommand({text});
    // Clearing the field also disables the execute button through textChanged.
    m_commandField->clear();
}

void AdbBatchDialog::processAdbCommand(const QStringList &commands)
{
    std::shared_ptr<JobLink> link = m_link;
    // Must not run in the dialog's thread: a blocking queued connection to a host in the same
    // thread would wait for itself.
    QThreadPool::globalInstance()->start([link, commands] {
        for (const QString &command : commands) {
            // The phones form the inner loop: commands A and B for phones 1 and 2 are handed over
            // as A1, A2, B1, B2.
            for (const auto &phone : link->copyPhones()) {
                if (!link->alive())
                    return;
                const int port = link->askPort(phone.first);
                // The callback holds the link as well, so a result that comes after the dialog has
                // closed is dropped in post instead of reaching a deleted object.
                AdbThreadPoolManager::get()->addTask(
                    phone.first, port, phone.second, command,
                    [link](const QByteArray &uuid, const QByteArray &tag, const QByteArray &line,
                           const QByteArray &output) {
                        // The bytes are decoded into strings first; the posted call then carries
                        // its own copies and does not depend on the callback's arguments.
                        const QString u = QString::fromUtf8(uuid), t = QString::fromUtf8(tag),
                                      l = QString::fromUtf8(line), o = QString::fromUtf8(output);
                        link->post([u, t, l, o](AdbBatchDialog *dialog) { dialog->onReceiveAdbResult(u, t, l, o); });
                    });
            }
        }
    });
}

void AdbBatchDialog::onbtnClickOpenCmd()
{
    // The terminal's adb reaches the server this dialog's runs use.
    const QString server = AdbServerSocket::environmentEntry();
    // An empty entry means there is nothing to add, so an empty list is passed rather than a list
    // with one empty string.
    TerminalLauncher::instance()->openTerminal(QDir::currentPath(),
                                               server.isEmpty() ? QStringList() : QStringList{server});
    std::shared_ptr<JobLink> link = m_link;
    // Uses askPort, so it needs a pool thread for the same reason as processAdbCommand.
    QThreadPool::globalInstance()->start([link] {
        for (const auto &phone : link->copyPhones()) {
            if (!link->alive())
                return;
            AdbRunnable::checkConnection(link->askPort(phone.first));
        }
    });
}

void AdbBatchDialog::onbtnClickClearCommand()
{
    m_commandField->clear();
}

void AdbBatchDialog::onbtnClickTermitaOperation()
{
    AdbThreadPoolManager::get()->clearTasks();
    terminateWaitedThread();
}

void AdbBatchDialog::onbtnClickClearHistory()
{
    m_resultArea->clear();
}

void AdbBatchDialog::onStartAdbServer(QString strResult)
{
    const QString trimmed = strResult.trimmed();
    // adb prints nothing when its server already runs, so empty output counts as success, as does
    // the message of a fresh start. Other output is shown as a failure.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("started successfully")))
        appendResult(tr("Lb_StartAdbServer_Success"));
    else
        appendResult(tr("Lb_CheckAdbServer_Failed"));
    // Every run here names the user's own server: a shell must name it too.
    const QString exportLine = AdbServerSocket::exportLine();
    if (!exportLine.isEmpty())
        appendResult(QLatin1Char('\n') + tr("Lb_AdbServerSocket").arg(exportLine));
    // The separator ends in a line break, so the next block starts on a line of its own.
    appendResult(QLatin1Char('\n') + kResultSeparator);
}

void AdbBatchDialog::onReceiveAdbResult(QString strUuid, QString strNameTag, QString strCommand, QString strResult)
{
    // For tag "t1", uuid "u1" and command "wm size" the block starts with "t1 (u1):", then come
    // the labelled command, the labelled result and the separator.
    appendResult(strNameTag + QStringLiteral(" (") + strUuid + QStringLiteral("):\n") + tr("Lb_Command")
                 + QStringLiteral(": ") + strCommand + QLatin1Char('\n') + tr("Lb_Result") + QStringLiteral(": ")
                 + strResult + QLatin1Char('\n') + kResultSeparator);
}

void AdbBatchDialog::appendResult(const QString &text)
{
    // A separate cursor appends at the end wherever the user has clicked. The read-only setting
    // holds back only the user's typing, not this insertion.
    QTextCursor end(m_resultArea->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // Scrolled while hidden, at the size it has then, the area would open on
    // a blank stretch past its text: it opens at the top instead.
    if (m_resultArea->isVisible()) {
        // Follows the newest text, also when the user has scrolled up.
        m_resultArea->moveCursor(QTextCursor::End);
        m_resultArea->ensureCursorVisible();
    }
}

#pragma once

#include "devod_global.h"
#include "storage/AdbRecordInfo.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// Runs Android shell commands through adb on several phones at once. The host
// hands it the phones, answers sig_getAdbPort through a blocking queued
// connection in its own thread, and shows it without a modal loop. Saved
// commands live in Config.db; results come back as one block per phone and
// command.
class DEVOD_EXPORT AdbBatchDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit AdbBatchDialog(QWidget *parent = nullptr);
    ~AdbBatchDialog() override;

    void setDeviceInfos(const QList<QPair<QString, QString>> &infos);
    // (uuid, nametag) of the phones the commands go to.
    QList<QPair<QString, QString>> deviceInfos() const;
    void initList();
    void addListItem(AdbRecordInfo info);
    void modifyItem(AdbRecordInfo info, QWidget *row);
    void deleteItem(qint64 id, QWidget *row);
    void processAdbCommand(const QStringList &commands);

    // Shared with the jobs on worker threads; outlives the dialog.
    struct JobLink;

signals:
    // Emitted on worker threads: the local port of the phone's ADB relay, 0 for none.
    int sig_getAdbPort(QString strUuid);

public slots:
    void onbtnClickCreate();
    void onbtnClickOpenCmd();
    void onbtnClickExecute();
    void onbtnClickClearCommand();
    void onbtnClickTermitaOperation();
    void onbtnClickClearHistory();
    void onStartAdbServer(QString strResult);
    void onReceiveAdbResult(QString strUuid, QString strNameTag, QString strCommand, QString strResult);

private:
    void selectCommand(const AdbRecordInfo &info);
    void storeListOrder();
    void appendResult(const QString &text);

    std::shared_ptr<JobLink> m_link;
    QListWidget *m_commandList = nullptr;
    QPushButton *m_executeButton = nullptr;
    QPlainTextEdit *m_commandField = nullptr;
    QPlainTextEdit *m_resultArea = nullptr;
};

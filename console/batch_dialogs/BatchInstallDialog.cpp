/*
 * Lists the installable files of the cloud storage and installs the checked ones on the phones
 * through the batch machinery of the base class. The sendItemCommand() hook leads to
 * sendInstallCommand(), which sends one command for a xapk and two in sequence for other files.
 * Replies do not touch the dialog directly: postResult() invokes a named service,
 * installAppFinished() unpacks its texts and emits a signal, and the connected slot hands them to
 * resultArrived(). The service is registered for the dialog's lifetime only.
 */
#include "batch_dialogs/BatchInstallDialog.h"

#include "batch_dialogs/BatchAppRoad.h"
#include "bus/MessageCenter.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_model/FileManager.h"
#include "widgets/RodeMsgBox.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
const char kService[] = "INSTALLAPP_FINISHED";

void postResult(const QString &fileName, const QString &uuid, const QByteArray &reply)
{
    BatchAppRoad::invokeService(kService,
                                QVariant(QStringList { fileName, uuid, BatchAppRules::replyText(reply) }));
}
} // namespace

BatchInstallDialog::BatchInstallDialog(const QList<ItemInfo *> &phones, QWidget *parent)
    : BatchAppListDialog(phones, tr("Title_InstallApp"), 0,
                         { [](int count) { return tr("Lb_SelectPackage", nullptr, count); },
                           [](int count) { return tr("Lb_SomeDevices_InstallApp_Failed", nullptr, count); },
                           tr("Tips_AreYouSureToStopInstallApp") },
                         parent)
{
    m_uploadButton = new QPushButton(tr("Btn_UploadApk"), m_contentWidget);
    m_uploadButton->setObjectName(QStringLiteral("greenButton"));
    m_uploadButton->setFixedSize(closeButton()->size());
    m_installButton = new QPushButton(tr("Btn_Install"), m_contentWidget);
    setActionButton(m_installButton);
    buttonRow()->addWidget(m_uploadButton);
    buttonRow()->addStretch();
    buttonRow()->addWidget(m_installButton);
    buttonRow()->addWidget(closeButton());

    connect(m_uploadButton, &QPushButton::clicked, this, &BatchInstallDialog::onbtnUploadApk);
    connect(m_installButton, &QPushButton::clicked, this, &BatchInstallDialog::onbtnInstallApp);
    connect(this, &BatchInstallDialog::sigInstallAppFinished, this,
            &BatchInstallDialog::onInstallAppFinished);
    // The center is given the slot by name as text, so renaming installAppFinished() means
    // changing this string too; the compiler will not notice a mismatch.
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kService, "installAppFinished", this);

    loadPackageList();
}

BatchInstallDialog::~BatchInstallDialog()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kService);
}

void BatchInstallDialog::loadPackageList()
{
    // Emptying first lets the list be loaded again without doubling its rows.
    clearItems();
    QStringList names;
    for (const CloudFileInfo &file : FileManager::getInstance()->fileInfoList)
        names << file.name;
    for (const QString &name : BatchAppRules::installFiles(names))
        appendItem(name, name);
    updateSelectionState();
}

void BatchInstallDialog::onbtnInstallApp()
{
    RodeMsgBox box(tr("Title_InstallApp"), tr("Tips_AreYouSureToInstallTheseApps", nullptr, phoneCount()), 0,
                   this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    // Closing the box without pressing a button also ends here, as only a click on OK goes on.
    if (box.clickedButton() != ok)
        return;
    startBatch();
}

void BatchInstallDialog::onbtnUploadApk()
{
    // Closes this dialog before the panel is switched; no install is started on this path.
    accept();
    QVariant panel(1);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_PANEL", &panel);
}

void BatchInstallDialog::sendItemCommand(const QString &uuid, const QString &key)
{
    sendInstallCommand(uuid, key);
}

void BatchInstallDialog::sendInstallCommand(const QString &strUuid, const QString &strFileName)
{
    // For a uuid that findPhone() does not know, nothing is sent and no result is posted.
    const ItemInfo *phone = findPhone(strUuid);
    if (!phone)
        return;
    const BatchAppRoad::PhoneAddress address = BatchAppRoad::addressOf(*phone);
    if (BatchAppRules::isXapk(strFileName)) {
        // The reply handler holds copies of the texts and no pointer to the dialog, so it does not
        // depend on the dialog still being there.
        BatchAppRoad::send(
            address, PhoneCommandTexts::installXapk(strFileName).toUtf8(),
            [strFileName, strUuid](const QByteArray &reply) { postResult(strFileName, strUuid, reply); });
        return;
    }
    // The second step carries the phone's address, as the dialog may be gone by then.
    BatchAppRoad::send(address, PhoneCommandTexts::installApkFirst(strFileName).toUtf8(),
                       [address, strFileName](const QByteArray &first) {
                           // Sent only once the first step has been answered, whatever that answer
                           // says; installResult() then judges both replies together, so one file
                           // yields one result.
                           BatchAppRoad::send(
                               address, PhoneCommandTexts::installApkSecond(strFileName).toUtf8(),
                               [strFileName, uuid = address.uuid, first](const QByteArray &second) {
                                   postResult(strFileName, uuid, BatchAppRules::installResult(first, second));
                               });
                       });
}

QVariant BatchInstallDialog::installAppFinished(QVariant *value)
{
    if (!value)
        return QVariant();
    const QStringList texts = value->toStringList();
    // The order is file name, uuid, reply text, as postResult() packs them; a list of another
    // length is dropped. The signal's default connection runs the slot in the dialog's own thread,
    // whichever thread calls this.
    if (texts.size() == 3)
        emit sigInstallAppFinished(texts.at(0), texts.at(1), texts.at(2));
    return QVariant();
}

void BatchInstallDialog::onInstallAppFinished(QString strCurrentFileName, QString strUuid, QString strResult)
{
    resultArrived(strCurrentFileName, strUuid, strResult);
}

/*
 * Uninstalls or stops the checked apps on the phones, with the mode choosing the texts, the
 * confirmation and the command. The constructor registers two services and then requests the app
 * lists; each list answer travels from receiveAppList() through a signal to onReceiveAppList(),
 * which adds rows. After confirmation, startBatch() runs the work, and the sendItemCommand() hook
 * sends one command for a phone and a package. Its reply returns through the other service and a
 * signal to resultArrived() in the base class.
 */
#include "batch_dialogs/BatchUninstallDialog.h"

#include "batch_dialogs/BatchAppRoad.h"
#include "batch_dialogs/BatchAppTheme.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_model/ItemInfo.h"
#include "widgets/RodeMsgBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>

namespace {
const char kFinishedService[] = "UNINSTALL_APP_FINISHED";
const char kUninstallListService[] = "RECEIVE_APPLIST";
} // namespace

BatchUninstallDialog::BatchUninstallDialog(const QList<ItemInfo *> &phones, int mode, QWidget *parent)
    : BatchAppListDialog(
        phones, QString(), mode + 1,
        { [mode](int count) { return mode == 0 ? tr("Lb_SelectPackage", nullptr, count) : tr("Lb_SelectApp", nullptr, count); },
          [mode](int count) {
              return mode == 0 ? tr("Lb_SomeDevices_UninstallApp_Failed", nullptr, count)
                               : tr("Lb_SomeDevices_StopApp_Failed", nullptr, count);
          },
          mode == 0 ? tr("Tips_AreYouSureToStopUninstallApp") : tr("Tips_AreYouSureToStopKillApp") },
        parent)
    , m_mode(mode)
{
    setTitle(mode == 0 ? tr("Title_UninstallApp") : tr("Title_StopApp"));
    auto *action = new QPushButton(mode == 0 ? tr("Btn_Uninstall") : tr("Btn_Stop"), m_contentWidget);
    setActionButton(action);
    buttonRow()->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    buttonRow()->addWidget(action);
    buttonRow()->addWidget(closeButton());
    m_loadingIndicator = BatchAppTheme::makeLoadingIndicator(itemTable());

    connect(action, &QPushButton::clicked, this, &BatchUninstallDialog::onbtnUninstallApp);
    connect(this, &BatchUninstallDialog::sigReceiveAppList, this, &BatchUninstallDialog::onReceiveAppList);
    connect(this, &BatchUninstallDialog::sigUninstallFinished, this,
            &BatchUninstallDialog::onUninstallAppFinished);
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kUninstallListService, "receiveAppList", this);
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kFinishedService, "uninstallAppFinished",
                                                                 this);
    // Comes last, since an answer needs the registered service, the connected signal and the
    // loading indicator.
    requestPackageList();
}

BatchUninstallDialog::~BatchUninstallDialog()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kUninstallListService);
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kFinishedService);
}

void BatchUninstallDialog::requestPackageList()
{
    // Old rows go first, so a repeated request builds the list anew from the answers.
    clearItems();
    m_loadingIndicator->show();
    BatchAppRoad::requestPackageLists(phoneAddresses());
}

QVariant BatchUninstallDialog::receiveAppList(QVariant *value)
{
    // A null value is passed on as an empty text, so the loading indicator is still hidden.
    emit sigReceiveAppList(value ? value->toString() : QString());
    return QVariant();
}

void BatchUninstallDialog::onReceiveAppList(QString strData)
{
    m_loadingIndicator->hide();
    bool added = false;
    // appendItem() must stay on the left of the or: the other way round, it would be skipped for
    // every line after the first one added. If it returns true, false, true for three lines, all
    // three calls are made and added ends true.
    for (const BatchAppRules::PackageLine &line : BatchAppRules::readPackageList(strData))
        added = appendItem(line.package, line.appName) || added;
    // Measuring the column is left until all lines are in, and is skipped when the answer brought
    // no new row.
    if (added)
        itemTable()->resizeColumnToContents(2);
}

void BatchUninstallDialog::onbtnUninstallApp()
{
    RodeMsgBox box(
        m_mode == 0 ? tr("Title_UninstallApp") : tr("Title_StopApp"),
        m_mode == 0 ? tr("Tips_AreYouSureToUninstallTheseApps", nullptr, phoneCount())
                    : tr("Tips_AreYouSureToKillTheseApp", nullptr, phoneCount()),
        m_mode == 0 ? 1 : 0, this);
    // Kept to compare with the clicked button, so that closing the box in some other way counts as
    // a refusal.
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    if (m_mode == 0) {
        // The text is fitted to the narrower box first, or it wraps for a
        // wider one and loses its last lines.
        box.setBoxMaximumWidth(int(400 * gScale));
        box.setFixedWidth(int(400 * gScale));
        // Uninstalling asks for a second step: OK stays disabled until the box is checked, and is
        // disabled again when it is unchecked. Stopping apps, in mode 1, needs only OK.
        ok->setEnabled(false);
        QCheckBox *confirm = box.addCheckbox2(tr("Chk_ComfirmExec"), false);
        connect(confirm, &QCheckBox::stateChanged, ok,
                [ok](int state) { ok->setEnabled(state == Qt::Checked); });
    }
    box.exec();
    if (box.clickedButton() != ok)
        return;
    startBatch();
}

void BatchUninstallDialog::sendItemCommand(const QString &uuid, const QString &key)
{
    sendAppCommand(uuid, key);
}

void BatchUninstallDialog::sendAppCommand(const QString &strUuid, const QString &strPackageName)
{
    // An unknown uuid ends the call with no command sent and no result posted.
    const ItemInfo *phone = findPhone(strUuid);
    if (!phone)
        return;
    const QString command = m_mode == 0 ? PhoneCommandTexts::uninstallPackage(strPackageName)
                                        : PhoneCommandTexts::forceStopPackage(strPackageName);
    // The handler captures copies of both texts and not the dialog, and reports through the
    // service, so the reply may arrive after the dialog is gone.
    BatchAppRoad::send(
        BatchAppRoad::addressOf(*phone), command.toUtf8(),
        [strPackageName, strUuid](const QByteArray &reply) {
            BatchAppRoad::invokeService(
                kFinishedService,
                QVariant(QStringList { strPackageName, strUuid, BatchAppRules::replyText(reply) }));
        });
}

QVariant BatchUninstallDialog::uninstallAppFinished(QVariant *value)
{
    if (!value)
        return QVariant();
    const QStringList texts = value->toStringList();
    // Takes exactly package, uuid and reply text, in the order sendAppCommand() packs them, and
    // ignores any other length. Emitting a signal moves the work to the dialog's thread if the
    // call comes from another.
    if (texts.size() == 3)
        emit sigUninstallFinished(texts.at(0), texts.at(1), texts.at(2));
    return QVariant();
}

void BatchUninstallDialog::onUninstallAppFinished(QString strPackageName, QString strUuid, QString strResult)
{
    resultArrived(strPackageName, strUuid, strResult);
}

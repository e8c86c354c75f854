#include "toolbar/ChangeProfileDialog.h"

#include "bus/MessageCenter.h"
#include "channels/ConfigService.h"
#include "channels/GuestCommands.h"
#include "channels/ShellCommandService.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "input/InputHost.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/ProfileRecord.h"
#include "util/DisplayScale.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/OwnerThread.h"
#include "util/ProfileCommand.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RotateAnimLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const char kConfigService[] = "RECEIVE_CONFIGPARAM";
const QString kCustomize = QStringLiteral("Customize");
const char *const kHeadTemplates[3] = {"Lb_CurrentDisplayName", "Lb_CurrentIMEI", "Lb_CurrentAndroidID"};
const char *const kModelKeys[] = {"displayname", "brand", "model", "board", "hardware", "gms"};

int px(int design)
{
    return int(design * gScale);
}

bool gmsPluginOn()
{
    InputHost *window = phoneWindowHost();
    return window && (window->pluginMask() & 1);
}

// On the GUI thread, after the answer to "reboot": the window ends, through
// the dialog while it is open, else directly.
void closeAfterReboot(const QPointer<ChangeProfileDialog> &dialog)
{
    if (dialog)
        emit dialog->sigCloseApp();
    else if (InputHost *window = phoneWindowHost())
        window->closeApp();
}

void sendReboot(const QPointer<ChangeProfileDialog> &dialog)
{
    sendHostCmd(
        "reboot",
        [dialog](const QByteArray &) {
            // On the host-command thread, which may wait for the console.
            askConsole(QStringLiteral("host##%1##restart##%2").arg(getVmUuid()).arg(SynchronizerManager::getInstance()->syncFlag()));
            onGuiThread([dialog] { closeAfterReboot(dialog); });
        },
        true);
}
} // namespace

ChangeProfileDialog::ChangeProfileDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setTitle(tr("Lb_ChangeProfile"));
    for (int slot = 0; slot < m_recordCount; ++slot)
        m_records << new ProfileRecord(slot);
    setFixedSize(px(650), px(570));
    QWidget *content = m_contentWidget;

    for (int i = 0; i < 3; ++i) {
        m_headLabels[i] = new QLabel(tr(kHeadTemplates[i]).arg(QString()), content);
        m_headLabels[i]->setObjectName(QStringLiteral("changeprofile_head"));
        // Three labels 200 wide would not fit between the margins:
        // they share the row evenly instead of lying over each other, and a
        // value too long for its share (an Android ID in English) goes on
        // the label's second line instead of being cut.
        m_headLabels[i]->setFixedHeight(px(44));
        m_headLabels[i]->setMinimumWidth(0);
        m_headLabels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_headLabels[i]->setWordWrap(true);
    }
    m_randomRadio = new QRadioButton(tr("Btn_GenRandomParam"), content);
    m_modelRadio = new QRadioButton(tr("Btn_SelectSpecifiedModel"), content);
    m_historyRadio = new QRadioButton(tr("Btn_RecoverByHistory"), content);
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setExclusive(true);
    m_buttonGroup->addButton(m_randomRadio);
    m_buttonGroup->addButton(m_modelRadio);
    m_buttonGroup->addButton(m_historyRadio);
    m_randomRadio->setChecked(true);

    m_modelRow = new QWidget(content);
    m_modelCombo = new QComboBox(m_modelRow);
    m_modelCombo->setFixedSize(px(150), px(28));
    auto *popup = new QListView(m_modelCombo);
    // Thousands of models stay quick to show and scroll.
    popup->setUniformItemSizes(true);
    m_modelCombo->setView(popup);
    m_brandEdit = new QLineEdit(m_modelRow);
    m_brandEdit->setPlaceholderText(tr("Lb_Brand"));
    m_brandEdit->setFixedSize(px(100), px(28));
    m_modelEdit = new QLineEdit(m_modelRow);
    m_modelEdit->setPlaceholderText(tr("Lb_Device"));
    m_modelEdit->setFixedSize(px(100), px(28));
    auto *modelLayout = new QHBoxLayout(m_modelRow);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    modelLayout->setSpacing(px(10));
    modelLayout->addWidget(m_modelCombo);
    modelLayout->addWidget(m_brandEdit);
    modelLayout->addWidget(m_modelEdit);
    modelLayout->addStretch(1);
    m_modelRow->setEnabled(false);

    m_historyTable = new QTableWidget(content);
    m_historyTable->setObjectName(QStringLiteral("changeprofile_table"));
    m_historyTable->setFixedHeight(px(241));
    auto *tableStyle = new NoFocusFrameStyle;
    // A widget does not own its style.
    tableStyle->setParent(m_historyTable);
    m_historyTable->setStyle(tableStyle);
    m_historyTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_historyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_historyTable->setAutoScroll(false);
    m_historyTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_historyTable->setShowGrid(false);
    m_historyTable->setColumnCount(4);
    m_historyTable->setHorizontalHeaderLabels({QString(), tr("Lb_Name"), tr("Lb_IMEI"), tr("Lb_AndroidID")});
    QHeaderView *header = m_historyTable->horizontalHeader();
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(px(20));
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    m_historyTable->setColumnWidth(0, px(30));
    m_historyTable->setColumnWidth(1, px(154));
    m_historyTable->setColumnWidth(2, px(183));
    m_historyTable->verticalHeader()->hide();
    m_historyTable->verticalHeader()->setDefaultSectionSize(px(44));
    setHistoryEnabled(false);

    m_loading = new QWidget(m_historyTable);
    m_spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_loading);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(0);
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    auto *overTable = new QVBoxLayout(m_historyTable);
    overTable->setContentsMargins(0, 0, 0, 0);
    overTable->setSpacing(0);
    overTable->addWidget(m_loading);

    m_tip = new QLabel(tr("Lb_ChangeProfileTip"), content);
    m_tip->setWordWrap(true);
    m_confirm = new QPushButton(tr("Btn_ComfirmChangeProfile"), content);
    m_confirm->setObjectName(QStringLiteral("greenButton"));
    m_confirm->setFixedSize(px(96), px(30));
    m_cancel = new QPushButton(tr("Btn_Cancel"), content);
    m_cancel->setObjectName(QStringLiteral("normalButton"));
    m_cancel->setFixedSize(px(96), px(30));

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(px(40), px(15), px(40), px(20));
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    for (QLabel *label : m_headLabels)
        head->addWidget(label, 1);
    layout->addLayout(head);
    layout->addSpacing(px(15));
    layout->addWidget(m_randomRadio);
    layout->addSpacing(px(20));
    auto *modelLine = new QHBoxLayout;
    modelLine->setContentsMargins(0, 0, 0, 0);
    modelLine->setSpacing(px(10));
    modelLine->addWidget(m_modelRadio);
    modelLine->addWidget(m_modelRow);
    layout->addLayout(modelLine);
    layout->addSpacing(px(20));
    layout->addWidget(m_historyRadio);
    layout->addSpacing(px(16));
    layout->addWidget(m_historyTable);
    layout->addSpacing(px(20));
    layout->addWidget(m_tip);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(px(4));
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    for (QRadioButton *radio : {m_randomRadio, m_modelRadio, m_historyRadio})
        connect(radio, &QRadioButton::clicked, this, &ChangeProfileDialog::onradioClickSelectChangeType);
    connect(m_modelCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChangeProfileDialog::oncmdSelectChange);
    connect(m_historyTable, &QTableWidget::itemSelectionChanged, this, &ChangeProfileDialog::rowSelectionChanged);
    connect(m_confirm, &QPushButton::clicked, this, &ChangeProfileDialog::onbtnClickNewPhone);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &ChangeProfileDialog::sigReceiveConfig, this, &ChangeProfileDialog::onReceiveConfig);
    connect(this, &ChangeProfileDialog::sigChangeProfileFinished, this,
            &ChangeProfileDialog::slotChangeProfileFinished);
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kConfigService, "receiveConfig", this);

    requestDeviceModels();
    requestConfig();
    disableIME(&m_savedIme, winId(), true);
}

ChangeProfileDialog::~ChangeProfileDialog()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kConfigService);
    qDeleteAll(m_records);
}

QList<QVariantMap> ChangeProfileDialog::readDeviceModels(const QByteArray &body, bool gmsPluginOn)
{
    QList<QVariantMap> models;
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (answer.isEmpty() || answer.value(QStringLiteral("rc")).toInt(0) != 0)
        return models;
    for (const QJsonValue &value : answer.value(QStringLiteral("data")).toArray()) {
        const QJsonObject entry = value.toObject();
        QVariantMap model;
        for (const char *key : kModelKeys)
            model.insert(QLatin1String(key), entry.value(QLatin1String(key)).toString());
        if (gmsPluginOn && model.value(QStringLiteral("gms")).toString() == QLatin1String("0"))
            continue;
        models << model;
    }
    return models;
}

void ChangeProfileDialog::requestDeviceModels()
{
    QVariantMap customize{{QStringLiteral("displayname"), kCustomize},
                          {QStringLiteral("brand"), kCustomize},
                          {QStringLiteral("model"), kCustomize}};
    m_modelCombo->addItem(tr("Lb_Customize"), customize);
    // A request still under way ends with the dialog.
    auto *request = new NetworkAccessManagerThread(
        QUrl(gHostAddress + gHostApiVersion + QStringLiteral("/service.php?action=getDeviceModel")), true, this);
    connect(request, &NetworkAccessManagerThread::requestFinished, this,
            &ChangeProfileDialog::onRequestGetDefaultDeviceListFinished);
    request->start(QThread::InheritPriority);
}

void ChangeProfileDialog::onRequestGetDefaultDeviceListFinished(QNetworkReply *reply)
{
    // The request's thread owns the reply and releases it.
    if (!reply || reply->error() != QNetworkReply::NoError)
        return;
    const QList<QVariantMap> models = readDeviceModels(reply->readAll(), gmsPluginOn());
    // Inserted in one pass before "Customize", keeping the answer's order.
    for (int i = 0; i < models.size(); ++i)
        m_modelCombo->insertItem(i, models.at(i).value(QStringLiteral("displayname")).toString(), models.at(i));
    m_modelCombo->setCurrentIndex(0);
}

void ChangeProfileDialog::oncmdSelectChange(int nIndex)
{
    const QVariantMap entry = m_modelCombo->itemData(nIndex).toMap();
    const bool custom = entry.value(QStringLiteral("displayname")).toString() == kCustomize;
    m_brandEdit->setVisible(custom);
    m_modelEdit->setVisible(custom);
}

void ChangeProfileDialog::onradioClickSelectChangeType()
{
    auto *clicked = qobject_cast<QRadioButton *>(sender());
    m_modelRow->setEnabled(clicked == m_modelRadio);
    setHistoryEnabled(clicked == m_historyRadio);
}

void ChangeProfileDialog::setHistoryEnabled(bool enabled)
{
    m_historyEnabled = enabled;
    for (int row = 0; row < m_historyTable->rowCount(); ++row) {
        for (int column = 0; column < m_historyTable->columnCount(); ++column) {
            if (QTableWidgetItem *item = m_historyTable->item(row, column))
                item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
        }
    }
}

void ChangeProfileDialog::requestConfig()
{
    m_loading->show();
    m_spinner->startAnimation(50);
    ConfigService::getInstance()->getConfig(QStringLiteral("key"), QStringLiteral("all_config"), [](const QJsonValue &result) {
        // The answer comes on the service's thread while the dialog may be
        // closing: the GUI thread hands it to the bus service, which is gone
        // with the dialog.
        onGuiThread([result] {
            QVariant payload = QVariant::fromValue(result);
            MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(kConfigService, &payload);
        });
    });
}

QVariant ChangeProfileDialog::receiveConfig(QVariant *payload)
{
    if (payload)
        emit sigReceiveConfig(payload->value<QJsonValue>());
    return QVariant();
}

void ChangeProfileDialog::onReceiveConfig(QJsonValue jsonValue)
{
    const QJsonObject answer = jsonValue.toObject();
    for (ProfileRecord *record : qAsConst(m_records))
        record->readFrom(answer);
    refreshView();
}

void ChangeProfileDialog::refreshView()
{
    m_spinner->stopAnimation();
    m_loading->hide();
    m_historyTable->clearContents();
    m_historyTable->setRowCount(0);
    const ProfileRecord *current = m_records.at(0);
    if (current->m_state == ProfileRecord::Present) {
        const QString values[3] = {current->m_displayName, current->m_imei, current->m_androidId};
        for (int i = 0; i < 3; ++i)
            m_headLabels[i]->setText(tr(kHeadTemplates[i]).arg(values[i]));
    }
    for (int slot = 1; slot < m_records.size(); ++slot) {
        const ProfileRecord *record = m_records.at(slot);
        if (record->m_state != ProfileRecord::Present)
            continue;
        const int row = m_historyTable->rowCount();
        m_historyTable->insertRow(row);
        auto *mark = new QTableWidgetItem;
        mark->setFlags(mark->flags() & ~Qt::ItemIsUserCheckable);
        mark->setCheckState(Qt::Unchecked);
        mark->setData(Qt::UserRole, record->m_slot);
        m_historyTable->setItem(row, 0, mark);
        const QString values[3] = {record->m_displayName, record->m_imei, record->m_androidId};
        for (int column = 1; column <= 3; ++column) {
            auto *item = new QTableWidgetItem(values[column - 1]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_historyTable->setItem(row, column, item);
        }
    }
    setHistoryEnabled(m_historyEnabled);
    if (m_historyTable->rowCount() == 0)
        m_historyRadio->setEnabled(false);
    else
        m_historyTable->selectRow(0);
}

void ChangeProfileDialog::rowSelectionChanged()
{
    const int current = m_historyTable->currentRow();
    for (int row = 0; row < m_historyTable->rowCount(); ++row) {
        if (QTableWidgetItem *mark = m_historyTable->item(row, 0))
            mark->setCheckState(row == current ? Qt::Checked : Qt::Unchecked);
    }
}

void ChangeProfileDialog::tell(const QString &text)
{
    RodeMsgBox box(text, RodeMsgBox::Information, this);
    box.addButton(tr("Btn_OK"), true);
    box.exec();
}

void ChangeProfileDialog::onbtnClickNewPhone()
{
    QString argument;
    QString tip = tr("Tips_AreYouSureToNewPhoneForThisDevice");
    if (m_modelRadio->isChecked()) {
        const QVariantMap entry = m_modelCombo->currentData().toMap();
        if (entry.value(QStringLiteral("displayname")).toString() == kCustomize) {
            if (m_brandEdit->text().isEmpty() || m_modelEdit->text().isEmpty()) {
                tell(tr("Tips_ParameterCanNotEmpty"));
                return;
            }
            if (gmsPluginOn())
                tip = tr("Tips_CustomizeProfileMayNotSupportGMS");
        }
    } else if (m_historyRadio->isChecked()) {
        const int row = m_historyTable->currentRow();
        const QTableWidgetItem *mark = row >= 0 ? m_historyTable->item(row, 0) : nullptr;
        if (!mark) {
            tell(tr("Tips_PleaseSelectHistoryRecord"));
            return;
        }
        argument = QStringLiteral(" %1").arg(mark->data(Qt::UserRole).toInt());
        tip = tr("Tips_AreYouSureToRestoreHistoryProfile");
    }
    QByteArray command;
    // Checked before asking, so a refused value never costs a confirmation.
    if (!buildCommand(argument, &command))
        return;

    RodeMsgBox confirm(tr("Title_ImportantHint"), tip, RodeMsgBox::Information, this);
    QPushButton *ok = confirm.addButton(tr("Btn_OK"), true);
    confirm.addButton(tr("Btn_Cancel"));
    confirm.exec();
    if (confirm.clickedButton() != ok)
        return;
    sendChange(command);
}

bool ChangeProfileDialog::buildCommand(const QString &argument, QByteArray *command)
{
    if (!m_modelRadio->isChecked()) {
        *command = QByteArrayLiteral("change_profile") + argument.toUtf8();
        return true;
    }
    const QVariantMap entry = m_modelCombo->currentData().toMap();
    QStringList parts;
    if (entry.value(QStringLiteral("displayname")).toString() == kCustomize) {
        const QString brand = m_brandEdit->text();
        const QString model = m_modelEdit->text();
        parts << brand + QLatin1Char('-') + model << brand << model;
    } else {
        for (const char *key : {"displayname", "brand", "model", "board", "hardware"})
            parts << entry.value(QLatin1String(key)).toString();
    }
    // The line runs in the phone's shell: a value outside the profile rule
    // could end it and start another command.
    if (ProfileCommand::buildEx(parts, command) != ProfileCommand::Outcome::Ready) {
        tell(tr("Tips_ProfileValueRefused"));
        return false;
    }
    return true;
}

void ChangeProfileDialog::sendChange(const QByteArray &command)
{
    const QPointer<ChangeProfileDialog> self(this);
    const bool queued = sendHostCmd(
        command.constData(),
        [self](const QByteArray &reply) {
            const bool failed = ShellCommandService::isDeliveryFailure(reply);
            onGuiThread([self, failed] {
                if (failed) {
                    // Nothing changed on the phone: it must not restart.
                    if (self) {
                        self->m_confirm->setEnabled(true);
                        self->tell(tr("Tips_ChangeProfileFailed"));
                    }
                    return;
                }
                if (self)
                    emit self->sigChangeProfileFinished();
                else
                    sendReboot(self);
            });
        },
        true);
    if (!queued) {
        tell(tr("Tips_ChangeProfileFailed"));
        return;
    }
    m_confirm->setEnabled(false);
}

void ChangeProfileDialog::slotChangeProfileFinished()
{
    m_confirm->setEnabled(true);
    sendReboot(QPointer<ChangeProfileDialog>(this));
}

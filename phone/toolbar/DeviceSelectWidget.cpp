#include "toolbar/DeviceSelectWidget.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "startup/ConsoleRequest.h"

#include <QJsonArray>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int kDeviceListTries = 5;
constexpr int kDeviceListRows = 8;
} // namespace

QList<DeviceListEntry> readDeviceList(const QJsonObject &reply)
{
    QList<DeviceListEntry> devices;
    for (const QJsonValue &value : reply.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject device = value.toObject();
        DeviceListEntry entry;
        entry.uuid = device.value(QStringLiteral("uuid")).toString();
        if (entry.uuid.isEmpty())
            continue;
        entry.nametag = device.value(QStringLiteral("nametag")).toString();
        entry.enabled = device.value(QStringLiteral("enableswitch")).toBool(false);
        devices << entry;
    }
    return devices;
}

DeviceSelectWidget::DeviceSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("device_select_widget"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("device_select_list"));
    m_list->setFixedWidth(int(220 * gScale));
    m_list->setFixedHeight(int(32 * gScale) * kDeviceListRows);
    m_list->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, &DeviceSelectWidget::onItemClicked);
}

void DeviceSelectWidget::loadDeviceList()
{
    ++m_tries;
    askConsoleLater(QStringLiteral("getcurrentlist##%1").arg(getVmUuid()), this, [this](const QString &answer) {
        // The answerer holds no reference: it runs only while this widget lives.
        QJsonObject reply;
        if (readConsoleReply(answer, &reply))
            setDevices(readDeviceList(reply));
        else if (m_tries < kDeviceListTries)
            loadDeviceList();
    });
}

void DeviceSelectWidget::setDevices(const QList<DeviceListEntry> &devices)
{
    m_list->clear();
    for (const DeviceListEntry &device : devices) {
        auto *item = new QListWidgetItem(device.nametag.isEmpty() ? device.uuid : device.nametag, m_list);
        item->setData(Qt::UserRole, device.uuid);
        if (!device.enabled) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(tr("Lb_DeviceCannotSwitch"));
        }
    }
    emit sig_loaded();
}

void DeviceSelectWidget::onItemClicked(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    emit sig_switchTo(item->data(Qt::UserRole).toString());
    emit sig_manualHide();
}

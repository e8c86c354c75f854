/*
 * Lists the phones the console reports and hands a clicked one to the phone window. loadDeviceList
 * shows a busy row and asks in the background; the answer goes through readDeviceList into
 * setDevices, which replaces the rows and emits sig_loaded. The model's roles are the link between
 * the parts: setDevices stores id and switch state, the delegate picks colour and check mark from
 * them, and onListClicked decides by them whether to switch.
 */
#include "toolbar/DeviceSelectWidget.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "input/InputHost.h"
#include "startup/ConsoleRequest.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
constexpr int kDeviceListSends = 5;
constexpr int kRowDesignHeight = 36;
constexpr int kVisibleRows = 10;
constexpr int kCheckMarkSide = 20;
constexpr int kCheckMarkGap = 8;

// The busy row carries no id, so the check for an empty one keeps it from matching an empty own
// id. The own id is read anew at each call, while m_ownUuid keeps the one from construction.
bool isOwnPhone(const QModelIndex &index)
{
    const QString uuid = index.data(DeviceSelectWidget::kIdRole).toString();
    return !uuid.isEmpty() && uuid == getVmUuid();
}

bool looksDisabled(const QModelIndex &index)
{
    if (index.data(DeviceSelectWidget::kBusyRole).toBool())
        return true;
    // The own phone stays in the normal colour even if its switch flag is off, since the window
    // already shows it.
    return !index.data(DeviceSelectWidget::kSwitchRole).toBool() && !isOwnPhone(index);
}
} // namespace

QList<DeviceListEntry> readDeviceList(const QJsonObject &reply)
{
    QList<DeviceListEntry> devices;
    for (const QJsonValue &value : reply.value(QStringLiteral("devices")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject device = value.toObject();
        DeviceListEntry entry;
        entry.uuid = device.value(QStringLiteral("uuid")).toString();
        entry.nametag = device.value(QStringLiteral("nametag")).toString();
        entry.enabled = device.value(QStringLiteral("enableswitch")).toBool(false);
        devices << entry;
    }
    return devices;
}

// At scale 1 the right side gives up 32 (mark 20, gap 8 and 4 more) and the left 13. A row 224
// wide starting at 0 leaves the text 179, from 13 to 191.
QRect DeviceSelectDelegate::textRect(const QRect &row)
{
    const double s = gScale;
    const int right = int(kCheckMarkSide * s + kCheckMarkGap * s + 4 * s);
    return row.adjusted(int(16 * s) - 3, 0, -right, 0);
}

// QRect::right() is the last pixel inside, so a row of 224 by 36 at the origin puts the mark at
// 223 - 8 - 20 = 195 across and (36 - 20) / 2 = 8 down, clear of the text.
QPoint DeviceSelectDelegate::checkMarkAt(const QRect &row)
{
    const int side = int(kCheckMarkSide * gScale);
    const int gap = int(kCheckMarkGap * gScale);
    return QPoint(row.right() - gap - side, row.top() + (row.height() - side) / 2);
}

QColor DeviceSelectDelegate::textColor(const QModelIndex &index)
{
    return themeColor(looksDisabled(index) ? "feature_text_disabled_color" : "black_color");
}

void DeviceSelectDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws the row's background and hover; the text is ours.
    background.text.clear();
    // The view's own style comes first so that a style sheet set on the list also reaches the row
    // background.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QRect text = textRect(option.rect);
    painter->setPen(textColor(index));
    const QString shown = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);

    if (isOwnPhone(index)) {
        const QPixmap mark(adjusteResourcePath(QStringLiteral(":/selected.png")));
        if (!mark.isNull())
            painter->drawPixmap(checkMarkAt(option.rect), mark);
    }
    painter->restore();
}

QSize DeviceSelectDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), int(kRowDesignHeight * gScale));
}

DeviceSelectWidget::DeviceSelectWidget(QWidget *parent)
    : QFrame(parent)
    , m_model(new QStandardItemModel(this))
    , m_view(new QListView(this))
    , m_ownUuid(getVmUuid())
{
    setMouseTracking(true);
    setFixedWidth(int(224 * gScale));
    m_view->setObjectName(QStringLiteral("switch_device_list"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setItemDelegate(new DeviceSelectDelegate(m_view));
    m_view->setModel(m_model);
    m_view->setFixedHeight(listHeight(0));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, &DeviceSelectWidget::onListClicked);
}

// The product is rounded down once for the whole list, while sizeHint rounds each row, so the list
// is not lower than the rows it should show. At scale 1, three rows give 109, and ten or twelve
// both give 361.
int DeviceSelectWidget::listHeight(int rows)
{
    const int shown = rows >= kVisibleRows ? kVisibleRows : rows;
    return int(shown * kRowDesignHeight * gScale) + 1;
}

void DeviceSelectWidget::loadDeviceList()
{
    // The count is shared by the repeated sends, so it must go back to 0 for each load to get its
    // full five tries.
    m_sends = 0;
    showBusyRow();
    ask();
}

void DeviceSelectWidget::showBusyRow()
{
    m_model->clear();
    auto *busy = new QStandardItem(tr("Lb_LoadingDeviceList"));
    busy->setData(true, kBusyRole);
    busy->setFlags(Qt::NoItemFlags);
    m_model->appendRow(busy);
    m_view->setFixedHeight(listHeight(1));
}

// Only an empty answer is asked again; an unreadable one is not. After the fifth empty answer the
// code still goes on to setDevices, so the busy row goes away and sig_loaded is emitted.
void DeviceSelectWidget::ask()
{
    ++m_sends;
    // The console may take its whole wait for each try: never on the GUI thread.
    askConsoleLater(QStringLiteral("getcurrentlist##%1").arg(m_ownUuid), this, [this](const QString &answer) {
        if (answer.isEmpty() && m_sends < kDeviceListSends) {
            ask();
            return;
        }
        QJsonObject reply;
        if (!readConsoleReply(answer, &reply))
            qDebug() << (answer.isEmpty() ? "switch command failed" : "param parse error");
        setDevices(readDeviceList(reply));
    });
}

void DeviceSelectWidget::setDevices(const QList<DeviceListEntry> &devices)
{
    m_model->clear();
    for (const DeviceListEntry &device : devices) {
        const bool own = device.uuid == m_ownUuid;
        QString text = device.nametag;
        if (!device.enabled && !own)
            text += tr("Lb_DeviceCannotSwitch");
        auto *row = new QStandardItem(text);
        row->setData(device.uuid, kIdRole);
        row->setData(device.enabled, kSwitchRole);
        // Enabled without selectable: a row can be clicked but takes no selection. The own phone
        // with its switch flag off is not enabled either, though it is drawn in the normal colour.
        row->setFlags(device.enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags);
        m_model->appendRow(row);
    }
    m_view->setFixedHeight(listHeight(m_model->rowCount()));
    // Emitted after the height is set, so a listener can size itself to the new list.
    emit sig_loaded();
}

void DeviceSelectWidget::onListClicked(const QModelIndex &index)
{
    // The busy row has no switch role, which reads as false, so it is turned away here too.
    if (!index.isValid() || !index.data(kSwitchRole).toBool())
        return;
    const QString uuid = index.data(kIdRole).toString();
    if (uuid.isEmpty()) {
        qDebug() << "invalid parameter";
        return;
    }
    // Without a phone window nothing is switched, but the list is still asked to hide.
    if (InputHost *window = phoneWindowHost())
        window->switchDevice(uuid, 1);
    emit sig_manualHide();
}

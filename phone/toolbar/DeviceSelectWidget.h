#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QListView;
class QModelIndex;
class QStandardItemModel;

// One phone of the console's list for switching.
struct DeviceListEntry
{
    QString uuid;
    QString nametag;
    bool enabled = false;
};

// The console's "getcurrentlist" answer, read: missing keys read as empty and
// "cannot switch"; anything but an array of device objects gives no entries.
QList<DeviceListEntry> readDeviceList(const QJsonObject &reply);

// Draws one phone row: its name elided before the space of the check mark,
// greyed when it cannot take the window, the check mark on the own phone.
class DeviceSelectDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a row's text goes, and the top-left corner of its check mark.
    static QRect textRect(const QRect &row);
    static QPoint checkMarkAt(const QRect &row);
    // The theme colour the row's text is drawn in.
    static QColor textColor(const QModelIndex &index);
};

// The account's phones under the window title; a click on one that can take
// the window moves the window there.
class DeviceSelectWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kSwitchRole = Qt::UserRole + 1;
    // The placeholder row shown until the console answers.
    static constexpr int kBusyRole = Qt::UserRole + 2;

    explicit DeviceSelectWidget(QWidget *parent);

    // Asks the console off the GUI thread (again while it answers nothing, 5
    // tries in all); a busy row shows until the answer fills the list.
    void loadDeviceList();
    // Fills the rows from the phones read.
    void setDevices(const QList<DeviceListEntry> &devices);

    QListView *listView() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    // Height of the list for a number of rows: ten show, more scroll.
    static int listHeight(int rows);

public slots:
    void onListClicked(const QModelIndex &index);

signals:
    void sig_manualHide();
    // The console's answer was read (or given up on).
    void sig_loaded();

private:
    void ask();
    void showBusyRow();

    QStandardItemModel *m_model = nullptr;
    QListView *m_view = nullptr;
    QString m_ownUuid;
    int m_sends = 0;
};

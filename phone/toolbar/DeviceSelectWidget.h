#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

// One phone of the console's list for switching.
struct DeviceListEntry
{
    QString uuid;
    QString nametag;
    bool enabled = false;
};

// The console's "getcurrentlist" answer, read: entries without an id are left out.
QList<DeviceListEntry> readDeviceList(const QJsonObject &reply);

// The account's phones under the window title; a click on one that can be
// switched to asks the window to move there.
class DeviceSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceSelectWidget(QWidget *parent);

    // Asks the console off the GUI thread (up to 5 tries); the list fills when
    // it answers.
    void loadDeviceList();
    void setDevices(const QList<DeviceListEntry> &devices);
    QListWidget *listWidget() const { return m_list; }

signals:
    void sig_switchTo(const QString &uuid);
    void sig_manualHide();
    void sig_loaded();

private:
    void onItemClicked(QListWidgetItem *item);

    QListWidget *m_list = nullptr;
    int m_tries = 0;
};

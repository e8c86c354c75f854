#pragma once

#include "batch_dialogs/BatchAppRoad.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

class customHeaderView;
class DeliveryTally;
class ItemInfo;
class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Starts one app, chosen from the union of the phones' app lists, on every
// given phone at once.
class BatchRunDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    BatchRunDialog(const QList<ItemInfo *> &phones, QWidget *parent);
    ~BatchRunDialog() override;

    void requestPackageList();

    QListWidget *packageList() const { return m_packageList; }
    QPushButton *runButton() const { return m_runButton; }
    QWidget *loadingIndicator() const { return m_loadingIndicator; }
    // Phone uuid to package of the launches not answered yet.
    QMap<QString, QString> pendingLaunches() const { return m_pendingLaunches; }
    QString chosenPackage() const;
    QStringList phoneUuids() const;

signals:
    void sigReceiveAppList(QString strData);
    void sigRunFinished(QString strUuid);

public slots:
    void onItemClicked(QListWidgetItem *item);
    void onbtnRunApp();
    void onReceiveAppList(QString strData);
    void onRunFinishedAppList(QString strUuid);
    QVariant receiveAppList(QVariant *value);
    QVariant runAppFinished(QVariant *value);

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_phoneCountLabel = nullptr;
    customHeaderView *m_header = nullptr;
    QListWidget *m_packageList = nullptr;
    QPushButton *m_runButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QButtonGroup *m_radioGroup = nullptr;
    QWidget *m_loadingIndicator = nullptr;
    BatchAppRoad::PhoneCopies m_phones;
    QMap<QString, QString> m_pendingLaunches;
    // The answers of the last launch; a newer launch, or the dialog's end,
    // leaves the older one's answers uncounted.
    std::shared_ptr<DeliveryTally> m_launches;
};

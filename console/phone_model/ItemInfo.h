#pragma once

#include "phone_model/PhoneServerFields.h"
#include "util/OwnerThread.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

// One cloud phone of the account. Created and updated by the phone model on
// the GUI thread; server fields, view flags and wait state are plain members
// that the tiles and the list read there. Its setters are for the record's
// own thread (checked in the sanitizer build) but for the preview picture,
// which is guarded for the preview workers.
class ItemInfo : public QObject, public PhoneServerFields
{
    Q_OBJECT
public:
    ItemInfo();
    // A fresh record with the other's server fields; view flags, wait state,
    // selection and preview picture start at their defaults.
    explicit ItemInfo(const ItemInfo *other);

    // Copies the server fields, all but deviceType, which the record keeps.
    void updateFrom(const ItemInfo *other);

    // The address and port that reach the phone under the carrier in use;
    // config.ini is read anew on every call.
    QString getIp() const;
    int getPort() const;

    bool isAbnormal() const { return status != 0; }
    bool isMaintaining() const { return status == 1; }
    bool isOptimizing() const { return status == 2; }
    bool isExpired() const { return status == 3; }
    bool isCloning() const { return status == 4; }
    bool isInAssistance() const { return inAssistance == 1; }
    bool isNoClick() const { return noclick; }
    // Another account lends the phone to this one; only its owner may renew
    // or clone it.
    bool isLentToAccount() const { return auth == 3; }

    bool isSelected() const { return selected; }
    // makeCurrent with selected makes the phone the model's current one.
    void setSelected(bool selected, bool makeCurrent);
    // Phones whose flag went from false to true minus those that went back.
    static int selectedCount();

    bool isFrameSelected() const { return frameSelected; }
    void setFrameSelected(bool selected)
    {
        DEVOD_ASSERT_OWNER_THREAD(this);
        frameSelected = selected;
    }

    void setPreviewImage(const QImage &image);
    QImage previewImage() const;

    // The record's thread: a reply on a worker hands its state over first.
    void setWaitingStatus(int state);

    void queryDeviceType();
    void queryStatusNow();

    // Seconds a wait state counts down; -1 for states that keep the countdown.
    static int waitSeconds(int state);

    int deviceType = -1;
    QString runningScript;
    int previewFailures = 0;
    bool hovered = false;
    bool checkBoxHovered = false;
    bool actionsVisible = false;
    bool editHovered = false;
    int waitState = -1;
    int waitCountdown = -60;
    QTimer waitTimer;
    bool selected = false;
    bool frameSelected = false;
    int badgeNumber = -1;

signals:
    void onWaitTimeout();

public slots:
    void onUpdateWaitingStatus();
    void onDeceiveTypeReceived(const QString &strUuid, int nDeviceType);

private slots:
    void onWaitTick();

private:
    void copyServerFields(const ItemInfo *other);
    int carrier() const;

    QImage m_previewImage;
    mutable QMutex mutex;
};

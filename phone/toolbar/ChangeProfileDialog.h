#pragma once

#include "util/SharedHelpers.h"
#include "widgets/RodeBaseDialog.h"

#include <QJsonValue>
#include <QList>
#include <QVariantMap>

class ProfileRecord;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;
class QRadioButton;
class QTableWidget;
class RotateAnimLabel;

// Gives the phone a new device identity (random, a listed model, a typed brand
// and model) or one of its earlier ones, then restarts it; the window closes.
class ChangeProfileDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    static constexpr int kRecordCount = 21;

    explicit ChangeProfileDialog(QWidget *parent);
    ~ChangeProfileDialog() override;

    // The models of the service's answer, in its order, each a map of its six
    // texts; those the phone's services plug-in does not support left out while the
    // phone's plug-in is on. Empty for a failed or malformed answer.
    static QList<QVariantMap> readDeviceModels(const QByteArray &body, bool gmsPluginOn);

    QLabel *headLabel(int which) const { return m_headLabels[which]; }
    QRadioButton *randomRadio() const { return m_randomRadio; }
    QRadioButton *modelRadio() const { return m_modelRadio; }
    QRadioButton *historyRadio() const { return m_historyRadio; }
    QWidget *modelRow() const { return m_modelRow; }
    QComboBox *modelCombo() const { return m_modelCombo; }
    QLineEdit *brandEdit() const { return m_brandEdit; }
    QLineEdit *modelEdit() const { return m_modelEdit; }
    QTableWidget *historyTable() const { return m_historyTable; }
    QWidget *loadingOverlay() const { return m_loading; }
    QPushButton *confirmButton() const { return m_confirm; }
    const ProfileRecord *record(int slot) const { return m_records.value(slot); }

signals:
    void sigReceiveConfig(QJsonValue jsonValue);
    void sigCloseApp();
    void sigChangeProfileFinished();

public slots:
    void onradioClickSelectChangeType();
    void oncmdSelectChange(int nIndex);
    void onbtnClickNewPhone();
    void rowSelectionChanged();
    void onReceiveConfig(QJsonValue jsonValue);
    void slotChangeProfileFinished();
    void onRequestGetDefaultDeviceListFinished(QNetworkReply *reply);
    // The bus service "RECEIVE_CONFIGPARAM".
    QVariant receiveConfig(QVariant *payload);

private:
    void requestDeviceModels();
    void requestConfig();
    void refreshView();
    void setHistoryEnabled(bool enabled);
    void tell(const QString &text);
    // The command of the chosen mode; false, after telling the user, when the
    // typed or listed values cannot go into one.
    bool buildCommand(const QString &argument, QByteArray *command);
    void sendChange(const QByteArray &command);

    QWidget *m_loading = nullptr;
    RotateAnimLabel *m_spinner = nullptr;
    QLabel *m_headLabels[3] = {nullptr, nullptr, nullptr};
    QRadioButton *m_randomRadio = nullptr;
    QRadioButton *m_modelRadio = nullptr;
    QRadioButton *m_historyRadio = nullptr;
    QWidget *m_modelRow = nullptr;
    QComboBox *m_modelCombo = nullptr;
    QLineEdit *m_brandEdit = nullptr;
    QLineEdit *m_modelEdit = nullptr;
    QTableWidget *m_historyTable = nullptr;
    QLabel *m_tip = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<ProfileRecord *> m_records;
    QButtonGroup *m_buttonGroup = nullptr;
    int m_recordCount = kRecordCount;
    bool m_historyEnabled = true;
    ImeContext m_savedIme = 0;
};

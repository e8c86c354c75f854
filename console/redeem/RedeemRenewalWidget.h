#pragma once

#include "redeem/RedeemCodeLists.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QWidget>

class DeviceSelectionPanel;
class HorizontalScrollArea;
class QButtonGroup;
class QLabel;
class QNetworkReply;
class QPushButton;
class RedeemCodeBox;
class RedeemKindCheck;
class RedeemSetmealItemWidget;
class RodeLabel;

// The redeem centre's page for renewal codes: a tile per package chooses the
// phones listed; the usable codes of that package are paired one to one with
// the selected phones in list order, the pair numbered alike on the code chip
// and the phone row, and exchanged together.
class RedeemRenewalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RedeemRenewalWidget(QWidget *parent);
    ~RedeemRenewalWidget() override;

    void queryCodes();
    void activateCodes();

    DeviceSelectionPanel *devicePanel() const { return m_devices; }
    RedeemCodeBox *codeBox() const { return m_codeBox; }
    const RedeemCodeLists::RenewalCodes &codes() const { return m_codes; }
    QList<RedeemSetmealItemWidget *> tiles() const { return m_tiles; }
    QLabel *matchedTip() const { return m_matchedTip; }
    QLabel *unmatchedTip() const { return m_unmatchedTip; }
    RodeLabel *invalidTip() const { return m_invalidTip; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QString codeText() const { return m_codeText; }
    QMap<QString, QString> codeToUuid() const { return m_codeToUuid; }
    // The uuids of the numbered phones, in number order.
    QStringList pairedUuids() const;

signals:
    void sig_closeDialog();

public slots:
    void onbtnClickInputCode();
    void onbtnClickClear();
    void onbtnClickConfirmExchange();
    void onRequestCheckValidFinished(QNetworkReply *reply);
    void onRequestActivateFinished(QNetworkReply *reply);
    void enterCodes(const QString &text);
    void removeCode(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPackageTiles();
    void layoutPackageTiles();
    void classifyCodes();
    int refreshCodeItems();
    void updateCodeTips();
    // One line for the codes of the last check that cannot be used here.
    void logRefusedCodes();

    DeviceSelectionPanel *m_devices = nullptr;
    HorizontalScrollArea *m_strip = nullptr;
    QWidget *m_buttonArea = nullptr;
    QButtonGroup *m_tileGroup = nullptr;
    QList<RedeemSetmealItemWidget *> m_tiles;
    QList<QLabel *> m_separators;
    RedeemCodeBox *m_codeBox = nullptr;
    QLabel *m_matchedTip = nullptr;
    QLabel *m_unmatchedTip = nullptr;
    RodeLabel *m_invalidTip = nullptr;
    QPushButton *m_confirmButton = nullptr;

    QString m_codeText;
    QStringList m_queriedCodes;
    RedeemCodeLists::RenewalCodes m_codes;
    QJsonArray m_checkValidData;
    QMap<QString, QString> m_codeToUuid;
    int m_checkValidRetry = 0;
    QNetworkAccessManager m_checkManager;
    // Whether the codes found invalid here are new-phone codes.
    RedeemKindCheck *m_kindCheck = nullptr;
    QNetworkAccessManager m_activateManager;
};

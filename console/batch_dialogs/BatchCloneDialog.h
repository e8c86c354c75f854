#pragma once

#include "batch_dialogs/PhoneCheckList.h"
#include "widgets/RodeBaseDialog.h"

#include <QByteArray>

class customHeaderView;
class FeatureDetailDialog;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Copies one phone of the account (the source) onto others (the
// destinations) in one "clone" request. Both lists offer the phones in
// normal operation; a destination can be checked only while it fits the
// chosen source (CloneFit). The answer closes the dialog as accepted and,
// unless it is a success, shows why. GUI thread only.
class BatchCloneDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit BatchCloneDialog(QWidget *parent);
    ~BatchCloneDialog() override;

    QListWidget *sourceList() const { return m_srcList; }
    QListWidget *destinationList() const { return m_destList; }
    QCheckBox *selectAllBox() const { return m_selectAll.box; }
    QPushButton *selectAllButton() const { return m_selectAll.cover; }
    QPushButton *cloneButton() const { return m_cloneButton; }
    QLabel *tipLabel() const { return m_tipLabel; }
    FeatureDetailDialog *tipsWindow() const { return m_tipsWindow; }

signals:
    // The clone request's reply body; empty when the request failed.
    void sigCloneFinished(QByteArray data);

public slots:
    void onchkClickSelectAll();
    void onLeftItemClicked(QListWidgetItem *item);
    void onRightItemClicked(QListWidgetItem *item);
    void onbtnCloneApp();
    void onLinkClickTips();

private:
    void fillPhoneLists();
    void updateSelectAllState();
    void onCloneReply(const QByteArray &data);
    void showNotice(const QString &text);

    QLabel *m_descriptionLabel = nullptr;
    QLabel *m_srcTitleLabel = nullptr;
    QLabel *m_destTitleLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    PhoneCheckList::SelectAll m_selectAll;
    customHeaderView *m_srcHeader = nullptr;
    customHeaderView *m_destHeader = nullptr;
    QListWidget *m_srcList = nullptr;
    QListWidget *m_destList = nullptr;
    QPushButton *m_cloneButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QButtonGroup *m_radioGroup = nullptr;
    PhoneCheckList::PhoneCopies m_phones;
    FeatureDetailDialog *m_tipsWindow = nullptr;
    // The source and destinations of the clone sent.
    QStringList m_sentUuids;
};

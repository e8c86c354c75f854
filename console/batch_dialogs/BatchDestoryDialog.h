#pragma once

#include "batch_dialogs/PhoneCheckList.h"
#include "widgets/RodeBaseDialog.h"

#include <QStringList>

class customHeaderView;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Lets the user check, among the account's expired phones, those to remove
// for good; the opener asks for confirmation and sends the request. The rows
// are the expired phones when the dialog was made. GUI thread only.
class BatchDestoryDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit BatchDestoryDialog(QWidget *parent);
    ~BatchDestoryDialog() override;

    // The uuids of the checked rows, in row order.
    QStringList selectedUuids() const;

    QListWidget *phoneList() const { return m_list; }
    QCheckBox *selectAllBox() const { return m_selectAll.box; }
    QPushButton *selectAllButton() const { return m_selectAll.cover; }
    QPushButton *okButton() const { return m_okButton; }

public slots:
    void onchkClickSelectAll();
    void onItemClicked(QListWidgetItem *item);

private:
    void fillPhoneList();
    void updateSelectAllState();

    QLabel *m_descriptionLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    PhoneCheckList::SelectAll m_selectAll;
    customHeaderView *m_header = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    PhoneCheckList::PhoneCopies m_phones;
};

#pragma once

#include "batch_dialogs/BatchAppRoad.h"
#include "batch_dialogs/BatchAppRules.h"
#include "widgets/RodeBaseDialog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CustomFileListDelegate;
class customHeaderView;
class ItemInfo;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The check-list frame the install and the uninstall/stop dialogs share: a
// table of items with check boxes and a status cell each, a batch that sends
// every phone the checked items one at a time, the tally per item and the
// confirmation before closing while a batch runs. GUI thread only; results
// reach it on the GUI thread (see BatchAppRoad).
class BatchAppListDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        // Translated for a count (%n), %1 the theme colour.
        std::function<QString(int)> selection;
        // Translated for the phones that failed (%n).
        std::function<QString(int)> failure;
        QString closeQuestion;
    };

    ~BatchAppListDialog() override;

    bool isRunning() const { return m_running; }
    QStringList phoneUuids() const;
    QTableWidget *itemTable() const { return m_itemTable; }
    QPushButton *actionButton() const { return m_actionButton; }
    QCheckBox *selectAllBox() const { return m_selectAllBox; }
    QLabel *selectionCountLabel() const { return m_selectionCountLabel; }

    void done(int result) override;

public slots:
    void onchkSelectAll();
    void onItemClicked(QTableWidgetItem *item);

protected:
    BatchAppListDialog(const QList<ItemInfo *> &phones, const QString &title, int cellMode,
                       const Texts &texts, QWidget *parent);

    // Sends the command of key to the phone; its result comes back through
    // resultArrived.
    virtual void sendItemCommand(const QString &uuid, const QString &key) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    void setActionButton(QPushButton *button);
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    QPushButton *closeButton() const { return m_closeButton; }

    // Appends a row unless the key is shown already; true when it was added.
    bool appendItem(const QString &key, const QString &shownName);
    bool hasItem(const QString &key) const;
    void clearItems();
    const ItemInfo *findPhone(const QString &uuid) const;
    int phoneCount() const { return int(m_phones.size()); }
    QList<BatchAppRoad::PhoneAddress> phoneAddresses() const;

    void startBatch();
    void resultArrived(const QString &key, const QString &uuid, const QString &result);

    void updateSelectionState();
    void updateHoverRow(int row);
    void refreshProgress();
    // Redraws the row of key once the results that arrived together are in.
    void refreshRowSoon(const QString &key);

private:
    int hoverRowAt(const QPoint &tablePosition) const;
    void showTally(int row);
    void refreshStaleRows();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_phoneCountLabel = nullptr;
    customHeaderView *m_header = nullptr;
    QTableWidget *m_itemTable = nullptr;
    CustomFileListDelegate *m_rowPainter = nullptr;
    QCheckBox *m_selectAllBox = nullptr;
    QLabel *m_selectionCountLabel = nullptr;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    BatchAppRoad::PhoneCopies m_phones;
    BatchAppRules::Results m_results;
    // Where each phone's records sit in the lists, and the records still without a result.
    QHash<QString, int> m_phonePositions;
    int m_pending = 0;
    QSet<QString> m_staleKeys;
    bool m_refreshQueued = false;
    bool m_running = false;
    int m_cellMode = 0;
    Texts m_texts;
};

#pragma once

#include "storage/LoginHistoryInfo.h"

#include <QList>
#include <QObject>

class QComboBox;
class QListWidget;

// The drop-down of saved accounts under a login page's account box: one row
// per history entry (its user name shown, the entry kept as user-role data)
// with a delete button that appears only on the row under the mouse.
class SavedAccountList : public QObject
{
    Q_OBJECT
public:
    // Becomes the box's model and view.
    SavedAccountList(QComboBox *box, QObject *parent);

    QListWidget *listWidget() const { return m_list; }
    // Refills the rows and selects the entry named selectName, else the first.
    void reload(const QList<LoginInfo> &entries, const QString &selectName);
    LoginInfo entryAt(int row) const;
    int count() const;
    // Shows the delete button of that row only; -1 hides them all.
    void showDeleteButton(int row);

signals:
    // The mouse is over that row (-1: it left the rows).
    void sigHover(int row);
    // The row is gone from the list; the owner forgets the entry.
    void sigRemoved(const QString &username);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_box;
    QListWidget *m_list;
};

/*
 * Uses one QListWidget as both model and popup view of a combo box, so a row number means the same
 * in both. reload() builds the rows, and eventFilter() turns mouse events on them into sigHover,
 * whose row number fits showDeleteButton(). A click on a delete button takes the row out first and
 * then emits sigRemoved.
 */
#include "login/SavedAccountList.h"

#include "config/DevodGlobals.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariant>

namespace {
const char kUseProperty[] = "use";
const char kRespondMouseMove[] = "respond_mouse_move";
const char kDeleteButtonName[] = "loginwindow_button_deleteuserrecord";
} // namespace

SavedAccountList::SavedAccountList(QComboBox *box, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_list(new QListWidget(box))
{
    // The model goes in before the view; Qt asks for this order when a convenience widget such as
    // QListWidget is the view.
    box->setModel(m_list->model());
    box->setView(m_list);
}

void SavedAccountList::reload(const QList<LoginInfo> &entries, const QString &selectName)
{
    m_list->clear();
    const int size = int(16 * gScale);
    // With no entries the index is -1, which selects nothing. With three entries, no match gives 0
    // and a match on the third gives 2; if a name occurs twice, the later row wins.
    int selected = entries.isEmpty() ? -1 : 0;
    for (const LoginInfo &entry : entries) {
        auto *row = new QWidget;
        row->setProperty(kUseProperty, QLatin1String(kRespondMouseMove));
        // Without tracking, move events would come only while a mouse button is held.
        row->setMouseTracking(true);
        row->installEventFilter(this);
        auto *remove = new QPushButton(row);
        remove->setObjectName(QLatin1String(kDeleteButtonName));
        remove->setFixedSize(size, size);
        remove->setCursor(Qt::PointingHandCursor);
        remove->hide();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 5, 0);
        layout->setSpacing(0);
        layout->addStretch();
        layout->addWidget(remove);

        auto *item = new QListWidgetItem(entry.username);
        item->setData(Qt::UserRole, QVariant::fromValue(entry));
        // The item must be in the list before a widget can be set on it. The list then owns both.
        m_list->addItem(item);
        m_list->setItemWidget(item, row);
        if (entry.username == selectName)
            selected = m_list->count() - 1;

        // The item is captured, not its row number, because removals shift the rows: once row 0 is
        // gone, row 2 is row 1.
        connect(remove, &QPushButton::clicked, this, [this, item] {
            m_box->hidePopup();
            // Copied out now, since the next line deletes the item that holds it.
            const QString name = item->data(Qt::UserRole).value<LoginInfo>().username;
            delete m_list->takeItem(m_list->row(item));
            emit sigRemoved(name);
        });
    }
    m_box->setCurrentIndex(selected);
}

LoginInfo SavedAccountList::entryAt(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    // A row out of range has no item and gives a default LoginInfo.
    return item ? item->data(Qt::UserRole).value<LoginInfo>() : LoginInfo();
}

int SavedAccountList::count() const
{
    return m_list->count();
}

void SavedAccountList::showDeleteButton(int row)
{
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget *widget = m_list->itemWidget(m_list->item(i));
        if (auto *remove = widget ? widget->findChild<QPushButton *>(QLatin1String(kDeleteButtonName)) : nullptr)
            remove->setVisible(i == row);
    }
}

bool SavedAccountList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->property(kUseProperty).toString() == QLatin1String(kRespondMouseMove)) {
        if (event->type() == QEvent::MouseMove) {
            // The event's own position is relative to the row widget, while itemAt() expects
            // viewport coordinates, so it is mapped through the screen position. A point over no
            // item gives row -1.
            const QPoint pos = m_list->viewport()->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos());
            emit sigHover(m_list->row(m_list->itemAt(pos)));
        } else if (event->type() == QEvent::Leave) {
            emit sigHover(-1);
        }
    }
    // The base filter returns false, so the events are only observed and still reach the row.
    return QObject::eventFilter(watched, event);
}

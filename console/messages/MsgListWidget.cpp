/*
 * Shows messages as rows of a list view, each drawn by a MsgBoxItem widget laid over an empty
 * model item. setMessages sorts a batch, appends it and then opens a first row by itself. Mouse
 * clicks and that automatic opening both end in onRowClicked, which marks the row read and passes
 * its message on through sigOpenMsg.
 */
#include "messages/MsgListWidget.h"

#include "messages/MsgBoxItem.h"

#include <QDateTime>
#include <QListView>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

MsgListWidget::MsgListWidget(QWidget *parent)
    : QWidget(parent)
{
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("RodeMsgBoxListWidget"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    connect(m_view, &QListView::clicked, this, &MsgListWidget::onRowClicked);
}

MsgListWidget::~MsgListWidget() = default;

void MsgListWidget::sortNewestFirst(QList<MsgInfo> &messages)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    std::stable_sort(messages.begin(), messages.end(), [&format](const MsgInfo &a, const MsgInfo &b) {
        return QDateTime::fromString(a.datetime, format) > QDateTime::fromString(b.datetime, format);
    });
}

void MsgListWidget::setMessages(QList<MsgInfo> messages)
{
    sortNewestFirst(messages);
    // Rows are appended, so ones already present stay above and are not sorted again; clear first
    // for a fresh list.
    for (const MsgInfo &info : qAsConst(messages))
        addMessage(info);
    // Delayed so the view can lay out its rows before indexAt looks for the topmost one; row 0 is
    // the fallback.
    QTimer::singleShot(1, this, [this] {
        if (m_view->currentIndex().isValid())
            return;
        const QModelIndex top = m_view->indexAt(QPoint(1, 1));
        const QModelIndex index = top.isValid() ? top : m_model->index(0, 0);
        if (!index.isValid())
            return;
        m_view->setCurrentIndex(index);
        // setCurrentIndex does not emit clicked, so it is emitted here to run onRowClicked.
        emit m_view->clicked(index);
    });
}

void MsgListWidget::addMessage(const MsgInfo &info)
{
    auto *item = new QStandardItem;
    const int row = m_model->rowCount();
    // The item must be in the model before item->index() below is valid.
    m_model->setItem(row, 0, item);
    auto *widget = new MsgBoxItem(info, m_view);
    // The view takes the row height from this hint, not from the widget.
    item->setSizeHint(QSize(0, widget->height()));
    m_view->setIndexWidget(item->index(), widget);
}

void MsgListWidget::clear()
{
    m_model->clear();
}

int MsgListWidget::count() const
{
    return m_model->rowCount();
}

MsgBoxItem *MsgListWidget::itemAt(int row) const
{
    return qobject_cast<MsgBoxItem *>(m_view->indexWidget(m_model->index(row, 0)));
}

void MsgListWidget::onRowClicked(const QModelIndex &index)
{
    auto *item = qobject_cast<MsgBoxItem *>(m_view->indexWidget(index));
    if (!item)
        return;
    if (!item->info().hasRead)
        item->setRead(true);
    // Reads the info again after setRead, so receivers get hasRead as true.
    emit sigOpenMsg(item->info());
}

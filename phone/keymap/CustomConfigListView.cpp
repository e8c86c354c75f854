/*
 * Turns mouse activity over the configuration list into hover marks, tool tips and signals. Each
 * move over a configuration row takes a copy of its record, sets the hover flags from the icon
 * areas and writes the copy back to the model, from which the delegate can read it. A release is
 * tested against the same icon areas and ends in one of the signals, after a confirmation for
 * restore and delete.
 */
#include "keymap/CustomConfigListView.h"

#include "config/DevodGlobals.h"
#include "keymap/ConfigListGeometry.h"
#include "keymap/CustomConfigItemDelegate.h"
#include "keymap/CustomConfigItemModel.h"
#include "keymap/KeyMappingEditor.h"
#include "widgets/RodeMsgBox.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace {

const int kTipDelayMs = 500;
const int kTipShowMs = 1000;

// Gives a copy of the row's record; without a row under the index, ok is false and the record is a
// default one.
DBItem itemAt(const QModelIndex &index, bool *ok)
{
    const QVariant value = index.data(Qt::UserRole);
    *ok = index.isValid() && value.canConvert<DBItem>();
    return *ok ? value.value<DBItem>() : DBItem();
}

} // namespace

CustomConfigListView::CustomConfigListView(QWidget *parent)
    : QListView(parent)
    , m_model(new CustomConfigItemModel(this))
    , m_delegate(new CustomConfigItemDelegate(this))
{
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // do nothing.
    setMouseTracking(true);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The model marks configuration rows editable, so the triggers are switched off to keep clicks
    // and keys from opening an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_model, &CustomConfigItemModel::sigItemRename, this,
            [this](const QString &name, const QString &, const QModelIndex &) { emit sigItemRename(name); });
}

QList<DBItem> CustomConfigListView::items() const
{
    return m_model->items();
}

void CustomConfigListView::setItems(const QList<DBItem> &items)
{
    m_model->setItems(items);
}

void CustomConfigListView::setItem(const DBItem &item, const QModelIndex &index)
{
    m_model->setItem(item, index);
}

void CustomConfigListView::mouseMoveEvent(QMouseEvent *event)
{
    if (state() == QAbstractItemView::EditingState)
        return;
    const QPoint pos = event->localPos().toPoint();
    const QModelIndex index = indexAt(pos);
    bool ok = false;
    DBItem item = itemAt(index, &ok);
    if (!ok || item.rowKind != 0)
        return;
    const QRect row = visualRect(index);
    int margin = 0;
    // The call also fills margin, which bounds the part of the row where the name is the tip: with
    // row x 0, width 200 and margin 60, that is up to x 140.
    const auto areas = ConfigListGeometry::hitAreas(row, item, gScale, &margin);
    for (const ConfigListGeometry::IconArea &area : areas) {
        const bool inside = area.rect.contains(pos);
        switch (area.kind) {
        case ConfigListGeometry::Reload:
            item.reloadHover = inside;
            break;
        case ConfigListGeometry::Delete:
            item.deleteHover = inside;
            break;
        case ConfigListGeometry::Rename:
            item.editHover = inside;
            break;
        }
    }
    QString text;
    if (item.reloadHover)
        text = tr("ToolTip_Reload");
    else if (item.deleteHover)
        text = tr("ToolTip_Delete");
    else if (item.editHover)
        text = tr("ToolTip_EditName");
    else if (pos.x() <= row.x() + row.width() - margin)
        text = item.name;

    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    // The row is compared too, because neighbouring rows share icon texts: moving from one delete
    // icon to the next must show the tip anew.
    if (!text.isEmpty() && (text != shown || index.row() != m_tipRow)) {
        const QPoint global = event->globalPos();
        const int tipRow = index.row();
        QTimer::singleShot(kTipDelayMs, this, [this, global, text, tipRow]() {
            // Each move may start a timer; only one whose position still matches the resting
            // cursor shows its tip. m_tipRow changes here, so it names the row of a tip really
            // shown.
            if (QCursor::pos() != global)
                return;
            QToolTip::hideText();
            QToolTip::showText(global, text, this, QRect(), kTipShowMs);
            m_tipRow = tipRow;
        });
    }
    // item is a copy, so the hover flags take effect only once it is stored back.
    m_model->setItem(item, index);
    viewport()->update();
}

void CustomConfigListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    QToolTip::hideText();
    viewport()->update();
}

bool CustomConfigListView::confirm(const QString &text)
{
    RodeMsgBox box(text, RodeMsgBox::Information, KeyMappingEditor::current().editorWidget());
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    // Anything but the OK button counts as a refusal.
    return box.clickedButton() == ok;
}

bool CustomConfigListView::handleRelease(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    const QModelIndex index = indexAt(pos);
    bool ok = false;
    const DBItem item = itemAt(index, &ok);
    if (!ok)
        return false;
    // A click on a letter title is swallowed, so the popup stays open.
    if (item.rowKind == 1)
        return true;
    if (item.rowKind == 2) {
        emit sigItemAdd();
        return false;
    }
    const QRect row = visualRect(index);
    for (const ConfigListGeometry::IconArea &area : ConfigListGeometry::hitAreas(row, item, gScale)) {
        if (!area.rect.contains(pos))
            continue;
        // item is a copy, so the name stays the one clicked even if the list is refilled while the
        // confirmation is open.
        const QString name = item.name;
        switch (area.kind) {
        case ConfigListGeometry::Reload:
            // A click on the restore icon of an unmodified row does nothing, but is still
            // consumed.
            if (item.modified && confirm(tr("Tips_AreYouSureToRestoreSomething").replace(QStringLiteral("%1"), name)))
                emit sigItemReload(name);
            return true;
        case ConfigListGeometry::Delete:
            if (confirm(tr("Tips_AreYouSureToDeleteSomething").replace(QStringLiteral("%1"), name)))
                emit sigItemDelete(name);
            return true;
        case ConfigListGeometry::Rename:
            if (item.editable)
                emit sigItemRename(name);
            return true;
        }
    }
    // No icon was hit, so the row itself is chosen; false lets the popup close.
    emit sigbodyClick(index);
    return false;
}

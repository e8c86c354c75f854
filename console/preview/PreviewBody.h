#pragma once

#include <QFrame>
#include <QList>
#include <QSize>

class FrameSelectWidget;
class ItemInfo;
class PreviewItem;
class QMovie;

// The tile area of the preview grid: sizes the tiles, works out how many fit,
// binds the phones of one page to them, parks tiles it no longer needs, and
// selects tiles under a dragged rubber band.
class PreviewBody : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewBody(QWidget *parent = nullptr);

    void setPreviewSize(int orientation, int sizeKind);
    void layoutItems();
    void setItems(const QList<ItemInfo *> &phones, bool refresh);
    PreviewItem *createItem();
    void refreshItemStates();
    void setSyncMode(bool on);
    bool isSyncMode() const { return m_syncMode; }

    QList<PreviewItem *> items() const { return m_items; }
    QList<PreviewItem *> parkedItems() const { return m_parked; }
    QList<QSize> sizeTable() const { return m_sizeTable; }
    int spacing() const { return m_spacing; }
    int bottomBarHeight() const { return m_barHeight; }
    int perPage() const { return m_items.size(); }
    FrameSelectWidget *overlay() const { return m_overlay; }

signals:
    void numberPerPageChanged(int nNum);
    void itemSelectChanged(const QString &strUuid);
    void itemsSelectChanged();
    void sigChangeNameTag(const QString &strUuid);
    void sigClickAddGroup();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FrameSelectWidget *m_overlay = nullptr;
    QMovie *m_movie = nullptr;
    int m_spacing = 25;
    int m_orientation = 0;
    int m_sizeKind = 0;
    int m_leftMargin = 30;
    int m_rightMargin = 30;
    QList<QSize> m_sizeTable;
    int m_barHeight = 36;
    QList<PreviewItem *> m_items;
    QList<PreviewItem *> m_parked;
    bool m_syncMode = false;
};

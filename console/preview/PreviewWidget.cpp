#include "preview/PreviewWidget.h"

PreviewWidget::PreviewWidget(QWidget *parent)
    : QFrame(parent)
{
}

void PreviewWidget::setDeviceList(const QList<ItemInfo *> &, bool, bool) { }

void PreviewWidget::refreshCurrentPage() { }

void PreviewWidget::setPreviewSize(int, int) { }

void PreviewWidget::setRefreshButtonEnabled(bool) { }

void PreviewWidget::setShowSelectedButton(QAbstractButton *) { }

void PreviewWidget::updateSelectCount() { }

void PreviewWidget::refreshItemStates() { }

QList<ItemInfo *> PreviewWidget::currentPageItems() const
{
    return {};
}

void PreviewWidget::setSyncMode(bool) { }

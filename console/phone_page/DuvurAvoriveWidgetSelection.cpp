#include "phone_page/DuvurAvoriveWidget.h"

void DuvurAvoriveWidget::onchkClickSelectAll() { }
void DuvurAvoriveWidget::onchkClickSelectAllInPage() { }
void DuvurAvoriveWidget::selectCountChanged(int) { }
void DuvurAvoriveWidget::onbtnClickSelectReverse() { }
void DuvurAvoriveWidget::onchkClickSelectReverseInPage() { }
void DuvurAvoriveWidget::refreshSelectState() { }
void DuvurAvoriveWidget::onSelectAllGroup(GroupInfo *) { }
void DuvurAvoriveWidget::onSelectItem(ItemInfo *, const QModelIndex &) { }
void DuvurAvoriveWidget::phoneRunned(const QString &) { }
void DuvurAvoriveWidget::updateDateFromPreview(QVariant *) { }

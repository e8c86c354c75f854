#include "phone_page/DuvurAvoriveWidget.h"

#include "child_accounts/ChildAccountInfo.h"

#include <QNetworkReply>

void DuvurAvoriveWidget::onDeleteGroup(GroupInfo *) { }
void DuvurAvoriveWidget::onAddGroupFinished(const QString &, const QString &) { }
void DuvurAvoriveWidget::onChangeNameTag(const QString &) { }
void DuvurAvoriveWidget::onbtnClickGroupManager() { }
void DuvurAvoriveWidget::onactionClickAddGroup() { }
void DuvurAvoriveWidget::onactionClickBatchChangeGroup() { }
void DuvurAvoriveWidget::onGroupRename(const QString &, const QString &, const QString &) { }
void DuvurAvoriveWidget::onItemRename(const QString &, const QString &, const QString &) { }

void DuvurAvoriveWidget::onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply)
{
    reply->deleteLater();
}

void DuvurAvoriveWidget::assignSelectedToChildAccount(const ChildAccountInfo &) { }

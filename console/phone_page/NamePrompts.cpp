/*
 * Creates each name dialog on the first request and returns the same object afterwards, so the
 * title and label are translated once, at that first call. The dialogs hang on m_page, so the
 * getters must not be used after the page is gone.
 */
#include "phone_page/NamePrompts.h"

#include "phone_page/GetNameDialog.h"

#include <QCoreApplication>

GetNameDialog *NamePrompts::groupNameDialog()
{
    if (!m_groupNameDialog) {
        m_groupNameDialog
            = new GetNameDialog(QCoreApplication::translate("DuvurAvoriveWidget", "Title_AddGroup"),
                                QCoreApplication::translate("DuvurAvoriveWidget", "Lb_GroupName"), m_page);
    }
    return m_groupNameDialog;
}

GetNameDialog *NamePrompts::nameTagDialog()
{
    if (!m_nameTagDialog) {
        m_nameTagDialog = new GetNameDialog(
            QCoreApplication::translate("DuvurAvoriveWidget", "Title_ModifyNameTag"),
            QCoreApplication::translate("DuvurAvoriveWidget", "Lb_DeviceNameTag"), m_page);
    }
    return m_nameTagDialog;
}

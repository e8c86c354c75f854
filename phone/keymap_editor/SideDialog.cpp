#include "keymap_editor/SideDialog.h"

#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"

SideDialog::SideDialog(QWidget *parent)
    : QWidget(parent)
{
}

SideDialog *SideDialog::instance()
{
    static SideDialog *dialog = new SideDialog(gMainWindow);
    return dialog;
}

void SideDialog::addPanel(const QString &className)
{
    if (!m_panels.contains(className))
        m_panels << className;
}

void SideDialog::showPanel(const QStringList &request)
{
    if (request.size() < 2)
        return;
    addPanel(request.at(0));
    m_current = request.at(1) == QLatin1String("show") ? request.at(0) : QString();
}

bool SideDialog::isKeyMappingPanelClosed() const
{
    for (const QString &name : m_panels) {
        if (name.contains(QLatin1String("PanelKeyMappingFrame")))
            return false;
    }
    return true;
}

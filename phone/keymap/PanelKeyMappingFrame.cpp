#include "keymap/PanelKeyMappingFrame.h"

#include "bus/MessageCenter.h"

#include <QCloseEvent>
#include <QVariant>

PanelKeyMappingFrame::PanelKeyMappingFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelKeyMappingFrame"));
    MessageCenter::defaultCenter()->registerModuleServiceMessage("SELECT_JOY_OPERATE", "selectJoyOperate", this);
}

PanelKeyMappingFrame::~PanelKeyMappingFrame()
{
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("SELECT_JOY_OPERATE");
}

QVariant PanelKeyMappingFrame::selectJoyOperate(QVariant *payload)
{
    Q_UNUSED(payload)
    return QVariant();
}

void PanelKeyMappingFrame::closeEvent(QCloseEvent *event)
{
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RESTORE_WINDOW_STATUS", nullptr);
    QWidget::closeEvent(event);
}

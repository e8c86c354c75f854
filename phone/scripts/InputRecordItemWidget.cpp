/*
 * Stores the script's name and leaves parenting to QWidget.
 */
#include "scripts/InputRecordItemWidget.h"

InputRecordItemWidget::InputRecordItemWidget(const QString &scriptName, QWidget *parent)
    : QWidget(parent)
    , m_scriptName(scriptName)
{
}

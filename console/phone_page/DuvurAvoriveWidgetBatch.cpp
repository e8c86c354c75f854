#include "phone_page/DuvurAvoriveWidget.h"

void DuvurAvoriveWidget::onbtnClickDeviceManager() { }
void DuvurAvoriveWidget::onbtnClickAppManager() { }
void DuvurAvoriveWidget::onbtnClickOperator() { }
void DuvurAvoriveWidget::onbtnClickBatchClonePhone() { }
void DuvurAvoriveWidget::onactionClickBatchDestoryExpiredPhone() { }

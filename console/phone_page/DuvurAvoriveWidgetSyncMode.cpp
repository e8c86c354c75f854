#include "phone_page/DuvurAvoriveWidget.h"

void DuvurAvoriveWidget::onbtnClickSwitchSyncMode() { }

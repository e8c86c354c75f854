#include "widgets/RodeToolBar.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"

#include <QResizeEvent>

namespace {
// Read without VMInfo::get(), which logs when a program (the console) has no record.
int recordToolbarSize()
{
    return VMInfo::mInstance ? int(VMInfo::mInstance->toolbarSize) : int(39 * gScale);
}

// One last width for every tool bar of the process.
bool g_haveLastWidth = false;
int g_lastWidth = 0;
} // namespace

RodeToolBar::RodeToolBar(QWidget *parent)
    : QToolBar(parent)
{
}

void RodeToolBar::resizeEvent(QResizeEvent *event)
{
    if (!g_haveLastWidth) {
        g_lastWidth = recordToolbarSize();
        g_haveLastWidth = true;
    }
    const int w = width();
    if (g_lastWidth > w && qAbs(w - recordToolbarSize()) < m_resumeRange)
        emit resumeToolBar();
    g_lastWidth = w;
    QWidget::resizeEvent(event);
}

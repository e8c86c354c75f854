#include "mainwindow/ToolbarStyle.h"

ToolbarStyle::ToolbarStyle()
    : QProxyStyle()
{
}

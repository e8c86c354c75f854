#pragma once

#include <QProxyStyle>

// The vertical toolbar's style over the application style. Its sizes and
// pictures come with the toolbar layout; until then it changes nothing.
class ToolbarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ToolbarStyle();
};

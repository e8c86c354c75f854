#pragma once

#include "storage/MsgInfo.h"

#include <QString>

// The page the message box shows for one message, and the notice bar's text.
// Title and link are escaped (the body is the service's HTML by design).
namespace MsgHtml {
QString buildHtml(const MsgInfo &info, const QString &seeDetails, const QString &installNow);
QString noticeText(const MsgInfo &info, const QString &titleColor);
// Where a clicked address goes: 1 the desktop's browser (http, https), 2 the
// console's own page ("link..."), 0 nowhere.
int linkTarget(const QString &address);
} // namespace MsgHtml

/*
 * Turns a message into HTML, as a full styled page or a short notice fragment, and decides where a
 * clicked address may go. The page reads its colours and font size from the configuration on each
 * call, so one already built keeps its old look. The functions hold no state of their own and can
 * be called in any order.
 */
#include "messages/MsgHtml.h"

#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QUrl>

namespace {
QString color(const char *key, bool withAlpha)
{
    const QString value = RodeResourceConfig::getInstance()->getConfig("QssColor", key).toString();
    return withAlpha ? getRGBAString(value) : getRGBString(value);
}
} // namespace

QString MsgHtml::buildHtml(const MsgInfo &info, const QString &seeDetails, const QString &installNow)
{
    // A font factor of 2 gives 14, which the style rules below use as 14px.
    const QString font = QString::number(12 + getFontFactor());
    // The theme's font first; without a family it has, the web view falls
    // back to a serif one unlike the rest of the console.
    const QString families = QStringLiteral("'DejaVu Sans','微软雅黑','宋体',Tahoma,sans-serif");
    // One arg call fills all the markers in a single pass, so its values must stay in the order %1
    // to %7. The message is appended afterwards, so a percent sign in its text is not taken for a
    // marker.
    QString html = QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"><head><style type=\"text/css\">"
        "a{text-decoration:underline;color:%4;background:transparent;font:%1px %7;outline:0px;}"
        "div{margin-top:10px;margin-left:20px;word-wrap:break-word;width:400px;background:%3;}"
        "p{line-height:100%;color:%2;font:%1px %7;}"
        "h3{color:%2;font:%1px %7;}"
        "::-webkit-scrollbar{background:%5;width:6px;height:6px;}"
        "::-webkit-scrollbar-track{background:%5;-webkit-box-shadow:inset 0 0 6px %6;border-radius:10px;}"
        "::-webkit-scrollbar-thumb{border-radius:10px;-webkit-box-shadow:inset 0 0 6px %5;background-color:%5;}"
        "</style></head>")
                       .arg(font, color("text_color", false), color("msgbox_background_color", true),
                            color("text_theme_color", true), color("msgbox_scroll_color", true),
                            color("msgbox_shadow_color", true), families);
    html += QStringLiteral("<div><h3><b>") + info.title.toHtmlEscaped() + QStringLiteral("</b></h3><p>") + info.body
        + QStringLiteral("<br/><br/>");
    const QString link = info.linkurl.toHtmlEscaped();
    // A web link shows its own address as the text, an app: link only the installNow label; an
    // empty or different link adds nothing.
    if (info.linkurl.startsWith(QLatin1String("http")))
        html += seeDetails + QStringLiteral("<br/><a href=\"") + link + QStringLiteral("\">") + link
            + QStringLiteral("</a>");
    else if (info.linkurl.startsWith(QLatin1String("app:")))
        html += QStringLiteral("<a href=\"") + link + QStringLiteral("\">") + installNow + QStringLiteral("</a>");
    html += QStringLiteral("</p></div>");
    return html;
}

QString MsgHtml::noticeText(const MsgInfo &info, const QString &titleColor)
{
    // Filled in one pass too, so a title containing %2 stays as written.
    return QStringLiteral("<div><b style='color:%3'>%1</b> %2</div>")
        .arg(info.title.toHtmlEscaped(), info.body, titleColor);
}

int MsgHtml::linkTarget(const QString &address)
{
    if (address.startsWith(QLatin1String("http"))) {
        const QString scheme = QUrl(address).scheme();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? 1 : 0;
    }
    return address.startsWith(QLatin1String("link")) ? 2 : 0;
}

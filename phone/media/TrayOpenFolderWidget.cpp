/*
 * Shows rich text whose link opens this phone's screenshot folder and then closes the pop-up.
 */
#include "media/TrayOpenFolderWidget.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "util/SharedHelpers.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

TrayOpenFolderWidget::TrayOpenFolderWidget()
    : TrayWidget(Qt::RichText)
{
    connect(contentLabel(), &QLabel::linkActivated, this, &TrayOpenFolderWidget::onLinkClicked);
}

void TrayOpenFolderWidget::adjustHeight()
{
    const double s = gScale;
    // At scale 1 a text 60 high gives 110, while one 30 high gives 80 and is raised to 96.
    const int height = int(contentTop() + layContentText() + 10 * s);
    setPopupHeight(qMax(height, int(96 * s)));
}

void TrayOpenFolderWidget::onLinkClicked()
{
    // The desktop opens the folder; no command line is built from the path.
    QDesktopServices::openUrl(QUrl::fromLocalFile(getScreenshotFolder(getVmUuid())));
    // The manager deletes the widget later, so closing it from its own label's signal is possible.
    onBtnClose();
}

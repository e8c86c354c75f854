/*
 * Shows a picture fetched from an address, with a logo drawn on its middle, in a small panel
 * without a title bar. setQrCodeUrl starts a fresh attempt, requestImage sends it, and the finish
 * handler either retries through requestImage or draws the result and lowers the busy overlay.
 * popupAt relies on the fixed width set in the constructor.
 */
#include "extras/QRCodeDialog.h"

#include "config/DevodGlobals.h"
#include "extras/ReplyRetry.h"
#include "util/DisplayScale.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RotateAnimLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QVBoxLayout>

QRCodeDialog::QRCodeDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    m_titleWidget->hide();
    setEnableDrag(false);
    setEnableDragBody(false);

    m_logo = QPixmap(adjusteResourcePath(QStringLiteral(":/win_logo.png")))
                 .scaled(int(30 * s), int(30 * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    m_caption = new QLabel(tr("Lb_ScanInsToPhone"), m_contentWidget);
    m_caption->setObjectName(QStringLiteral("RodeLabelText_Regular_20"));
    m_caption->setAlignment(Qt::AlignCenter);
    // The panel is as wide as popupAt places it: the picture with a margin on
    // each side. A longer caption wraps inside it instead of widening the panel
    // to its edges and leaving the picture off centre.
    m_caption->setWordWrap(true);
    auto *separator = new QLabel(m_contentWidget);
    separator->setObjectName(QStringLiteral("separate_label"));
    separator->setFixedHeight(int(s));
    m_imageLabel = new QLabel(m_contentWidget);
    m_imageLabel->setFixedSize(int(200 * s), int(200 * s));

    const int margin = int(10 * s);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addSpacing(margin);
    layout->addWidget(separator);
    layout->addSpacing(margin);
    layout->addWidget(m_imageLabel, 0, Qt::AlignHCenter);
    // At a scale of 1.5 the picture is 300 wide with 15 on each side, which makes 330, plus the
    // dialog's own margin twice.
    setFixedWidth(int(220 * s) + 2 * m_margin);

    m_busyOverlay = new QWidget(m_contentWidget);
    auto *grid = new QGridLayout(m_busyOverlay);
    auto *spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_busyOverlay);
    grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    spinner->startAnimation(50);
    // Adding the overlay to this layout makes it a child of the picture label, so it covers the
    // picture and not the caption.
    auto *over = new QVBoxLayout(m_imageLabel);
    over->setContentsMargins(0, 0, 0, 0);
    over->setSpacing(0);
    over->addWidget(m_busyOverlay);

    connect(&m_network, &QNetworkAccessManager::finished, this, &QRCodeDialog::onRequestQRCodeImageFinished);
}

// An empty address stands for a failed query: the caption says so and nothing is requested. The
// retry count is reset here and not in requestImage, which every retry passes through.
void QRCodeDialog::setQrCodeUrl(const QString &url)
{
    m_imageUrl = url;
    if (url.isEmpty()) {
        m_caption->setText(tr("Lb_QueryQRCodeFailed"));
        m_busyOverlay->show();
        return;
    }
    m_caption->setText(tr("Lb_ScanInsToPhone"));
    m_retries = 0;
    requestImage();
}

void QRCodeDialog::requestImage()
{
    // The old picture goes at once, so nobody scans a code that is being replaced.
    m_imageLabel->setPixmap(QPixmap());
    m_busyOverlay->show();
    QNetworkRequest request{QUrl(m_imageUrl)};
    request.setTransferTimeout(30000);
    m_network.get(request);
}

void QRCodeDialog::onRequestQRCodeImageFinished(QNetworkReply *reply)
{
    const QByteArray body = replyBodyOrRetry(reply, m_retries, kMaxRetries, [this] { requestImage(); });
    if (body.isEmpty())
        return;
    QPixmap loaded;
    // Data that is not a picture ends here, with the overlay still up.
    if (!loaded.loadFromData(body))
        return;
    // Scaling without smoothing keeps the edges of the code's squares sharp.
    m_image = loaded.scaled(m_imageLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        // The painter has to be finished before the pixmap is handed on, hence the block. A logo
        // of 30 on a picture of 200 starts at (200 - 30) / 2 = 85.
        QPainter painter(&m_image);
        painter.drawPixmap((m_image.width() - m_logo.width()) / 2, (m_image.height() - m_logo.height()) / 2, m_logo);
    }
    m_imageLabel->setPixmap(m_image);
    m_busyOverlay->hide();
}

void QRCodeDialog::popupAt(int x, int y)
{
    // x is the panel's right edge. The subtracted width must stay equal to the fixed width from
    // the constructor: at a scale of 1 with a margin of 10 it is 240, so x = 1000 puts the left
    // edge at 760.
    move(x - (int(220 * gScale) + 2 * m_margin), y);
    show();
    setFocus(Qt::OtherFocusReason);
}

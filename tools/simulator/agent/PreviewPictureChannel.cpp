/*
 * Answers requests on the preview channel with a freshly drawn JPEG followed by an end marker. The
 * size comes from the connection's init packet, the name from the table given to install, and the
 * caption from an optional source. A frame counter per phone moves a coloured stripe from one
 * picture to the next. The mutex guards the names, the counters and the caption source, which may
 * be replaced while the channel is in use.
 */
#include "PreviewPictureChannel.h"

#include "PhoneAgentServer.h"
#include "SimulatorData.h"

#include "channels/SocketType.h"

#include <QBuffer>
#include <QJsonObject>
#include <QJsonValue>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTime>
#include <QtEndian>

namespace {
const QByteArray kEndMarker("## RESULT END ##\n");
} // namespace

QHash<QString, QString> PreviewPictureChannel::namesOf(const SimulatorData &data)
{
    QHash<QString, QString> names;
    for (const SimulatorData::Group &group : data.groups()) {
        // If two entries share a uuid, the later one's name tag replaces the earlier one's.
        for (const QJsonObject &phone : group.phones)
            names.insert(phone.value(QStringLiteral("guestuuid")).toString(),
                         phone.value(QStringLiteral("nametag")).toString());
    }
    return names;
}

QSize PreviewPictureChannel::requestedSize(const QByteArray &initPacket)
{
    int width = 0;
    int height = 0;
    // Width and height take the bytes 24 to 31. A shorter packet leaves both at 0, which the
    // bounds turn into the smallest picture, 45x80.
    if (initPacket.size() >= 32) {
        width = qFromLittleEndian<qint32>(initPacket.constData() + 24);
        height = qFromLittleEndian<qint32>(initPacket.constData() + 28);
    }
    return QSize(qBound(45, width, 720), qBound(80, height, 1280));
}

QByteArray PreviewPictureChannel::picture(const QString &name, QSize size, int frameNumber, const QString &caption)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(24, 32, 48));
    QPainter painter(&image);
    const int band = qMax(4, size.height() / 12);
    // The stripe moves by about half its height per frame and wraps around. At height 320 the band
    // is 26, so frame 1 is at 13 and frame 23 at 299 % 294 = 5. The lower bound of 1 avoids a
    // remainder by zero for tiny pictures.
    const int y = (frameNumber * band / 2) % qMax(1, size.height() - band);
    painter.fillRect(0, y, size.width(), band, QColor::fromHsv((frameNumber * 23) % 360, 160, 200));
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qMax(8, size.width() / 8));
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 3, size.width(), size.height() / 6), Qt::AlignCenter, name);
    font.setPixelSize(qMax(7, size.width() / 11));
    painter.setFont(font);
    painter.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 6), Qt::AlignCenter,
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (!caption.isEmpty()) {
        font.setPixelSize(qMax(6, size.width() / 16));
        painter.setFont(font);
        painter.drawText(QRect(0, size.height() * 5 / 6, size.width(), size.height() / 6), Qt::AlignCenter,
                         caption);
    }
    // Ends the drawing before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return bytes;
}

void PreviewPictureChannel::setCaptionSource(std::function<QString(const QString &)> source)
{
    QMutexLocker lock(&m_mutex);
    m_captionSource = std::move(source);
}

void PreviewPictureChannel::install(PhoneAgentServer *server, const QHash<QString, QString> &names)
{
    {
        QMutexLocker lock(&m_mutex);
        m_names = names;
    }
    server->setKindHandler(PreviewSocket, [this](AgentConnection &c) {
        // Any bytes after the init packet ask for the next picture; requests
        // that pile up get one answer.
        if (c.buffer().isEmpty())
            return;
        c.buffer().clear();
        QString name;
        int frame = 0;
        std::function<QString(const QString &)> captionOf;
        {
            // The lock covers only the copying. The caption source is foreign code and runs after
            // the release, so it cannot deadlock on this mutex, and drawing does not block the
            // setters.
            QMutexLocker lock(&m_mutex);
            // A phone missing from the table is shown under its uuid.
            name = m_names.value(c.uuid(), c.uuid());
            frame = m_frames[c.uuid()]++;
            captionOf = m_captionSource;
        }
        const QString caption = captionOf ? captionOf(c.uuid()) : QString();
        c.send(picture(name, requestedSize(c.initPacket()), frame, caption) + kEndMarker);
    });
}

#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>

#include <functional>

class PhoneAgentServer;
class SimulatorData;

// The picture channel of the simulated phones: every request the console
// puts on the channel is answered with one JPEG of the asked size showing the
// phone's name and the time, then the end marker. Needs a QGuiApplication
// (text is drawn with the application's fonts).
class PreviewPictureChannel
{
public:
    // names: phone uuid to the name its pictures show.
    void install(PhoneAgentServer *server, const QHash<QString, QString> &names);
    // A line of text per phone drawn at the bottom of its pictures (the last
    // input it received); called on the agent's thread.
    void setCaptionSource(std::function<QString(const QString &uuid)> source);

    // Every phone's uuid to its name tag.
    static QHash<QString, QString> namesOf(const SimulatorData &data);
    // One picture; frameNumber moves its stripe so successive pictures differ.
    static QByteArray picture(const QString &name, QSize size, int frameNumber, const QString &caption = QString());
    // The size asked for in a picture channel's init packet, kept within
    // what a phone would send.
    static QSize requestedSize(const QByteArray &initPacket);

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_names;
    QHash<QString, int> m_frames;
    std::function<QString(const QString &uuid)> m_captionSource;
};

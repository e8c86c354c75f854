#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>

class SimulatorData;

// What a simulated phone's agent knows of its phone: the facts it reports
// (device type, agent version, offered resolutions) and the settings the
// windows read on the config channel and change with host commands.
struct SimulatedPhone
{
    struct Resolution
    {
        int mode = 0;
        int width = 0;
        int height = 0;
        QString description;
    };

    static constexpr int kNewestVersion = 2190411;
    // The modes every simulated phone offers; the first is the screen it draws.
    static QList<Resolution> offeredResolutions();

    QString uuid;
    // 1: the phone's own properties are named "sys.…", any other: "ro.…".
    int deviceType = 1;
    int version = kNewestVersion;
    QList<Resolution> resolutions = offeredResolutions();
    int resolutionMode = 0;
    // Its "status/system_type", set by "change_plugins": bit 0 (1) GMS on,
    // bit 1 (2) Xposed on.
    int pluginMask = 1;
    bool rootOn = false;
    bool audioS2m = false;
    // The picture quality the window chose with "set_scale": 0 automatic, 1 to 4 best to most fluent.
    int pictureQuality = 2;
    QString latitude = QStringLiteral("31.230416");
    QString longitude = QStringLiteral("121.473701");
    // What its properties report: the app in front and the turn (quarter turns).
    QByteArray foregroundApp = "com.android.launcher3";
    int orientation = 0;
    // Opened and closed by a tap on the screen's "Microphone" tile.
    bool microphoneOpen = false;
    // Sends files only in the forced mode: a normal download is answered -1
    // (agent entry "forceddownloads").
    bool forcedDownloadsOnly = false;

    // A device identity as "all_config" reports it.
    struct Identity
    {
        QString displayName;
        QString imei;
        QString androidId;
    };
    static constexpr int kIdentitiesKept = 21;
    // The one in use first, then the earlier ones, newest first.
    QList<Identity> identities;
    // Identities made so far, for the values of the next.
    int identitiesMade = 0;
    // The identity in use and three earlier ones.
    void setFirstIdentities();
    // "change_profile" (a new identity), "change_profile <n>" (the earlier
    // identity n back) and "change_profile_ex <name>::..." (a new identity of
    // that model): the identity in use moves into the history. False for any
    // other line.
    bool changeProfile(const QByteArray &line);

    // The size of the current resolution mode; the first mode's when none matches.
    QSize screenSize() const;
    QByteArray propertyPrefix() const { return deviceType == 1 ? "sys." : "ro."; }

    struct App
    {
        QByteArray name;
        QByteArray label;
        QByteArray versionName;
        QByteArray versionCode;
    };
    // What "pm list packages -m" lists: the apps the user installed.
    QList<App> userApps = demoApps(QString());
    // The demo apps, a different set per phone.
    static QList<App> demoApps(const QString &uuid);
};

// The agents' phones; any thread.
class SimulatedPhones
{
public:
    // Every phone of the data. A phone's device type is the one its package
    // names (guest_id 1 or more: 1, 0: 0), else its agent entry's, else 1; its
    // version is its agent entry's, else the newest.
    void load(const SimulatorData &data);

    // A phone not loaded reads as the defaults under its id.
    SimulatedPhone phone(const QString &uuid) const;
    // Applies the host commands that change a setting ("change_plugins %d",
    // the profile changes,
    // "set_su %d", "set_audio_s2m %d", "set_resolution %d" for an offered mode,
    // "set_scale %d" from 0 to 4,
    // "set_gps %lf %lf");
    // other lines change nothing.
    void applyHostCommand(const QString &uuid, const QByteArray &line);
    // Applies the guest commands that change the user's apps: the download
    // services' and the xapk activity's installs of "/sdcard/Upload/<file>" add
    // the app the file names, "pm uninstall <name>" removes one.
    void applyGuestCommand(const QString &uuid, const QByteArray &line);
    void setMicrophoneOpen(const QString &uuid, bool open);

private:
    mutable QMutex m_mutex;
    QHash<QString, SimulatedPhone> m_phones;
};

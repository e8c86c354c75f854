#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class ItemInfo;
class QFontMetrics;

// Free functions of the console that several of its subsystems share.

// The remaining rental time of a phone (seconds since the epoch each) as the
// phone list and the preview tiles show it, with the colour it is drawn in.
// The colour is left alone for a phone with plenty of days left.
void formatRemainingTime(qint64 current, qint64 end, qint64 destroy, QString &text, QColor &color);
// What an expired phone's tile says, line by line: that the data is kept and
// when it goes, or that it is gone.
QStringList expiredTileLines(qint64 current, qint64 end, qint64 destroy);
// Those lines in the tile's two rows of room pixels: a lone line too long for
// one row goes on over the second at a space; what still does not fit ends in "…".
QStringList expiredTileRows(const QStringList &lines, const QFontMetrics &metrics, int room);

bool isPhoneNumber(const QString &text);

// Five seconds later, when nobody has logged in by then, the next service
// address becomes current (an account request that failed may have been the
// address's fault).
void startHostSwitchTimer();

// count characters of [A-Za-z0-9], seeded by the current second: two calls in
// the same second give the same text.
QByteArray randomString(int count);

// Empty, or with [debug] multi_open a random 8-character text fixed for the
// life of the process; appended to every local server name of this console.
QString instanceSuffix();

bool isRectOffScreen(const QRect &rect);
// True when the rectangle is invalid, off screen, or wholly covered by other
// programs' windows stacked above stopWindow (0: down to the bottom).
bool isRectObscured(const QRect &rect, quintptr stopWindow);
bool isScreenRectObscured(const QRect &rect);
bool isSmallScreen();

// Deletes the program folder's stray copies of config.ini ("config.ini.bak",
// "old_config.ini" ...), never config.ini itself nor anything in subfolders.
void removeStrayConfigFiles();

// "link://<panel>[:<page>]" from adverts and messages: panel 2 jumps to a shop
// page, any other panel selects that main-window panel.
void openLinkUrl(const QString &text);

// The phone that carries the cloud storage (GUI thread; null when none).
ItemInfo *getStoragePhone();

// The storage phone: the special group's phone when there is one, else the
// first phone in normal operation (status 0) not lent out (auth 3).
template <typename Phone>
Phone *chooseStoragePhone(Phone *specialGroupPhone, const QList<QList<Phone *>> &groups)
{
    if (specialGroupPhone)
        return specialGroupPhone;
    for (const QList<Phone *> &group : groups) {
        for (Phone *phone : group) {
            if (phone && phone->status == 0 && phone->auth != 3)
                return phone;
        }
    }
    return nullptr;
}

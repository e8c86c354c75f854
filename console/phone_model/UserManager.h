#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// The logged-in account. Its fields are read directly by almost every part of
// the console; a user counts as logged in while username is not empty.
// Written on the GUI thread, read from any thread without a lock.
class UserManager : public QObject
{
    Q_OBJECT
public:
    static UserManager *getInstance();

    // Stores the members of an account-information reply's "data" object.
    // withCredentials also takes accesstoken, usertoken (each when the reply
    // carries it) and isram (the reply read at login; the page's periodic
    // refresh leaves them alone). maxPayNew
    // is stored separately by storeMaxPayNew, because readers announce the new
    // account data between the two.
    void storeAccountInfo(const QJsonObject &data, bool withCredentials);
    // Stores maxPayNew only when the reply's text is a valid number.
    void storeMaxPayNew(const QJsonObject &data);
    // Logout: the name and token fields become empty, the rest stays.
    void clearCredentials();

    bool isram = false;
    QString username;
    QString usertoken;
    QString accesstoken;
    QString alias;
    QString phonenumber;
    QString email;
    QString iconurl;
    QString signalUrl;
    int userstoragesize = 0;
    qint64 storageEndtime = 0;
    int maxConnect = 0;
    qint64 connectEndtime = 0;
    bool boundqq = false;
    bool boundwx = false;
    int maxPayNew = 50;
    bool newWan = false;
    int defaultWan = 0;
    int ramCtrl = -1;
    bool multilogin = false;

private:
    UserManager() = default;
};

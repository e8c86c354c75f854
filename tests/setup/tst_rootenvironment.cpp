#include "RootEnvironment.h"

#include <QtTest>

// What root's setup program keeps of an environment a user handed it
// (`su` without "-", `sudo -E`).
class TestRootEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void keepsOnlyWhatNamesNoCode_data();
    void keepsOnlyWhatNamesNoCode();
};

void TestRootEnvironment::keepsOnlyWhatNamesNoCode_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("kept");
    for (const char *entry : {"HOME=/root", "DISPLAY=:0", "XAUTHORITY=/home/u/.Xauthority", "LANG=de_DE.UTF-8",
                              "LC_ALL=C.UTF-8", "XDG_RUNTIME_DIR=/run/user/0", "XDG_DATA_DIRS=/usr/share",
                              "TMPDIR=/tmp", "QT_QPA_PLATFORM=xcb", "https_proxy=http://10.0.0.1:3128",
                              "DPKG_ROOT=/srv/chroot", "DPKG_MAINTSCRIPT_NAME=prerm", "ASAN_OPTIONS=detect_leaks=0"})
        QTest::newRow(entry) << entry << true;
    // Each names a folder or file whose code something of the process loads.
    for (const char *entry :
         {"QT_PLUGIN_PATH=/home/u/plugins", "QT_QPA_PLATFORM_PLUGIN_PATH=/home/u/platforms",
          "QT_QPA_PLATFORMTHEME=gtk3", "QT_QPA_GENERIC_PLUGINS=evdevkeyboard", "GTK_MODULES=/home/u/m.so",
          "GTK_PATH=/home/u/gtk", "GIO_EXTRA_MODULES=/home/u/gio", "LIBGL_DRIVERS_PATH=/home/u/dri",
          "__EGL_VENDOR_LIBRARY_FILENAMES=/home/u/egl.json", "OPENSSL_CONF=/home/u/openssl.cnf",
          "GCONV_PATH=/home/u/gconv", "LD_LIBRARY_PATH=/home/u/lib", "LD_PRELOAD=/home/u/p.so",
          "PATH=/home/u/bin:/usr/bin", "LC_ALL=/home/u/locale", "LANGUAGE=../../home/u/l", "=nameless",
          "NOEQUALS"})
        QTest::newRow(entry) << entry << false;
}

void TestRootEnvironment::keepsOnlyWhatNamesNoCode()
{
    QFETCH(QString, entry);
    QTEST(RootEnvironment::keeps(entry.toStdString()), "kept");
}

QTEST_APPLESS_MAIN(TestRootEnvironment)
#include "tst_rootenvironment.moc"

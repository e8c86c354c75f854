/*
 * Loads the built-in texts and then an optional local file, each into its own translator that is
 * installed for the whole application.
 */
#include "widgets/AppTexts.h"

#include "util/AppFolder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTranslator>

namespace {
void installFile(QObject *owner, const QString &path)
{
    auto *translator = new QTranslator(owner);
    if (translator->load(path)) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    qWarning() << "texts: cannot read" << path;
    // It was never installed, so it need not stay with owner; lookups go on with the other
    // translators.
    delete translator;
}
} // namespace

void installTexts(QObject *owner)
{
    installFile(owner, QStringLiteral(":/lang/devod_en.qm"));
    // Installed last, so asked first.
    const QString local = AppFolder::filePath(QStringLiteral("lang/Cloud.qm"));
    if (QFileInfo::exists(local))
        installFile(owner, local);
}

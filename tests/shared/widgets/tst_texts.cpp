#include "ProductSources.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

// Every text key the code asks for (tr("Btn_OK"), translate("Ctx", "Tips_...")
// ...) must have an English text, or the user sees the bare key.
class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyInCodeHasEnglishText();
    void placeholdersSurviveTranslation();
};

namespace {
struct KeyUse
{
    QString context;
    QString key;
    QString where;
};

QList<KeyUse> keysUsedInCode()
{
    // A key is a word with a capitalised prefix and an underscore: Btn_OK, Lb_Result.
    static const QRegularExpression trCall(QStringLiteral("\\btr\\(\\s*\"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*)\""));
    static const QRegularExpression translateCall(
        QStringLiteral("\\btranslate\\(\\s*\"([A-Za-z0-9_:]+)\"\\s*,\\s*\"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*)\""));
    QList<KeyUse> uses;
    for (const ProductSource &source : productSources()) {
        // One class per file: a file's tr() calls translate in its class's context.
        const QString context = QFileInfo(source.relativePath).completeBaseName();
        for (auto m = trCall.globalMatch(source.text); m.hasNext();) {
            const auto match = m.next();
            uses.append({context, match.captured(1), source.relativePath});
        }
        for (auto m = translateCall.globalMatch(source.text); m.hasNext();) {
            const auto match = m.next();
            uses.append({match.captured(1), match.captured(2), source.relativePath});
        }
    }
    return uses;
}
} // namespace

void TestTexts::everyKeyInCodeHasEnglishText()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    const QList<KeyUse> uses = keysUsedInCode();
    bool sawNotice = false;
    QStringList missing;
    for (const KeyUse &use : uses) {
        sawNotice |= use.context == QLatin1String("RodeMsgBox") && use.key == QLatin1String("Title_Notice");
        const QString text = english.translate(use.context.toUtf8().constData(), use.key.toUtf8().constData());
        if (text.trimmed().isEmpty() || text == use.key)
            missing << QStringLiteral("%1: %2 (%3)").arg(use.context, use.key, use.where);
    }
    QVERIFY2(sawNotice, "the source scan found no keys");
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no English text for:\n  ") + missing.join("\n  ")));
}

void TestTexts::placeholdersSurviveTranslation()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    const QString text = english.translate("ConfigDBManager", "Tips_DatabaseInitializationErrorWithSomeErrInfo");
    QVERIFY(text.contains("%1"));
    QVERIFY(text.contains("%2"));
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"

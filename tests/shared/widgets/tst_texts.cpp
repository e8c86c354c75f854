#include "ProductSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Every text key the code asks for (tr("Btn_OK"), translate("Ctx", "Tips_..."),
// a table's QT_TRANSLATE_NOOP("Ctx", "Tips_...")) must have an English text,
// or the user sees the bare key.
class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyInCodeHasEnglishText();
    void placeholdersSurviveTranslation();
    void productNameIsOneEverywhere();
    void readmeNamesWhatTheUserMeets();
    void readmeIsANewcomersPage();
    void oneActionOneName();
};

namespace {
struct KeyUse
{
    QString context;
    QString key;
    QString where;
    // Written as tr("Key").arg(...): the text needs a place for the value.
    bool formatted = false;
};

// One class per file, whose tr() calls translate in its class's context. A
// class's operations may be split over files named after it without headers
// of their own ("MainWindowState.cpp" beside "MainWindow.h"): those translate
// in the context of the class they extend.
QString contextOf(const QString &relativePath)
{
    const QFileInfo file(QStringLiteral(DEVOD_SOURCE_DIR "/") + relativePath);
    const QString base = file.completeBaseName();
    const QDir folder = file.dir();
    if (folder.exists(base + QStringLiteral(".h")))
        return base;
    for (int n = base.size() - 1; n > 0; --n) {
        if (base.at(n).isUpper() && folder.exists(base.left(n) + QStringLiteral(".h")))
            return base.left(n);
    }
    return base;
}

// The English texts: "context/key" -> text (a text with plural forms gives
// them joined); empty when the file cannot be read whole.
QMap<QString, QString> englishTexts()
{
    QMap<QString, QString> texts;
    QFile file(QStringLiteral(DEVOD_SOURCE_DIR "/resources/lang/devod_en.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader ts(&file);
    QString context;
    QString source;
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ts.name() == QLatin1String("name"))
            context = ts.readElementText();
        else if (ts.name() == QLatin1String("source"))
            source = ts.readElementText();
        else if (ts.name() == QLatin1String("translation"))
            texts.insert(context + QLatin1Char('/') + source,
                         ts.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return ts.hasError() ? QMap<QString, QString>() : texts;
}

QList<KeyUse> keysUsedInCode()
{
    // A key is a word with a capitalised prefix and an underscore: Btn_OK, Lb_Result.
    // "QObject::tr(...)" translates in the named class's context.
    static const QRegularExpression trCall(QStringLiteral(
        "(?:\\b([A-Za-z_][A-Za-z0-9_]*)::)?\\btr\\(\\s*\"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*)\"(\\s*\\)\\s*\\.arg\\()?"));
    static const QRegularExpression translateCall(QStringLiteral(
        "\\b(?:translate|QT_TRANSLATE_NOOP)\\(\\s*\"([A-Za-z0-9_:]+)\"\\s*,\\s*\"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]*)\"(\\s*\\)\\s*\\.arg\\()?"));
    QList<KeyUse> uses;
    for (const ProductSource &source : productSources()) {
        const QString context = contextOf(source.relativePath);
        for (auto m = trCall.globalMatch(source.text); m.hasNext();) {
            const auto match = m.next();
            const QString named = match.captured(1);
            uses.append({named.isEmpty() ? context : named, match.captured(2), source.relativePath,
                         match.capturedLength(3) > 0});
        }
        for (auto m = translateCall.globalMatch(source.text); m.hasNext();) {
            const auto match = m.next();
            uses.append({match.captured(1), match.captured(2), source.relativePath, match.capturedLength(3) > 0});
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
    QStringList noPlace;
    bool sawFormatted = false;
    for (const KeyUse &use : uses) {
        sawNotice |= use.context == QLatin1String("RodeMsgBox") && use.key == QLatin1String("Title_Notice");
        sawFormatted |= use.formatted;
        const QString text = english.translate(use.context.toUtf8().constData(), use.key.toUtf8().constData());
        if (text.trimmed().isEmpty() || text == use.key)
            missing << QStringLiteral("%1: %2 (%3)").arg(use.context, use.key, use.where);
        else if (use.formatted && !text.contains(QLatin1String("%1")))
            noPlace << QStringLiteral("%1: %2 (%3)").arg(use.context, use.key, use.where);
    }
    QVERIFY2(sawNotice && sawFormatted, "the source scan found no keys");
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no English text for:\n  ") + missing.join("\n  ")));
    QVERIFY2(noPlace.isEmpty(), qPrintable(QStringLiteral("no %1 in the English text of:\n  ") + noPlace.join("\n  ")));
}

void TestTexts::placeholdersSurviveTranslation()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    const QString text = english.translate("ConfigDBManager", "Tips_DatabaseInitializationErrorWithSomeErrInfo");
    QVERIFY(text.contains("%1"));
    QVERIFY(text.contains("%2"));
}

void TestTexts::productNameIsOneEverywhere()
{
    const QMap<QString, QString> all = englishTexts();
    QVERIFY(!all.isEmpty());
    const QStringList nameKeys{QStringLiteral("Title_DuvurAvoriveName"), QStringLiteral("Title_MultipleManagerName")};
    QMap<QString, QString> names;  // context/key -> text
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (nameKeys.contains(it.key().section(QLatin1Char('/'), 1)))
            names.insert(it.key(), it.value());
    }
    QVERIFY2(names.size() >= 4, qPrintable(names.keys().join(' ')));
    const QStringList texts = names.values();
    QVERIFY2(QSet<QString>(texts.begin(), texts.end()).size() == 1, qPrintable(texts.join(" | ")));
}

void TestTexts::readmeNamesWhatTheUserMeets()
{
    const QMap<QString, QString> texts = englishTexts();
    QVERIFY(!texts.isEmpty());
    QSet<QString> menuEntries;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        if (it.key().section(QLatin1Char('/'), 1).startsWith(QLatin1String("Action_")))
            menuEntries.insert(it.value());
    }
    QFile readme(QStringLiteral(DEVOD_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).replace(QLatin1Char('\n'), QLatin1Char(' '));

    QStringList faults;
    // A menu the README names is named as the menu shows it.
    static const QRegularExpression menuPath(QStringLiteral("account menu \u2192 ([^:;,.)]+)"));
    for (auto it = menuPath.globalMatch(text); it.hasNext();) {
        const QString entry = it.next().captured(1).trimmed();
        if (!menuEntries.contains(entry))
            faults << QStringLiteral("no menu entry \"%1\"").arg(entry);
    }
    // The command-line client is not on the user's PATH: a command says where it lies.
    static const QRegularExpression bareCommand(QStringLiteral("`(?:[^`|]*\\|\\s*)?Quobb [^`]*`"));
    for (auto it = bareCommand.globalMatch(text); it.hasNext();)
        faults << QStringLiteral("bare command ") + it.next().captured(0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTexts::readmeIsANewcomersPage()
{
    QFile readme(QStringLiteral(DEVOD_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Build, run, test, the layout and the demo accounts, read in one sitting;
    // the detail lives in docs/.
    QVERIFY2(text.size() < 12000, qPrintable(QStringLiteral("%1 characters").arg(text.size())));
    // Every page it sends the reader to is there.
    static const QRegularExpression page(QStringLiteral("\\]\\(([^)#]+)\\)|`(docs/[^`]+\\.md)`"));
    QStringList missing;
    int pages = 0;
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString path = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (path.contains(QLatin1String("://")))
            continue;
        ++pages;
        if (!QFileInfo::exists(QStringLiteral(DEVOD_SOURCE_DIR "/") + path))
            missing << path;
    }
    QVERIFY(pages > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestTexts::oneActionOneName()
{
    const QMap<QString, QString> texts = englishTexts();
    QVERIFY(!texts.isEmpty());
    // An action the console's tile menu, its Phones menu and the phone
    // window's menu all offer reads alike in each, and in its question's
    // title; two different actions never share a name.
    const QList<QStringList> actions{
        {"PreviewItem/Action_Restore", "MainWindow/Action_Restore", "DuvurAvoriveWidget/ToolTip_Restore"},
        {"PreviewItem/Action_ChangeMotherBoard", "MainWindow/Action_ChangeMotherBoard",
         "PreviewItem/Title_ChangeMotherBoard", "MainWindow/Title_ChangeMotherBoard"},
        {"DuvurAvoriveWidget/Btn_BatchNewPhone", "BatchChangeProfileDialog/Title_ChangeProfile"},
    };
    QStringList names;
    for (const QStringList &keys : actions) {
        QStringList read;
        for (const QString &key : keys) {
            QVERIFY2(texts.contains(key), qPrintable(key));
            read << texts.value(key);
        }
        read.removeDuplicates();
        QVERIFY2(read.size() == 1, qPrintable(keys.join(' ') + QStringLiteral(": ") + read.join(" | ")));
        QVERIFY2(!names.contains(read.first()), qPrintable(read.first()));
        names << read.first();
    }
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"

#include "DefaultDbScript.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "database/AppDbManager.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeymapStore.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "storage/DatabaseHelpers.h"

#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// The demo game the shipped default database maps, in both navigation modes.
const QString kGame = QStringLiteral("com.example.game");
const QString kScenes = QStringLiteral("com.example.scenes");

// A game whose scene texts name the keys of its fire and observe items.
const char kSceneRows[] = R"(
insert into keymappings(appName, name, version, shot_x, shot_y, map_view_key, map_view_x, map_view_y, mouse_navi)
  values('com.example.scenes', 'Default', '1.0', 1200, 600, 86, 700, 80, 2);
insert into keydescription(pkgName, scene, language, itemName, content)
  values('com.example.scenes', 3, 'en', 'SP_SHOOT&$&SP_OBSERVE&$&SP_CROSS&$&SP_SHIFT', 'Fire, look around, run');
)";
} // namespace

// The overlay against the real databases: the shipped default database in the
// application folder and the user's own beside it, as a phone window meets them.
class OverlayDefaultDbTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstStartShowsTheDefaultScheme();
    void savedMoveSurvivesARestart();
    void sceneHintsNameTheItemsKeys();
    void shooterLabelsReadWholeAndApart_data();
    void shooterLabelsReadWholeAndApart();

private:
    std::unique_ptr<KeyMappingWidget> makeOverlay(const QString &app);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<KeyMappingWidget> m_overlay;
};

void OverlayDefaultDbTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    QString error;
    QVERIFY2(DefaultDbScript::build(m_folder->filePath(QStringLiteral("RaVadurDef.db")),
                                    DefaultDbScript::sql() + QLatin1String(kSceneRows), getDatabasePassword(), &error),
             qPrintable(error));
    KeymapStore::setCurrent(AppDbManager::getInstance());
}

void OverlayDefaultDbTest::cleanupTestCase()
{
    KeymapStore::setCurrent(nullptr);
}

void OverlayDefaultDbTest::init()
{
    KeyMappingCache::instance()->removeConfig(kGame);
    KeyMappingCache::instance()->removeConfig(kScenes);
}

void OverlayDefaultDbTest::cleanup()
{
    m_overlay.reset();
}

std::unique_ptr<KeyMappingWidget> OverlayDefaultDbTest::makeOverlay(const QString &app)
{
    auto overlay = std::make_unique<KeyMappingWidget>(nullptr);
    overlay->setWindowQueries(overlayWindowQueries(app));
    overlay->resize(720, 405);
    overlay->resizeItems(0, 0, 720, 405);
    return overlay;
}

void OverlayDefaultDbTest::firstStartShowsTheDefaultScheme()
{
    m_overlay = makeOverlay(kGame);
    m_overlay->setCurrentApp(kGame, false);
    // The default database's first scheme (the mouse-navigation one) with its
    // touch points at half the 1440 x 810 frame.
    QVERIFY(m_overlay->isKeyMappingEnabled());
    QCOMPARE(m_overlay->naviMode(), 1);
    KmBaseMgr *jump = m_overlay->itemById(1);
    QVERIFY(jump);
    QCOMPARE(jump->center(), QPoint(625, 325));
    QVERIFY(m_overlay->itemCount() >= 4);
    // It became the user's current scheme.
    KeyMappingConfig stored;
    QVERIFY(AppDbManager::getInstance()->loadCurrentKeymap(kGame, &stored));
    QCOMPARE(stored.getKeyItemX(0), 1250);
}

void OverlayDefaultDbTest::savedMoveSurvivesARestart()
{
    m_overlay = makeOverlay(kGame);
    m_overlay->setCurrentApp(kGame, false);
    m_overlay->setMode(1);
    KmBaseMgr *jump = m_overlay->itemById(1);
    QVERIFY(jump);
    jump->moveTo(QPoint(300, 200));
    QVERIFY(m_overlay->saveAll());
    QCOMPARE(m_overlay->mode(), 2);

    // A new window: nothing cached, the scheme comes from the saved row.
    m_overlay.reset();
    KeyMappingCache::instance()->removeConfig(kGame);
    m_overlay = makeOverlay(kGame);
    m_overlay->setCurrentApp(kGame, false);
    QVERIFY(m_overlay->itemById(1));
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(300, 200));
    KeyMappingConfig stored;
    QVERIFY(AppDbManager::getInstance()->loadCurrentKeymap(kGame, &stored));
    QCOMPARE(QPoint(stored.getKeyItemX(0), stored.getKeyItemY(0)), QPoint(600, 400));
}

void OverlayDefaultDbTest::sceneHintsNameTheItemsKeys()
{
    m_overlay = makeOverlay(kScenes);
    m_overlay->setCurrentApp(kScenes, false);
    QCOMPARE(m_overlay->naviMode(), 2);
    QVERIFY(m_overlay->itemById(61) && m_overlay->itemById(74));

    // Keys of items the scheme has; a token of a missing item (no pad here)
    // is left out rather than shown as it is stored.
    const QString fire = m_overlay->itemById(61)->keyText(0);
    QVERIFY(isMouseKeyText(fire));
    QCOMPARE(m_overlay->sceneHintTexts({QStringLiteral("SP_SHOOT"), QStringLiteral("SP_OBSERVE"),
                                        QStringLiteral("SP_CROSS"), QStringLiteral("SP_SHIFT"),
                                        QStringLiteral("Jump")}),
             QStringList({fire, QStringLiteral("V"), QStringLiteral("Shift"), QStringLiteral("Jump")}));
    QVERIFY(!KeyMappingWidget::keyCapPixmap(fire).isNull());

    // The scene's line is drawn at the left, three quarters down, in play mode.
    m_overlay->setMode(2);
    const QRect band(0, 405 * 3 / 4 - 40, 120, 40);
    QVERIFY(!paintsIn(m_overlay.get(), band));
    const QVariant scene(3);
    MessageCenter::defaultCenter()->postModuleMessage("SMART_SCENE_CHANGED", &scene);
    QCOMPARE(m_overlay->sceneKeyDescriptions().size(), 1);
    QVERIFY(paintsIn(m_overlay.get(), band));
}

void OverlayDefaultDbTest::shooterLabelsReadWholeAndApart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mode");
    for (const QSize size : {QSize(534, 300), QSize(720, 405), QSize(1280, 720)}) {
        for (int mode : {1, 2}) {
            const QByteArray name = QByteArray::number(size.width()) + (mode == 1 ? " editing" : " playing");
            QTest::newRow(name.constData()) << size << mode;
        }
    }
}

// The shooter's default scheme, as a new user first edits it at any window
// size: every key's label lies on the picture, none over another, and the aim's
// mouse key shows as its picture, not as a name across its neighbours.
void OverlayDefaultDbTest::shooterLabelsReadWholeAndApart()
{
    QFETCH(QSize, size);
    QFETCH(int, mode);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    const QString shooter = QStringLiteral("com.example.shooter");
    KeyMappingCache::instance()->removeConfig(shooter);
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    m_overlay->setWindowQueries(overlayWindowQueries(shooter));
    m_overlay->resize(size);
    m_overlay->resizeItems(0, 0, size.width(), size.height());
    m_overlay->setCurrentApp(shooter, false);
    m_overlay->setMode(mode);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    m_overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    QStringList texts;
    QList<QRect> boxes;
    for (const QVariant &entry : m_overlay->property("paintedTexts").toList()) {
        texts << entry.toMap().value("text").toString();
        boxes << entry.toMap().value("rect").toRect();
    }
    QVERIFY2(texts.contains(QStringLiteral("Space")) && texts.contains(QStringLiteral("F")), qPrintable(texts.join(' ')));
    QVERIFY(!texts.contains(QStringLiteral("Right button")));
    for (int i = 0; i < boxes.size(); ++i) {
        QVERIFY2(m_overlay->rect().contains(boxes.at(i)), qPrintable(texts.at(i)));
        for (int j = i + 1; j < boxes.size(); ++j) {
            const QRect both = boxes.at(i).intersected(boxes.at(j));
            QVERIFY2(both.width() <= 1 || both.height() <= 1, qPrintable(texts.at(i) + " over " + texts.at(j)));
        }
    }
}

QTEST_MAIN(OverlayDefaultDbTest)
#include "tst_overlaydefaultdb.moc"

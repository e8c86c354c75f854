// Times the key-mapping overlay: rebuilding a scheme of 50 keys (plain,
// macro, repeat, recorded and paired), 8 tracks and one item of every other
// kind into items and applying them to the runtime touch managers, as every layout
// of the phone picture does, and one edit-mode paint of those items at
// 1920 x 1080. Floors: clearing the runtime managers alone, and the paint of
// an overlay without items.
// Usage: bench_keymapoverlay [rounds]
#include "BenchFigures.h"

#include "config/RodeResourceConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/KeyMappingWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
const QString kApp = QStringLiteral("com.bench.overlay");

double msecs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

KeyMappingConfig benchScheme()
{
    KeyMappingConfig r;
    r.setAppName(kApp);
    r.setName(QStringLiteral("Bench"));
    r.setKeyMappingEnable(true);
    r.setDisplay(true);
    for (int i = 0; i < 50; ++i) {
        r.setKeyItemX(i, 40 + (i % 10) * 130);
        r.setKeyItemY(i, 60 + (i / 10) * 140);
        r.setKeyItemKey(i, i < 26 ? Qt::Key_A + i : Qt::Key_F1 + (i - 26));
    }
    for (int j = 0; j < 8; ++j) {
        r.setSimuTrackKey(j, Qt::Key_0 + j);
        r.setSimuTrackPoint(j, QStringLiteral("%1,700,%2,650,%3,600").arg(100 + j * 150).arg(150 + j * 150).arg(200 + j * 150));
    }
    // The last ten keys take the other key kinds, two of each.
    const QString texts[] = {QStringLiteral("press 100 100\nsleep 20\nrelease"), QStringLiteral("repeat:8"),
                             QStringLiteral("record:bench"), QStringLiteral("cooperate:700,400")};
    for (int i = 40; i < 50; ++i)
        r.setKeyItemMacros(i, texts[i % 4]);
    r.setWasdX(200);
    r.setWasdY(600);
    r.setNaviRange(120);
    r.setNaviUpKey(Qt::Key_Up);
    r.setShotX(1200);
    r.setShotY(650);
    r.setShotViewX(720);
    r.setShotViewY(400);
    r.setShootMode(Qt::Key_QuoteLeft);
    r.setShootViewSen(1.0f);
    r.setShootViewVSen(1.0f);
    r.setAttackX(1300);
    r.setAttackY(500);
    for (int j = 0; j < KeyMappingConfig::kSkillItemCount; ++j) {
        r.setSkillX(j, 900 + j * 80);
        r.setSkillY(j, 720);
        r.setSkillKey(j, Qt::Key_F13 + j);
        r.setSkillRange(j, 0.65f);
    }
    r.setCancelSkillKey(Qt::Key_Tab);
    r.setCancelSkillX(1350);
    r.setCancelSkillY(200);
    r.setView3dX(1100);
    r.setView3dY(300);
    r.setView3dUpKey(Qt::Key_Down);
    r.setView3dTimeout(10);
    r.setGpsX(400);
    r.setGpsY(400);
    r.setGpsRange(90);
    r.setGpsNorthKey(Qt::Key_Insert);
    r.setGravityAcclX(600);
    r.setGravityAcclY(250);
    r.setTiltUpKey(Qt::Key_Home);
    r.setMapViewKey(Qt::Key_Alt);
    r.setMapViewX(1000);
    r.setMapViewY(100);
    r.setSightKey(Qt::Key_Shift);
    r.setSightX(1200);
    r.setSightY(100);
    return r;
}

KeyMappingWidget *makeOverlay()
{
    auto *overlay = new KeyMappingWidget(nullptr);
    KeyMappingWidget::WindowQueries queries;
    queries.foregroundApp = [] { return kApp; };
    queries.windowShown = [] { return false; };
    queries.cursorInRender = [] { return QPoint(); };
    queries.releaseInput = [](bool) {};
    queries.suspendShortcut = [](int) {};
    queries.restoreShortcuts = [] {};
    queries.inputMethodShown = [] { return false; };
    overlay->setWindowQueries(queries);
    overlay->resize(1920, 1080);
    return overlay;
}

double paintOnce(KeyMappingWidget *overlay, QImage &image)
{
    return msecs([&] { overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren); });
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    // The items' colours come from the theme, as in the phone window.
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));

    KeyMappingCache::instance()->setConfig(kApp, benchScheme());
    KeyMappingWidget *overlay = makeOverlay();
    overlay->resizeItems(0, 0, 1920, 1080);
    overlay->setCurrentApp(kApp, true);
    // 50 keys, 8 tracks and 16 items of the other kinds (six of them skills).
    if (overlay->itemIds().size() != 74) {
        std::fprintf(stderr, "expected 74 items, built %d\n", int(overlay->itemIds().size()));
        return 1;
    }

    std::vector<double> rebuild, floorClear, paint, floorPaint;
    for (int i = 0; i < rounds; ++i) {
        rebuild.push_back(msecs([&] { overlay->reloadFromCache(false); }));
        // The replaced items go on the next turn of the event loop, outside the timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        floorClear.push_back(msecs(KeyMappingWidget::clearRuntimeManagers));
    }
    overlay->reloadFromCache(false);

    overlay->setMode(1);
    KeyMappingWidget *empty = makeOverlay();
    empty->setMode(1);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < rounds; ++i) {
        image.fill(Qt::transparent);
        paint.push_back(paintOnce(overlay, image));
        image.fill(Qt::transparent);
        floorPaint.push_back(paintOnce(empty, image));
    }

    using BenchFigures::median;
    using BenchFigures::percentile;
    std::printf("rebuild and apply 50 keys + 8 tracks + 16 other items: median %.3f ms, p95 %.3f ms (target < 5 ms; floor: "
                "clearing the managers %.3f ms)\n",
                median(rebuild), percentile(rebuild, 0.95), median(floorClear));
    std::printf("edit-mode paint at 1920 x 1080: median %.3f ms, p95 %.3f ms (target < 16 ms; floor: empty "
                "overlay %.3f ms)\n",
                median(paint), percentile(paint, 0.95), median(floorPaint));
    delete empty;
    delete overlay;
    return 0;
}

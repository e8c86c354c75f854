// Times the key-mapping overlay: rebuilding a scheme of 50 keys and 8 tracks
// into items and applying them to the runtime touch managers, as every layout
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
    if (overlay->itemIds().size() != 58) {
        std::fprintf(stderr, "expected 58 items, built %d\n", int(overlay->itemIds().size()));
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
    std::printf("rebuild and apply 50 keys + 8 tracks: median %.3f ms, p95 %.3f ms (target < 5 ms; floor: "
                "clearing the managers %.3f ms)\n",
                median(rebuild), percentile(rebuild, 0.95), median(floorClear));
    std::printf("edit-mode paint at 1920 x 1080: median %.3f ms, p95 %.3f ms (target < 16 ms; floor: empty "
                "overlay %.3f ms)\n",
                median(paint), percentile(paint, 0.95), median(floorPaint));
    delete empty;
    delete overlay;
    return 0;
}

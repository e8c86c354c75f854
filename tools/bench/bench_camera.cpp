// Times the camera road's two per-picture costs beside a plain copy of the
// same bytes (the floor): the camera monitor publishing one 1920 x 1080 camera
// frame in the frame segment, and the viewfinder repainting the segment's
// 1080 x 1080 picture, in the dialog's default size and at full size.
// Usage: bench_camera [frames]
#include "BenchFigures.h"

#include "Brennal.h"
#include "capture/CameraVideoDataSurface.h"
#include "media/CameraImageWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {
// Times each call on its own and returns the milliseconds in call order, unsorted, so one slow run
// stays a single sample and does not spread over the others.
std::vector<double> sampleMsecs(int count, const std::function<void(int)> &run)
{
    std::vector<double> samples;
    samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(i);
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    return samples;
}

// The floor is only printed beside the result, not subtracted from it. The verdict compares the
// median alone, and strictly: a median of exactly 5 ms against a target of 5 counts as missed.
void report(const char *what, const std::vector<double> &samples, double floor, double target)
{
    const double median = BenchFigures::median(samples);
    std::printf("%-44s median %6.2f ms (p90 %6.2f); plain copy %5.2f ms; target under %.0f ms: %s\n", what, median,
                BenchFigures::percentile(samples, 0.9), floor, target, median < target ? "met" : "missed");
}

// A QImage made from a size starts with uninitialised pixels, so the first fill has to cover the
// whole picture before the upper half and the disc are painted over it.
QImage cameraPicture(QImage::Format format)
{
    QImage picture(1920, 1080, format);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(60, 150, 70));
    painter.fillRect(0, 0, 1920, 540, QColor(90, 160, 240));
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QPoint(900, 270), 120, 120);
    return picture;
}
} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The segment's key file in a folder of its own.
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(5, atoi(argv[1])) : 200;
    const int side = 1080;
    // 1080 x 1080 x 4 = 4,665,600 bytes. The cast comes first so that the product is computed as
    // size_t.
    const size_t pictureBytes = size_t(side) * side * 4;

    CameraVideoDataSurface surface;
    if (!surface.start(QVideoSurfaceFormat(QSize(1920, 1080), QVideoFrame::Format_ARGB32))) {
        std::fprintf(stderr, "bench_camera: the frame segment cannot be made\n");
        return 1;
    }
    if (RodeRecordInitCamera("", 0) != 0) {
        std::fprintf(stderr, "bench_camera: the frame library cannot map the segment\n");
        return 1;
    }
    intptr_t address = 0;
    RodeGetCameraDataPointer(&address);
    auto *segment = reinterpret_cast<uchar *>(address);

    const QImage picture = cameraPicture(QImage::Format_ARGB32);
    std::vector<uchar> source(pictureBytes);
    // Takes the first 4,665,600 bytes of the larger picture, about 607 of its 7,680-byte rows. It
    // is no square crop, which does not matter for timing a copy.
    std::memcpy(source.data(), picture.constBits(), pictureBytes);
    // Copies into the mapped segment itself, so the floor includes the cost of writing to that
    // memory.
    const std::vector<double> copies = sampleMsecs(frames, [&](int) {
        std::memcpy(segment, source.data(), pictureBytes);
    });
    const double floor = BenchFigures::median(copies);

    const QVideoFrame argb(picture);
    report("publish 1920x1080 ARGB32 frame", sampleMsecs(frames, [&](int) { surface.present(argb); }), floor, 5);
    // A camera that hands over YUV: the conversion comes first.
    QVideoFrame yuyv(1920 * 1080 * 2, QSize(1920, 1080), 1920 * 2, QVideoFrame::Format_YUYV);
    if (yuyv.map(QAbstractVideoBuffer::WriteOnly)) {
        // The constructor allocates the frame without filling it; 0x80 in every byte makes a
        // uniform mid grey.
        std::memset(yuyv.bits(), 0x80, size_t(yuyv.mappedBytes()));
        yuyv.unmap();
    }
    report("publish 1920x1080 YUYV frame", sampleMsecs(frames, [&](int) { surface.present(yuyv); }), floor, 5);

    for (const QSize viewSize : {QSize(490, 420), QSize(side, side)}) {
        CameraImageWidget view(false, nullptr);
        view.resize(viewSize);
        view.show();
        // Lets the show and first paint events run before the samples start.
        QCoreApplication::processEvents();
        const QByteArray what = QStringLiteral("viewfinder repaint, view %1x%2").arg(viewSize.width())
                                    .arg(viewSize.height()).toLatin1();
        // repaint() paints before it returns, whereas update() would only queue the work and leave
        // nothing to time.
        report(what.constData(), sampleMsecs(frames, [&](int) { view.repaint(); }), floor, 3);
    }
    RodeRecordReleaseCamera();
    surface.stop();
    return 0;
}

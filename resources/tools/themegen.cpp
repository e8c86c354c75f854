// Build-time tool: renders the theme's SVG pictures and style sheet for every
// display scale and writes the resource file list that rcc compiles.
//
//   themegen OUT_DIR SVG_DIR STYLE_TEMPLATE INI [QM_FILE ...]
//
// OUT_DIR/Default_<s>x/<name>.png   each SVG at its own size times s; an SVG in
//                                   a subfolder keeps it (toolbar_28/x.svg)
// OUT_DIR/Default_<s>x/<name>.png   each unscaled/<name>.svg at its own size in
//                                   every folder (pictures whose pixel size
//                                   layouts rely on at any scale)
// OUT_DIR/Default_<s>x/<name>.gif   each <name>.gif.svg: one period of a strip
//                                   that runs to the left, looped endlessly
// OUT_DIR/Default_<s>x/themes/style.css
// OUT_DIR/theme.qrc                 every file above, the ini and the .qm files
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <array>
#include <cstdio>
#include <vector>

namespace {
// Each scale gets its own complete folder of pictures and its own style sheet.
const double kScales[] = {1, 1.25, 1.5, 2, 3};

// This format drops trailing zeros, giving "1.25" and "2". The folder names and the {scale} mark
// in the style sheet both use it, so paths written in the sheet match the folders.
QString scaleText(double scale)
{
    return QString::number(scale, 'g', 6);
}

// The result is false in every case, so a bool function can report and leave in one statement; in
// main the form "fail(...) ? 0 : 1" therefore yields exit code 1.
bool fail(const QString &message)
{
    std::fprintf(stderr, "themegen: %s\n", qPrintable(message));
    return false;
}

bool renderPicture(const QString &svgPath, double scale, const QString &pngPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read %1").arg(svgPath));
    // Fractions are cut off: a picture 15 wide becomes 18 at scale 1.25. Rendering without a
    // target rectangle then stretches the drawing to fill the whole image.
    const QSize size(int(renderer.defaultSize().width() * scale), int(renderer.defaultSize().height() * scale));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(pngPath, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(pngPath));
    return true;
}

// GIF writing: one global palette (the frames' own colours when they are
// few, else a colour cube), index 0 transparent, LZW as the format wants it.
class GifBits
{
public:
    // Packs codes of varying width into bytes, lowest bit first, and cuts the bytes into blocks
    // that each begin with their length. The output array is held by reference and must outlive
    // this object.
    explicit GifBits(QByteArray &out) : m_out(out) {}
    void write(quint32 code, int width)
    {
        // A code must fit its width, or its upper bits would run into the next code. At most 7
        // bits remain from earlier calls, so a 12-bit code needs 19 bits of the accumulator.
        // Writing 256 in 9 bits to an empty one pushes a zero byte and keeps a single 1 bit.
        m_acc |= code << m_count;
        m_count += width;
        while (m_count >= 8) {
            push(char(m_acc & 0xff));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last partial byte with zero bits and ends the data with a block of length zero. It
    // must be the last call, since later codes would land behind that end mark.
    void finish()
    {
        if (m_count > 0)
            push(char(m_acc & 0xff));
        flushBlock();
        m_out.append(char(0));
    }

private:
    void push(char byte)
    {
        m_block.append(byte);
        // 255 is the largest length the single byte in front of a block can hold.
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_acc = 0;
    int m_count = 0;
};

// Writes one frame's indices as LZW data. Code 256 clears the table, 257 ends the data and new
// strings are numbered from 258. For the indices 5, 5, 5 it writes 256, then 5 while storing "5 5"
// as 258, then 258, and finally a clear and the end code.
void appendLzw(QByteArray &out, const std::vector<uchar> &indices)
{
    const int minCodeSize = 8;
    const quint32 clearCode = 1u << minCodeSize;
    out.append(char(minCodeSize));
    GifBits bits(out);
    // tree[code][byte] holds the code of that string extended by the byte. Zero can mean "no such
    // string" because stored codes start at 258.
    std::vector<std::array<quint16, 256>> tree(4096);
    for (auto &node : tree)
        node.fill(0);
    int codeSize = minCodeSize + 1;
    quint32 maxCode = clearCode + 1;
    bits.write(clearCode, codeSize);
    qint32 current = -1;
    for (uchar next : indices) {
        if (current < 0) {
            current = next;
        } else if (tree[current][next]) {
            // The string is already known, so it grows without any output until a byte no longer
            // fits.
            current = tree[current][next];
        } else {
            bits.write(quint32(current), codeSize);
            tree[current][next] = quint16(++maxCode);
            // The width grows as soon as the newest code needs another bit: storing 512 moves from
            // 9 to 10 bits. The reader's table lags one entry behind, so it makes the same change
            // at the same place in the data.
            if (maxCode >= (1u << codeSize))
                ++codeSize;
            // Codes end at 12 bits. At 4095 the table is dropped on both sides, and numbering and
            // width start again as at the beginning.
            if (maxCode == 4095) {
                bits.write(clearCode, codeSize);
                for (auto &node : tree)
                    node.fill(0);
                codeSize = minCodeSize + 1;
                maxCode = clearCode + 1;
            }
            // The byte that did not fit has not been written yet; it begins the next string.
            current = next;
        }
    }
    if (current >= 0)
        bits.write(quint32(current), codeSize);
    bits.write(clearCode, codeSize);
    // The clear code just written puts the width back to 9 bits, so the end code uses that width
    // whatever codeSize has reached.
    bits.write(clearCode + 1, minCodeSize + 1);
    bits.finish();
}

// Stores the low byte first, so 300 becomes 0x2C 0x01. Values must lie between 0 and 65535, as
// higher bits are lost.
void appendShort(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Collects the colours of all frames, fixes one palette, then writes the header, the colour table,
// the loop mark and the frames. The list must not be empty, and the frames must share the first
// one's size, which is used for all of them.
QByteArray encodeGif(const QList<QImage> &frames, int delayCentiseconds)
{
    // Slot 0 is taken by the transparent index, so opaque colours start at 1 and up to 255 of them
    // fit. One more switches to the colour cube.
    QList<QRgb> palette{0};
    QHash<QRgb, int> index;
    bool cube = false;
    for (const QImage &frame : frames) {
        for (int y = 0; y < frame.height() && !cube; ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb pixel = frame.pixel(x, y);
                // GIF knows no partial transparency: alpha below 128 becomes transparent and the
                // rest opaque. indexOf has to use the same limit, or it would look up colours that
                // were never collected and get index 0.
                if (qAlpha(pixel) < 128)
                    continue;
                const QRgb opaque = qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
                if (index.contains(opaque))
                    continue;
                if (palette.size() == 256) {
                    // The break leaves just this row; the flag in the row loop's condition ends
                    // the scan of this frame and of those after it.
                    cube = true;
                    break;
                }
                index.insert(opaque, palette.size());
                palette.append(opaque);
            }
        }
    }
    if (cube) {
        // Six levels per channel, 51 apart, fill slots 1 to 216. The nesting order red, green,
        // blue must match the 36, 6, 1 weights in indexOf.
        palette = {0};
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.append(qRgb(r * 51, g * 51, b * 51));
    }
    const auto indexOf = [&](QRgb pixel) -> uchar {
        if (qAlpha(pixel) < 128)
            return 0;
        if (!cube)
            return uchar(index.value(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel))));
        // Rounds to the nearest of the six levels: 100 gives 627 / 255 = 2, which stands for 102.
        // The colour (255, 100, 0) thus gets index 1 + 180 + 12 + 0 = 193.
        const auto step = [](int v) { return (v * 5 + 127) / 255; };
        return uchar(1 + step(qRed(pixel)) * 36 + step(qGreen(pixel)) * 6 + step(qBlue(pixel)));
    };

    const QSize size = frames.first().size();
    QByteArray out("GIF89a");
    appendShort(out, size.width());
    appendShort(out, size.height());
    out.append(char(0xf7)); // global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    // The header announces 256 entries, so the table must be written in full; slots beyond the
    // palette come out as black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = palette.value(i);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // The loop count of zero repeats the animation endlessly. The length is given explicitly
    // because the bytes contain zeros, at which a plain C string would end.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage &frame : frames) {
        // Each frame clears its area after its time, otherwise the previous strip would show
        // through the transparent pixels of the next one.
        out.append("\x21\xf9\x04", 3);
        out.append(char((2 << 2) | 1)); // restore to background, index 0 transparent
        appendShort(out, delayCentiseconds);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        appendShort(out, 0);
        appendShort(out, 0);
        appendShort(out, size.width());
        appendShort(out, size.height());
        out.append(char(0));
        std::vector<uchar> indices;
        indices.reserve(size_t(size.width()) * size_t(size.height()));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                indices.push_back(indexOf(frame.pixel(x, y)));
        appendLzw(out, indices);
    }
    out.append(char(0x3b));
    return out;
}

// The strip's frames: each one shifted further to the left, wrapping round.
bool renderRunningStrip(const QString &svgPath, double scale, const QString &gifPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read %1").arg(svgPath));
    // At least one pixel each way, since a tiny strip could otherwise be cut down to an empty
    // image.
    const QSize size(qMax(1, int(renderer.defaultSize().width() * scale)),
                     qMax(1, int(renderer.defaultSize().height() * scale)));
    QImage strip(size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    renderer.render(&painter);
    painter.end();
    const int frameCount = 20;
    QList<QImage> frames;
    for (int i = 0; i < frameCount; ++i) {
        // A strip 64 wide is shifted by 3 in frame 1 and by 60 in frame 19. The full width is
        // never reached, because that picture would equal frame 0 and make the loop stall.
        const int shift = i * size.width() / frameCount;
        QImage frame(size, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.drawImage(-shift, 0, strip);
        // The second copy fills the space the first one leaves at the right edge; at shift 0 it
        // lies wholly outside the frame.
        p.drawImage(size.width() - shift, 0, strip);
        p.end();
        frames.append(frame);
    }
    QFile file(gifPath);
    // 20 frames of 5 hundredths of a second make one period last a second at every scale.
    const QByteArray data = encodeGif(frames, 5);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return fail(QStringLiteral("cannot write %1").arg(gifPath));
    return true;
}

// Replaces each {px:N} by N times the scale, cut to a whole number, and each {scale} by the
// scale's text. {px:12} becomes 15 at scale 1.25, and {px:13} becomes 19 at 1.5.
QString styleForScale(QString style, double scale)
{
    static const QRegularExpression pixels(QStringLiteral("\\{px:(\\d+)\\}"));
    QString out;
    int last = 0;
    auto it = pixels.globalMatch(style);
    while (it.hasNext()) {
        const auto match = it.next();
        out += style.mid(last, match.capturedStart() - last);
        out += QString::number(int(match.captured(1).toInt() * scale));
        last = match.capturedEnd();
    }
    out += style.mid(last);
    return out.replace(QStringLiteral("{scale}"), scaleText(scale));
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // Pictures with a caption (<text>) need the font database, which only a
    // GUI application opens; the build has no display, so no window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Wrong usage ends with exit code 2, while failures to read or write end with 1.
    if (args.size() < 4) {
        fail(QStringLiteral("usage: themegen OUT_DIR SVG_DIR STYLE_TEMPLATE INI [QM_FILE ...]"));
        return 2;
    }
    const QDir out(args.at(0));
    const QDir svgDir(args.at(1));
    QFile templateFile(args.at(2));
    if (!templateFile.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(args.at(2)));
        return 1;
    }
    const QString style = QString::fromUtf8(templateFile.readAll());

    // Alias and file alternate, so they must be added in pairs: the loop that writes the list
    // steps by two.
    QStringList entries; // alias, file
    QStringList svgs; // relative to SVG_DIR
    QDirIterator found(svgDir.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        svgs << svgDir.relativeFilePath(found.next());
    // Directory order depends on the file system; sorting keeps the resource list the same from
    // one build to the next.
    svgs.sort();
    for (double scale : kScales) {
        const QString folder = QStringLiteral("Default_%1x").arg(scaleText(scale));
        if (!out.mkpath(folder + QStringLiteral("/themes")))
            return fail(QStringLiteral("cannot make %1").arg(out.filePath(folder))) ? 0 : 1;
        for (const QString &svg : svgs) {
            const QString unscaledPrefix = QStringLiteral("unscaled/");
            const bool unscaled = svg.startsWith(unscaledPrefix);
            const QString name = unscaled ? svg.mid(unscaledPrefix.size()) : svg;
            // The path is "." for a picture at the top level. Other subfolders have to be made
            // first, because saving an image does not create them.
            const QString subfolder = QFileInfo(name).path();
            if (subfolder != QLatin1String(".") && !out.mkpath(folder + QLatin1Char('/') + subfolder))
                return fail(QStringLiteral("cannot make %1/%2").arg(out.filePath(folder), subfolder)) ? 0 : 1;
            // For "wait.gif.svg" this leaves "wait.gif", which already is the output name; other
            // pictures get ".png" added.
            const QString base = name.left(name.size() - int(qstrlen(".svg")));
            if (svg.endsWith(QLatin1String(".gif.svg"))) {
                const QString relative = folder + QLatin1Char('/') + base;
                if (!renderRunningStrip(svgDir.filePath(svg), scale, out.filePath(relative)))
                    return 1;
                entries << relative << out.filePath(relative);
                continue;
            }
            const QString relative = folder + QLatin1Char('/') + base + QStringLiteral(".png");
            if (!renderPicture(svgDir.filePath(svg), unscaled ? 1.0 : scale, out.filePath(relative)))
                return 1;
            entries << relative << out.filePath(relative);
        }
        const QString css = folder + QStringLiteral("/themes/style.css");
        if (!writeFile(out.filePath(css), styleForScale(style, scale).toUtf8()))
            return 1;
        entries << css << out.filePath(css);
    }
    // rcc resolves relative paths against the list's own folder, not the folder this tool was
    // started in, hence the absolute paths. The alias stays fixed wherever the ini lies.
    entries << QStringLiteral("Default_resource_config.ini") << QFileInfo(args.at(3)).absoluteFilePath();
    for (const QString &qm : args.mid(4))
        entries << QStringLiteral("lang/") + QFileInfo(qm).fileName() << QFileInfo(qm).absoluteFilePath();

    QString qrc;
    QTextStream stream(&qrc);
    stream << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (int i = 0; i < entries.size(); i += 2)
        stream << "  <file alias=\"" << entries.at(i) << "\">" << entries.at(i + 1) << "</file>\n";
    stream << "</qresource>\n</RCC>\n";
    stream.flush();
    // The list is written last, so a run that failed earlier does not leave a new one naming files
    // it never made.
    return writeFile(out.filePath(QStringLiteral("theme.qrc")), qrc.toUtf8()) ? 0 : 1;
}

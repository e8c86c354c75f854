// Build-time tool: renders the theme's SVG pictures and style sheet for every
// display scale and writes the resource file list that rcc compiles.
//
//   themegen OUT_DIR SVG_DIR STYLE_TEMPLATE INI [QM_FILE ...]
//
// OUT_DIR/Default_<s>x/<name>.png   each SVG at its own size times s
// OUT_DIR/Default_<s>x/themes/style.css
// OUT_DIR/theme.qrc                 every file above, the ini and the .qm files
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {
const double kScales[] = {1, 1.25, 1.5, 2, 3};

QString scaleText(double scale)
{
    return QString::number(scale, 'g', 6);
}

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
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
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

    QStringList entries; // alias, file
    const QStringList svgs = svgDir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (double scale : kScales) {
        const QString folder = QStringLiteral("Default_%1x").arg(scaleText(scale));
        if (!out.mkpath(folder + QStringLiteral("/themes")))
            return fail(QStringLiteral("cannot make %1").arg(out.filePath(folder))) ? 0 : 1;
        for (const QString &svg : svgs) {
            const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
            const QString relative = folder + QLatin1Char('/') + name;
            if (!renderPicture(svgDir.filePath(svg), scale, out.filePath(relative)))
                return 1;
            entries << relative << out.filePath(relative);
        }
        const QString css = folder + QStringLiteral("/themes/style.css");
        if (!writeFile(out.filePath(css), styleForScale(style, scale).toUtf8()))
            return 1;
        entries << css << out.filePath(css);
    }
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
    return writeFile(out.filePath(QStringLiteral("theme.qrc")), qrc.toUtf8()) ? 0 : 1;
}

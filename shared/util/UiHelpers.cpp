/*
 * Turns theme colour text into colours, reads and prepares text, and fits header and cell text to
 * its room. No function keeps state between calls; results depend on the arguments, the theme
 * table, the clipboard and the widgets' current style. Text is measured only after the style sheet
 * has given the widget its font, so the header measurements and setCellLabel polish first.
 * setUpRecordTable prepares a table, and setCellLabel fills its cells once the column widths are
 * set, since it measures against them.
 */
#include "util/UiHelpers.h"

#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/headerProxy.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QMimeData>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>
#include <QtMath>

namespace {
int hexValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    // Text that is not hex counts as 0, so a bad colour part never stops the caller.
    return ok ? value : 0;
}
} // namespace

QColor getColor(QString value)
{
    if (value.startsWith(QLatin1Char('#')))
        value.remove(0, 1);
    const QStringList parts = value.split(QLatin1Char(':'));
    bool ok = false;
    const uint rgb = parts.value(0).toUInt(&ok, 16);
    // A QColor made from a QRgb ignores its top byte and is opaque. "#FF8000:80" gives red 255,
    // green 128, blue 0 here, and the part after the colon then sets alpha to 128. An unreadable
    // colour becomes black.
    QColor color(QRgb(ok ? rgb : 0));
    if (parts.size() > 1)
        color.setAlpha(hexValue(parts.at(1)));
    return color;
}

QString getRGBString(QString value)
{
    return QLatin1Char('#') + value.section(QLatin1Char(':'), 0, 0);
}

// Writes the colour in style sheet form: "FF8000" gives "rgb(255, 128, 0)" and "FF8000:80" gives
// "rgba(255, 128, 0, 128)". It strips no leading '#', unlike getColor, and more than one colon
// gives an empty string.
QString getRGBAString(QString value)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return QString();
    const QString &rgb = parts.at(0);
    const int r = hexValue(rgb.left(2));
    const int g = hexValue(rgb.mid(2, 2));
    const int b = hexValue(rgb.right(2));
    if (parts.size() == 1)
        return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(r).arg(g).arg(b).arg(hexValue(parts.at(1)));
}

QString getClipboardText()
{
    // Qt's clipboard already covers every text format the desktop offers, so
    // there is no second, native read as a fallback.
    QString text;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (mime) {
        // The second case takes text from a source that offers it without listing any format.
        if (mime->hasText() || (mime->formats().isEmpty() && !mime->text().isEmpty()))
            text = mime->text();
        if (!text.isEmpty())
            return text;
        qDebug() << "No clipboard text" << mime->formats() << text;
    }
    return text;
}

bool isHtmlString(const QString &text)
{
    // Spares plain text the cost of building a document: without both brackets there can be no
    // tag.
    if (!text.contains(QLatin1Char('<')) || !text.contains(QLatin1Char('>')))
        return false;
    QTextDocument document;
    document.setHtml(text);
    // Markup vanishes when rendered: "<b>x</b>" comes back as "x", differs from the input and so
    // counts as HTML.
    return document.toPlainText() != text;
}

QString escapeMnemonics(QString text)
{
    // "Q&A" becomes "Q&&A", which a button draws as "Q&A". Escape a text once only, as a second
    // pass doubles the signs again.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void setButtonNoHover(QWidget *widget)
{
    if (!widget)
        return;
    // Styles take the mouse-over state from this attribute, so it must be off before the event
    // below leads to a repaint.
    widget->setAttribute(Qt::WA_UnderMouse, false);
    // Twice the width and height lies outside the widget, as a real leave would.
    QHoverEvent leave(QEvent::HoverLeave, QPointF(2 * widget->width(), 2 * widget->height()), QPointF(0, 0),
                      Qt::NoModifier);
    if (QCoreApplication::instance())
        QCoreApplication::sendEvent(widget, &leave);
}

QColor themeColor(const char *name)
{
    return getColor(RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QLatin1String(name)).toString());
}

void repolish(QWidget *widget)
{
    // Unpolish first, so that what the old rules set is withdrawn before the new ones apply. The
    // widget must not be null.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

int widestLine(const QFont &font, const QStringList &lines)
{
    const QFontMetricsF metrics(font);
    int widest = 0;
    // Rounded up line by line: 80.2 needs 81 pixels, as 80 would cut it. No lines give 0.
    for (const QString &line : lines)
        widest = qMax(widest, qCeil(metrics.horizontalAdvance(line)));
    return widest;
}

int fittingPixelSize(QFont font, const QStringList &lines, int room, int smallest)
{
    // The font needs a size in pixels: one set in points reports -1, which is then returned
    // unchanged for any smallest from -1 up. At smallest the loop ends even if the lines are still
    // too wide.
    int pixels = font.pixelSize();
    while (pixels > smallest && widestLine(font, lines) > room)
        font.setPixelSize(--pixels);
    return pixels;
}

void elideHeaderTexts(QHeaderView *header)
{
    QAbstractItemModel *model = header ? header->model() : nullptr;
    if (!model)
        return;
    header->setTextElideMode(Qt::ElideRight);
    const Qt::Orientation orientation = header->orientation();
    const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int section = 0; section < count; ++section) {
        const QVariant title = model->headerData(section, orientation, Qt::DisplayRole);
        model->setHeaderData(section, orientation, title, Qt::ToolTipRole);
    }
}

int headerTitleWidth(QHeaderView *header, int section)
{
    QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    header->ensurePolished();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.orientation = Qt::Horizontal;
    option.text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    // Only makes the style reserve room for the arrow; either direction would do for a width.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

int headerTitleInset(QHeaderView *header, int section)
{
    header->ensurePolished();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.orientation = Qt::Horizontal;
    // The section is placed at x = 0, so the label's left edge is itself the inset.
    option.rect = QRect(0, 0, header->sectionSize(section), header->height());
    return qMax(0, header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).left());
}

void setUpRecordTable(QTableWidget *table, QHeaderView *header, int columns)
{
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // A widget does not take ownership of its style, so the style gets the header as its parent
    // and goes with it. The table's style below is handled the same way.
    auto *headerStyle = new headerProxy;
    headerStyle->setParent(header);
    header->setStyle(headerStyle);
    elideHeaderTexts(header);

    auto *tableStyle = new NoFocusFrameStyle;
    tableStyle->setParent(table);
    table->setStyle(tableStyle);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setHorizontalHeader(header);
    table->setAutoScroll(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setColumnCount(columns);
    // Overrides the Fixed mode above for the last section, which takes the width left over.
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    table->verticalHeader()->hide();
    // The vertical header sets the row height even while hidden.
    table->verticalHeader()->setDefaultSectionSize(scaledPixels(44));
}

QString elidedBeforeTail(const QFontMetrics &metrics, const QString &text, const QString &tail, int room)
{
    const QString whole = text + tail;
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    const QString ellipsis(QChar(0x2026));
    // With text 200 wide, tail 50 and room 180, the whole needs 250, so the text is shortened to
    // 130 and the tail follows it whole.
    const int textRoom = room - metrics.horizontalAdvance(tail);
    // Less room than "…" itself needs would leave nothing of the text, so text and tail are cut as
    // one string.
    if (tail.isEmpty() || textRoom < metrics.horizontalAdvance(ellipsis))
        return metrics.elidedText(whole, Qt::ElideRight, room);
    return metrics.elidedText(text, Qt::ElideRight, textRoom) + tail;
}

void setCellLabel(QTableWidget *table, int row, int column, QLabel *label, const QString &text, const QString &tail)
{
    // Measured as plain text, and service text is never markup.
    label->setTextFormat(Qt::PlainText);
    // Asks for no width: the cell's is all it gets.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    table->setCellWidget(row, column, label);
    // In the table, the label has the style sheet's font for it.
    label->ensurePolished();
    const QMargins margins = label->contentsMargins();
    // Clearly apart from the next column's text: a gap of a space or two
    // reads as one phrase with it ("… - 30 days 20.00").
    constexpr int kCellTextGap = 16;
    // An unset indent is -1 and must count as 0, not add a pixel. A column 200 wide, with no
    // margins and a scaled gap of 16, leaves 184. The width is read once: a later column resize
    // does not shorten the text again.
    const int room = table->columnWidth(column) - margins.left() - margins.right() - 2 * label->margin()
        - qMax(0, label->indent()) - scaledPixels(kCellTextGap);
    const QString shown = elidedBeforeTail(label->fontMetrics(), text, tail, room);
    label->setText(shown);
    if (shown != text + tail)
        label->setToolTip(text + tail);
}

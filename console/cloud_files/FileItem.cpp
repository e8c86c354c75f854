/*
 * Draws one tile and turns a left press anywhere on it into a tick. Data comes in through
 * setFileInfo, which copies the record and refreshes the labels, icon and tick. A press goes the
 * other way: it flips the tick, updates the copy and emits selectToggled, so that the listener can
 * write the real record. Style sheets follow the "select" and "type" properties, which need a
 * polish after each change.
 */
#include "cloud_files/FileItem.h"

#include "cloud_files/CloudFileList.h"
#include "util/DisplayScale.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

FileItem::FileItem(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(tileSize());
    setProperty("select", QStringLiteral("false"));
    m_checkBox = new QCheckBox(this);
    m_checkBox->move(scaledPixels(15), scaledPixels(15));
    m_checkBox->setFixedHeight(scaledPixels(14));
    // Presses pass through to the tile, so mousePressEvent is the one place that flips the tick.
    // If the box took them, it would toggle without selectToggled.
    m_checkBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_checkBox->hide();
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("fileitem_fileicon"));
    m_icon->setFixedSize(scaledPixels(74), scaledPixels(98));
    m_icon->setProperty("type", 3);
    m_suffix = new QLabel(m_icon);
    m_suffix->setObjectName(QStringLiteral("fileitem_suffix"));
    m_suffix->setGeometry(0, scaledPixels(64), m_icon->width(), scaledPixels(30));
    m_suffix->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("fileitem_filename"));
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("fileitem_filesize"));
    m_size->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(scaledPixels(25));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(5));
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addWidget(m_size, 0, Qt::AlignHCenter);
    layout->addSpacing(scaledPixels(5));
}

QSize FileItem::tileSize()
{
    return QSize(scaledPixels(154), scaledPixels(189));
}

void FileItem::setFileInfo(const CloudFileInfo *info)
{
    m_hasInfo = info != nullptr;
    if (!info) {
        m_info = CloudFileInfo();
        return;
    }
    m_info = *info;
    // Split at the last dot: "a.tar.gz" shows "a.tar" as the name and "gz" on the icon.
    const QFileInfo name(info->name);
    const int fileClass = CloudFileList::fileClass(info->name);
    // Class 4 (unfinished) draws as 3; anything else as 4.
    static const int iconType[] = { 0, 1, 2, 4, 3 };
    // Tiles are reused while scrolling: polish only what changed, it is the
    // dearest step.
    if (m_icon->property("type").toInt() != iconType[fileClass]) {
        m_icon->setProperty("type", iconType[fileClass]);
        m_icon->style()->polish(m_icon);
    }
    m_suffix->setText(name.suffix());
    // The fixed size set in the constructor makes width() right even before the first layout.
    m_name->setText(m_name->fontMetrics().elidedText(name.completeBaseName(), Qt::ElideRight,
                                                     width() - scaledPixels(10)));
    m_size->setText(CloudFileList::sizeText(info->size));
    m_checkBox->setChecked(info->selected);
    // A reused tile may land under a resting mouse with no enter event, so the hover is asked for
    // here.
    m_checkBox->setVisible(info->selected || underMouse());
    applySelectProperty(info->selected);
    setToolTip(info->name);
}

bool FileItem::isCheckBoxShown() const
{
    return m_checkBox->isVisible();
}

// Changes the tile's own copy and look, not the body's record.
void FileItem::applySelection(bool selected)
{
    m_checkBox->setChecked(selected);
    m_info.selected = selected;
    applySelectProperty(selected);
}

// Returns early when the value is the same, which saves a polish on each reuse.
void FileItem::applySelectProperty(bool selected)
{
    const QString select = selected ? QStringLiteral("true") : QStringLiteral("false");
    if (property("select").toString() == select)
        return;
    setProperty("select", select);
    style()->polish(this);
}

void FileItem::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (!m_hasInfo || event->button() != Qt::LeftButton)
        return;
    // The copy is updated before the signal, so a listener reading fileInfo() sees the new state.
    applySelection(!m_checkBox->isChecked());
    emit selectToggled(m_info.selected);
}

void FileItem::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    m_checkBox->show();
}

void FileItem::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_checkBox->setVisible(m_checkBox->isChecked());
}

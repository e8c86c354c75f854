/*
 * Shows a table of phones with one text each and lets the user type all the texts in a single
 * editor laid over the text column. The console is asked in the background; its reply passes
 * through sig_receiveDevicesInfo into onReceiveDevicesInfo, which rebuilds m_rows and fits the
 * frame's height and the editor's line limit to them. Editor line i belongs to row i. The frame
 * only asks for a change of mode by sig_enableEdit: typed texts reach m_rows when
 * setEditing(false) is called, so that must come before rows() is read.
 */
#include "toolbar/CustomClipboardFrame.h"

#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/CustomTextEdit.h"
#include "util/UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

namespace {
constexpr int kAttempts = 5;
} // namespace

// The editor's line height, the painted rows and the frame's height all come from this one value;
// rounding it differently in one place would let the lines drift off their rows. At a scale of
// 1.25 it is 45.
int CustomClipboardFrame::rowHeight()
{
    return int(36 * gScale);
}

int CustomClipboardFrame::nameColumnWidth()
{
    return int(106 * gScale);
}

CustomClipboardFrame::CustomClipboardFrame(QWidget *parent)
    : QFrame(parent)
    , m_edit(new CustomTextEdit(this))
{
    m_edit->setObjectName(QStringLiteral("clipboard_advanced_edit"));
    // A wrapped line would take the height of two rows and push the lines below it off their
    // phones.
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setLineHeight(rowHeight());
    connect(m_edit, &CustomTextEdit::sig_cursorHeightChanged, this, &CustomClipboardFrame::sig_cursorHeightChanged);
    connect(m_edit, &CustomTextEdit::sig_focusout, this, [this] { emit sig_enableEdit(false); });
    connect(this, &CustomClipboardFrame::sig_receiveDevicesInfo, this, &CustomClipboardFrame::onReceiveDevicesInfo);
    setEditing(false);
}

void CustomClipboardFrame::setEditing(bool on)
{
    // Set before the editor is shown or hidden: hiding it while it has the focus emits
    // sig_focusout, and so sig_enableEdit(false), from inside this call.
    m_editing = on;
    m_edit->setVisible(on);
    if (on) {
        QStringList texts;
        for (const QStringList &row : qAsConst(m_rows))
            texts << row.value(2);
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        m_edit->setPlainText(texts.join(QLatin1Char('\n')).trimmed());
        m_edit->applyLineFormat();
        m_edit->moveCursor(QTextCursor::End);
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A row past the last line gets an empty text: with three rows and the lines a and b, the
    // third row is cleared.
    const QStringList lines = m_edit->toPlainText().trimmed().split(QLatin1Char('\n'));
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i][2] = lines.value(i);
    update();
}

void CustomClipboardFrame::requestDevices()
{
    if (!SynchronizerManager::getInstance()->isSyncOpen())
        return;
    ask(1);
}

// Attempts count from 1, and only an empty answer is asked again, up to kAttempts. The last empty
// one leaves the rows alone and just reports the end.
void CustomClipboardFrame::ask(int attempt)
{
    askConsoleLater(QStringLiteral("getsyncdevice##%1").arg(getVmUuid()), this, [this, attempt](const QString &answer) {
        if (answer.isEmpty()) {
            if (attempt < kAttempts) {
                ask(attempt + 1);
                return;
            }
            qDebug() << "get device info error";
            emit sig_devicesAnswered();
            return;
        }
        QJsonObject reply;
        // An answer that is no base64, no cipher text or no JSON gives no rows.
        const QByteArray json = readConsoleReply(answer, &reply) ? QJsonDocument(reply).toJson(QJsonDocument::Compact)
                                                                 : QByteArray("not readable");
        emit sig_receiveDevicesInfo(json);
    });
}

void CustomClipboardFrame::onReceiveDevicesInfo(QByteArray byteArray)
{
    const QList<QStringList> old = m_rows;
    m_rows.clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(byteArray, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "param parse error" << error.error << error.errorString();
    } else {
        const QJsonArray devices = document.object().value(QStringLiteral("devices")).toArray();
        for (const QJsonValue &device : devices) {
            const QJsonObject phones = device.toObject();
            // QJsonObject keeps its keys sorted.
            for (auto it = phones.begin(); it != phones.end(); ++it)
                m_rows.append({it.key(), it.value().toString(), QString()});
        }
        // Texts follow the phone id, not the row number, so a phone that moves in the new list
        // keeps its text and a new one starts empty.
        for (QStringList &row : m_rows) {
            for (const QStringList &former : old) {
                if (former.value(0) == row.at(0)) {
                    row[2] = former.value(2);
                    break;
                }
            }
        }
    }
    // The count falls only when no rows came, and nothing here refills it. Starting from 5 the
    // test passes six times (5 down to 0); after that an empty list is accepted and the frame
    // shrinks to height 0.
    if (m_rows.isEmpty() && m_retriesLeft-- >= 0) {
        requestDevices();
        emit sig_devicesAnswered();
        return;
    }
    setFixedHeight(m_rows.size() * rowHeight());
    m_edit->setMaxLines(m_rows.size());
    update();
    emit sig_devicesAnswered();
}

void CustomClipboardFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const double s = gScale;
    // At scale 1 the editor starts 12 above the frame and ends 24 below it (36 - 12); the frame
    // clips both parts.
    m_edit->setGeometry(int(112 * s), int(-12 * s), width() - int(120 * s), height() + int(36 * s));
}

void CustomClipboardFrame::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_editing)
        m_edit->setFocus(Qt::OtherFocusReason);
}

void CustomClipboardFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    const QPoint at = event->localPos().toPoint();
    if (!m_editing && at.x() >= nameColumnWidth() && at.x() <= width() - 2 && at.y() >= 0 && at.y() <= height() - 2)
        emit sig_enableEdit(true);
}

void CustomClipboardFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const double s = gScale;
    const int h = rowHeight();
    const int column = nameColumnWidth();
    const QColor line = themeColor("separate_line_color");
    const QColor text = themeColor(isEnabled() ? "text_color2" : "feature_text_disabled_color");
    QPainter painter(this);
    painter.setPen(line);
    painter.drawLine(column, 0, column, height());
    const QFontMetrics metrics(font());
    for (int i = 0; i < m_rows.size(); ++i) {
        const int y = i * h;
        const QStringList &row = m_rows.at(i);
        painter.setPen(text);
        const int nameWidth = int(82 * s);
        painter.drawText(QRect(int(12 * s), y, nameWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(row.value(1), Qt::ElideRight, nameWidth));
        if (!m_editing) {
            const int textWidth = width() - int(138 * s);
            const QString first = row.value(2).section(QLatin1Char('\n'), 0, 0);
            painter.drawText(QRect(int(122 * s), y, textWidth, h), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(first, Qt::ElideRight, textWidth));
        }
        // The first nine rows get a line below them even when last; from the tenth on the last row
        // goes without, so of twelve rows only the twelfth has none.
        if (i < m_rows.size() - 1 || i <= 8) {
            painter.setPen(line);
            painter.drawLine(0, y + h - 1, m_editing ? column - 1 : width(), y + h - 1);
        }
    }
}

#pragma once

#include "util/GzipFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstring>

// A tar stream written member by member, as a hostile setup package may be:
// links, devices, names that climb out, extended headers and bytes after the
// end are all allowed here. POSIX headers; names up to 100 bytes (longer ones
// through pax()).
class TarBuilder
{
public:
    TarBuilder &file(const QByteArray &name, const QByteArray &content = QByteArray("x"))
    {
        return entry(name, '0', content);
    }
    TarBuilder &folder(const QByteArray &name) { return entry(name, '5'); }
    TarBuilder &symlink(const QByteArray &name, const QByteArray &target) { return entry(name, '2', {}, target); }
    TarBuilder &hardLink(const QByteArray &name, const QByteArray &target) { return entry(name, '1', {}, target); }
    // An extended header for the member that follows.
    TarBuilder &pax(const QList<QPair<QByteArray, QByteArray>> &records)
    {
        QByteArray text;
        for (const auto &record : records) {
            const QByteArray body = ' ' + record.first + '=' + record.second + '\n';
            // The length counts its own digits.
            int length = body.size() + 1;
            while (QByteArray::number(length).size() + body.size() != length)
                ++length;
            text += QByteArray::number(length) + body;
        }
        return entry("PaxHeader", 'x', text);
    }
    TarBuilder &entry(const QByteArray &name, char type, const QByteArray &content = {}, const QByteArray &link = {})
    {
        QByteArray header(512, '\0');
        auto put = [&header](int offset, const QByteArray &value, int room) {
            std::memcpy(header.data() + offset, value.constData(), size_t(qMin(value.size(), room)));
        };
        auto octal = [&put](int offset, qint64 value, int digits) {
            put(offset, QByteArray::number(value, 8).rightJustified(digits, '0'), digits);
        };
        put(0, name, 100);
        octal(100, type == '5' ? 0755 : 0644, 7);
        octal(108, 0, 7);
        octal(116, 0, 7);
        octal(124, content.size(), 11);
        octal(136, 1700000000, 11);
        put(148, QByteArray(8, ' '), 8);
        header[156] = type;
        put(157, link, 100);
        put(257, QByteArray("ustar\0" "00", 8), 8);
        put(265, "root", 32);
        put(297, "root", 32);
        int sum = 0;
        for (const char c : header)
            sum += static_cast<unsigned char>(c);
        put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2), 8);
        m_bytes += header + content;
        m_bytes += QByteArray((512 - content.size() % 512) % 512, '\0');
        return *this;
    }

    // The members, the two zero blocks that end them, and then after.
    QByteArray tar(const QByteArray &after = QByteArray()) const
    {
        QByteArray all = m_bytes + QByteArray(1024, '\0');
        all += QByteArray((10240 - all.size() % 10240) % 10240, '\0');
        return all + after;
    }
    QByteArray gzipped(const QByteArray &after = QByteArray()) const { return gzipBytes(tar(after)); }

private:
    QByteArray m_bytes;
};

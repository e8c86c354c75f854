#include "phone_model/DeviceListSnapshot.h"

#include "phone_model/ItemInfo.h"

#include <QByteArray>
#include <QDateTime>

#include <simdjson.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {
using simdjson::dom::element;
using simdjson::dom::object;

// Every value the service sends is a JSON string; anything else reads as
// empty text, as a missing key does.
struct Text
{
    std::string_view value;
    bool present = false;

    QString toString() const
    {
        return present ? QString::fromUtf8(value.data(), int(value.size())) : QString();
    }

    // The text, as the string known shares it when it reads the same.
    QString toString(const QString *known) const
    {
        return known && sameAs(*known) ? *known : toString();
    }

    // Plain ASCII only: other text takes the full conversion.
    bool sameAs(const QString &known) const
    {
        if (!present || value.empty() || size_t(known.size()) != value.size())
            return false;
        const ushort *units = known.utf16();
        for (size_t i = 0; i < value.size(); ++i) {
            const uchar c = uchar(value[i]);
            if (c >= 0x80 || units[i] != c)
                return false;
        }
        return true;
    }
};

void take(Text *slot, element value)
{
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS)
        *slot = Text{text, true};
    else
        *slot = Text{};
}

// The decimal conversion QString::toInt/toLongLong make: plain digits take
// the short road; signs, spaces and overflow go through QString's own.
template <typename Int>
Int textDecimal(const Text &text)
{
    constexpr size_t safeDigits = sizeof(Int) == 4 ? 9 : 18;
    const std::string_view digits = text.value;
    if (!digits.empty() && digits.size() <= safeDigits) {
        Int result = 0;
        bool plain = true;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            result = result * 10 + (c - '0');
        }
        if (plain)
            return result;
    }
    if (digits.empty())
        return 0;
    if constexpr (sizeof(Int) == 4)
        return text.toString().toInt();
    else
        return text.toString().toLongLong();
}

// The keys a phone entry may carry; a repeated key keeps its last value.
struct PhoneEntry
{
    Text guestuuid, ip, wan_ip, port, wan_port, signal_ip, signal_port, stun, nametag, module, module_name,
        module_tag, endtime, currenttime, guest_storage_destroy_time, feature, auth, status, auth_expire_time,
        assistance, noclick;

    explicit PhoneEntry(element value)
    {
        object fields;
        if (value.get_object().get(fields) != simdjson::SUCCESS)
            return;
        for (const auto field : fields) {
            if (Text *slot = find(field.key))
                take(slot, field.value);
        }
    }

    Text *find(std::string_view key)
    {
        struct Key
        {
            std::string_view name;
            Text PhoneEntry::*slot;
        };
        static constexpr Key keys[] = {
            {"guestuuid", &PhoneEntry::guestuuid},
            {"ip", &PhoneEntry::ip},
            {"wan_ip", &PhoneEntry::wan_ip},
            {"port", &PhoneEntry::port},
            {"wan_port", &PhoneEntry::wan_port},
            {"signal_ip", &PhoneEntry::signal_ip},
            {"signal_port", &PhoneEntry::signal_port},
            {"stun", &PhoneEntry::stun},
            {"nametag", &PhoneEntry::nametag},
            {"module", &PhoneEntry::module},
            {"module_name", &PhoneEntry::module_name},
            {"module_tag", &PhoneEntry::module_tag},
            {"endtime", &PhoneEntry::endtime},
            {"currenttime", &PhoneEntry::currenttime},
            {"guest_storage_destroy_time", &PhoneEntry::guest_storage_destroy_time},
            {"feature", &PhoneEntry::feature},
            {"auth", &PhoneEntry::auth},
            {"status", &PhoneEntry::status},
            {"auth_expire_time", &PhoneEntry::auth_expire_time},
            {"assistance", &PhoneEntry::assistance},
            {"noclick", &PhoneEntry::noclick},
        };
        for (const Key &entry : keys) {
            if (entry.name == key)
                return &(this->*entry.slot);
        }
        return nullptr;
    }

    void readAddress(PhoneServerFields *phone) const
    {
        phone->guestuuid = guestuuid.toString();
        readPlace(phone, nullptr);
    }

    // known: the same phone in the previous list, if any; its strings are
    // shared where the text reads the same.
    void readPlace(PhoneServerFields *phone, const PhoneServerFields *known) const
    {
        phone->ip = ip.toString(known ? &known->ip : nullptr);
        phone->port = textDecimal<int>(port);
        const bool oneWan = known && known->wan_ip[1].constData() == known->wan_ip[0].constData()
            && known->wan_ip[2].constData() == known->wan_ip[0].constData();
        const QString wan = wan_ip.toString(oneWan ? &known->wan_ip[0] : nullptr);
        const int first = wan.indexOf(QLatin1Char(';'));
        if (first < 0) {
            phone->wan_ip[0] = phone->wan_ip[1] = phone->wan_ip[2] = wan;
        } else {
            const QStringList parts = wan.split(QLatin1Char(';'));
            phone->wan_ip[0] = parts.at(0);
            phone->wan_ip[1] = parts.at(1);
            phone->wan_ip[2] = parts.size() > 2 ? parts.at(2) : parts.at(0);
        }
        phone->wan_port = textDecimal<int>(wan_port);
    }

    // All but the uuid, which the caller has made to find the phone known.
    void readFields(PhoneServerFields *phone, const PhoneServerFields *known) const
    {
        readPlace(phone, known);
        phone->signal_ip = signal_ip.toString(known ? &known->signal_ip : nullptr);
        phone->signal_port = textDecimal<int>(signal_port);
        phone->stun = stun.toString(known ? &known->stun : nullptr);
        phone->nametag = nametag.toString(known ? &known->nametag : nullptr);
        phone->module = module.toString(known ? &known->module : nullptr);
        phone->module_name = module_name.toString(known ? &known->module_name : nullptr);
        phone->module_tag = module_tag.toString(known ? &known->module_tag : nullptr);
        phone->endtime = textDecimal<qint64>(endtime);
        phone->currenttime = textDecimal<qint64>(currenttime);
        phone->guest_storage_destroy_time = textDecimal<qint64>(guest_storage_destroy_time);
        phone->feature = textDecimal<int>(feature);
        phone->auth = textDecimal<int>(auth);
        phone->status = textDecimal<int>(status);
        const qint64 authExpire = textDecimal<qint64>(auth_expire_time);
        if (authExpire > 0) {
            phone->endtime = authExpire;
            phone->guest_storage_destroy_time = authExpire;
        }
        const int help = textDecimal<int>(assistance);
        phone->askAssistance = help == 1;
        phone->inAssistance = help == 2 ? 1 : 0;
        phone->noclick = textDecimal<int>(noclick) != 0;
    }
};

struct GroupEntry
{
    Text groupid, groupname, isdefault;
    simdjson::dom::array list;
    bool hasList = false;

    explicit GroupEntry(element value)
    {
        object fields;
        if (value.get_object().get(fields) != simdjson::SUCCESS)
            return;
        for (const auto field : fields) {
            if (field.key == "groupid") {
                take(&groupid, field.value);
            } else if (field.key == "groupname") {
                take(&groupname, field.value);
            } else if (field.key == "isdefault") {
                take(&isdefault, field.value);
            } else if (field.key == "list") {
                hasList = field.value.get_array().get(list) == simdjson::SUCCESS;
            }
        }
    }
};
// Room that grows and is never filled in advance: only the pages written
// become resident.
struct Scratch
{
    std::unique_ptr<char[]> bytes;
    size_t size = 0;

    char *reserve(size_t room)
    {
        if (size < room) {
            bytes.reset(new char[room]);
            size = room;
        }
        return bytes.get();
    }
};

// The text as UTF-8 at the start of *out, which keeps at least padding bytes
// more; the length. The same bytes QString::toUtf8() gives.
size_t utf8Into(const QString &text, Scratch *out, size_t padding)
{
    const int units = text.size();
    // Three bytes at most per UTF-16 unit; a pair of them makes four.
    char *const start = out->reserve(size_t(units) * 3 + padding);
    const ushort *in = text.utf16();
    char *at = start;
    for (int i = 0; i < units; ++i) {
        const uint c = in[i];
        if (c < 0x80) {
            *at++ = char(c);
        } else if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 >= units || !QChar::isLowSurrogate(in[i + 1])) {
                // A lone half: whatever Qt makes of it.
                const QByteArray qt = text.toUtf8();
                std::copy(qt.constBegin(), qt.constEnd(), out->reserve(size_t(qt.size()) + padding));
                return size_t(qt.size());
            }
            const uint code = QChar::surrogateToUcs4(ushort(c), in[++i]);
            *at++ = char(0xF0 | (code >> 18));
            *at++ = char(0x80 | ((code >> 12) & 0x3F));
            *at++ = char(0x80 | ((code >> 6) & 0x3F));
            *at++ = char(0x80 | (code & 0x3F));
        } else {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        }
    }
    return size_t(at - start);
}
} // namespace

void DeviceListSnapshot::Phone::applyAddressTo(ItemInfo *phone) const
{
    phone->guestuuid = fields.guestuuid;
    phone->ip = fields.ip;
    phone->port = fields.port;
    for (int i = 0; i < 3; ++i)
        phone->wan_ip[i] = fields.wan_ip[i];
    phone->wan_port = fields.wan_port;
}

void DeviceListSnapshot::Phone::applyTo(ItemInfo *phone) const
{
    static_cast<PhoneServerFields &>(*phone) = fields;
    if (phone->currenttime == 0)
        phone->currenttime = QDateTime::currentMSecsSinceEpoch() / 1000;
    phone->runningScript.clear();
    phone->previewFailures = 0;
    phone->badgeNumber = -1;
}

bool DeviceListSnapshot::read(const QString &listText, const DeviceListSnapshot *previous)
{
    // Kept between lists, as the parser is: a fresh buffer of a large farm's
    // list is megabytes of new pages, and faulting them in costs more than the
    // parse. The parser reads in wide blocks past the end of the text.
    thread_local Scratch bytes;
    const size_t length = utf8Into(listText, &bytes, simdjson::SIMDJSON_PADDING);
    // Kept between lists: a fresh parser's buffers are new pages, and faulting
    // in tens of MiB of them costs more than the parse of a large farm's list.
    thread_local simdjson::dom::parser parser;
    element document;
    // A bare value (4, "text", null) is a document to this parser but not to
    // Qt's reader, which takes only an array or an object: none here either.
    if (parser.parse(bytes.bytes.get(), length, false).get(document) != simdjson::SUCCESS
        || !(document.is_array() || document.is_object()))
        return false;
    text = listText;
    readGroups(document, previous);
    return true;
}

void DeviceListSnapshot::readGroups(const element &document, const DeviceListSnapshot *previous)
{
    simdjson::dom::array elements;
    if (document.get_array().get(elements) != simdjson::SUCCESS)
        return;
    for (const element value : elements) {
        const GroupEntry entry(value);
        const QString groupid = entry.groupid.toString();
        if (groupid == QLatin1String("-1")) {
            if (entry.hasList) {
                for (const element listed : entry.list) {
                    Phone phone;
                    PhoneEntry(listed).readAddress(&phone.fields);
                    storage.push_back(std::move(phone));
                }
            }
            continue;
        }
        Group group;
        group.groupid = groupid;
        group.groupname = entry.groupname.toString();
        group.isdefault = textDecimal<int>(entry.isdefault) == 1;
        const int groupIndex = int(groups.size());
        if (entry.hasList) {
            group.phones.reserve(int(entry.list.size()));
            for (const element listed : entry.list) {
                Phone phone;
                const PhoneEntry read(listed);
                QString uuid = read.guestuuid.toString();
                const PhoneServerFields *before = nullptr;
                if (previous && !uuid.isEmpty()) {
                    const int was = previous->first.value(uuid, -1);
                    if (was >= 0) {
                        before = &previous->phones[size_t(was)].fields;
                        uuid = before->guestuuid;
                    }
                }
                phone.fields.guestuuid = uuid;
                read.readFields(&phone.fields, before);
                phone.group = groupIndex;
                const int index = int(phones.size());
                const auto known = first.constFind(phone.fields.guestuuid);
                if (known == first.constEnd()) {
                    first.insert(phone.fields.guestuuid, index);
                    phone.firstIndex = index;
                } else {
                    phone.firstIndex = known.value();
                }
                group.phones.append(index);
                phones.push_back(std::move(phone));
            }
        }
        groups.push_back(std::move(group));
    }
}

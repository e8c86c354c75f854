/*
 * Turns the body of a device list reply into an immutable object in one parse. Each level that is
 * missing or of the wrong type ends or skips its part and leaves the defaults, so a reply without
 * data still carries its rc. The previous reply serves twice: returned whole for an equal body, or
 * passed on so that its list can share strings.
 */
#include "phone_model/DeviceListReply.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {
using simdjson::dom::element;
using simdjson::dom::object;

// A repeated key keeps its last value, as Qt's reader does.
bool lastValue(const object &fields, std::string_view key, element *value)
{
    bool found = false;
    for (const auto field : fields) {
        if (field.key == key) {
            *value = field.value;
            found = true;
        }
    }
    return found;
}

// Takes 3 and 3.0 as 3, but refuses 3.5, the string "3" and 5000000000, which does not fit an int.
// On refusal *rc keeps its value.
bool readRc(const element &value, int *rc)
{
    int64_t whole = 0;
    if (value.get_int64().get(whole) == simdjson::SUCCESS) {
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return false;
        *rc = int(whole);
        return true;
    }
    double number = 0;
    if (value.get_double().get(number) != simdjson::SUCCESS || std::floor(number) != number
        || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    *rc = int(number);
    return true;
}
} // namespace

std::shared_ptr<const DeviceListReply> DeviceListReply::read(const QByteArray &body,
                                                             const std::shared_ptr<const DeviceListReply> &last)
{
    if (last && last->body == body)
        return last;
    // Kept between replies, as the parser is: fresh megabytes of pages cost
    // more than the parse. The parser reads in wide blocks past the end.
    thread_local std::string bytes;
    bytes.resize(size_t(body.size()) + simdjson::SIMDJSON_PADDING);
    std::memcpy(&bytes[0], body.constData(), size_t(body.size()));
    thread_local simdjson::dom::parser parser;
    element document;
    // The false tells the parser not to copy the input, which is allowed because the padding is
    // already there. Elements point into the thread's parser, so everything kept must be copied
    // out before its next parse.
    if (parser.parse(bytes.data(), size_t(body.size()), false).get(document) != simdjson::SUCCESS)
        return nullptr;

    auto reply = std::make_shared<DeviceListReply>();
    reply->body = body;
    object fields;
    if (document.get_object().get(fields) != simdjson::SUCCESS)
        return reply;
    reply->isObject = true;
    element value;
    if (lastValue(fields, "rc", &value))
        reply->hasRc = readRc(value, &reply->rc);
    object data;
    if (!lastValue(fields, "data", &value) || value.get_object().get(data) != simdjson::SUCCESS)
        return reply;
    if (lastValue(data, "guest_list", &value) && value.is_array()) {
        reply->hasList = true;
        reply->list.readGroups(value, last ? &last->list : nullptr);
    }
    if (lastValue(data, "module_list", &value) && value.is_array()) {
        const std::string modules = simdjson::to_string(value);
        reply->modules = QString::fromUtf8(modules.data(), int(modules.size()));
    }
    return reply;
}

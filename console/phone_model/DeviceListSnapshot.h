#pragma once

#include "phone_model/PhoneServerFields.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

class ItemInfo;
namespace simdjson {
namespace dom {
class element;
} // namespace dom
} // namespace simdjson

// One device list as the service sent it, read once: its groups in order,
// each phone's server fields and the first entry of every uuid. The phone
// model keeps the last one, so an unchanged list is not read again. Plain
// values: no record is made until a phone is new to the model.
class DeviceListSnapshot
{
public:
    struct Phone
    {
        // Writes the server fields into a record, as copying a freshly read
        // record would: the running script, preview failures and badge
        // return to their start values, and a list without a current time
        // gives the time of the call.
        void applyTo(ItemInfo *phone) const;
        // The storage group's phone: its address only.
        void applyAddressTo(ItemInfo *phone) const;

        int group = -1; // index into groups; -1 in the storage group
        int firstIndex = -1; // into phones: the first entry of this uuid
        PhoneServerFields fields;
    };

    struct Group
    {
        QString groupid;
        QString groupname;
        bool isdefault = false;
        QVector<int> phones; // indexes into phones, in list order
    };

    // False when the text is no JSON document (a bare value, as 4, is none;
    // nor is text with a zero character outside or inside a string);
    // nothing is kept then. A document that is no array is an empty list. A phone's text that reads
    // the same as in previous shares previous's string, so that the records
    // merged from it neither free nor allocate one.
    bool read(const QString &text, const DeviceListSnapshot *previous = nullptr);
    // The groups of a list found inside a larger document (text stays
    // null); a value that is no array is an empty list.
    void readGroups(const simdjson::dom::element &document, const DeviceListSnapshot *previous = nullptr);

    QString text;
    std::vector<Group> groups;
    // Every phone of the groups, in list order.
    std::vector<Phone> phones;
    // The storage group's phones ("-1"), in list order.
    std::vector<Phone> storage;
    // uuid -> index into phones of its first entry.
    QHash<QString, int> first;
};

/*
 * Checks, from tables of cases, how clicks and list commands change a selection of phones and how
 * a profile code becomes a command. Each selection test builds fresh items through PhoneFixtures,
 * seeds their selected flags, calls a PhoneSelection function that changes those items in place,
 * and reads the flags back as uuids. The anchor, which is the start of a shift range, travels as
 * short text in the tables and is converted both ways by helpers. The command test needs no
 * phones: it compares an outcome and the bytes written through a pointer.
 */
#include "phone_page/PhoneSelection.h"
#include "util/ProfileCommand.h"

#include "PhoneFixtures.h"

#include <QtTest>

using PhoneSelection::Anchor;

namespace {
// "phone:b", "group:2" or "" (no anchor).
Anchor anchorFrom(const QString &text)
{
    // Text without the "phone:" prefix counts as a group, and the id is everything after the first
    // colon. So "group:2" gives isPhone false and id "2".
    Anchor anchor;
    if (text.isEmpty())
        return anchor;
    anchor.isPhone = text.startsWith(QLatin1String("phone:"));
    anchor.id = text.section(QLatin1Char(':'), 1);
    return anchor;
}

QString anchorText(const Anchor &anchor)
{
    // An empty id alone means no anchor. isPhone is not looked at, so a cleared anchor gives ""
    // whatever value that flag still has.
    if (anchor.id.isEmpty())
        return QString();
    return (anchor.isPhone ? QStringLiteral("phone:") : QStringLiteral("group:")) + anchor.id;
}

QStringList selected(const QList<ItemInfo *> &phones)
{
    // The result follows the order of the list passed in, not the order of selection, so expected
    // lists must be written in list order.
    QStringList out;
    for (const ItemInfo *phone : phones) {
        if (phone->isSelected())
            out << phone->guestuuid;
    }
    return out;
}

void select(const QList<ItemInfo *> &phones, const QStringList &uuids)
{
    // Phones that are not named are deselected as well, so afterwards the selection is exactly the
    // given uuids, whatever it was before.
    for (ItemInfo *phone : phones)
        phone->setSelected(uuids.contains(phone->guestuuid), false);
}
} // namespace

class TestPhoneSelection : public QObject
{
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void wholeListCommands_data();
    void wholeListCommands();
    void checkState();
    void profileCommand_data();
    void profileCommand();
};

void TestPhoneSelection::clicks_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("anchorAfter");

    // Groups 1 {a b c}, 2 {d (abnormal) e (no-click)}, 3 {f g}, 4 empty.
    const QStringList none;
    // The list order is a b c d e f g. From anchor b to f the range is b to f, so a and g lose
    // their selection, while d and e come along although they are blocked. The anchor stays at b,
    // ready for another shift click.
    QTest::newRow("shift range down across groups, blocked phones included, rest cleared")
        << QStringList { "a", "b", "g" } << "phone:b"
        << "f" << true << QStringList { "b", "c", "d", "e", "f" } << "phone:b";
    // The same range as above with the ends swapped: f stays the anchor although it is now the
    // lower end.
    QTest::newRow("shift range up") << QStringList { "f" } << "phone:f"
                                    << "b" << true << QStringList { "b", "c", "d", "e", "f" } << "phone:f";
    QTest::newRow("shift without anchor is a plain click") << none << ""
                                                           << "c" << true << QStringList { "c" } << "phone:c";
    // zz is in no group, so there is no range to build. The click toggles b, leaves a selected and
    // moves the anchor to b.
    QTest::newRow("shift with an anchor no longer listed is a plain click")
        << QStringList { "a" } << "phone:zz"
        << "b" << true << QStringList { "a", "b" } << "phone:b";
    QTest::newRow("plain click deselecting the anchor clears it") << QStringList { "a" } << "phone:a"
                                                                  << "a" << false << none << "";
    QTest::newRow("plain click deselecting another phone keeps the anchor")
        << QStringList { "a", "b" } << "phone:a"
        << "b" << false << QStringList { "a" } << "phone:a";
    // A group anchor stands for its phones: the range starts at d, the first phone of group 2, and
    // runs to g.
    QTest::newRow("shift from a group anchor to a phone")
        << none << "group:2"
        << "g" << true << QStringList { "d", "e", "f", "g" } << "group:2";
    // Group 4 offers no phone to start from, so g is toggled alone and replaces the group as
    // anchor.
    QTest::newRow("shift from a group anchor that has no phones is a plain click")
        << none << "group:4"
        << "g" << true << QStringList { "g" } << "phone:g";
    // Only f of {f g} is selected. A partly selected group is completed rather than flipped, so f
    // stays and g joins it.
    QTest::newRow("group box selects its phones and becomes the anchor")
        << QStringList { "f" } << "phone:a"
        << "group:3" << false << QStringList { "f", "g" } << "group:3";
    // Both f and g are selected, so the box clears them. The selected a is outside the group and
    // is left alone.
    QTest::newRow("group box of a fully selected anchor group clears it and the anchor")
        << QStringList { "a", "f", "g" } << "group:3"
        << "group:3" << false << QStringList { "a" } << "";
    QTest::newRow("shift group box from a phone anchor")
        << none << "phone:b"
        << "group:3" << true << QStringList { "b", "c", "d", "e", "f", "g" } << "phone:b";
    // Going upwards, the range covers both groups whole, from a to e, and not just from a to the
    // first phone of group 2. g lies outside and is cleared.
    QTest::newRow("shift group box from a group anchor")
        << QStringList { "g" } << "group:2"
        << "group:1" << true << QStringList { "a", "b", "c", "d", "e" } << "group:2";
    // Shift is held and the anchor is usable, yet an empty group must leave both selection and
    // anchor as they were.
    QTest::newRow("group box without phones changes nothing")
        << QStringList { "a" } << "phone:a"
        << "group:4" << true << QStringList { "a" } << "phone:a";
}

void TestPhoneSelection::clicks()
{
    QFETCH(QStringList, before);
    QFETCH(QString, anchor);
    QFETCH(QString, click);
    QFETCH(bool, shift);
    QFETCH(QStringList, after);
    QFETCH(QString, anchorAfter);

    PhoneFixtures f;
    ItemInfo *abnormal = f.phone("d", QString(), 30, 1);
    ItemInfo *noClick = f.phone("e");
    noClick->noclick = true;
    const QList<GroupInfo *> groups { f.group("1", "one", { f.phone("a"), f.phone("b"), f.phone("c") }),
                                      f.group("2", "two", { abnormal, noClick }),
                                      f.group("3", "three", { f.phone("f"), f.phone("g") }),
                                      f.group("4", "four", {}) };
    // One flat list serves for seeding, for finding the clicked phone and for reading the result,
    // so its order must be that of the groups and of the phones in them.
    const QList<ItemInfo *> all = PhoneSelection::allPhones(groups);
    select(all, before);
    Anchor current = anchorFrom(anchor);

    if (click.startsWith(QLatin1String("group:"))) {
        const QString id = click.section(QLatin1Char(':'), 1);
        // The search result is dereferenced directly, so a row may only name a group id that
        // exists in the list above. The same holds for the phone uuid in the other branch.
        const GroupInfo *group = *std::find_if(groups.begin(), groups.end(),
                                               [&id](const GroupInfo *g) { return g->groupid == id; });
        // The return value tells whether the group had phones to act on: false for group 4, true
        // for the others. The call also updates the anchor in place, which is compared at the end.
        QCOMPARE(PhoneSelection::clickGroup(groups, current, group, shift), !group->phones.isEmpty());
    } else {
        ItemInfo *phone = *std::find_if(all.begin(), all.end(),
                                        [&click](const ItemInfo *p) { return p->guestuuid == click; });
        PhoneSelection::clickPhone(groups, current, phone, shift);
    }
    QCOMPARE(selected(all), after);
    QCOMPARE(anchorText(current), anchorAfter);
}

void TestPhoneSelection::wholeListCommands_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // a, b selectable; c abnormal; d no-click; L leads a synchronisation.
    QTest::newRow("select all takes only selectable phones")
        << false << QStringList() << QStringList { "a", "b", "L" };
    // With a, b and L all selected the command turns into a deselection, but the leader L must
    // survive it.
    QTest::newRow("select all when all are selected keeps only the leader")
        << false << QStringList { "a", "b", "L" } << QStringList { "L" };
    // d is not selected, yet the list counts as complete because d cannot be clicked. The
    // deselection also takes c, which is selected but abnormal.
    QTest::newRow("an unselected no-click phone does not count: everything else goes")
        << false << QStringList { "a", "b", "c", "L" } << QStringList { "L" };
    // b and L are still missing, so the command selects. c was selected before and stays so,
    // because selecting adds phones and drops none.
    QTest::newRow("one selectable phone left: all selectable come")
        << false << QStringList { "a", "c" } << QStringList { "a", "b", "c", "L" };
    // a goes off, b comes on and L is kept. c is blocked and can only be dropped, while the
    // unselected d is not switched on.
    QTest::newRow("reverse flips selectable phones, keeps the leader, drops a selected blocked one")
        << true << QStringList { "a", "c", "L" } << QStringList { "b", "L" };
}

void TestPhoneSelection::wholeListCommands()
{
    QFETCH(bool, reverse);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    PhoneFixtures f;
    ItemInfo *noClick = f.phone("d");
    noClick->noclick = true;
    // The order a b c d L is also the order of the expected lists.
    const QList<ItemInfo *> phones { f.phone("a"), f.phone("b"), f.phone("c", QString(), 30, 2), noClick,
                                     f.phone("L") };
    select(phones, before);
    if (reverse)
        PhoneSelection::reverse(phones, { "L" });
    else
        PhoneSelection::toggleAll(phones, { "L" });
    QCOMPARE(selected(phones), after);
}

void TestPhoneSelection::checkState()
{
    PhoneFixtures f;
    ItemInfo *assisted = f.phone("c");
    assisted->inAssistance = 1;
    const QList<ItemInfo *> phones { f.phone("a"), f.phone("b"), assisted };
    using S = PhoneSelection::CheckState;
    // An empty list is Unchecked, not Fully, although no phone in it is unselected.
    QCOMPARE(PhoneSelection::checkState({}), S::Unchecked);
    QCOMPARE(PhoneSelection::checkState(phones), S::Unchecked);
    // A phone in assistance does not count: selected on its own, it leaves the state at Unchecked.
    assisted->setSelected(true, false);
    QCOMPARE(PhoneSelection::checkState(phones), S::Unchecked);
    phones.at(0)->setSelected(true, false);
    QCOMPARE(PhoneSelection::checkState(phones), S::Partly);
    phones.at(1)->setSelected(true, false);
    // With a and b selected the state is Fully even though the assisted phone is deselected again,
    // so it is ignored in this direction too.
    assisted->setSelected(false, false);
    QCOMPARE(PhoneSelection::checkState(phones), S::Fully);
}

void TestPhoneSelection::profileCommand_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("command");
    // Outcomes are kept as int in the table, and profileCommand casts the returned value in the
    // same way before comparing.
    const int ready = int(ProfileCommand::Outcome::Ready);
    const int skipped = int(ProfileCommand::Outcome::Skipped);
    const int refused = int(ProfileCommand::Outcome::Refused);

    QTest::newRow("random") << false << QString() << ready << QByteArray("change_profile");
    // The first two parts joined by "-" form a name, followed by "::" and the code: A and B give
    // "A-B", then "::A::B::C".
    QTest::newRow("three parts") << true << "A::B::C" << ready
                                 << QByteArray("change_profile_ex A-B::A::B::C");
    // Parts after the fifth are cut off, so F is missing from the command.
    QTest::newRow("six parts keep five")
        << true << "A::B::C::D::E::F" << ready << QByteArray("change_profile_ex A-B::A::B::C::D::E");
    QTest::newRow("seven parts keep five")
        << true << "A::B::C::D::E::F::G" << ready << QByteArray("change_profile_ex A-B::A::B::C::D::E");
    // Empty parts keep their place: the second part is empty, so the name becomes "A-" and the
    // code is passed on with all four colons.
    QTest::newRow("empty middle part")
        << true << "A::::C" << ready << QByteArray("change_profile_ex A-::A::::C");
    QTest::newRow("code characters") << true << "x.1_Y::z-2" << ready
                                     << QByteArray("change_profile_ex x.1_Y-z-2::x.1_Y::z-2");
    // A code without "::" is Skipped, which is a different outcome from Refused, though both leave
    // the output empty.
    QTest::newRow("no separator") << true << "A" << skipped << QByteArray();
    QTest::newRow("line feed starts another command") << true << "A::B\nreboot" << refused << QByteArray();
    QTest::newRow("carriage return") << true << "A::B\r" << refused << QByteArray();
    QTest::newRow("shell characters") << true << "A::B;rm -rf /" << refused << QByteArray();
    QTest::newRow("space") << true << "A::B C" << refused << QByteArray();
    // The line feed sits in the sixth part, which would be cut off anyway. The refusal shows that
    // the whole code is checked, not only the parts that are kept.
    QTest::newRow("bad character in a dropped part") << true << "A::B::C::D::E::F\n"
                                                     << refused << QByteArray();
    // The code has 2103 characters, all of them allowed ones, so only its length can cause the
    // refusal.
    QTest::newRow("longer than a command line")
        << true << QString(2100, 'a') + "::b" << refused << QByteArray();
}

void TestPhoneSelection::profileCommand()
{
    QFETCH(bool, custom);
    QFETCH(QString, code);
    QFETCH(int, outcome);
    QFETCH(QByteArray, command);
    // Starts empty, so the skipped and refused rows also prove that build leaves no half-made
    // command behind.
    QByteArray built;
    QCOMPARE(int(ProfileCommand::build(custom, code, &built)), outcome);
    QCOMPARE(built, command);
}

QTEST_GUILESS_MAIN(TestPhoneSelection)
#include "tst_phoneselection.moc"

// The shop's device selection list over many phones, in the program's look:
// select all, a Shift range and a search keystroke, each rebuilding, showing
// and painting the list, the median of a few rounds, beside the floor of the
// same filter and sort without the view.
// Usage: bench_deviceselection [phones (5000)] [groups (50)] [rounds (5)]
#include "BenchFigures.h"

#include "SimulatorData.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/PhoneTableView.h"
#include "platform/KeyboardState.h"
#include "platform/ScanCodes.h"
#include "shop/DeviceSelectionPanel.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeSearchEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Shift held or not, as the bench says.
class BenchKeyboard : public KeyboardState
{
public:
    // Set by main just around the second selection of a range, so the other steps run as if no key
    // were held.
    bool shift = false;
    int scanCode(const QKeyEvent *) const override { return 0; }
    bool isVirtualKeyDown(int key) const override { return shift && key == VkShift; }
    int scanCodeOfVirtualKey(int) const override { return 0; }
    bool isNumLockOn() const override { return false; }
    void keyEvent(const QKeyEvent *) override {}
    void forgetHeldKeys() override {}
};

// Runs one step and returns the milliseconds until its result is painted. Processing the events
// lets posted layout and update work run, and grab() renders the page into a pixmap that is thrown
// away, which forces a full paint even on the offscreen platform.
double shownMsecs(QWidget &page, const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    page.grab();
    return clock.nsecsElapsed() / 1e6;
}

// The verdict rests on the median alone; the maximum is printed for information. There must be at
// least one sample, since the result of max_element is dereferenced, and main's lower bound of 1
// on the rounds provides it.
void report(const char *what, std::vector<double> samples, double floor)
{
    const double median = BenchFigures::median(samples);
    std::printf("%-22s median %6.2f ms (max %6.2f); floor %5.2f ms; target under 50 ms: %s\n", what, median,
                *std::max_element(samples.begin(), samples.end()), floor, median < 50 ? "met" : "missed");
}
} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed; a
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadStyle();
    QTranslator english;
    if (english.load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(&english);
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int groups = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    SimulatorData data;
    data.generate(phones, groups);
    PhoneManager *model = PhoneManager::getInstance();
    model->onReloadPackage(QString::fromUtf8(QJsonDocument(data.moduleList()).toJson()));
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(data.guestList()).toJson()), true);
    QStringList uuids;
    for (const GroupInfo *group : model->groupList()) {
        for (const ItemInfo *phone : group->phones)
            uuids << phone->guestuuid;
    }
    BenchKeyboard keyboard;
    // Installed before the panel exists, so that every selection below finds this keyboard and not
    // the real one.
    KeyboardState::setInstance(&keyboard);

    QWidget page;
    auto *panel = new DeviceSelectionPanel({318, 28, 1}, &page);
    auto *layout = new QHBoxLayout(&page);
    layout->addWidget(panel->listPanel());
    layout->addWidget(panel->selectedCountLabel());
    page.resize(700, 800);
    page.show();
    panel->loadDevices(uuids, QStringLiteral("std"));
    // Lets the first show and layout finish here, or the first round's sample would carry them.
    QCoreApplication::processEvents();
    std::printf("device selection list: %d phones in %d groups\n", uuids.size(), panel->sourceGroups().size());

    // Looks a phone up among the groups as displayed, at call time. An index past the end falls
    // back to the last phone: index 5 in a group of 3 gives the phone at 2.
    auto phoneAt = [panel](int group, int index) {
        const QList<ItemInfo *> &list = panel->displayGroups().at(group)->phones;
        return list.at(std::min(index, list.size() - 1));
    };
    std::vector<double> selectAll, range, keystroke;
    for (int round = 0; round < rounds; ++round) {
        selectAll.push_back(shownMsecs(page, [panel] { panel->selectAllOverlay()->click(); }));
        panel->selectAllOverlay()->click(); // back to nothing selected
        // The plain selection, made with Shift up and outside the clock, gives the range its
        // start. With 50 groups the timed one ends in group 25, since groups / 2 is 25.
        panel->onSelectItem(phoneAt(1, 2));
        keyboard.shift = true;
        range.push_back(shownMsecs(page, [&] { panel->onSelectItem(phoneAt(groups / 2, 5)); }));
        keyboard.shift = false;
        // Even rounds type "12" and odd ones "1", so both a narrower and a wider match are
        // sampled.
        keystroke.push_back(shownMsecs(page, [panel, round] {
            panel->searchEdit()->setText(round % 2 ? QStringLiteral("1") : QStringLiteral("12"));
        }));
        // Emptied outside the clock, so the next round starts from the unfiltered list and its
        // setText is again a real change of text.
        panel->searchEdit()->clear();
    }

    // The floor: the same filter and sort of the loaded copies, no view.
    std::vector<double> floor;
    // Each group is filtered into a list of its own and sorted there, which leaves the panel's
    // source groups in their order for the next round.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const GroupInfo *group : panel->sourceGroups()) {
            QList<ItemInfo *> shown;
            for (ItemInfo *phone : group->phones) {
                if (DeviceSelectionPanel::passesPhoneFilter(phone, QStringLiteral("12"), 0))
                    shown.append(phone);
            }
            DeviceSelectionPanel::sortPhones(shown, 1, false);
        }
        floor.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double floorMs = BenchFigures::median(floor);
    report("select all", selectAll, floorMs);
    report("Shift range", range, floorMs);
    report("search keystroke", keystroke, floorMs);
    // The keyboard is a local of main, so the shared pointer to it is dropped before it goes out
    // of scope.
    KeyboardState::setInstance(nullptr);
    return 0;
}

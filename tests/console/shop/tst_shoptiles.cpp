/*
 * Each test builds real shop widgets off a page, drives them through clicks, resizes, synthetic
 * events and direct slot calls, and compares the resulting geometry, texts and properties with
 * values worked out by hand. The sizing rules, such as row room, tile arrangement and mask shape,
 * are also checked through static functions that need no widget. Expected widths come from
 * measuring the label's own text, so they follow the font in use. English translations are
 * installed before the first test because several expectations are English texts. Checks that
 * depend on an animation or a later layout pass retry, and the others expect the result at once.
 */
#include "WidgetFit.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/FeatureDetailDialog.h"
#include "shop/MaskLabel.h"
#include "shop/PaymentFeatureWidget.h"
#include "shop/PaymentItemWidget.h"
#include "shop/SetmealItemWidget.h"
#include "shop/TileRowFit.h"
#include "shop/TipButton.h"
#include "shop/UpgradeItemWidget.h"
#include "widgets/CustomizeToolTip.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The shop's tiles, feature strip and tip button.
class TestShopTiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void packageTileWidth();
    void packageTileNameAndHover();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row, so the two must be renamed together.
    void packageRowRoom_data();
    void packageRowRoom();
    void packageTileWithoutRoomStaysFolded();
    void upgradeTileArrangement();
    void optionTile();
    void badgeStyleAtTwoScales();
    void customPanelRows_data();
    void customPanelRows();
    void upgradeTileChipsAndPrices();
    void maskShape();
    void featureMask();
    void textTagsGoFirst();
    void arrowsFollowTheScroll();
    void tipButtonDialogAndHint();
};

namespace {
ShopPackage shopPackage(const QString &name, const QString &description)
{
    ShopPackage p;
    p.packageName = name;
    p.description = description;
    return p;
}

// Uses the font and text the label has at the time of the call, so the tests take their expected
// widths after the tile is shown.
int textWidth(const QLabel *label)
{
    // Never less than the advance, or the label cuts its last letter.
    const QFontMetrics metrics(label->font());
    return qMax(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).width());
}

// Goes through a string so that an unset property gives an empty text, which equals neither "1"
// nor "0".
QString enableOf(QWidget *widget)
{
    return widget->property("enable").toString();
}

// The cast is unchecked: only pass widgets that really are push buttons, such as the items of the
// feature strip.
QString textOf(QWidget *widget)
{
    return static_cast<QPushButton *>(widget)->text();
}
} // namespace

// Runs once before the other slots, and a failure here keeps them from running. The translator has
// to be installed before any widget asks for its texts, and its parent keeps it alive for the
// whole run.
void TestShopTiles::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
}

void TestShopTiles::packageTileWidth()
{
    QWidget strip;
    auto *plain = new SetmealItemWidget(shopPackage("Basic", QString()), &strip);
    auto *described = new SetmealItemWidget(shopPackage("Pro", "Eight cores"), &strip);
    for (SetmealItemWidget *tile : {plain, described}) {
        tile->setFixedHeight(80);
        tile->updateLayout(false);
    }
    strip.show();
    // Folded, a tile is its name with 38 pixels on either side: a name 40 wide gives 40 + 76 =
    // 116.
    const int folded = textWidth(described->nameLabel()) + 2 * 38;
    QCOMPARE(described->width(), folded);

    // No description: checking keeps the folded width, the tip has none.
    plain->setAnimationEnabled(false);
    plain->click();
    QCOMPARE(plain->width(), textWidth(plain->nameLabel()) + 2 * 38);
    QCOMPARE(plain->tipLabel()->width(), 0);

    // Animated: the width grows over the animation, not at once.
    described->click();
    // With a name 40 wide and a description 70 wide this is 40 + 76 + 70 + 8 + 24 = 218. The tip
    // label is then 94 wide and starts at 38 + 40 + 8 = 86, so it ends at 180 and leaves the same
    // 38 on the right.
    const int unfolded = textWidth(described->nameLabel()) + 2 * 38 + textWidth(described->tipLabel()) + 8 + 24;
    // No event has been processed since the click, so a tile that jumped to its final width would
    // fail here. The retrying comparison then lets the animation run.
    QVERIFY(described->width() < unfolded);
    QTRY_COMPARE(described->width(), unfolded);
    QCOMPARE(described->tipLabel()->width(), textWidth(described->tipLabel()) + 24);
    QCOMPARE(described->tipLabel()->x(), 38 + textWidth(described->nameLabel()) + 8);

    // Unchecking folds the tip back; without animation at once.
    described->setAnimationEnabled(false);
    // A second click on a checked tile unchecks it. The width is compared straight away because no
    // animation is left to wait for.
    described->click();
    QVERIFY(!described->isChecked());
    QCOMPARE(described->width(), folded);
    QCOMPARE(described->tipLabel()->width(), 0);
}

void TestShopTiles::packageRowRoom_data()
{
    // The widths are a flat list of pairs, folded then unfolded, and the room column has one
    // answer per pair. Each answer asks whether that tile alone could unfold while the others stay
    // folded. In the first row they need 30 + 200 + 120 = 350 and 30 + 100 + 300 = 430, both
    // within 500, though unfolding both would take 530.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("rowWidth");
    QTest::addColumn<QList<bool>>("room");
    // Folded and unfolded width of each tile in turn; separators and margin 30.
    QTest::newRow("all fit") << QList<int>{100, 200, 120, 300} << 500 << QList<bool>{true, true};
    // The first tile needs exactly the 350 on offer, so the limit is inclusive. The second needs
    // 430 and gets no room.
    QTest::newRow("exactly full") << QList<int>{100, 200, 120, 300} << 30 + 200 + 120 << QList<bool>{true, false};
    QTest::newRow("one pixel short") << QList<int>{100, 200, 120, 300} << 30 + 200 + 120 - 1
                                     << QList<bool>{false, false};
    // Both widths of the first tile are equal, so it has room as soon as the folded row fits: 30 +
    // 100 + 120 = 250 within 260.
    QTest::newRow("no description") << QList<int>{100, 100, 120, 300} << 260 << QList<bool>{true, false};
    QTest::newRow("no tiles") << QList<int>{} << 0 << QList<bool>{};
}

void TestShopTiles::packageRowRoom()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, rowWidth);
    QFETCH(QList<bool>, room);
    QList<TileRowFit::Tile> tiles;
    // The test on i + 1 reads whole pairs only and skips the loop for an empty list.
    for (int i = 0; i + 1 < widths.size(); i += 2)
        tiles.append({widths.at(i), widths.at(i + 1)});
    QCOMPARE(TileRowFit::roomToUnfold(tiles, 30, rowWidth), room);
}

void TestShopTiles::packageTileWithoutRoomStaysFolded()
{
    // Two tiles in a row too narrow for either description: the checked one
    // stays folded, even mid-animation, and its description is the tool tip.
    QWidget row;
    auto *first = new SetmealItemWidget(shopPackage("Standard phone", "Four cores and a long description"), &row);
    auto *second = new SetmealItemWidget(shopPackage("Pro phone", "Eight cores and a long description"), &row);
    QList<QLabel *> separators;
    for (SetmealItemWidget *tile : {first, second}) {
        tile->setFixedHeight(80);
        tile->updateLayout(false);
    }
    // The 1 + 30 is the part of the row not taken by tiles, and the same sum is handed to setTiles
    // below. Both must agree, or the widths set here would no longer sit on the limit.
    const int folded = first->foldedWidth() + second->foldedWidth() + 1 + 30;
    // Ten spare pixels can't hold any description, since unfolding adds 8 + 24 on top of the text
    // itself.
    row.resize(folded + 10, 80);
    row.show();
    auto *fit = new TileRowFit(&row);
    fit->setTiles({first, second}, 1 + 30);
    QVERIFY(!first->tipRoom());
    QCOMPARE(first->toolTip(), QString("Four cores and a long description"));
    // The click checks the tile with animation still on, so the comparison retries until the width
    // has settled at the folded value.
    first->click();
    QTRY_COMPARE(first->width(), first->foldedWidth());
    QCOMPARE(first->tipLabel()->width(), 0);

    // Widened, the row lets the checked tile unfold; the tool tip goes.
    row.resize(first->unfoldedWidth() + second->foldedWidth() + 1 + 30, 80);
    QVERIFY(first->tipRoom());
    QVERIFY(first->toolTip().isEmpty());
    QCOMPARE(first->width(), first->unfoldedWidth());

    // Narrowed while a tile unfolds: it ends folded at once, and stays so.
    first->setAnimationEnabled(false);
    // Unchecks the first tile, so that its folded width can be counted when the row is sized for
    // the second one.
    first->click();
    row.resize(first->foldedWidth() + second->unfoldedWidth() + 1 + 30, 80);
    QVERIFY(second->tipRoom());
    second->click();
    // Shows that the animation is still under way, without which the narrowing below would only
    // test a finished tile.
    QVERIFY(second->width() < second->unfoldedWidth());
    row.resize(folded + 10, 80);
    QCOMPARE(second->width(), second->foldedWidth());
    // An animation still running would widen the tile again after the width was found correct.
    for (QAbstractAnimation *animation : second->findChildren<QAbstractAnimation *>())
        QVERIFY(animation->state() != QAbstractAnimation::Running);
}

// Checks the rule on plain numbers first, then on a live tile that is made narrow and wide again.
void TestShopTiles::upgradeTileArrangement()
{
    // Tile width, side margins, price width, widest text -> price below, room.
    const struct
    {
        // Beside the price the text gets the tile less margins, price and one pixel: 400 - 48 - 94
        // - 1 = 257. A text of 257 still fits, while 258 sends the price below and frees its
        // width, giving 400 - 48 = 352. The last case would be 50 - 60 = -10, and the room is held
        // at 1.
        int tile, margins, price, widest;
        bool below;
        int room;
    } cases[] = {
        {400, 48, 94, 200, false, 257},
        {400, 48, 94, 257, false, 257},
        {400, 48, 94, 258, true, 352},
        {300, 60, 117, 223, true, 240},
        {50, 60, 117, 223, true, 1},
    };
    for (const auto &c : cases) {
        const UpgradeItemWidget::Arrangement arrangement = UpgradeItemWidget::arrange(c.tile, c.margins, c.price, c.widest);
        QCOMPARE(arrangement.priceBelow, c.below);
        QCOMPARE(arrangement.textRoom, c.room);
    }

    // A tile narrower than its texts: the price goes under them, the long
    // chip wraps, and nothing is cut or sits on another.
    UpgradePackage upgrade;
    upgrade.packageName = "Pro phone";
    upgrade.gver = "Android 10";
    upgrade.description = "An upgrade of the pro phone with a long description";
    // In a column without a layout, as the page places its tiles.
    QWidget column;
    column.resize(1000, 600);
    auto *tile = new UpgradeItemWidget(upgrade, &column);
    tile->setGeometry(0, 0, 260, 100);
    column.show();
    QTRY_VERIFY(tile->priceBelow());
    // The two widgets need not share a parent, so both positions are mapped to the tile before
    // comparing. The price must start at or below the bottom of the chips.
    QTRY_VERIFY(tile->averagePriceLabel()->mapTo(tile, QPoint()).y()
                >= tile->chipContainer()->mapTo(tile, QPoint(0, tile->chipContainer()->height())).y());
    QTRY_VERIFY2(WidgetFit::faultsIn(&column).isEmpty(), qPrintable(WidgetFit::faultsIn(&column).join('\n')));
    // With plenty of width the price has to return beside the texts, which shows that the
    // arrangement isn't kept from the narrow state.
    tile->resize(900, tile->height());
    QTRY_VERIFY(!tile->priceBelow());
    QTRY_VERIFY2(WidgetFit::faultsIn(&column).isEmpty(), qPrintable(WidgetFit::faultsIn(&column).join('\n')));
}

void TestShopTiles::packageTileNameAndHover()
{
    SetmealItemWidget tile(shopPackage("Basic", "tip"), nullptr);
    // A count above zero is added to the name in brackets, and zero must restore the bare name
    // instead of showing "(0)".
    tile.setCount(3);
    QCOMPARE(tile.nameLabel()->text(), QString("Basic(3)"));
    tile.setCount(0);
    QCOMPARE(tile.nameLabel()->text(), QString("Basic"));
    // Sent directly, the event is handled before sendEvent returns and the result doesn't depend
    // on where the real cursor is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&tile, &enter);
    QVERIFY(tile.nameLabel()->property("toggle").toBool());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    QVERIFY(!tile.nameLabel()->property("toggle").toBool());
}

void TestShopTiles::optionTile()
{
    ShopOption option;
    option.name = "30 days";
    option.price = "9.90";
    option.markText = "-17%";
    // The colour is given without a leading hash, and the badge has to turn it into red FF, green
    // 5E, blue 00.
    option.markBgColor = "FF5E00";
    PaymentItemWidget tile(option, nullptr);
    // isVisible is true only once the parents are shown too, so the tile must be on screen before
    // the badge is checked.
    tile.show();
    QVERIFY(tile.isEnabled());
    QVERIFY(tile.badge()->isVisible());
    QCOMPARE(tile.badge()->color(), QColor(0xFF, 0x5E, 0x00));
    option.enabled = false;
    // The colour stays set, so this shows that the empty text alone hides the badge.
    option.markText.clear();
    // The same tile takes the changed option, so state from the first one, enabled and with a
    // badge, must be overwritten.
    tile.setOption(option);
    QVERIFY(!tile.isEnabled());
    QVERIFY(tile.badge()->isHidden());
    tile.showBusy();
    QVERIFY(tile.busyOverlay()->isVisible());
    QCOMPARE(tile.busyOverlay()->geometry(), tile.rect());
    tile.hideBusy();
    QVERIFY(tile.busyOverlay()->isHidden());
}

// Paddings keep their fraction, 5 * 1.25 = 6.25 and 11 * 1.25 = 13.75, while the font size becomes
// a whole number, 13 * 1.25 = 16.25 giving 16.
void TestShopTiles::badgeStyleAtTwoScales()
{
    // The scale is a global that other widgets may read, so the old value is kept and put back at
    // the end.
    const double scale = gScale;
    QCOMPARE(PaymentItemWidget::badgeStyleSheet(),
             QString("padding-left: 5px;padding-right: 11px;background-color: transparent;font-size: 13px;"));
    gScale = 1.25;
    QCOMPARE(PaymentItemWidget::badgeStyleSheet(),
             QString("padding-left: 6.25px;padding-right: 13.75px;background-color: transparent;font-size: 16px;"));
    gScale = scale;
}

void TestShopTiles::customPanelRows_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<QPoint>>("positions");
    QTest::addColumn<int>("height");
    // Panel 300 wide, tiles 48 high, gap 16.
    QTest::newRow("none") << QList<int>{} << QList<QPoint>{} << 0;
    // The second tile starts at 100 + 16 = 116. The height counts a gap above and below the row:
    // 16 + 48 + 16 = 80.
    QTest::newRow("one row") << QList<int>{100, 100} << QList<QPoint>{{0, 16}, {116, 16}} << 16 + 48 + 16;
    // After the second (100) the next slot starts at 232: 232 + 100 > 300 ends
    // the row, though the narrow third tile would fit.
    QTest::newRow("row ends by the tile just placed")
        << QList<int>{100, 100, 40} << QList<QPoint>{{0, 16}, {116, 16}, {0, 80}} << 80 + 48 + 16;
    // The next slot would be at 216, and 216 + 200 > 300 ends the row after the only tile. With
    // nothing left to place, no empty row may be added to the height.
    QTest::newRow("last tile closes its row")
        << QList<int>{200} << QList<QPoint>{{0, 16}} << 16 + 48 + 16;
}

void TestShopTiles::customPanelRows()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<QPoint>, positions);
    QFETCH(int, height);
    CustomSetmealPanel panel(nullptr);
    // The width decides where rows break. The height of 10 matches no expected value, so it must
    // be replaced even when there are no items and 0 is expected.
    panel.resize(300, 10);
    QList<QWidget *> items;
    for (int width : widths) {
        // Made without a parent. setItems has to adopt the items, which the loop below checks, and
        // the panel then deletes them with itself.
        auto *item = new QWidget;
        item->setFixedSize(width, 48);
        items << item;
    }
    panel.setItems(items);
    QCOMPARE(panel.height(), height);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->parentWidget(), &panel);
        QCOMPARE(items.at(i)->pos(), positions.at(i));
    }
}

void TestShopTiles::upgradeTileChipsAndPrices()
{
    // The cpu field is left empty on purpose, so that one chip in the middle has nothing to show.
    UpgradePackage upgrade;
    upgrade.packageName = "Pro phone";
    upgrade.gver = "Android 10";
    upgrade.ram = "8 GB";
    upgrade.disk = "128 GB";
    // Held by a unique_ptr so that this tile can be destroyed in mid-test while the second lives
    // on.
    auto first = std::make_unique<UpgradeItemWidget>(upgrade, nullptr);
    first->resize(600, 100);
    first->show();
    QCOMPARE(first->titleLabel()->text(), QString("Upgrade to Pro phone"));
    const QList<QLabel *> chips = first->chips();
    QVERIFY(chips.at(1)->isHidden());
    // The flow closes the gap of the missing cpu chip.
    QCOMPARE(chips.at(2)->x(), chips.at(0)->geometry().right() + 1 + 8);
    // The height is 62 plus the chips, so it follows the chip container if the chips take more
    // than one line.
    QCOMPARE(first->height(), 2 * 14 + 24 + 10 + first->chipContainer()->height());

    auto second = std::make_unique<UpgradeItemWidget>(upgrade, nullptr);
    for (UpgradeItemWidget *tile : {first.get(), second.get()}) {
        tile->setAveragePrice("12.50");
        tile->setNotice("off");
    }
    QCOMPARE(first->noticeLabel()->text(), QString(" - off"));
    // The " - " belongs to the notice, so a null notice must clear the label and not leave the
    // dash behind.
    first->setNotice(QString());
    QVERIFY(first->noticeLabel()->text().isEmpty());
    // A destroyed tile is off the bus; the others blank their prices.
    first.reset();
    // The labels are read right after this call, so the message has to reach the remaining tile
    // before it returns. A subscription left by the destroyed tile would be called on freed memory
    // here.
    MessageCenter::defaultCenter()->postModuleMessage("START_CALC_PRICE", nullptr);
    QVERIFY(second->averagePriceLabel()->text().isEmpty());
    QVERIFY(second->noticeLabel()->text().isEmpty());
}

void TestShopTiles::maskShape()
{
    // The left column has alpha 100, the right one 255 and everything between is clear, so a
    // pixel's alpha tells which column of the tag it came from. The fill is needed because a new
    // QImage holds undefined pixels.
    QImage tag(10, 4, QImage::Format_ARGB32);
    tag.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        tag.setPixelColor(0, y, QColor(0, 0, 0, 100));
        tag.setPixelColor(9, y, QColor(0, 0, 0, 255));
    }
    // Wider: the first column stretches left of the whole tag.
    QImage wide = MaskLabel::shapeFor(tag, QSize(25, 4)).toImage();
    QCOMPARE(qAlpha(wide.pixel(0, 1)), 100);
    QCOMPARE(qAlpha(wide.pixel(14, 1)), 100);
    QCOMPARE(qAlpha(wide.pixel(15, 1)), 100);
    QCOMPARE(qAlpha(wide.pixel(24, 1)), 255);
    // Narrower: only the tag's right end.
    QImage narrow = MaskLabel::shapeFor(tag, QSize(3, 4)).toImage();
    QCOMPARE(qAlpha(narrow.pixel(0, 1)), 0);
    QCOMPARE(qAlpha(narrow.pixel(2, 1)), 255);
}

void TestShopTiles::featureMask()
{
    PaymentFeatureWidget strip(nullptr);
    strip.resize(900, 80);
    strip.setTexts("Android 10", QString(), QString(), QString());
    // 0x14 is 16 + 4, two bits for two icon items. The text tag is enabled as well, although it
    // has no bit of its own.
    strip.setFeatureMask(0x14);
    QStringList enabled;
    for (const auto &item : strip.items()) {
        if (enableOf(item.second) == "1")
            enabled << textOf(item.second);
    }
    QCOMPARE(enabled, (QStringList{"Android 10", "Root", "Profile"}));
    // As a bit pattern -1 would match every flag, but here it has to switch all items off, the
    // text tag included.
    strip.setFeatureMask(-1);
    for (const auto &item : strip.items())
        QCOMPARE(enableOf(item.second), QString("0"));
}

void TestShopTiles::textTagsGoFirst()
{
    PaymentFeatureWidget strip(nullptr);
    strip.resize(2000, 80);
    strip.show();
    strip.setTexts("one", QString(), "three", QString());
    const QList<PaymentFeatureWidget::Item> items = strip.items();
    // Text tags carry -1 in place of a flag. They come before the icons, and the first icon, with
    // flag 16, follows the last tag in use.
    QCOMPARE(items.at(0).first, -1);
    QCOMPARE(textOf(items.at(0).second), QString("one"));
    QCOMPARE(textOf(items.at(1).second), QString("three"));
    QCOMPARE(items.at(2).first, 16);
    QCOMPARE(items.size(), 12);
    // The button of an empty text stays in the list but is hidden, and items() leaves it out: two
    // tags and ten icons make 12.
    QVERIFY(strip.textButtons().at(1)->isHidden());
    // The third text moves up into the second place, so the hidden button between them takes no
    // room.
    QCOMPARE(items.at(1).second->x(), 51 + 16);
    // A new call replaces the earlier tags: one tag and the same ten icons make 11.
    strip.setTexts(QString(), "two", QString(), QString());
    QCOMPARE(strip.items().size(), 11);
    QCOMPARE(textOf(strip.items().first().second), QString("two"));
}

void TestShopTiles::arrowsFollowTheScroll()
{
    PaymentFeatureWidget strip(nullptr);
    // Too narrow for all the items, so at the start there is something to scroll to on the right
    // and nothing on the left.
    strip.resize(300, 80);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QVERIFY(strip.nextButton()->isVisible());
    QVERIFY(!strip.prevButton()->isVisible());
    // The items shown, each whole: a part of an icon would read as another.
    const auto shownItems = [&strip](QStringList *cut) {
        QStringList shown;
        QWidget *viewport = strip.scrollArea()->viewport();
        for (const auto &item : strip.items()) {
            const QRect at(item.second->mapTo(viewport, QPoint()), item.second->size());
            if (viewport->rect().contains(at))
                shown << textOf(item.second);
            else if (viewport->rect().intersects(at))
                *cut << textOf(item.second);
        }
        return shown;
    };
    QStringList cut;
    const QStringList first = shownItems(&cut);
    QVERIFY(!first.isEmpty());
    QStringList seen = first;
    // The bound on step ends the loop even if the next button never hides.
    for (int step = 0; strip.nextButton()->isVisible() && step < strip.items().size(); ++step) {
        strip.onbtnClickNext();
        const QStringList shown = shownItems(&cut);
        // One item further on each step.
        QCOMPARE(shown.value(0), textOf(strip.items().at(step + 1).second));
        seen += shown;
        QVERIFY(strip.prevButton()->isVisible());
    }
    QVERIFY(cut.isEmpty());
    QVERIFY(!strip.nextButton()->isVisible());
    // Neighbouring steps show many of the same items. Once repeats are gone, the count matches
    // only if each item was shown whole at some step and no two share a text.
    seen.removeDuplicates();
    QCOMPARE(seen.size(), strip.items().size());
    // What the layout's own pass does later keeps the same place.
    const QStringList atEnd = shownItems(&cut);
    QTRY_VERIFY(!strip.nextButton()->isVisible());
    QCOMPARE(shownItems(&cut), atEnd);

    // A wheel turn towards the user scrolls back by one item.
    QWheelEvent wheel(QPointF(10, 10), strip.scrollArea()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(strip.scrollArea()->viewport(), &wheel);
    QVERIFY(strip.nextButton()->isVisible());
    // Finds the index of the leftmost item at the end position by its text, which the count above
    // has shown to be unique. If that index is 4, item 3 must be leftmost after the wheel turn.
    int firstAtEnd = 0;
    while (textOf(strip.items().at(firstAtEnd).second) != atEnd.value(0))
        ++firstAtEnd;
    QCOMPARE(shownItems(&cut).value(0), textOf(strip.items().at(firstAtEnd - 1).second));
    QVERIFY(cut.isEmpty());
}

void TestShopTiles::tipButtonDialogAndHint()
{
    QWidget window;
    window.resize(400, 300);
    // With neither title nor content the button has nothing to open, so its click must not create
    // a dialog.
    auto *tag = new TipButton(QString(), QString(), &window);
    auto *icon = new TipButton("Title", "Content", &window);
    icon->setTipText("hint");
    icon->setGeometry(100, 100, 40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    tag->click();
    QVERIFY(!tag->detailDialog());
    icon->click();
    // A QPointer turns null if the dialog is deleted, so the later checks can't follow a dangling
    // pointer.
    QPointer<FeatureDetailDialog> dialog = icon->detailDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->titleText()->text(), QString("Title"));
    // The sheet is open: resting on the button shows no hint.
    CustomizeToolTip::getInstance()->hide();
    QCursor::setPos(icon->mapToGlobal(QPoint(20, 20)));
    // The move is sent by hand because setting the cursor position doesn't produce an event on
    // every platform. It has to start the hover timer even while the dialog is open.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), icon->mapToGlobal(QPoint(20, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(icon, &move);
    QVERIFY(icon->hoverTimer()->isActive());
    QCOMPARE(icon->hoverTimer()->interval(), 100);
    // Calling the timeout slot directly avoids waiting out the 100 ms. With the dialog open it
    // must decide against the hint.
    icon->onTimeoutShowTip();
    QVERIFY(!CustomizeToolTip::getInstance()->isVisible());

    dialog->reject();
    // Opening again after a close has to reuse the same dialog and not make a second one.
    icon->click();
    QCOMPARE(icon->detailDialog(), dialog.data());
    dialog->reject();
    // The last check needs the real cursor over the button. Skipping only here keeps the results
    // of all the checks above.
    if (QCursor::pos() != icon->mapToGlobal(QPoint(20, 20)))
        QSKIP("this platform does not move the cursor");
    // The same call as before, now with the dialog closed, has to show the hint.
    icon->onTimeoutShowTip();
    QVERIFY(CustomizeToolTip::getInstance()->isVisible());
}

// Creates the application object that widgets need and runs the slots in the order they are
// declared. The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included
// below it.
QTEST_MAIN(TestShopTiles)
#include "tst_shoptiles.moc"

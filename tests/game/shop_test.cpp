// The armory's weapon and medikit shop, the store's item selection, the
// vehicle picker and the weapon carousel, on the shipped menu.
#include <functional>
#include <string>
#include <vector>

#include "game/store/Animal_Selection_Handler.h"
#include "game/store/Change_Weapons_Button.h"
#include "game/store/Store_Controller.h"
#include "game/store/Store_ScreenUI.h"
#include "game/store/Store_Selection_Handler.h"
#include "game/store/car_selection_Handler.h"
#include "game/store/TileTint.h"
#include "store_scene.h"

namespace {

constexpr const char* A = "Canvas/Screens/Armory";

// Tests drive the shop's controller directly by button name, and read the results from the dialog,
// the store and the controller's fields. settle() follows the calls whose effect comes after a
// wait; buying and answering the dialog are checked at once.
class ArmoryTest : public StoreSceneTest {
protected:
    void SetUp() override {
        StoreSceneTest::SetUp();
        show_screen(6);
    }
    Store_Controller& shop() { return component<Store_Controller>(A); }
    void press(const std::string& name) { shop().Button_Clicked(name); }
    std::string heading() { return text(std::string(A) + "/Dialog/Heading"); }
    std::string description() { return text(std::string(A) + "/Dialog/Description"); }
    bool yesShown() { return shown(std::string(A) + "/Dialog/Yes"); }
    // Two steps are needed: the main button opens the panel, then "Medikit" picks the item that
    // Buy will sell.
    void openMedikits() {
        shop().MainButtonClicked(Store_Controller::medikitPanel);
        press("Medikit");
        settle();
    }
};

TEST_F(ArmoryTest, PagingWrapsAndStartsFromItsOwnCursor) {
    // The weapons are Pistol, Rifle, Shotgun and Sniper, at 0 to 3. Back from 0 wraps to 3, Next
    // wraps to 0 and the second Next reaches 1, where the cursor stays for the steps below.
    const std::vector<std::pair<const char*, std::string>> steps = {
        {"Back", "Sniper"}, {"Next", "Pistol"}, {"Next", "Rifle"}};
    for (auto& [button, shown] : steps) {
        press(button);
        settle();
        EXPECT_EQ(text(std::string(A) + "/Item/Name"), shown) << button;
    }
    // Shows weapon 3 without moving the cursor. Next then gives 1 + 1 = 2; starting from the
    // weapon shown it would have wrapped to 0.
    shop().WeaponNo(3);
    settle();
    EXPECT_EQ(shop().CurrentWeapon, 3);
    press("Next");  // from the cursor (1), not from the weapon shown
    settle();
    EXPECT_EQ(shop().CurrentWeapon, 2);

    openMedikits();
    press("Next");
    settle();
    EXPECT_EQ(shop().CurrentWeapon, 2);  // paging is for weapons only
}

TEST_F(ArmoryTest, WeaponQuotedAtExactlyTheBalanceIsBoughtAndStarts) {
    auto gc = Game_Controller::Instance();
    gc->active_Car_no = 9;
    shop().WeaponNo(2);  // Shotgun, 500, not owned: selection left alone
    settle();
    EXPECT_EQ(gc->active_Car_no, 9);
    EXPECT_FALSE(interactable(std::string(A) + "/Start"));

    press("Buy");
    EXPECT_EQ(heading(), "We Are Sorry!");
    EXPECT_FALSE(yesShown());
    press("No");

    set_gold(500);
    press("Buy");
    EXPECT_EQ(heading(), "Are You Sure!");
    EXPECT_EQ(description(), "This Item Price is 500. Press Buy Button To Purchase.");
    ASSERT_TRUE(yesShown());
    shop().WeaponNo(3);  // paging on while the dialog is open...
    settle();
    press("Yes");  // ...buys the weapon quoted
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(store().get_int("Shotgun", 0), 1);
    EXPECT_FALSE(store().has("Sniper"));
    EXPECT_EQ(description(), "You Successfully Bought Shotgun . \n Please Use it Wisely. Good Luck!");
    EXPECT_FALSE(yesShown());

    shop().WeaponNo(2);
    settle();
    press("No");
    EXPECT_TRUE(interactable(std::string(A) + "/Start"));
    EXPECT_EQ(gc->active_weapon_no, 2);
    EXPECT_EQ(gc->active_Car_no, 9) << "the vehicle stays the picker's";
    press("Start");
    EXPECT_TRUE(shown(std::string(A) + "/Loading"));
}

// A quote does not outlive the armory, and "Yes" pays only what is there
// when it is pressed.
TEST_F(ArmoryTest, LeavingClosesTheQuoteAndYesChecksTheBalanceNow) {
    set_gold(1200);
    shop().WeaponNo(3);  // Sniper, 1200
    settle();
    press("Buy");
    ASSERT_TRUE(yesShown());
    show_screen(3);
    EXPECT_FALSE(find(std::string(A) + "/Dialog").active_self());
    show_screen(6);
    EXPECT_FALSE(shown(std::string(A) + "/Dialog"));

    press("Buy");
    ASSERT_TRUE(yesShown());
    set_gold(1199);  // spent while the quote was open
    press("Yes");
    EXPECT_EQ(gold(), 1199);
    EXPECT_FALSE(store().has("Sniper"));
    EXPECT_EQ(heading(), "We Are Sorry!");
    EXPECT_FALSE(yesShown());
}

// The medikit panel sells at its own price and gives medikits; it never
// charges the last weapon price quoted.
TEST_F(ArmoryTest, MedikitPanelChargesItsPriceAndGivesMedikits) {
    set_gold(2000);
    shop().WeaponNo(3);  // Sniper, 1200
    settle();
    // Asks for the Sniper's price and declines, which leaves an old quote of 1200 behind. Charging
    // that by mistake would leave 800 below instead of 1900.
    press("Buy");
    press("No");
    openMedikits();
    press("Buy");
    EXPECT_EQ(description(), "This Item Price is 100. Press Yes To Purchase.");
    press("Yes");
    EXPECT_EQ(gold(), 1900);
    EXPECT_EQ(store().get_int("Madikit", 0), 2);  // the first-run one and this
    EXPECT_EQ(heading(), "Congratulations!");

    // One short of the price of 100, the other side of the limit.
    set_gold(99);
    press("Buy");
    EXPECT_EQ(heading(), "We Are Sorry!");
    EXPECT_FALSE(yesShown());
}

// Works on the store screen's own selection handler. Tiles count from 0 in the same order as the
// armory's weapons, so tile 3 is the Sniper.
class SelectionTest : public StoreSceneTest {
protected:
    static constexpr const char* S = "Canvas/Screens/Store";
    void SetUp() override {
        StoreSceneTest::SetUp();
        show_screen(3);
    }
    Store_Selection_Handler& handler() { return component<Store_Selection_Handler>(S); }
    engine::Color tile(int i) { return color(std::string(S) + "/Panel_Weapons/Weapon_" + std::to_string(i)); }
    bool continueShown() { return shown(std::string(S) + "/Continue"); }
    bool buyShown() { return shown(std::string(S) + "/Preview/Buy_Objects"); }
};

TEST_F(SelectionTest, OpeningPreviewsTheSecondWeaponWithTints) {
    EXPECT_EQ(text(std::string(S) + "/Preview/Name"), "Rifle");
    // The number is one more than the tile's index here: tile 1 gives 2. The armory keeps the
    // index itself, where weapon 2 gives 2, so the same number can mean different weapons on the
    // two screens.
    EXPECT_EQ(Game_Controller::Instance()->active_weapon_no, 2);
    EXPECT_EQ(tile(0), TileTint::owned);
    // The Rifle is owned as well, since Continue is shown, but the selected tint wins over the
    // owned one.
    EXPECT_EQ(tile(1), TileTint::selected);
    EXPECT_EQ(tile(2), TileTint::locked);
    EXPECT_TRUE(continueShown());
    EXPECT_FALSE(buyShown());
}

TEST_F(SelectionTest, WeaponBoughtOnceAtItsPrice) {
    handler().Click_weapon(3);  // Sniper, 1200
    EXPECT_FALSE(continueShown());
    EXPECT_TRUE(buyShown());
    EXPECT_EQ(text(std::string(S) + "/Preview/Buy_Objects/Price"), "1200");
    // A locked weapon can still be selected for preview, and its tint then hides the locked one.
    EXPECT_EQ(tile(3), TileTint::selected);

    set_gold(1199);
    handler().Buy_Click();
    EXPECT_TRUE(shown(std::string(S) + "/Weapon_Popup/Fail"));
    EXPECT_EQ(gold(), 1199);

    set_gold(1200);
    handler().Buy_Click();
    EXPECT_TRUE(shown(std::string(S) + "/Weapon_Popup/Done"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(store().get_int("Sniper", 0), 1);
    // A purchase is recorded twice, under the weapon's name and under its numbered key; both must
    // be written together.
    EXPECT_EQ(store().get_int("Weapon_Sub_Item3", 0), 1);

    // The buy widgets are still up: a second press must not charge again.
    set_gold(5000);
    // There is enough gold for a second Sniper, so a repeated charge would show as 3800.
    handler().Buy_Click();
    EXPECT_EQ(gold(), 5000);
}

// Whatever the tabs and tiles pressed before, "Buy" charges the price the
// preview shows and grants the item it names; Continue stays.
TEST_F(SelectionTest, WhatThePreviewShowsIsWhatIsCharged) {
    auto& screen = component<Store_ScreenUI>(S);
    auto tab = [&](int category, const char* name) {
        screen.ButtonClicked(category);
        handler().Clicks_Handler(name);
        settle();
    };
    struct Case {
        const char* name;
        std::function<void()> steps;
        const char* item;
        int price;
        const char* key;
        int quantity;
    };
    const Case cases[] = {
        {"medikit tab", [&] { tab(0, "Medikit"); }, "Medikit", 100, "Madikit", 1},
        {"medikit pack", [&] { tab(0, "Medikit"); handler().click_Medikit(1); }, "Medikit Pack", 250, "Madikit", 3},
        {"medikit tab again", [&] { tab(0, "Medikit"); handler().click_Medikit(1); tab(1, "Weapon"); tab(0, "Medikit"); },
         "Medikit", 100, "Madikit", 1},
        {"armor after medikits", [&] { tab(0, "Medikit"); tab(2, "Armor"); }, "Vest", 300, "Armor", 1},
        {"heavy vest", [&] { tab(2, "Armor"); handler().click_Armor(1); }, "Heavy Vest", 700, "Armor", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_gold(1000);
        const int before = store().get_int(c.key, 0);
        c.steps();
        EXPECT_EQ(gold(), 1000) << "a tile only previews";
        EXPECT_EQ(text(std::string(S) + "/Preview/Name"), c.item);
        EXPECT_EQ(text(std::string(S) + "/Preview/Buy_Objects/Price"), std::to_string(c.price));
        EXPECT_TRUE(continueShown());
        handler().Buy_Click();
        settle();
        EXPECT_EQ(gold(), 1000 - c.price);
        EXPECT_EQ(store().get_int(c.key, 0) - before, c.quantity);
        EXPECT_TRUE(shown(std::string(S) + "/Purchase_Dialog/Congrats"));
        screen.BasicButtonClicked("Cancel");
        settle();
    }
}

TEST_F(SelectionTest, MedikitBoughtThroughTheStoreScreenAfterTheWait) {
    // The medikit panel is reached in two steps, the store's first button and then the handler's
    // "Medikit"; only after that does Buy_Click sell medikits.
    component<Store_ScreenUI>(S).ButtonClicked(0);
    handler().Clicks_Handler("Medikit");
    settle();
    handler().click_Medikit(1);  // 3 for 250
    set_gold(250);
    // Taken after the panel changes, so that their sounds are not counted with the purchase.
    const auto before = sounds().size();
    handler().Buy_Click();
    // Nothing is charged at the press itself; the store takes the gold once the wait is over.
    EXPECT_EQ(gold(), 250);
    settle();
    EXPECT_EQ(gold(), 0);
    // One medikit from the first run plus the three bought.
    EXPECT_EQ(store().get_int("Madikit", 0), 4);
    EXPECT_EQ(sounds().size() - before, 2u);  // the buy click and the store's own
    EXPECT_TRUE(shown(std::string(S) + "/Purchase_Dialog/Congrats"));
}

// The picker sits on the Profile screen, number 5, one level deeper than the other shops.
class VehicleTest : public StoreSceneTest {
protected:
    static constexpr const char* V = "Canvas/Screens/Profile/Vehicles";
    void SetUp() override {
        StoreSceneTest::SetUp();
        show_screen(5);
    }
    car_selection_Handler& picker() { return component<car_selection_Handler>(V); }
    engine::Color tile(int i) { return color(std::string(V) + "/Tiles/Car_" + std::to_string(i)); }
};

TEST_F(VehicleTest, BoughtWithExactlyItsPriceThenChosen) {
    EXPECT_EQ(store().get_int("Jeep", 0), 1);
    EXPECT_EQ(tile(0), TileTint::selected);
    EXPECT_EQ(tile(1), TileTint::locked);

    picker().click_Car(1);  // Pickup, 800
    EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 0) << "a locked vehicle is previewed, not chosen";
    EXPECT_FALSE(shown(std::string(V) + "/Play"));

    set_gold(799);
    picker().buy_Car_Btn();
    EXPECT_TRUE(shown(std::string(V) + "/Buy_Popup/Fail"));
    EXPECT_EQ(gold(), 799);
    picker().other_buttons_Clicks("Cancel");

    set_gold(800);
    picker().buy_Car_Btn();
    EXPECT_TRUE(shown(std::string(V) + "/Buy_Popup/Success"));
    EXPECT_EQ(gold(), 0);
    set_gold(800);
    picker().buy_Car_Btn();  // already owned: not sold twice
    EXPECT_EQ(gold(), 800);

    picker().other_buttons_Clicks("Cancel");
    EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 1) << "bought to drive it";
    EXPECT_FALSE(shown(std::string(V) + "/Buy_Popup"));
    EXPECT_TRUE(shown(std::string(V) + "/Play"));
    EXPECT_EQ(tile(0), TileTint::owned);
    EXPECT_EQ(tile(1), TileTint::owned);  // the lock tint comes last and paints over the gray
    picker().other_buttons_Clicks("Play");
    EXPECT_TRUE(shown(std::string(V) + "/Loading"));
    EXPECT_FALSE(shown(std::string(V) + "/Light"));
}

// Back on the road into a level after previewing a locked vehicle: the
// picker shows the vehicle that will drive, with "Play".
TEST_F(VehicleTest, ReturningShowsTheVehicleThatWillDrive) {
    store().set_int("Truck", 1);
    picker().click_Car(2);
    picker().click_Car(3);  // Tank, locked
    EXPECT_FALSE(shown(std::string(V) + "/Play"));
    show_screen(3);
    show_screen(5);
    EXPECT_TRUE(shown(std::string(V) + "/Play"));
    EXPECT_EQ(text(std::string(V) + "/Preview/Name"), "Truck");
    EXPECT_EQ(Game_Controller::Instance()->active_Car_no, 2);
    EXPECT_EQ(tile(2), TileTint::selected);
}

// A carousel shows exactly one button, stepping with wrap-around.
TEST_F(StoreSceneTest, CarouselShowsOneButtonAndWraps) {
    struct Case {
        int buttons;
        std::vector<std::pair<bool, int>> steps;  // (forward?, shown after)
    };
    // With one button both directions must land on 0 again. With three, Back from the start goes
    // to 2, three times Next gives 0, 1, 2, the fourth wraps to 0, and two times Back give 2 and
    // 1.
    const Case cases[] = {
        {1, {{true, 0}, {false, 0}}},
        {3, {{false, 2}, {true, 0}, {true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}}},
    };
    for (const Case& c : cases) {
        auto& host = world().create_object("Carousel_" + std::to_string(c.buttons));
        // The host is switched off before the component is added, so the carousel does not start
        // until its list of buttons has been filled.
        host.set_active(false);
        auto& carousel = host.add_component<Change_Weapons_Button>();
        for (int i = 0; i < c.buttons; ++i) {
            auto& b = world().create_object("Button_" + std::to_string(i), &host);
            b.set_active(false);
            // The list holds plain pointers; the buttons belong to the world and must outlive the
            // carousel's use of them.
            carousel.weapons_Buttons.push_back(&b);
        }
        host.set_active(true);
        frames(1);
        for (auto [forward, expected] : c.steps) {
            forward ? carousel.Next_button() : carousel.Back_button();
            // Checks the whole list and not just the expected button, so a former button left
            // showing fails too.
            for (int i = 0; i < c.buttons; ++i)
                EXPECT_EQ(carousel.weapons_Buttons[i]->active_self(), i == expected)
                    << c.buttons << " buttons, button " << i;
        }
    }
}

}  // namespace

namespace {

// The level list's animal picture, on a small scene of three levels.
constexpr const char* kAnimals = R"({"objects": [
  {"name": "Levels", "active": false,
   "components": [{"type": "Animal_Selection_Handler", "fields": {
       "animal_name": "Levels/Name", "animal_Image": "Levels/Picture", "Next_Btn": "Levels/Next",
       "ref_Animals_Details": [
         {"ref_animal_name": "Wolf", "ref_animal_sprite": "car_jeep", "ref_animal_image": "Levels/Tile_0"},
         {"ref_animal_name": "Bear", "ref_animal_sprite": "car_truck", "ref_animal_image": "Levels/Tile_1"},
         {"ref_animal_name": "Boar", "ref_animal_sprite": "car_tank", "ref_animal_image": "Levels/Tile_2"}]}}],
   "children": [{"name": "Name", "components": [{"type": "Text"}]}, {"name": "Picture", "components": [{"type": "Image"}]},
                {"name": "Next"}, {"name": "Tile_0", "components": [{"type": "Image"}]},
                {"name": "Tile_1", "components": [{"type": "Image"}]}, {"name": "Tile_2", "components": [{"type": "Image"}]}]}]})";

TEST_F(GameTest, AnimalPickerFollowsMissionOnesCountAndKeepsTileZeroGray) {
    // Written before the scene loads, so the picker has the chance to read the wrong mission's
    // count from the start.
    store().set_int("Mission2Levels", 3);  // another mission's count changes nothing
    ASSERT_TRUE(load(kAnimals));
    // The panel is inactive in the scene; switching it on is what fills the name, the picture and
    // the tints.
    find("Levels").set_active(true);
    auto& picker = component<Animal_Selection_Handler>("Levels");
    auto tint = [&](int i) { return component<engine::Image>("Levels/Tile_" + std::to_string(i)).color; };
    EXPECT_EQ(component<engine::Text>("Levels/Name").text, "Wolf");
    EXPECT_TRUE(find("Levels/Next").active_self());
    // With no count stored for mission one, just the first level is open: tile 0 can be played and
    // tile 1 is locked.
    EXPECT_EQ(tint(0), TileTint::selected);
    EXPECT_EQ(tint(1), TileTint::locked);

    // A locked level may be looked at, so the picture changes to car_truck, but Next disappears.
    picker.Click_Animal(1);
    EXPECT_FALSE(find("Levels/Next").active_self());
    EXPECT_EQ(component<engine::Image>("Levels/Picture").sprite.name, "car_truck");
    EXPECT_EQ(component<engine::Text>("Levels/Name").text, "Wolf");  // the name stays
    EXPECT_EQ(tint(0), TileTint::selected);

    // A count of 2 opens the indexes 0 and 1. Tile 1 now passes and tile 2 stays locked.
    store().set_int("Mission1Levels", 2);
    // The same tile is clicked again because the new count is expected to show after a click, not
    // as soon as it is stored.
    picker.Click_Animal(1);
    EXPECT_TRUE(find("Levels/Next").active_self());
    // Tile 1 is the one chosen, yet it shows the owned tint and not the selected one.
    EXPECT_EQ(tint(1), TileTint::owned);
    EXPECT_EQ(tint(2), TileTint::locked);
}

}  // namespace

namespace {

// Both shops number their weapons their own way; the weapon the player last
// chose among those owned, in either shop, is the one they fight with.
TEST_F(StoreSceneTest, TheWeaponLastChosenInEitherShopIsTheOneFoughtWith) {
    auto gc = Game_Controller::Instance();
    auto& store_shop = component<Store_Selection_Handler>("Canvas/Screens/Store");
    set_gold(1200);
    show_screen(3);
    EXPECT_EQ(gc->chosen_weapon, "");  // opening a shop chooses nothing
    store_shop.Click_weapon(3);        // the Sniper, not owned yet: previewed only
    EXPECT_EQ(gc->chosen_weapon, "");
    store_shop.Buy_Click();
    EXPECT_EQ(store().get_int("Sniper", 0), 1);
    EXPECT_EQ(gc->chosen_weapon, "Sniper");
    EXPECT_EQ(gc->active_weapon_no, 4);  // the store's own count, from 1

    show_screen(6);  // the armory opens on the Pistol: still the Sniper
    auto& armory = component<Store_Controller>(A);
    EXPECT_EQ(gc->chosen_weapon, "Sniper");
    armory.WeaponNo(2);  // the Shotgun, not owned
    settle();
    EXPECT_EQ(gc->chosen_weapon, "Sniper");
    armory.WeaponNo(1);  // the Rifle, owned
    settle();
    EXPECT_EQ(gc->chosen_weapon, "Rifle");
    EXPECT_EQ(gc->active_weapon_no, 1);  // the armory's own count, from 0

    show_screen(3);
    store_shop.Click_weapon(3);
    EXPECT_EQ(gc->chosen_weapon, "Sniper");
}

}  // namespace

/*
 * Runs the vehicle picker: a tile click previews a vehicle, and ownership, kept in PrefsStore
 * under the vehicle's name, decides whether Play or the buy button is offered. show_car is the
 * centre of it: clicks, re-enabling and Cancel all lead there, and it moves current_Car and
 * temp_car_no together. An owned vehicle is passed on through Game_Controller's active_Car_no,
 * while a locked one has to go through buy_Car_Btn first. Entry 0 must exist, since it is the free
 * vehicle and the fallback.
 */
#include "game/store/car_selection_Handler.h"

#include "engine/core/object.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/UIScreens.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/Store_Inventroy.h"
#include "game/store/TileTint.h"

namespace {
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

bool car_selection_Handler::owned(int index) { return PrefsStore::GetInt(ref_car_Details[at(index)].ref_car_name, 0) == 1; }

void car_selection_Handler::start() {
    newlight->set_active(true);
    // The first vehicle is given away on the first visit, so played_car has an owned one to fall
    // back on.
    if (!owned(0)) PrefsStore::SetInt(ref_car_Details[0].ref_car_name, 1);
    Car_Image->sprite = ref_car_Details[0].ref_car_sprite;
    Buy_Popup->set_active(false);
    loadingScreen->set_active(false);
    Buy_Car->set_active(false);
    Car_lock_Settings();
    click_Car_Effect();
    // Until this is set, on_enable leaves the view alone, so it cannot disturb the setup above.
    started_ = true;
}

// Starts at 1 because start makes vehicle 0 owned; the tile of vehicle 0 is painted by
// click_Car_Effect.
void car_selection_Handler::Car_lock_Settings() {
    for (int i = 1; i < ref_car_Details.length(); ++i) TileTint::paint_owned(ref_car_Details[at(i)].ref_car_image, owned(i));
}

void car_selection_Handler::click_Car_Effect() {
    for (int i = 0; i < ref_car_Details.length(); ++i) TileTint::paint_owned(ref_car_Details[at(i)].ref_car_image, owned(i));
    // Painted after the loop, so the highlight replaces the owned or locked tint this tile has
    // just been given.
    TileTint::paint(ref_car_Details[at(current_Car)].ref_car_image, TileTint::selected);
}

void car_selection_Handler::on_enable() {
    // Back on the road into a level: show the vehicle that will drive, so a
    // locked one previewed on an earlier visit does not hide "Play".
    if (started_ && !owned(temp_car_no)) show_car(played_car());
}

int car_selection_Handler::played_car() {
    const int chosen = Game_Controller::Instance()->active_Car_no;
    // The range tests come first, so owned is not asked about an index outside the array. With 5
    // entries, a stored 7 or -1 gives 0, and a stored 3 gives 3 only if that vehicle is owned.
    return chosen >= 0 && chosen < ref_car_Details.length() && owned(chosen) ? chosen : 0;
}

void car_selection_Handler::click_Car(int carno) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    show_car(carno);
}

// Kept apart from click_Car so that on_enable can change the vehicle without running the button's
// click routine. Ownership is read afresh on each call, so calling it again for the same vehicle
// also updates the buttons after a purchase.
void car_selection_Handler::show_car(int carno) {
    const car_Details& car = ref_car_Details[at(carno)];
    car_Name->text = car.ref_car_name;
    Car_Image->sprite = car.ref_car_sprite;
    // Must be saved before current_Car changes. Showing the same tile twice leaves both fields
    // equal.
    previous_Car = current_Car;
    current_Car = carno;
    car_price->text = std::to_string(car.ref_car_price);
    // The id, not carno, is what on_enable, buy_Car_Btn and Cancel later use as an index. An entry
    // at index 2 with id 3 would be previewed as vehicle 2 but sold as vehicle 3, so keep ids and
    // positions in step when editing the list.
    temp_car_no = car.ref_car_id;
    const bool isOwned = owned(carno);
    // Only an owned vehicle is chosen: a locked one is previewed, never driven.
    if (isOwned) Game_Controller::Instance()->active_Car_no = temp_car_no;
    // Play appears under the same condition that set active_Car_no above, so showing it here means
    // this vehicle has been chosen. The two buttons are always switched to opposite states.
    play_Btn->set_active(isOwned);
    Buy_Car->set_active(!isOwned);
    click_Car_Effect();
}

// Sells the vehicle previewed last, taken from temp_car_no. Play and the buy button are left as
// they are; they change when the vehicle is shown again.
void car_selection_Handler::buy_Car_Btn() {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    // A vehicle already owned is not sold twice (the buy widgets stay up
    // after a purchase until the player closes the dialog).
    if (owned(temp_car_no)) return;
    const int gold = PrefsStore::GetInt("Gold", 0);
    const car_Details& car = ref_car_Details[at(temp_car_no)];
    // A balance equal to the price is enough, as for every other purchase.
    const bool paid = gold >= car.ref_car_price;
    if (paid) {
        // The charge and the ownership flag belong together: if only one were kept, the player
        // would lose Gold for nothing or get the vehicle free.
        PrefsStore::Atomically([&] {
            Game_Controller::Instance()->ref_Store_Inventory->Consume_Total_Gold(car.ref_car_price);
            PrefsStore::SetInt(car.ref_car_name, 1);
        });
        // show_car skipped this choice while the vehicle was still locked, so it is made up for
        // here.
        Game_Controller::Instance()->active_Car_no = temp_car_no;  // bought to drive it
    }
    Buy_Popup->set_active(true);
    // Both result panels are set on each attempt, so a failure shown earlier does not stay up
    // beside a later success.
    buy_success->set_active(paid);
    buy_fail->set_active(!paid);
}

void car_selection_Handler::other_buttons_Clicks(std::string btn_name) {
    ButtonRoutine::click(ButtonRoutine::Click::always);
    // Built once and shared by later calls, which is why the entries capture nothing and receive
    // the handler as an argument.
    static const ButtonRoutine::Actions<car_selection_Handler> actions = {
        {"Cancel",
         [](car_selection_Handler& s) {
             s.Car_Image->sprite = s.ref_car_Details[at(s.current_Car)].ref_car_sprite;
             s.Buy_Popup->set_active(false);
             s.buy_success->set_active(false);
             s.buy_fail->set_active(false);
             // Showing the vehicle again re-reads its ownership, so this is the step that swaps
             // the buy button for Play after a purchase.
             s.click_Car(s.temp_car_no);
             s.Car_lock_Settings();
         }},
        {"Store", [](car_selection_Handler&) { Game_Controller::Instance()->ref_UIScreens->setScreen(4); }},
        {"Video", [](car_selection_Handler& s) { s.Video_Dialouge->set_active(true); }},
        {"Play",
         [](car_selection_Handler& s) {
             // The vehicle is not handed over here: the choice is held in active_Car_no, which
             // show_car and buy_Car_Btn write.
             s.newlight->set_active(false);
             s.loadingScreen->set_active(true);
         }},
    };
    ButtonRoutine::run_action(*this, actions, btn_name);
}

void car_selection_Handler::describe(engine::TypeBuilder<car_selection_Handler>& t) {
    using S = car_selection_Handler;
    t.field("car_Name", &S::car_Name)
        .field("Car_Image", &S::Car_Image)
        .field("previous_Car", &S::previous_Car)
        .field("current_Car", &S::current_Car)
        .field("Buy_Car", &S::Buy_Car)
        .field("car_price", &S::car_price)
        .field("temp_car_no", &S::temp_car_no)
        .field("play_Btn", &S::play_Btn)
        .field("newlight", &S::newlight)
        .field("ref_car_Details", &S::ref_car_Details)
        .field("Buy_Popup", &S::Buy_Popup)
        .field("buy_success", &S::buy_success)
        .field("buy_fail", &S::buy_fail)
        .field("Video_Btn", &S::Video_Btn)
        .field("Video_Dialouge", &S::Video_Dialouge)
        .field("loadingScreen", &S::loadingScreen)
        .op("click_Car", &S::click_Car)
        .op("buy_Car_Btn", &S::buy_Car_Btn)
        .op("other_buttons_Clicks", &S::other_buttons_Clicks)
        .op("Car_lock_Settings", &S::Car_lock_Settings)
        .op("click_Car_Effect", &S::click_Car_Effect);
}

namespace {
const engine::Registration<car_selection_Handler> registration("car_selection_Handler",
                                                               &car_selection_Handler::describe);
const engine::RecordRegistration<car_selection_Handler::car_Details> cars("car_Details", [](auto& t) {
    using C = car_selection_Handler::car_Details;
    t.field("ref_car_name", &C::ref_car_name)
        .field("ref_car_id", &C::ref_car_id)
        .field("ref_car_price", &C::ref_car_price)
        .field("ref_car_sprite", &C::ref_car_sprite)
        .field("ref_car_image", &C::ref_car_image)
        .field("model", &C::model);
});
}  // namespace

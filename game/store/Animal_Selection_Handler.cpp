/*
 * Shows an animal's picture and decides from the stored unlock count whether the next button
 * appears. Enabling the component paints the tiles, fills in the first entry and then runs the
 * same path as a click. Tiles are tinted in two passes: first all by lock state, then the one at
 * current_level_Cliked as selected.
 */
#include "game/store/Animal_Selection_Handler.h"

#include "engine/core/object.h"
#include "game/persistence/PrefsStore.h"
#include "game/store/TileTint.h"

namespace {
// Converts an int index for array access. A negative value would turn into a huge one, so callers
// must pass 0 or more.
std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Always mission 1's count, whatever mission is selected.
int Animal_Selection_Handler::unlocked_count() { return PrefsStore::GetInt("Mission1Levels", 1); }

void Animal_Selection_Handler::on_enable() {
    Basic_Level_Settings();
    // Provisional: Click_Animal below sets the button again through Check_Lock.
    Next_Btn->set_active(true);
    // Needs at least one entry in ref_Animals_Details. The picture set here is replaced by the
    // Click_Animal call below.
    animal_name->text = ref_Animals_Details[0].ref_animal_name;
    animal_Image->sprite = ref_Animals_Details[0].ref_animal_sprite;
    Click_Animal(current_level_Cliked);
}

void Animal_Selection_Handler::Click_Animal(int animal_no) {
    animal_Image->sprite = ref_Animals_Details[at(animal_no)].ref_animal_sprite;
    Check_Lock(animal_no);
    click_Effect();
}

// The count is compared with a zero-based index: a count of 3 opens animals 0, 1 and 2, and animal
// 3 hides the button.
void Animal_Selection_Handler::Check_Lock(int animal_no) { Next_Btn->set_active(animal_no < unlocked_count()); }

// The count is read once before the loop, so all tiles are judged by the same value.
void Animal_Selection_Handler::tint_by_lock() {
    const int count = unlocked_count();
    for (int i = 0; i < ref_Animals_Details.length(); ++i)
        TileTint::paint_owned(ref_Animals_Details[at(i)].ref_animal_image, i < count);
}

void Animal_Selection_Handler::Basic_Level_Settings() {
    tint_by_lock();
    click_Effect();
}

void Animal_Selection_Handler::click_Effect() {
    // Repainting all tiles first removes an earlier selection tint; in the reverse order this pass
    // would paint over the new one.
    tint_by_lock();
    TileTint::paint(ref_Animals_Details[at(current_level_Cliked)].ref_animal_image, TileTint::selected);
}

void Animal_Selection_Handler::describe(engine::TypeBuilder<Animal_Selection_Handler>& t) {
    using S = Animal_Selection_Handler;
    t.field("pre_level_Cliked", &S::pre_level_Cliked)
        .field("current_level_Cliked", &S::current_level_Cliked)
        .field("animal_name", &S::animal_name)
        .field("animal_Image", &S::animal_Image)
        .field("Next_Btn", &S::Next_Btn)
        .field("ref_Animals_Details", &S::ref_Animals_Details)
        .op("Click_Animal", &S::Click_Animal)
        .op("Check_Lock", &S::Check_Lock)
        .op("Basic_Level_Settings", &S::Basic_Level_Settings)
        .op("click_Effect", &S::click_Effect);
}

namespace {
const engine::Registration<Animal_Selection_Handler> registration("Animal_Selection_Handler",
                                                                  &Animal_Selection_Handler::describe);
const engine::RecordRegistration<Animal_Selection_Handler::Animals_Details> animals("Animals_Details", [](auto& t) {
    using A = Animal_Selection_Handler::Animals_Details;
    t.field("ref_animal_name", &A::ref_animal_name)
        .field("ref_animal_sprite", &A::ref_animal_sprite)
        .field("ref_animal_image", &A::ref_animal_image);
});
}  // namespace

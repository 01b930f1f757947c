/*
 * Lets the player enter a name and choose a gender, and keeps both in PrefsStore. awake shows the
 * stored values, and ButtonClicked maps button names to the actions that change them. Each change
 * is stored and also shown in the main menu, which is reached through Game_Controller, so
 * ref_MainMenuUI must be set before this component wakes.
 */
#include "game/persistence/Player_Info.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/core/ButtonRoutine.h"
#include "game/core/Game_Controller.h"
#include "game/core/MainMenuUI.h"
#include "game/persistence/PrefsStore.h"

namespace {
// Counted in UTF-16 units by utf16_length, not in bytes.
constexpr int kMaxName = 10;
}  // namespace

// Counts lead bytes and skips the rest of each UTF-8 sequence. A plain letter counts 1, a two-byte
// accented letter also 1, and a four-byte character 2, so the three together take 7 bytes but
// count 4. The input is not checked for valid UTF-8.
int Player_Info::utf16_length(std::string_view text) {
    int units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c & 0xF8) == 0xF0 ? 2 : 1;  // a 4-byte sequence is a surrogate pair
    }
    return units;
}

void Player_Info::awake() {
    Game_Controller::Instance()->ref_MainMenuUI->Ref_Player_Name->text = PrefsStore::GetString("PlayerName", "");
    // Only the exact text Female selects the female icons; a missing setting shows the male ones.
    Show_Gender(PrefsStore::GetString("Gender", "") == "Female");
}

void Player_Info::ButtonClicked(std::string name) {
    // Built once, on the first click, and shared by later ones; each action therefore takes the
    // component as a parameter instead of capturing it.
    static const ButtonRoutine::Actions<Player_Info> actions = {
        {"EnterName", [](Player_Info& p) { p.Enter_Name(); }},
        {"Male",
         [](Player_Info& p) {
             PrefsStore::SetString("Gender", "Male");
             p.Show_Gender(false);
             Game_Controller::Instance()->ref_MainMenuUI->ref_Player_Image->sprite = p.ref_Male_Icon;
         }},
        {"Female",
         [](Player_Info& p) {
             PrefsStore::SetString("Gender", "Female");
             p.Show_Gender(true);
             Game_Controller::Instance()->ref_MainMenuUI->ref_Player_Image->sprite = p.ref_Female_Icon;
         }},
    };
    ButtonRoutine::press(*this, std::move(name), actions, ButtonRoutine::Click::except_exit);
}

void Player_Info::Enter_Name() {
    const std::string typed = inputField_Text->get<engine::Text>().text;
    // A name that is too long changes only the welcome text; the stored name and the menu keep the
    // old one. An empty name has length 0 and is stored.
    if (utf16_length(typed) > kMaxName) {
        ref_Welcome_Text->text = "The Name must be less then 10 Charchters";
        return;
    }
    ref_Welcome_Text->text = typed;
    PrefsStore::SetString("PlayerName", typed);
    Game_Controller::Instance()->ref_MainMenuUI->Ref_Player_Name->text = PrefsStore::GetString("PlayerName", "");
}

// Sets both boxes on each call, so exactly one of them shows the checked sprite. It stores
// nothing; the button actions do that themselves.
void Player_Info::Show_Gender(bool female) {
    ref_Gender_Icon->sprite = female ? ref_Female_Icon : ref_Male_Icon;
    ref_Male_Box->get<engine::Image>().sprite = female ? ref_Uncheckbox : ref_Checkbox;
    ref_Female_Box->get<engine::Image>().sprite = female ? ref_Checkbox : ref_Uncheckbox;
}

namespace {
const engine::Registration<Player_Info> registration("Player_Info", [](auto& t) {
    t.field("inputField_Text", &Player_Info::inputField_Text)
        .field("ref_Welcome_Text", &Player_Info::ref_Welcome_Text)
        .field("ref_Male_Box", &Player_Info::ref_Male_Box)
        .field("ref_Female_Box", &Player_Info::ref_Female_Box)
        .field("ref_Checkbox", &Player_Info::ref_Checkbox)
        .field("ref_Uncheckbox", &Player_Info::ref_Uncheckbox)
        .field("ref_Gender_Icon", &Player_Info::ref_Gender_Icon)
        .field("ref_Male_Icon", &Player_Info::ref_Male_Icon)
        .field("ref_Female_Icon", &Player_Info::ref_Female_Icon)
        .op("ButtonClicked", &Player_Info::ButtonClicked);
});
}  // namespace

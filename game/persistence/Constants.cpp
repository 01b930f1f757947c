/*
 * Keeps the player's sound settings in PrefsStore and applies them to the sound controller. One
 * instance registers itself with Game_Controller and survives scene loads; its start brings the
 * background music in line with the stored flag. For both music and sound, 0 means on and any
 * other value means off. The setters store first and then act on what the store returns.
 */
#include "game/persistence/Constants.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/audio/Sound_Controller.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/PrefsStore.h"

void Constants::awake() {
    // A duplicate leaves before the lines below, so neither _instance nor the controller's
    // ref_Constants is redirected to an object being removed.
    if (_instance) {
        object().remove();
        return;
    }
    _instance = this;
    Game_Controller::Instance()->ref_Constants = this;
    object().survive_loads();
}

void Constants::start() {
    auto sound = Game_Controller::Instance()->ref_soundController;
    if (_Get_Music_Status())
        sound->Play_backGroundMusic();
    else
        sound->ref_AudioSourceBG->stop();
}

// A missing key reads as 0, so music is on until a player turns it off.
bool Constants::_Get_Music_Status() { return PrefsStore::GetInt("MusicValue", 0) == 0; }

void Constants::_Set_Music_Status(int musicValue) {
    // Mute flags are stored clamped from above only: -3 stays -3 and still reads as off.
    PrefsStore::SetInt("MusicValue", std::min(musicValue, 1));
    auto sound = Game_Controller::Instance()->ref_soundController;
    // Decides by the stored value: an argument of 5 is stored as 1 and stops the music, while 0
    // starts it.
    if (PrefsStore::GetInt("MusicValue", 0) != 0)
        sound->ref_AudioSourceBG->stop();
    else
        sound->Play_backGroundMusic();
}

bool Constants::_Get_Sound_Status() { return PrefsStore::GetInt("SoundValue", 0) == 0; }

void Constants::_Set_Sound_Status(int soundValue) {
    // Only the upper end is limited, as for music: 2 becomes 1, and both mean off.
    PrefsStore::SetInt("SoundValue", std::min(soundValue, 1));
    // Clicks only when sound is on after the change.
    Game_Controller::Instance()->ref_soundController->_BtnSound();
}

void Constants::_Set_Sensitivity_Bar(float value) { PrefsStore::SetFloat("Rotation_Sensitivity", value); }

// Reads 0.5 until a value has been set; neither method limits the range, so callers get back what
// was stored.
float Constants::_Get_Sensitivity_Bar() { return PrefsStore::GetFloat("Rotation_Sensitivity", 0.5f); }

namespace {
const engine::Registration<Constants> registration("Constants", [](auto& t) {
    t.op("_Set_Music_Status", &Constants::_Set_Music_Status)
        .op("_Set_Sound_Status", &Constants::_Set_Sound_Status)
        .op("_Set_Sensitivity_Bar", &Constants::_Set_Sensitivity_Bar)
        .op("_Get_Music_Status", &Constants::_Get_Music_Status)
        .op("_Get_Sound_Status", &Constants::_Get_Sound_Status)
        .op("_Get_Sensitivity_Bar", &Constants::_Get_Sensitivity_Bar)
        .static_field("isDialougeScreen", &Constants::isDialougeScreen)
        .static_field("isValidPurchase", &Constants::isValidPurchase)
        .static_field("_instance", &Constants::_instance);
});
}  // namespace

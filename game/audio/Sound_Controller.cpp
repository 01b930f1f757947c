/*
 * Awake makes the first controller the shared one and registers it with the game controller; start
 * then begins the music if the music setting allows. The named cues ask sound_on() first and play
 * on one audio source. Whistles, voice-overs and death voices step through their lists in order,
 * each with its own index, so one kind of cue doesn't move another along.
 */
#include "game/audio/Sound_Controller.h"

#include "engine/core/object.h"
#include "game/core/Game_Controller.h"
#include "game/persistence/Constants.h"

namespace {

// The gate of every cue: the settings facade registered and sound on.
bool sound_on() {
    // Without a registered settings object the answer is false, so gated cues stay silent instead
    // of failing on an empty reference.
    auto constants = Game_Controller::Instance()->ref_Constants;
    return constants && constants->_Get_Sound_Status();
}

// Next position of a cycling cue list, back to 0 at its end.
int advance(int index, int length) {
    // With three clips the index runs 0, 1, 2 and then 0 again; a list of one stays at 0.
    ++index;
    return index >= length ? 0 : index;
}

}  // namespace

void Sound_Controller::awake() {
    // Both references come from the same lookup on this object, so music and cues share its audio
    // source.
    ref_AudioSourceBG = object().find_component<engine::AudioSource>();
    ref_audio = object().find_component<engine::AudioSource>();
    // A duplicate leaves before it touches _instance or the game controller, so both keep pointing
    // at the surviving controller and not at an object being removed.
    if (_instance) {
        object().remove();
        return;
    }
    _instance = this;
    Game_Controller::Instance()->ref_soundController = this;
    object().survive_loads();
}

void Sound_Controller::start() { Play_backGroundMusic(); }

void Sound_Controller::Play_backGroundMusic() {
    // Needs ref_Constants to be set by the time start runs, unlike the cues, which check for it.
    // The setting is read only at this moment: changing it later neither starts nor stops the
    // music here.
    if (Game_Controller::Instance()->ref_Constants->_Get_Music_Status()) ref_AudioSourceBG->play();
}

void Sound_Controller::_BtnSound() {
    if (sound_on()) ref_audio->play_one_shot(ButtonSound);
}

void Sound_Controller::play_whistle_fishes() {
    // A muted call returns before the index moves, so no whistle is skipped while sound is off.
    if (!sound_on()) return;
    // The current clip plays before the index advances, so the first call plays entry 0. The list
    // must hold at least one clip.
    ref_audio->play_one_shot(ref_whistles[whistle_Index]);
    whistle_Index = advance(whistle_Index, ref_whistles.length());
}

void Sound_Controller::playVoiceOvers() {
    if (!sound_on()) return;
    // Same order as the whistles: play, then advance, and hold the position while muted.
    ref_audio->play_one_shot(VoiceOvers[voiceIndex]);
    voiceIndex = advance(voiceIndex, VoiceOvers.length());
}

void Sound_Controller::playDeathVoice() {
    if (!sound_on()) return;
    // Deaths cycle in list order, not at random, so a clip repeats only after the whole list has
    // played, or at once if it is the only one.
    ref_audio->play_one_shot(DeathVoiceOvers[death_voiceIndex]);
    death_voiceIndex = advance(death_voiceIndex, DeathVoiceOvers.length());
}

void Sound_Controller::cage_HITSound() {
    if (sound_on()) ref_audio->play_one_shot(cage_hit);
}

void Sound_Controller::playGameComplete() {
    if (sound_on()) ref_audio->play_one_shot(gameComplete);
}

void Sound_Controller::playGameFailed() {
    if (sound_on()) ref_audio->play_one_shot(gameFailed);
}

void Sound_Controller::ref_bomb_Planted() {
    if (sound_on()) ref_audio->play_one_shot(ref_bombPlanted);
}

void Sound_Controller::ref_bomb_Difused() {
    if (sound_on()) ref_audio->play_one_shot(ref_bombDefused);
}

void Sound_Controller::ref_terrorist_Wins() {
    if (sound_on()) ref_audio->play_one_shot(ref_terrorsitWin);
}

// Plays without consulting sound_on(), so the sound setting doesn't mute a clip passed in here.
void Sound_Controller::ref_play_one_shot(const engine::AudioClip& ref_audio_clip) {
    ref_audio->play_one_shot(ref_audio_clip);
}

// Registered under the name "ref_play_one_shot", so a call by name lands here and the text is
// wrapped in a clip before the typed version plays it.
void Sound_Controller::ref_play_one_shot_named(std::string clipName) {
    ref_play_one_shot(engine::AudioClip{std::move(clipName)});
}

void Sound_Controller::describe(engine::TypeBuilder<Sound_Controller>& t) {
    t.field("BackGroundMusic", &Sound_Controller::BackGroundMusic)
        .field("ref_AudioSourceBG", &Sound_Controller::ref_AudioSourceBG)
        .field("ButtonSound", &Sound_Controller::ButtonSound)
        .field("cage_hit", &Sound_Controller::cage_hit)
        .field("ref_bombPlanted", &Sound_Controller::ref_bombPlanted)
        .field("ref_bombDefused", &Sound_Controller::ref_bombDefused)
        .field("ref_terrorsitWin", &Sound_Controller::ref_terrorsitWin)
        .field("VoiceOvers", &Sound_Controller::VoiceOvers)
        .field("DeathVoiceOvers", &Sound_Controller::DeathVoiceOvers)
        .field("gameComplete", &Sound_Controller::gameComplete)
        .field("gameFailed", &Sound_Controller::gameFailed)
        .field("ref_whistles", &Sound_Controller::ref_whistles)
        .field("ref_audio", &Sound_Controller::ref_audio)
        .field("whistle_Index", &Sound_Controller::whistle_Index)
        .field("voiceIndex", &Sound_Controller::voiceIndex)
        .field("death_voiceIndex", &Sound_Controller::death_voiceIndex)
        .op("Play_backGroundMusic", &Sound_Controller::Play_backGroundMusic)
        .op("_BtnSound", &Sound_Controller::_BtnSound)
        .op("play_whistle_fishes", &Sound_Controller::play_whistle_fishes)
        .op("playVoiceOvers", &Sound_Controller::playVoiceOvers)
        .op("playDeathVoice", &Sound_Controller::playDeathVoice)
        .op("cage_HITSound", &Sound_Controller::cage_HITSound)
        .op("playGameComplete", &Sound_Controller::playGameComplete)
        .op("playGameFailed", &Sound_Controller::playGameFailed)
        .op("ref_bomb_Planted", &Sound_Controller::ref_bomb_Planted)
        .op("ref_bomb_Difused", &Sound_Controller::ref_bomb_Difused)
        .op("ref_terrorist_Wins", &Sound_Controller::ref_terrorist_Wins)
        .op("ref_play_one_shot", &Sound_Controller::ref_play_one_shot_named)
        .static_field("_instance", &Sound_Controller::_instance);
}

namespace {
const engine::Registration<Sound_Controller> registration("Sound_Controller", &Sound_Controller::describe);
}  // namespace

#pragma once
// The heads-up display of the second gameplay scene: the countdown, the
// health bar and its colour, ammunition and medikits, fire, jump, zoom and
// weapon change, pause, and the delayed result panels.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class UIController : public engine::Component {
public:
    // Complete stands for either result, won or lost.
    enum class GameStatus : int { None = 0, Running = 1, Complete = 2 };

    engine::ObjectRef ChangeModeButton;
    // Time left; update lowers it by the frame's delta and a medikit raises it.
    float oxygen_Value = 60;
    engine::Ref<engine::Text> Remaining_Time;
    engine::Ref<engine::Image> ref_crossHair;
    engine::Ref<engine::AudioSource> ref_oxygenSoud;
    engine::ObjectRef ref_skip;
    engine::ObjectRef ref_LoadingScreen;
    // Index 0 is the pause panel, 1 the completed panel and 2 the failed panel, so the order in
    // the scene matters.
    engine::Array<engine::ObjectRef> ref_gameStatusPanel;
    engine::Array<engine::ObjectRef> ref_objs_To_Hide;
    // True only briefly after an accepted jump, until jump_back clears it.
    bool can_Jump = false;
    engine::ObjectRef ref_painObj;
    engine::Ref<engine::Text> ref_ammos_Info;
    engine::Ref<engine::Image> ref_HealthBar;
    engine::Ref<engine::Image> ref_OxygenBar;
    engine::Ref<engine::Text> ref_availble_HealthTEXT;
    engine::Array<engine::ObjectRef> ref_basicUI;
    engine::ObjectRef ref_damgaeFader;
    GameStatus ref_gameStatus = GameStatus::None;

    void ButtonClicked(std::string name);
    // The level's outcome is known (told here, or by the fight): the clock
    // stops and the fight's buttons go, as the day fight's do.
    void decide();
    void GameCompleted();
    void GameFailed();
    void damage_HealthBAR(float damge);
    void reset_HealthBAR();
    void consume_Health();
    void set_Ammos_Status(int bullet_Left, int total_Ammos);
    void firePressed() { canFire = true; }
    void fireReleased() { canFire = false; }
    void FireG();
    void jump();
    void jump_back() { can_Jump = false; }
    void weaponChange();
    void zoom();
    void play_whistle();
    void ResetTime();
    void restrat();

    static void describe(engine::TypeBuilder<UIController>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void GameCompleteVoiceOver();
    void GameComplete();
    void GameFail();
    void AddingTimeEffect();
    void hideDamage();
    void VisibleChangeModeButton();
    void reset_jumpTime() { can_Click = true; }
    void set_UIStatus(bool UI_Status);
    void disableObjectsForGameFail_VIDEO();
    void showMedikits();
    void pause();
    void setChangeModeInteractable(bool on);
    double now() const;

    // True while the fire button is held.
    bool canFire = false;
    // The scaled time of the last shot, not a rate.
    float fireRate = 0;
    int weaponIndex = 0;
    // False from an accepted jump until reset_jumpTime opens the gate again.
    bool can_Click = true;
    bool can_call_Status = true;
};

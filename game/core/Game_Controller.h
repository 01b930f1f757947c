#pragma once
// The registry: references to the screen controllers and services, each
// written by the component itself, and the selection indices that carry the
// player's choices from the menu into a level and back.
#include <string>

#include "engine/core/handle.h"
#include "game/core/Singleton.h"

class UIController;
class Sound_Controller;
class Constants;
class UIScreens;
class Mission_SelectionUI;
class Level_SelectionUI;
class Store_Inventroy;
class Store_ScreenUI;
class MainMenuUI;
class TopBarUI;
class UI_helpingHand;
class GamePlayCanvasPanel;
class Mode_Selection;
class Level_Controller;
class Level_Controller2;

class Game_Controller : public Singleton<Game_Controller> {
public:
    engine::Ref<UIController> ref_UIController;
    engine::Ref<Sound_Controller> ref_soundController;
    engine::Ref<Constants> ref_Constants;
    engine::Ref<UIScreens> ref_UIScreens;
    engine::Ref<Mission_SelectionUI> ref_Mission_SelectionUI;
    engine::Ref<Level_SelectionUI> ref_Level_SelectionUI;
    engine::Ref<Store_Inventroy> ref_Store_Inventory;
    engine::Ref<Store_ScreenUI> ref_Store_ScreenUI;
    engine::Ref<MainMenuUI> ref_MainMenuUI;
    engine::Ref<TopBarUI> ref_TopBarUI;
    engine::Ref<UI_helpingHand> ref_UIHelpingHand;
    engine::Ref<GamePlayCanvasPanel> ref_GamePlayCanvas;
    engine::Ref<Mode_Selection> ref_Mode_Selection;
    engine::Ref<Level_Controller> ref_Level_Controller;
    engine::Ref<Level_Controller2> ref_Level_Controller2;

    int totalMissions = 0;
    int totalLevels = 0;
    int selected_Mission = 1;
    int selected_Level = 0;
    int selected_Level_Night = 0;
    int available_level = 1;
    int available_level_night = 1;
    int total_Guns = 5;
    int default_gun = 1;
    int active_Car_no = 0;
    // Each shop's own number of its weapon on show: the armory's from 0, the
    // store's from 1 (it starts at 2). The fight goes by `chosen_weapon`.
    int active_weapon_no = 0;
    // The ownership key of the weapon the player last chose, in either shop,
    // among those owned; empty before any choice (the fight then takes the first).
    std::string chosen_weapon;
    int selected_mode = 0;
    int selected_Control = 0;
    int Current_Screen = 0;
    // True while the selection is a mission's level (chosen in the mission
    // level list, `selected_Level` then numbered from 1 within the mission).
    bool isMissionLevel = false;
    // The campaign's selection and grid length, kept aside while a mission's
    // list numbers `selected_Level` and `totalLevels` its own way.
    int campaign_Level = 0;
    int campaign_Total_Levels = 0;

    // A won level's unlock: the level after the front of progress opens; a
    // selection at or past the level count snaps to the count. Stored
    // progress is never lowered.
    // The player picked (or bought) the weapon of ownership key `key` in a
    // shop: it is the one they fight with, if they own it.
    void choose_weapon(const std::string& key);
    void unlock_Next_Level();
    void unlock_Next_Level_Night();
    // A won mission level: winning the mission's highest open level opens
    // the next one ("Mission" + N + "Levels"), up to the mission's list.
    void unlock_Next_Mission_Level();
    // A mission's level list is shown (of `levels` levels): its numbering
    // holds until the player leaves the missions' road into a level.
    void enter_Missions(int levels);
    // The main menu, a campaign grid or the top bar's store: the level played
    // next is the campaign's, at the selection it had.
    void leave_Missions();
    // The mission level in play, within the mission's list (the last one
    // again after its "Next"), and the day fight it is: the missions' levels
    // follow one another through the day levels.
    int mission_Level() const;
    int mission_Fight() const;
};

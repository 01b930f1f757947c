/*
 * Gives fight tests a complete level in one JSON string and a fixture that starts it and reads it
 * back. A test calls enter() first, which stores the chosen mode, level and vehicle, loads the
 * scene and runs one frame so the managers can start. After that the helpers reach objects by
 * their path in the scene, such as "D1/E3", or through the managers' static pointers. Those
 * pointers and paths mean nothing before enter() has succeeded. Damage goes in through kill(), and
 * its effects are read from panels, texts and the managers.
 */
#pragma once
// A small fighting scene: three day and three night level entries, enemies
// that carry only their health, a hero template, the level UI manager's
// panels and a loading panel. Day level 1 needs five enemy deaths, night
// level 1 three: the end check must read the mode's own list.
#include <string>

#include "engine/ui/text_label.h"
#include "game/core/Game_Controller.h"
#include "game/gameplay/HealthSystem.h"
#include "game/gameplay/gameMgr.h"
#include "game/gameplay/uiManager.h"
#include "game/progression/loadingScene.h"
#include "game_fixture.h"

// Levels count from 0, so level 1 is D1 by day and N1 by night. Each totalEnemies must be kept in
// step with what a test expects: D1 lists five enemies for its total of 5, but N1 asks for 3 and
// lists none. The third night entry borrows N1's objects. Every Start differs from the Rig's
// origin, so a move to it can be seen, and props, colliders, enemies and environments begin
// inactive, so activation can be seen too. References are paths or template names; renaming an
// object means changing each path through it. The variable is inline so that several test files
// can include this header.
inline const char* kArena = R"({"objects": [
  {"name": "Services", "components": [{"type": "InputManager"}], "children": [
    {"name": "Music", "components": [{"type": "AudioSource"},
      {"type": "MusicPlayer", "fields": {"tracks": [{"name": "Music", "clip": "level_music"}]}}]}]},
  {"name": "Rig", "transform": {"position": [0, 0, 0]}},
  {"name": "Env", "children": [{"name": "Day", "active": false}, {"name": "Night", "active": false}]},
  {"name": "D0", "children": [{"name": "Start", "transform": {"position": [5, 0, 0]}},
    {"name": "Props", "active": false}, {"name": "Cols", "active": false},
    {"name": "E1", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]},
    {"name": "E2", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]}]},
  {"name": "D1", "children": [{"name": "Start", "transform": {"position": [0, 0, 7]}},
    {"name": "Props", "active": false}, {"name": "Cols", "active": false},
    {"name": "E1", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]},
    {"name": "E2", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]},
    {"name": "E3", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]},
    {"name": "E4", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]},
    {"name": "E5", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]}]},
  {"name": "D2", "children": [{"name": "Start", "transform": {"position": [2, 0, 2]}},
    {"name": "Props", "active": false}, {"name": "Cols", "active": false}]},
  {"name": "N0", "children": [{"name": "Start", "transform": {"position": [-5, 0, 0]}},
    {"name": "Props", "active": false}, {"name": "Cols", "active": false},
    {"name": "E1", "active": false, "components": [{"type": "HealthSystem", "fields": {"playerType": "ENEMY"}}]}]},
  {"name": "N1", "children": [{"name": "Start", "transform": {"position": [0, 0, -7]}},
    {"name": "Props", "active": false}, {"name": "Cols", "active": false}]},
  {"name": "Canvas", "children": [
    {"name": "Level", "components": [{"type": "Text"}]},
    {"name": "Enemies", "components": [{"type": "Text"}]},
    {"name": "Touch", "active": false},
    {"name": "Down", "components": [{"type": "Text", "fields": {"text": "ENEMY DOWN"}}]},
    {"name": "Buttons"}, {"name": "PauseButton"},
    {"name": "Pause", "active": false},
    {"name": "Won", "active": false, "children": [{"name": "Coins", "components": [{"type": "Text"}]},
                                                   {"name": "Total", "components": [{"type": "Text"}]}]},
    {"name": "Lost", "active": false, "children": [{"name": "Total", "components": [{"type": "Text"}]}]},
    {"name": "Loading", "active": false, "components": [{"type": "loadingScene",
      "fields": {"slider": "Canvas/Loading/Slider", "progressText": "Canvas/Loading/Text"}}],
      "children": [{"name": "Slider", "components": [{"type": "Slider"}]}, {"name": "Text", "components": [{"type": "Text"}]}]}]},
  {"name": "UI", "components": [{"type": "AudioSource"}, {"type": "uiManager", "fields": {
    "Enemy_Down_Text": "Canvas/Down", "loadingScreen": "Canvas/Loading",
    "_Enemy_Down_Voice": ["enemy_down_a", "enemy_down_b", "enemy_down_c"],
    "pausePanel": "Canvas/Pause", "LevelFailedPanel": "Canvas/Lost", "levelCompletePanel": "Canvas/Won",
    "completed_coins": "Canvas/Won/Coins", "totalCoinsLevelCompletePanel": "Canvas/Won/Total",
    "totalCoinsLevelFailedPanel": "Canvas/Lost/Total", "LevelCompleteSound": "level_complete",
    "LevelFailedSound": "level_failed", "Fight_Start": "fight_start",
    "gameplay_buttons": "Canvas/Buttons", "pauseButton": "Canvas/PauseButton"}}]},
  {"name": "GM", "components": [{"type": "gameMgr", "fields": {
    "_Level_Selected": "Canvas/Level", "uiManager": "UI", "audioPlayer": "Services/Music",
    "inputManager": "Services", "touchControls": "Canvas/Touch", "Environments": ["Env/Day", "Env/Night"],
    "ref_Total_Players": ["Hero_A", "Hero_B"], "ref_Player": "Rig", "totalEnemiesText": "Canvas/Enemies",
    "levelObjectsDay": [
      {"playerStartingPOS": "D0/Start", "totalEnemies": 2, "All_Coliders": "D0/Cols", "Props": "D0/Props", "enemies": ["D0/E1", "D0/E2"]},
      {"playerStartingPOS": "D1/Start", "totalEnemies": 5, "All_Coliders": "D1/Cols", "Props": "D1/Props",
       "enemies": ["D1/E1", "D1/E2", "D1/E3", "D1/E4", "D1/E5"]},
      {"playerStartingPOS": "D2/Start", "totalEnemies": 0, "All_Coliders": "D2/Cols", "Props": "D2/Props", "enemies": []}],
    "levelObjectsNight": [
      {"playerStartingPOS": "N0/Start", "totalEnemies": 1, "All_Coliders": "N0/Cols", "Props": "N0/Props", "enemies": ["N0/E1"]},
      {"playerStartingPOS": "N1/Start", "totalEnemies": 3, "All_Coliders": "N1/Cols", "Props": "N1/Props", "enemies": []},
      {"playerStartingPOS": "N1/Start", "totalEnemies": 0, "All_Coliders": "N1/Cols", "Props": "N1/Props", "enemies": []}]}}]}
],
"templates": [
  {"name": "Hero_A", "tag": "Player", "components": [{"type": "HealthSystem"}], "transform": {"position": [0, 0, -30]}},
  {"name": "Hero_B", "tag": "Player", "components": [{"type": "HealthSystem"}], "transform": {"position": [0, 0, -30]}}
]})";

// The helpers return references into the running scene, so none should be kept across another
// load.
class ArenaTest : public GameTest {
protected:
    // Enters the arena as the menu leaves it: "ModeType" (empty: none stored) and level.
    void enter(const std::string& mode, int level, int vehicle = 0) {
        // Mode, level and vehicle must be in place before load(), since the managers start with
        // the scene and choose their level then.
        if (!mode.empty()) store().set_string("ModeType", mode);
        auto gc = Game_Controller::Instance();
        // Both lists get the same number, so the mode alone decides which is used: level 1 leads
        // to a total of 5 by day and 3 by night.
        gc->selected_Level = gc->selected_Level_Night = level;
        gc->active_Car_no = vehicle;
        // The scene name is the same for either mode; only the stored mode tells them apart.
        ASSERT_TRUE(load(kArena, "DayScene"));
        frames(1);
    }
    gameMgr& manager() { return *gameMgr::gm; }
    uiManager& ui() { return *uiManager::um; }
    HealthSystem& fighter(const std::string& path) { return component<HealthSystem>(path); }
    // The scene first points ref_Player at Rig, which has no HealthSystem, so this works only
    // after the manager has put a hero in its place.
    HealthSystem& hero() { return manager().ref_Player->get<HealthSystem>(); }
    // Uses the ordinary damage call rather than removing the object. The scene sets no health
    // values, so 1000 has to cover the component's default.
    void kill(const std::string& path) { fighter(path).SubstractHealth(1000); }
    // Counts parents too: "Canvas/Won/Coins" is not shown while "Canvas/Won" is inactive, though
    // its own flag is on.
    bool shown(const std::string& path) { return find(path).active_in_hierarchy(); }
    // Reads the component whether or not it is visible; pair it with shown() when visibility
    // matters.
    std::string text(const std::string& path) { return component<engine::Text>(path).text; }
};

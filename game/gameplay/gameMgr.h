#pragma once
// The level manager of the fighting scene: sets up one level from the chosen
// mode, level and character, and ends it when the fight is decided.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class uiManager;
namespace platform {
class InputManager;
}

// One level of a mode, as the scene lists it.
struct levelSettings : engine::Record {
    engine::ObjectRef playerStartingPOS;
    int totalEnemies = 0;
    engine::ObjectRef All_Coliders;
    engine::ObjectRef Props;
    engine::Array<engine::ObjectRef> enemies;
};

class gameMgr : public engine::Component {
public:
    engine::Ref<engine::Text> _Level_Selected;
    int ref_Get_Variable = 0;
    engine::Ref<engine::Text> Timeshow;
    static inline engine::Ref<gameMgr> gm;
    int ref_selected_level = 0;
    int ref_selected_player = 0;
    int selectedLevel = 0;
    int totalEnemiesDefeated = 0;
    bool heroDied = false;
    engine::Ref<::uiManager> uiManager;
    engine::ObjectRef audioPlayer;
    std::string LevelMusic = "Music";
    engine::Ref<platform::InputManager> inputManager;
    engine::ObjectRef touchControls;
    engine::Array<engine::ObjectRef> Environments;
    // Names of the character templates, one per selectable character.
    engine::Array<std::string> ref_Total_Players;
    engine::ObjectRef ref_Player;
    engine::Ref<engine::Text> totalEnemiesText;
    engine::Array<levelSettings> levelObjectsDay;
    engine::Array<levelSettings> levelObjectsNight;
    bool is_game_Finished = false;
    bool is_Game_Started = false;

    void activateLevelObjects();
    void checkLevelStatus();
    void _Game_Started();

    static void describe(engine::TypeBuilder<gameMgr>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void determineControls();
    void changePosition();
    void initializeMusic();
    void showEnemiesLeft();
    // The entry of the running level in the current mode's list; null when
    // the mode is neither day nor night.
    levelSettings* currentEntry();
    bool is_game_failed = false;
    // The input type the touch controls were last set for; none until
    // determineControls has run, after which they follow every change.
    std::optional<int> controlsInput;
};

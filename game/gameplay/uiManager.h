/*
 * Declares the state and operations behind a level's user interface. The public references are the
 * panels, labels and clips that the methods switch and play. Several private methods exist as
 * targets of delayed calls, and two private flags decide whether a result or the back key still
 * has an effect.
 */
#pragma once
// The level UI manager of the fighting scene: fight-start sound, enemy-down
// caption, pause, the end of the level with its coins and unlock, and the way
// out through the loading screen.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class uiManager : public engine::Component {
public:
    // GameEnd takes a plain int, and gameMgr passes 1 and 2 as bare numbers, so these values must
    // not change alone.
    enum Result { won = 1, lost = 2 };

    engine::Ref<engine::Text> Enemy_Down_Text;
    engine::ObjectRef loadingScreen;
    int rand = 0;
    engine::Array<engine::AudioClip> _Enemy_Down_Voice;
    // Set by the first instance to wake; a later one removes itself.
    static inline engine::Ref<uiManager> um;
    engine::ObjectRef pausePanel;
    engine::ObjectRef LevelFailedPanel;
    engine::ObjectRef levelCompletePanel;
    engine::Ref<engine::Text> completed_coins;
    engine::Ref<engine::Text> totalCoinsLevelCompletePanel;
    engine::Ref<engine::Text> totalCoinsLevelFailedPanel;
    engine::AudioClip LevelCompleteSound;
    engine::AudioClip LevelFailedSound;
    engine::AudioClip Fight_Start;
    engine::ObjectRef gameplay_buttons;
    engine::ObjectRef pauseButton;

    void PauseResumeGame(int x);
    void LoadScene(std::string s);
    void loadNextLevel();
    void GameEnd(int x);
    void Enemy_enable();
    void startGame() {}

    static void describe(engine::TypeBuilder<uiManager>& t);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void startmusic();
    void _Complete_Sound();
    void _Failed_Sound();
    void levelCompletedPanelVisible();
    void failedPanelVisible();
    void Enemy_disable();
    void leave(const std::string& scene_type);
    void unlockNextLevel();

    engine::Ref<engine::AudioSource> adsrc;
    bool AdsFlip = true;
    int completedCoins = 700;
    int failedCoins = 0;
    // The whole balance after the reward, not the reward itself.
    int coins = 0;
    // Nothing in this class lowers it or leaving again, so another level needs a fresh instance.
    bool levelEnded = false;
    bool leaving = false;
};

#pragma once
// The gameplay scene's canvas: pause, level-complete and level-failed panels.
// The first outcome reported decides which result panel shows.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class GamePlayCanvasPanel : public engine::Component {
public:
    engine::ObjectRef ref_LoadingScreen;
    engine::Array<engine::ObjectRef> ref_gameStatusPanel;

    void ButtonClicked(std::string name);
    void GameCompleted();
    void GameFailed();
    void ResetTime();
    void StartGame() {}

    static void describe(engine::TypeBuilder<GamePlayCanvasPanel>& t);

protected:
    void awake() override;
    void start() override;

private:
    void GameCompleteVoiceOver();
    void GameComplete();
    void GameFail();
    bool decided = false;
};

#pragma once
// The gameplay scene's one dialog: paused, completed or failed, each with its
// heading, description and icon. Completing a level through it unlocks the
// next day level. The first outcome reported is the fight's: a finished
// fight is neither paused nor played on, nor reported again.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"
#include "engine/scene/scene_loader.h"

class Game_Play_Dialoge_Handler : public engine::Component {
public:
    enum class Dialoge_Status : int { none = 0, pause = 1, complete = 2, failed = 3 };

    std::string next_Scene;
    Dialoge_Status ref_Dialoge_Status = Dialoge_Status::none;
    engine::Ref<engine::Text> ref_Dialoge_Heading;
    engine::Ref<engine::Text> ref_Dialoge_Description;
    engine::ObjectRef ref_Dialoge;
    engine::ObjectRef ref_Level_Completed;
    engine::ObjectRef ref_Level_Failed;
    engine::ObjectRef ref_Level_Paused;
    // Optional: the PLAY button, offered only while the fight is undecided,
    // and NEXT, not offered once it is lost.
    engine::ObjectRef ref_Play_Button;
    engine::ObjectRef ref_Next_Button;

    void _Set_Dialoge_Active();
    void _Set_Dialoge_Deactive();
    void ButtonClick(std::string btn_name);
    void _Level_Completed();
    void _Level_Failed();
    void startnextScene();

    static void describe(engine::TypeBuilder<Game_Play_Dialoge_Handler>& t);

protected:
    void start() override;

private:
    bool decided() const;
    void offer_buttons();
    void show(const char* heading, const char* description, const engine::ObjectRef& icon);
    void loadAsync(const std::string& scene);
    void resume();
    void leave();
    std::shared_ptr<engine::AsyncLoad> ref_Loading_Sync;
};

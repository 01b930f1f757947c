#pragma once
// The day and night level grids share everything but the progress key and
// the registry fields they read and write: cells up to the stored progress
// are unlocked, the tapped cell is highlighted and becomes the selection,
// and the continue button takes taps only for an unlocked cell.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"
#include "game/progression/Levels_Data.h"

class Game_Controller;

class LevelGrid : public engine::Component {
public:
    using Levels_Data = ::Levels_Data;

    engine::Array<Levels_Data> ref_Total_Levels;
    engine::Sprite ClickedSprite;
    engine::Sprite UnClickedSprite;
    engine::Sprite LockedSprite;
    engine::Sprite Unlocked_Sprite;
    engine::Ref<engine::Text> ref_L_Des_Text;
    bool is_L_Time_Base = false;
    engine::ObjectRef ref_Countinue_Btn;

    int getAvailableLevels();
    int getTotalLevels() const { return ref_Total_Levels.length(); }
    void ButtonClicked(int levelNO);
    void ButtonClicked(std::string name);

    template <class Grid>
    static void describe(engine::TypeBuilder<Grid>& t);

protected:
    // What tells the day grid from the night grid.
    struct Progression {
        const char* key;
        int Game_Controller::*selected;
        int Game_Controller::*available;
    };
    virtual const Progression& progression() const = 0;
    virtual void register_in(Game_Controller& gc) = 0;

    void awake() override;
    void on_enable() override;

private:
    void Change_Sprite(int levelno);
    void unlockedLevels();
    void set_frame(int cell, const engine::Sprite& sprite);

    int current_level = 0;
    int previous_level = 0;
    int available_levels = 0;
    std::string unlocked_text;  // the label's own text, shown for an open cell
};

template <class Grid>
void LevelGrid::describe(engine::TypeBuilder<Grid>& t) {
    t.field("ref_Total_Levels", &LevelGrid::ref_Total_Levels)
        .field("ClickedSprite", &LevelGrid::ClickedSprite)
        .field("UnClickedSprite", &LevelGrid::UnClickedSprite)
        .field("LockedSprite", &LevelGrid::LockedSprite)
        .field("Unlocked_Sprite", &LevelGrid::Unlocked_Sprite)
        .field("ref_L_Des_Text", &LevelGrid::ref_L_Des_Text)
        .field("is_L_Time_Base", &LevelGrid::is_L_Time_Base)
        .field("current_level", &LevelGrid::current_level)
        .field("previous_level", &LevelGrid::previous_level)
        .field("available_levels", &LevelGrid::available_levels)
        .field("ref_Countinue_Btn", &LevelGrid::ref_Countinue_Btn)
        .op("Change_Sprite", &LevelGrid::Change_Sprite)
        .op("unlockedLevels", &LevelGrid::unlockedLevels)
        .op("getAvailableLevels", &LevelGrid::getAvailableLevels)
        .op("getTotalLevels", &LevelGrid::getTotalLevels)
        .op("ButtonClicked", static_cast<void (LevelGrid::*)(int)>(&LevelGrid::ButtonClicked))
        .op("ButtonClicked", static_cast<void (LevelGrid::*)(std::string)>(&LevelGrid::ButtonClicked));
}

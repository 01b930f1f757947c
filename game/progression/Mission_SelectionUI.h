#pragma once
// The mission screen: missions open by the stored count or bought with Gold;
// an open mission becomes the selected one and leads to its level list.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/ui/text_label.h"

class Mission_SelectionUI : public engine::Component {
public:
    class Missions_Meta : public engine::Record {
    public:
        engine::ObjectRef ref_mission;
        engine::ObjectRef ref_lockImg;
        bool is_Available = false;
        int price = 0;
    };

    engine::ObjectRef ref_popUP;
    engine::Ref<engine::Text> ref_heading;
    engine::Ref<engine::Text> ref_msg;
    engine::Array<Missions_Meta> ref_total_missions;

    void ButtonClicked(int missionNO);
    void Disable_POPUP();

    // The store key that remembers a bought mission (1-based number): "Mission3Bought".
    static std::string boughtKey(int missionNO);

    static void describe(engine::TypeBuilder<Mission_SelectionUI>& t);

protected:
    void awake() override;
    void on_enable() override;
    void start() override;

private:
    void unlockedMisssions();
    void enter(int missionNO);
    void buy(Missions_Meta& mission, int missionNO);
    void show_popup(const char* heading, const char* message);

    int availableMissions = 0;
};

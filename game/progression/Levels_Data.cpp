/*
 * Registers the level cell record, giving the engine its three references by field name.
 */
#include "game/progression/Levels_Data.h"

namespace {
const engine::RecordRegistration<Levels_Data> registration("Levels_Data", [](auto& t) {
    t.field("ref_L_Image", &Levels_Data::ref_L_Image)
        .field("ref_Click_Image", &Levels_Data::ref_Click_Image)
        .field("Ref_Level_Text", &Levels_Data::Ref_Level_Text);
});
}  // namespace

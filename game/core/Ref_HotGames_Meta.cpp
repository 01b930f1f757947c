/*
 * Registers the record's fields under the names scene data uses, so renaming one here means
 * changing the data too.
 */
#include "game/core/Ref_HotGames_Meta.h"

namespace {
const engine::RecordRegistration<Ref_HotGames_Meta> registration("Ref_HotGames_Meta", [](auto& t) {
    t.field("item_Name", &Ref_HotGames_Meta::item_Name)
        .field("iD", &Ref_HotGames_Meta::iD)
        .field("game_Sprite", &Ref_HotGames_Meta::game_Sprite)
        .field("game_Image", &Ref_HotGames_Meta::game_Image)
        .field("game_Link", &Ref_HotGames_Meta::game_Link);
});
}  // namespace

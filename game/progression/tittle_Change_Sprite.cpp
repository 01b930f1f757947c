/*
 * Picks the title sprite for the stored language each time the component is enabled. The language
 * name is turned into an index by its place in kLanguages, and that index selects the sprite.
 */
#include "game/progression/tittle_Change_Sprite.h"

#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/persistence/PrefsStore.h"

namespace {

// Title entries in language order; anything else shows entry 0.
constexpr std::array<std::string_view, 7> kLanguages = {"English",    "Chinese", "Dutch", "Japanese",
                                                        "Portuguese", "French",  "Arabic"};

// A linear search for an exact match: "Japanese" gives 3, while "japanese" matches nothing and
// gives 0.
int title_entry(const std::string& language) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i] == language) return static_cast<int>(i);
    return 0;
}

}  // namespace

void tittle_Change_Sprite::on_enable() {
    const std::string language = PrefsStore::GetString("setlanguage", "");
    const int entry = title_entry(language);
    // tittle_Sprites must follow the order of kLanguages and hold an entry for every language, as
    // the index is not checked here.
    Tittle_Image->sprite = tittle_Sprites[entry];
    engine::log_info("title language '" + language + "': entry " + std::to_string(entry));
}

namespace {
const engine::Registration<tittle_Change_Sprite> registration("tittle_Change_Sprite", [](auto& t) {
    t.field("Tittle_Image", &tittle_Change_Sprite::Tittle_Image).field("tittle_Sprites", &tittle_Change_Sprite::tittle_Sprites);
});
}  // namespace

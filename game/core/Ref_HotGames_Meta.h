#pragma once
// One promoted game of the exit dialog: its picture, the widget showing it,
// and its store page. The buttons pass the entry's position, not `iD`.
#include <string>

#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"

class Ref_HotGames_Meta : public engine::Record {
public:
    std::string item_Name;
    int iD = 0;
    engine::Sprite game_Sprite;
    engine::Ref<engine::Image> game_Image;
    std::string game_Link;
};

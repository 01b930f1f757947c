#pragma once
// One cell of a level grid: its picture (first child: the lock badge), its
// frame, and its level-number label.
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/core/registry.h"

struct Levels_Data : engine::Record {
    engine::ObjectRef ref_L_Image;
    engine::Ref<engine::Image> ref_Click_Image;
    engine::ObjectRef Ref_Level_Text;
};

#pragma once
// Small steps the gameplay scenes' controllers share.
#include <string>

// The menu's music must not run into a level.
void stop_menu_music();
// The click of a gameplay button: only when a sound controller exists.
void gameplay_click();
// Loads the scene that is playing again, by its name.
void reload_current_scene();

#pragma once
// Small steps the gameplay scenes' controllers share.
#include <string>

// The menu's music must not run into a level.
void stop_menu_music();
class Sound_Controller;

// A cue of the sound controller, if one exists: levels run without one too.
void sound_cue(void (Sound_Controller::*cue)());
// The click of a gameplay button.
void gameplay_click();
// Loads the scene that is playing again, by its name.
void reload_current_scene();
// The campaign the fighting scene plays, as stored ("Day", "Night"). A player
// who reached a level without passing the mode screen (the top bar's store,
// the armory's "Start") never chose one: that is the mode screen's own
// default, the day campaign, rather than a field with no level on it.
std::string fight_mode();

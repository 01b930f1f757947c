#pragma once
// The back key closes what is open first, as the platform's convention has it:
// a dialog marks the button that dismisses it (its "OK", "NO", "Back") with
// CloseOnBack, and the back key presses the topmost such button a pointer could
// press right now. A dialog open without one (a choice the player must make,
// a loading panel) takes the back key and does nothing with it.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/layout.h"

namespace engine {

class Button;

class CloseOnBack : public Component {
public:
    static void describe(TypeBuilder<CloseOnBack>& t);
};

// The button the back key presses now, or null: the last drawn of the
// pressable buttons marked CloseOnBack.
Button* back_key_button(const Layout& layout);

}  // namespace engine

#pragma once
// What ends a game in a window besides its own close: Ctrl+C in the terminal
// (SIGINT) or a SIGTERM, and on X the window destroyed from outside (a tool's
// windowclose, the window manager killing the frame) rather than asked to
// close. Each ends the game as its own close does, the store written and the
// exit code 0; none aborts it. One at a time: the handlers are the process's.
#include <SDL.h>

#include <string>

namespace app {

class CloseRequests {
public:
    // Takes SIGINT and SIGTERM from now on, even where the shell that started the
    // game ignored them; built before SDL starts its events, so SDL adds none of its own.
    CloseRequests();
    // The signals' and X's handlers as they were.
    ~CloseRequests();
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    // On X: watches `window` being destroyed, and takes X's errors about it
    // (which would end the process) once it is gone. After its renderer is
    // made: SDL makes a new window for an OpenGL one.
    void watch(SDL_Window* window);
    // Takes the X errors the window's going still owes: after it is destroyed,
    // before SDL closes the display, where they would reach Xlib's handler.
    void settle();
    // An event of SDL's own window-system kind: it may say the window is gone.
    void handle(const SDL_Event& e);
    // Why the game must close now; "" while nothing asks it to.
    std::string reason() const;
};

}  // namespace app

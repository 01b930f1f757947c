#include "app/window/close_requests.h"

#include <SDL_syswm.h>

#include <csignal>

#if DUSKLINE_X11
#include <X11/Xlib.h>
#endif

namespace app {

namespace {

volatile std::sig_atomic_t signalled = 0;
struct sigaction before_int, before_term;

void on_signal(int sig) { signalled = sig; }

void take(int sig, struct sigaction* before) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, before);
}

#if DUSKLINE_X11
XErrorHandler before_x = nullptr;
Display* display_of_watched = nullptr;
unsigned long watched = 0;  // the game's window, by its X id
bool window_gone = false;

// Xlib's own handler ends the process on any error. Once the game's window is
// gone, every error is about it or what hung on it (the renderer's drawable):
// the game closes instead. Errors about anything else go on as before.
int on_x_error(Display* display, XErrorEvent* e) {
    if (watched && (window_gone || e->resourceid == watched)) {
        window_gone = true;
        return 0;
    }
    return before_x ? before_x(display, e) : 0;
}
#endif

}  // namespace

CloseRequests::CloseRequests() {
    signalled = 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    take(SIGINT, &before_int);
    take(SIGTERM, &before_term);
}

CloseRequests::~CloseRequests() {
    sigaction(SIGINT, &before_int, nullptr);
    sigaction(SIGTERM, &before_term, nullptr);
    signalled = 0;
#if DUSKLINE_X11
    if (watched) {
        // Only if it is still ours: SDL may have put its own back as its video closed.
        if (XErrorHandler current = XSetErrorHandler(before_x); current != on_x_error) XSetErrorHandler(current);
        watched = 0;
        display_of_watched = nullptr;
        window_gone = false;
        before_x = nullptr;
    }
#endif
}

void CloseRequests::watch([[maybe_unused]] SDL_Window* window) {
#if DUSKLINE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_of_watched = info.info.x11.display;
    watched = info.info.x11.window;
    window_gone = false;
    before_x = XSetErrorHandler(on_x_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

void CloseRequests::settle() {
#if DUSKLINE_X11
    if (display_of_watched) XSync(display_of_watched, False);
#endif
}

void CloseRequests::handle([[maybe_unused]] const SDL_Event& e) {
#if DUSKLINE_X11
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) window_gone = true;
#endif
}

std::string CloseRequests::reason() const {
    if (signalled == SIGINT) return "interrupted (SIGINT)";
    if (signalled == SIGTERM) return "asked to end (SIGTERM)";
#if DUSKLINE_X11
    if (window_gone) return "the window was destroyed";
#endif
    return "";
}

}  // namespace app

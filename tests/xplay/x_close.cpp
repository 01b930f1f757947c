// Closes an X window the way a window manager's close button does: the
// WM_DELETE_WINDOW message, which the game takes as a request to quit.
//
//   x_close WINDOW_ID
#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: x_close WINDOW_ID\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "x_close: cannot open the display\n";
        return 1;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, e.xclient.window, False, NoEventMask, &e) != 0;
    XCloseDisplay(display);  // flushes the message
    return sent ? 0 : 1;
}

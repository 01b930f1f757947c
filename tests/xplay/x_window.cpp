// What the X playthrough needs of a window beyond xdotool:
//   x_window close WINDOW        closes it as a window manager's close button
//                                does (WM_DELETE_WINDOW: the game quits)
//   x_window pixel WINDOW X Y    prints the colour shown there, "R G B"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

bool close_window(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, window, False, NoEventMask, &e) != 0;
}

bool print_pixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long p = XGetPixel(image, 0, 0);
    const auto channel = [&](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return mask ? int(((p >> shift) & mask) * 255 / mask) : 0;
    };
    std::cout << channel(image->red_mask) << ' ' << channel(image->green_mask) << ' ' << channel(image->blue_mask)
              << '\n';
    XDestroyImage(image);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
    const bool pixel = argc == 5 && std::strcmp(argv[1], "pixel") == 0;
    if (!close && !pixel) {
        std::cerr << "usage: x_window close WINDOW | x_window pixel WINDOW X Y\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "x_window: cannot open the display\n";
        return 1;
    }
    const Window window = Window(std::strtoul(argv[2], nullptr, 0));
    const bool ok = close ? close_window(display, window)
                          : print_pixel(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
    XCloseDisplay(display);  // flushes the close message
    return ok ? 0 : 1;
}

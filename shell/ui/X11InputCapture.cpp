#include "shell/ui/X11InputCapture.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "devices/KeyCodeTables.h"
#include "platform/HookMessageName.h"

namespace omni {
namespace {

// X numbers keys as the Linux key code plus 8.
constexpr unsigned kKeyCodeOffset = 8;

struct ButtonMessages {
    unsigned button;  // X button number
    uintptr_t down;
    uintptr_t up;
    uint32_t side;  // the high word of the mouse data
};
constexpr ButtonMessages kButtons[] = {
    {Button1, kMouseLeftDown, kMouseLeftUp, 0},   {Button2, kMouseMiddleDown, kMouseMiddleUp, 0},
    {Button3, kMouseRightDown, kMouseRightUp, 0}, {8, kMouseSideDown, kMouseSideUp, 1},  // back
    {9, kMouseSideDown, kMouseSideUp, 2},                                                // forward
};

// The first error of the requests made while it lives; Xlib's handler is
// per process, so it is put back at once.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        error_ = 0;
        previous_ = XSetErrorHandler(&ErrorTrap::Handle);
    }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    // Waits for the server's answers; the first error code, 0 for none.
    int Finish() {
        XSync(display_, False);
        return error_;
    }

private:
    static int Handle(Display*, XErrorEvent* event) {
        if (!error_) error_ = event->error_code;
        return 0;
    }
    static inline int error_ = 0;
    Display* display_;
    XErrorHandler previous_;
};

}  // namespace

std::unique_ptr<X11InputCapture> X11InputCapture::Open(InputCaptureReceiver& receiver) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11InputCapture>(new X11InputCapture(receiver, display));
}

X11InputCapture::X11InputCapture(InputCaptureReceiver& receiver, Display* display)
    : receiver_(receiver), display_(display) {
    // A held key then repeats as presses only, which are easy to drop.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

X11InputCapture::~X11InputCapture() {
    Uninstall();
    notifier_.reset();
    XCloseDisplay(display_);
}

int X11InputCapture::Install(int mode, bool keyboard, bool mouse) {
    // Only modes that report buttons take them from the desktop.
    const bool buttons = mouse && HookMessageName(mode, HookInput::Mouse) != nullptr;
    if (!Grab(keyboard, buttons)) {
        if (mode_) Grab(keyboard_, mouse_);  // what was installed stays
        return 0;
    }
    mode_ = mode;
    keyboard_ = keyboard;
    mouse_ = buttons;
    keysDown_.reset();
    // Answers read while waiting for the grab sit in Xlib's queue, where the
    // socket notifier does not see them.
    QMetaObject::invokeMethod(
        this, [this] { ReadEvents(); }, Qt::QueuedConnection);
    return 1;
}

int X11InputCapture::Uninstall() {
    const int installed = mode_ ? 1 : 0;
    Ungrab();
    mode_ = 0;
    keyboard_ = mouse_ = false;
    keysDown_.reset();
    return installed;
}

bool X11InputCapture::Grab(bool keyboard, bool mouse) {
    Ungrab();
    const Window root = DefaultRootWindow(display_);
    if (keyboard) {
        // On the window that has the focus the grab takes no focus from it.
        Window target = root;
        XWindowAttributes attributes;
        const Window own = OwnWindow();
        if (own && XGetWindowAttributes(display_, own, &attributes) &&
            attributes.map_state == IsViewable) {
            target = own;
        }
        keyboardGrabbed_ = XGrabKeyboard(display_, target, False, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
        if (!keyboardGrabbed_) return false;
        if (target != root) {
            grabWindow_ = target;
            XSelectInput(display_, grabWindow_, StructureNotifyMask);
        }
    }
    if (mouse) {
        ErrorTrap trap(display_);
        for (const ButtonMessages& b : kButtons) {
            // Synchronous: a press waits until it is known whether it is ours.
            XGrabButton(display_, b.button, AnyModifier, root, False,
                        ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, None,
                        None);
        }
        buttonsGrabbed_ = true;
        if (trap.Finish() != 0) {
            Ungrab();
            return false;
        }
    }
    XFlush(display_);
    return true;
}

void X11InputCapture::Ungrab() {
    if (keyboardGrabbed_) XUngrabKeyboard(display_, CurrentTime);
    if (grabWindow_) {
        ErrorTrap trap(display_);  // the window may be gone
        XSelectInput(display_, grabWindow_, NoEventMask);
        trap.Finish();
        grabWindow_ = 0;
    }
    if (buttonsGrabbed_) {
        ErrorTrap trap(display_);
        for (const ButtonMessages& b : kButtons) {
            XUngrabButton(display_, b.button, AnyModifier, DefaultRootWindow(display_));
        }
        trap.Finish();
    }
    keyboardGrabbed_ = buttonsGrabbed_ = false;
    XFlush(display_);
}

void X11InputCapture::ReadEvents() {
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            OnKey(event);
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            OnButton(event);
        } else if (event.type == UnmapNotify && grabWindow_ && event.xunmap.window == grabWindow_) {
            // The server let the keyboard go with the window; keep holding it.
            XSelectInput(display_, grabWindow_, NoEventMask);
            grabWindow_ = 0;
            keyboardGrabbed_ =
                XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                              GrabModeAsync, CurrentTime) == GrabSuccess;
        }
    }
}

void X11InputCapture::OnKey(const XEvent& event) {
    if (!mode_ || !keyboard_) return;
    const XKeyEvent& key = event.xkey;
    const bool pressed = event.type == KeyPress;
    if (key.keycode >= keysDown_.size()) return;
    if (pressed && keysDown_.test(key.keycode)) return;  // the server's repeat
    keysDown_.set(key.keycode, pressed);
    if (key.keycode <= kKeyCodeOffset) return;
    const auto scan = ScanCodeOfEvdevKey(key.keycode - kKeyCodeOffset);
    if (!scan) return;
    const bool isAlt = scan->code == kAltScanCode;
    const bool altBefore = (key.state & Mod1Mask) != 0;
    KeyHookRecord record;
    record.scanCode = scan->code;
    record.flags = scan->extended ? kKeyHookExtended : 0;
    record.time = static_cast<uint32_t>(key.time);
    receiver_.OnCapturedKey(
        mode_, KeyMessageOf(pressed, pressed ? altBefore || isAlt : altBefore && !isAlt), record);
}

void X11InputCapture::OnButton(const XEvent& event) {
    const XButtonEvent& button = event.xbutton;
    if (event.type == ButtonPress) {
        // A click on the program's own window is the user's, not the capture's.
        const bool own = button.subwindow != None && button.subwindow == OwnFrame();
        XAllowEvents(display_, own || !mode_ || !mouse_ ? ReplayPointer : AsyncPointer,
                     button.time);
        XFlush(display_);
        if (own) return;
    }
    if (!mode_ || !mouse_) return;
    for (const ButtonMessages& b : kButtons) {
        if (b.button != button.button) continue;
        MouseHookRecord record;
        record.x = button.x_root;
        record.y = button.y_root;
        record.mouseData = b.side << 16;
        receiver_.OnCapturedMouse(mode_, event.type == ButtonPress ? b.down : b.up, record);
        return;
    }
}

unsigned long X11InputCapture::OwnWindow() const {
    // Asked each time: Qt makes a new X window when the window's kind changes.
    return ownWindow_ ? ownWindow_->window()->internalWinId() : 0;
}

unsigned long X11InputCapture::OwnFrame() const {
    // A window manager puts a frame (or more) between the window and the root.
    Window window = OwnWindow();
    for (int depth = 0; depth < 8 && window; ++depth) {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
    return None;
}

}  // namespace omni

// Another X client owning or asking for the CLIPBOARD, for smoke tests.
#include "tests/platform/x11_other_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/win.h"

// Plays the other side of an X selection transfer, on its own display connection and a 1x1 window
// that is never mapped. Offer claims the selection and starts a thread that answers requests;
// AskUtf8 sends a conversion request and waits for the notice. Both peek at the program's queue
// from the calling thread meanwhile, so the program can do its part of the exchange. The answering
// thread and the caller share Impl, in which only the stop flag is atomic.
struct X11OtherClient::Impl {
  Display* display = nullptr;
  Window window = 0;
  std::atomic<bool> stop{false};
  std::thread owner;
  std::string text;
};

X11OtherClient::X11OtherClient() : impl_(std::make_unique<Impl>()) {
  // Xlib is called from the answering thread too.
  XInitThreads();
  impl_->display = XOpenDisplay(nullptr);
  if (impl_->display)
    impl_->window =
        XCreateSimpleWindow(impl_->display, DefaultRootWindow(impl_->display), 0, 0, 1, 1, 0, 0, 0);
}

X11OtherClient::~X11OtherClient() {
  // The thread reaches the display and this Impl through raw pointers, so it is stopped and joined
  // before either goes away.
  impl_->stop = true;
  if (impl_->owner.joinable()) impl_->owner.join();
  if (impl_->display) {
    XDestroyWindow(impl_->display, impl_->window);
    XCloseDisplay(impl_->display);
  }
}

bool X11OtherClient::Connected() const {
  return impl_->display != nullptr;
}

void X11OtherClient::Offer(const std::string& utf8) {
  Display* d = impl_->display;
  if (!d) return;
  // Written before the thread starts, so the thread reads it without a lock. One Offer per object:
  // assigning to a std::thread that is still joinable ends the program.
  impl_->text = utf8;
  XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), impl_->window, CurrentTime);
  XFlush(d);
  Impl* impl = impl_.get();
  impl_->owner = std::thread([impl] {
    Display* dd = impl->display;
    Atom utf8Atom = XInternAtom(dd, "UTF8_STRING", False);
    while (!impl->stop) {
      XEvent e;
      // This check does not block, so the stop flag is looked at again about every 2 ms.
      if (!XCheckTypedWindowEvent(dd, impl->window, SelectionRequest, &e)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XSelectionEvent n{};
      n.type = SelectionNotify;
      n.requestor = r.requestor;
      n.selection = r.selection;
      n.target = r.target;
      // None tells the requestor it was refused; a request for TARGETS, for example, gets this
      // answer and no data.
      n.property = None;
      n.time = r.time;
      if (r.target == utf8Atom) {
        XChangeProperty(dd, r.requestor, r.property, utf8Atom, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(impl->text.data()),
                        static_cast<int>(impl->text.size()));
        n.property = r.property;
      }
      XSendEvent(dd, r.requestor, False, 0, reinterpret_cast<XEvent*>(&n));
      XFlush(dd);
    }
  });
  // The program learns of the new owner from its queue.
  for (int i = 0; i < 20; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string X11OtherClient::AskUtf8() {
  Display* d = impl_->display;
  if (!d) return "";
  Atom prop = XInternAtom(d, "OTHER_SEL", False);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False),
                    prop, impl_->window, CurrentTime);
  XFlush(d);
  XEvent e;
  bool got = false;
  // 200 rounds of 5 ms: gives up after about a second.
  for (int i = 0; i < 200 && !got; ++i) {
    WinMsg m;
    WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    got = XCheckTypedWindowEvent(d, impl_->window, SelectionNotify, &e);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!got || e.xselection.property == None) return "";
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4 MiB is read.
  XGetWindowProperty(d, impl_->window, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                     &after, &data);
  std::string out;
  if (data) {
    out.assign(reinterpret_cast<const char*>(data), n);
    XFree(data);
  }
  return out;
}

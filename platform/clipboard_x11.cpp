// The CLIPBOARD selection of the X11 back end: answers other programs' requests for the
// program's text (UTF-8), picture (PNG) and drawing (EMF), and asks the owner for theirs, waiting a
// moment.
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

#include "platform/win_internal.h"
#include "platform/win_x11.h"

void WinX11Clipboard::Init(Display* dpy, Window root) {
  dpy_ = dpy;
  win_ = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, win_, PropertyChangeMask);
  clipboard_ = XInternAtom(dpy, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy, "TARGETS", False);
  utf8_ = XInternAtom(dpy, "UTF8_STRING", False);
  string_ = XA_STRING;
  text_ = XInternAtom(dpy, "TEXT", False);
  png_ = XInternAtom(dpy, "image/png", False);
  emf_ = XInternAtom(dpy, "image/emf", False);
  emfOld_ = XInternAtom(dpy, "image/x-emf", False);
  prop_ = XInternAtom(dpy, "KINWEAVE_SELECTION", False);
}

void WinX11Clipboard::Shutdown() {
  if (dpy_ && win_) XDestroyWindow(dpy_, win_);
  win_ = 0;
}

void WinX11Clipboard::Own(std::string utf8, std::vector<uint8_t> png, std::vector<uint8_t> emf) {
  text_data_ = std::move(utf8);
  png_data_ = std::move(png);
  emf_data_ = std::move(emf);
  if (text_data_.empty() && png_data_.empty() && emf_data_.empty()) {
    // An emptied clipboard offers nothing: let the selection go.
    if (owned_) XSetSelectionOwner(dpy_, clipboard_, None, CurrentTime);
    owned_ = false;
    XSync(dpy_, False); // done before another program can ask
    return;
  }
  XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
  owned_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
}

bool WinX11Clipboard::Handle(XEvent& e) {
  if (e.type == SelectionClear && e.xselectionclear.window == win_) {
    // A notice from before the program took the selection again is stale.
    if (XGetSelectionOwner(dpy_, clipboard_) == win_) return true;
    if (!owned_) return true; // the program let it go itself
    owned_ = false;
    text_data_.clear();
    png_data_.clear();
    emf_data_.clear();
    ClipDesktopTookOver();
    return true;
  }
  if (e.type != SelectionRequest || e.xselectionrequest.owner != win_) return false;
  const XSelectionRequestEvent& r = e.xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  Atom prop = r.property != None ? r.property : r.target;
  bool hasText = !text_data_.empty(), hasPng = !png_data_.empty(), hasEmf = !emf_data_.empty();
  if (owned_ && r.target == targets_) {
    std::vector<Atom> list{targets_};
    if (hasText) list.insert(list.end(), {utf8_, string_, text_});
    if (hasPng) list.push_back(png_);
    if (hasEmf) list.insert(list.end(), {emf_, emfOld_});
    XChangeProperty(dpy_, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()),
                    static_cast<int>(list.size()));
    reply.property = prop;
  } else if (owned_ && hasText && (r.target == utf8_ || r.target == string_ || r.target == text_)) {
    XChangeProperty(dpy_, r.requestor, prop, r.target == string_ ? string_ : utf8_, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text_data_.data()),
                    static_cast<int>(text_data_.size()));
    reply.property = prop;
  } else if (owned_ && hasPng && r.target == png_) {
    XChangeProperty(dpy_, r.requestor, prop, png_, 8, PropModeReplace, png_data_.data(),
                    static_cast<int>(png_data_.size()));
    reply.property = prop;
  } else if (owned_ && hasEmf && (r.target == emf_ || r.target == emfOld_)) {
    XChangeProperty(dpy_, r.requestor, prop, r.target, 8, PropModeReplace, emf_data_.data(),
                    static_cast<int>(emf_data_.size()));
    reply.property = prop;
  }
  XSendEvent(dpy_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
  return true;
}

bool WinX11Clipboard::Convert(Atom target, std::vector<uint8_t>& out) {
  Window owner = XGetSelectionOwner(dpy_, clipboard_);
  if (owner == None || owner == win_) return false;
  XDeleteProperty(dpy_, win_, prop_);
  XConvertSelection(dpy_, clipboard_, target, prop_, win_, CurrentTime);
  XFlush(dpy_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  XEvent e;
  for (;;) {
    // A late answer to an earlier request that gave up waiting is not this one's.
    if (XCheckTypedWindowEvent(dpy_, win_, SelectionNotify, &e)) {
      if (e.xselection.selection == clipboard_ && e.xselection.target == target) break;
      continue;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
  if (e.xselection.property == None) return false;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // Transfers in pieces (INCR) are not taken: the clipboard's texts and pictures are small.
  if (XGetWindowProperty(dpy_, win_, prop_, 0, 16 * 1024 * 1024 / 4, True, AnyPropertyType, &type,
                         &format, &n, &after, &data) != Success ||
      !data)
    return false;
  bool ok = type != XInternAtom(dpy_, "INCR", False);
  if (ok) {
    size_t bytes = format == 32 ? n * sizeof(long) : format == 16 ? n * 2 : n;
    out.assign(data, data + bytes);
  }
  XFree(data);
  return ok;
}

bool WinX11Clipboard::Fetch(bool image, std::vector<uint8_t>& out) {
  if (image) return Convert(png_, out);
  if (Convert(utf8_, out)) return true;
  std::vector<uint8_t> latin1;
  if (!Convert(string_, latin1)) return false;
  out.clear();
  for (uint8_t c : latin1) {
    if (c < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
      out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

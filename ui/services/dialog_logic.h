// The seam between the dialog shells and the features above the toolkit. Every dialog's
// behaviour is its logic function, which lives with its feature (record editing, tools,
// exchange, reports, media, the shell); those floors install their logic functions here at
// start-up, keyed by template id, and the shells find them here. A shell whose logic is not
// installed answers as a Cancel would, with a beep and a status text.
#pragma once

#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// The values a shell passes with each call: none, one, or the fields of its record, in the
// order of the logic's parameters. Pointers travel as intptr_t.
struct DlgLogicArgs {
  intptr_t a = 0, b = 0, c = 0;
};

// A logic function as the shells call it: (dialog, protocol code, values). The dialog is a
// caller's value instead at DLG_PREPARE and DLG_FINISH.
using DlgLogicFn = int16_t (*)(WinHandle dialog, int16_t code, const DlgLogicArgs& args);

// Installs (null: removes) the logic of a dialog template.
void DlgLogicInstall(uint16_t templateId, DlgLogicFn logic);
DlgLogicFn DlgLogicFind(uint16_t templateId); // null when none is installed
void DlgLogicRemoveAll();

// What the shells ask of the program shell; each is optional.
struct DlgShellServices {
  void (*statusText)(const char* text) = nullptr; // the frame's status bar
  void (*showHelp)(int32_t context) = nullptr;    // a context topic of the help file
  void (*redrawCard)() = nullptr;                 // the family card, while a file is open
};
void DlgShellInstallServices(const DlgShellServices& services);
const DlgShellServices& DlgShellGetServices();

// ---- Adapting a feature's own logic function to the shells' form:
//   DlgLogicInstall(146, DlgLogicAdapt<IndexDlgLogic>);
// where IndexDlgLogic is int16_t (WinHandle, int16_t, int32_t, int16_t). Each further
// parameter (an integer or a pointer) takes the next value: a, then b, then c.
namespace dlg_logic_detail {

template <typename T> T FromValue(intptr_t v) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(v);
  else
    return static_cast<T>(v);
}

template <typename F> struct Traits;
template <typename... Ps> struct Traits<int16_t (*)(WinHandle, int16_t, Ps...)> {
  static_assert(sizeof...(Ps) <= 3, "a logic takes at most three values");
  template <auto Fn> static int16_t Call(WinHandle w, int16_t code, const DlgLogicArgs& a) {
    const intptr_t values[3] = {a.a, a.b, a.c};
    return Invoke<Fn>(w, code, values, std::index_sequence_for<Ps...>{});
  }
  template <auto Fn, std::size_t... I>
  static int16_t Invoke(WinHandle w, int16_t code, const intptr_t (&v)[3],
                        std::index_sequence<I...>) {
    return Fn(w, code, FromValue<Ps>(v[I])...);
  }
};

} // namespace dlg_logic_detail

template <auto Logic>
int16_t DlgLogicAdapt(WinHandle dialog, int16_t code, const DlgLogicArgs& args) {
  return dlg_logic_detail::Traits<decltype(Logic)>::template Call<Logic>(dialog, code, args);
}

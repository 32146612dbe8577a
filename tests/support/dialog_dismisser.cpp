/*
 * Answers a modal dialog from a second thread, because the thread that opened it is held in the
 * modal call. Run polls for the dialog, reads, edits and clicks its controls as the plan says,
 * then posts the final button or a close. The owner and texts it stores are plain members, so
 * Dismissed, which joins the thread, must be called before they are read.
 */
#include "dialog_dismisser.h"

#include <cwchar>

namespace {

// With 200 polls this gives up after about 10 seconds.
constexpr DWORD kPollMs = 50;
// Dialogs appear within a fraction of a second; this is the point where none will.
constexpr int kPolls = 200;

struct Search {
  HWND owner;
  HWND found;
};

BOOL CALLBACK TakeDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || window == search->owner || !IsWindowVisible(window))
    return TRUE;
  wchar_t name[16];
  if (!GetClassNameW(window, name, 16) || std::wcscmp(name, L"#32770") != 0) return TRUE;
  search->found = window;
  // Ends the enumeration, so the first match wins.
  return FALSE;
}

}  // namespace

HWND FindProcessDialog(HWND owner) {
  Search search{owner, nullptr};
  EnumWindows(&TakeDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// thread_ is declared last, so the members Run uses are initialized before it starts.
DialogDismisser::DialogDismisser(HWND owner, DismissPlan plan)
    : owner_(owner), plan_(std::move(plan)), thread_(&DialogDismisser::Run, this) {}

DialogDismisser::~DialogDismisser() {
  if (thread_.joinable()) thread_.join();
}

bool DialogDismisser::Dismissed() {
  if (thread_.joinable()) thread_.join();
  return dismissed_;
}

void DialogDismisser::Run() {
  for (int i = 0; i < kPolls && !abandoned_; ++i) {
    Sleep(kPollMs);
    HWND dialog = FindProcessDialog(owner_);
    if (!dialog) continue;
    dialogOwner_ = GetWindow(dialog, GW_OWNER);
    for (int id : plan_.reads) {
      wchar_t text[256] = {};
      GetDlgItemTextW(dialog, id, text, 256);
      readTexts_.push_back(text);
    }
    for (const auto& [id, text] : plan_.texts) SetDlgItemTextW(dialog, id, text.c_str());
    for (int id : plan_.clicks) SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    // Posting returns without waiting for the dialog's handler, whereas each click above is
    // finished before the next.
    if (plan_.button)
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(plan_.button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, plan_.button)));
    else
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    dismissed_ = true;
    return;
  }
}

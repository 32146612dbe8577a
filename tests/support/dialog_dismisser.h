// Answers the next dialog box of this process from a thread of its own, as a user would:
// waits for it, clicks controls, then presses a button or closes it.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>
#include <thread>
#include <vector>

struct DismissPlan {
  // Controls whose text is read as the dialog shows it, before anything is changed.
  std::vector<int> reads = {};
  // Controls given a new text, then controls clicked (BM_CLICK), in this order.
  std::vector<std::pair<int, std::wstring>> texts = {};
  std::vector<int> clicks = {};
  // The button pressed last (IDOK, IDCANCEL, ...); 0 posts WM_CLOSE instead.
  int button = IDCANCEL;
};

class DialogDismisser {
 public:
  // Start before the modal call; owner is the program's window, never taken for the dialog.
  DialogDismisser(HWND owner, DismissPlan plan);
  // Waits for the thread; it gives up on its own when no dialog appears.
  ~DialogDismisser();
  DialogDismisser(const DialogDismisser&) = delete;
  DialogDismisser& operator=(const DialogDismisser&) = delete;

  // Waits for the thread; then whether a dialog was seen and answered.
  bool Dismissed();
  // After the modal call has returned without a dialog: stops waiting for one at once.
  void Abandon() { abandoned_ = true; }
  // After Dismissed: the window that owned the dialog, and the texts of plan.reads in order.
  HWND DialogOwner() const { return dialogOwner_; }
  const std::vector<std::wstring>& ReadTexts() const { return readTexts_; }

 private:
  void Run();

  HWND owner_;
  DismissPlan plan_;
  std::atomic<bool> dismissed_{false};
  std::atomic<bool> abandoned_{false};
  HWND dialogOwner_ = nullptr;
  std::vector<std::wstring> readTexts_;
  std::thread thread_;
};

// A visible dialog box ("#32770") of this process other than owner, or null.
HWND FindProcessDialog(HWND owner);

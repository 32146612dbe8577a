// The helper that answers dialogs for the tests, tried on the simplest real dialog box.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/dialog_dismisser.h"

namespace {

// Pairs a plan with the value MessageBoxW must return for it, so one test body covers each way of
// answering the box.
struct AnswerCase {
  DismissPlan plan;
  int expected;
};

class DismisserAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DismisserAnswers, AMessageBoxAsAUserWould) {
  // The dismisser must exist before the modal call: MessageBoxW blocks this thread until the box
  // is answered.
  DialogDismisser dismisser(nullptr, GetParam().plan);
  int answer = MessageBoxW(nullptr, L"Answered by the test", L"dismisser", MB_YESNOCANCEL);
  EXPECT_TRUE(dismisser.Dismissed());
  EXPECT_EQ(answer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Plans, DismisserAnswers,
                         ::testing::Values(AnswerCase{{.button = IDYES}, IDYES},
                                           AnswerCase{{.button = IDNO}, IDNO},
                                           AnswerCase{{.button = 0}, IDCANCEL},
                                           // A click ends the box before the last button.
                                           AnswerCase{{.clicks = {IDNO}, .button = IDYES}, IDNO}));

TEST(Dismisser, NeverTakesTheOwner) {
  // Class #32770 and WS_VISIBLE make this bare window pass for a dialog, so only the owner
  // argument can rule it out.
  HWND plain = CreateWindowExW(0, L"#32770", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(FindProcessDialog(plain), nullptr);
  // With no owner given the same window is found, which proves that the null above came from the
  // exclusion.
  EXPECT_EQ(FindProcessDialog(nullptr), plain);
  DestroyWindow(plain);
}

}  // namespace

// Failure injection: every call of a watched function is one failure point of its kind, and
// a plan makes the Nth point of one kind fail (once, or from the Nth on), as a real failure.
#pragma once

#include <array>
#include <optional>
#include <string>

enum class FailureKind { Native, Host, System };
inline constexpr size_t kFailureKinds = 3;
const char* FailureKindName(FailureKind kind);

struct FailurePlan {
  FailureKind kind;
  int first;            // 1-based: the first point of the kind that fails
  bool onward = false;  // every point from first on fails, not only first
  std::string only{};   // when set, only points of this function count and fail
};

class FailurePoints {
 public:
  // Starts counting afresh under a plan (none: count only).
  void Start(std::optional<FailurePlan> plan = std::nullopt);
  // One point of kind in function: counted; true when the plan makes it fail.
  bool Fails(FailureKind kind, const char* function);
  int Count(FailureKind kind) const { return counts_[static_cast<size_t>(kind)]; }
  int Injected() const { return injected_; }
  // Whether a point of this kind has failed since Start.
  bool Failed(FailureKind kind) const { return injected_ > 0 && plan_ && plan_->kind == kind; }

 private:
  std::optional<FailurePlan> plan_;
  std::array<int, kFailureKinds> counts_{};
  int injected_ = 0;
};

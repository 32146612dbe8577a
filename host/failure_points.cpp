/*
 * Counts the calls of each kind and decides from the current plan which of them are to fail.
 */
#include "failure_points.h"

const char* FailureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::Native: return "native allocations";
    case FailureKind::Host: return "host functions";
    case FailureKind::System: return "spooler and GDI calls";
  }
  return "?";
}

void FailurePoints::Start(std::optional<FailurePlan> plan) {
  plan_ = std::move(plan);
  counts_ = {};
  injected_ = 0;
}

bool FailurePoints::Fails(FailureKind kind, const char* function) {
  // Other functions return before the count, so with first = 2 the named function's second call
  // fails.
  if (plan_ && !plan_->only.empty() && plan_->only != function) return false;
  const int n = ++counts_[static_cast<size_t>(kind)];
  // Already counted, so Count also works without a plan.
  if (!plan_ || plan_->kind != kind) return false;
  const bool fails = plan_->onward ? n >= plan_->first : n == plan_->first;
  if (fails) ++injected_;
  return fails;
}

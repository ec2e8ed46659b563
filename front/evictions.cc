#include "front/evictions.h"

#include <utility>
#include <vector>

void Evictions::add(Output& out) {
  if (out.kept.empty()) return;
  // A directory of the output's own is closed with it: its name goes now.
  if (out.owndir) {
    outputevict(out);
    return;
  }
  Output left;
  left.dir = out.dir;
  left.stage = out.stage;
  left.owndir = false;
  left.kept = std::move(out.kept);
  left.keptarming = out.keptarming;
  out.kept.clear();
  out.keptarming = -1;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(left));
  any_.store(true, std::memory_order_release);
}

void Evictions::evict(size_t most) {
  // Most calls find nothing: they take no lock.
  if (!any_.load(std::memory_order_acquire)) return;
  std::vector<Output> taken;
  {
    std::lock_guard lock(mutex_);
    // The latest first, from the end, so that the rest stay where they are.
    while (taken.size() < most && !pending_.empty()) {
      taken.push_back(std::move(pending_.back()));
      pending_.pop_back();
    }
    any_.store(!pending_.empty(), std::memory_order_relaxed);
  }
  for (Output& out : taken) outputevict(out);
}

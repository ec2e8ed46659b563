#include "front/evictions.h"

#include <utility>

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

void Evictions::evict() {
  // Most calls find nothing: they take no lock.
  if (!any_.load(std::memory_order_acquire)) return;
  std::vector<Output> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(pending_);
    any_.store(false, std::memory_order_relaxed);
  }
  for (Output& out : taken) outputevict(out);
}

#include "front/evictions.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

void Evictions::remove(Kept& kept) {
  Output out;
  out.stage = kept.stage;
  out.owndir = false;
  out.kept = std::move(kept.name);
  out.keptarming = kept.arming;
  outputevict(out);
}

Evictions::~Evictions() {
  for (Kept& kept : pending_) remove(kept);
}

void Evictions::add(Output& out) {
  if (out.kept.empty()) return;
  // A directory of the output's own is closed with it: its name goes now.
  if (out.owndir) {
    outputevict(out);
    return;
  }
  Kept kept{out.stage, std::move(out.kept), out.keptarming};
  out.kept.clear();
  out.keptarming = -1;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(kept));
  any_.store(true, std::memory_order_release);
}

void Evictions::evict(size_t most) {
  // Most calls find nothing: they take no lock.
  if (!any_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // The latest first, from the end, so that the rest stay where they are.
  Kept taken[8];
  size_t count = 0;
  while (count < std::min<size_t>(most, std::size(taken)) && !pending_.empty()) {
    taken[count++] = std::move(pending_.back());
    pending_.pop_back();
  }
  any_.store(!pending_.empty(), std::memory_order_relaxed);
  lock.unlock();
  for (size_t i = 0; i < count; ++i) remove(taken[i]);
}

/*
 * Threads a singly linked list through the slots themselves: construction puts a slot at the
 * front, destruction unlinks it, and All copies the list out.
 */
#include "platform/ServiceSlot.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The newest slot first; constant-initialised, so slots made during static initialisation
// find it ready.
TServiceSlotBase* firstSlot = nullptr;

}  // namespace

void ServiceMissing(const char* name) {
  std::fprintf(stderr, "%s used before it was set up\n", name);
  std::abort();
}

TServiceSlotBase::TServiceSlotBase(const char* name) : name_(name), next_(firstSlot) { firstSlot = this; }

TServiceSlotBase::~TServiceSlotBase() {
  // Walks the links rather than the slots, so the first slot needs no special case.
  for (TServiceSlotBase** link = &firstSlot; *link != nullptr; link = &(*link)->next_)
    if (*link == this) {
      *link = next_;
      break;
    }
}

std::vector<const TServiceSlotBase*> TServiceSlotBase::All() {
  std::vector<const TServiceSlotBase*> slots;
  for (const TServiceSlotBase* slot = firstSlot; slot != nullptr; slot = slot->next_) slots.push_back(slot);
  // Reversed, because the list runs newest first.
  return {slots.rbegin(), slots.rend()};
}

}  // namespace platform

#pragma once

// ThreadSanitizer sees std::thread, std::mutex and std::condition_variable, but not the locks
// inside Qt, which is not built for it: a functor posted through QMetaObject::invokeMethod reaches
// the other thread, and comes back to be destroyed, through synchronisation it cannot see. These
// mark those hand-overs for it; in any other build they are nothing.

#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define QMSV_TSAN_ACTIVE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QMSV_TSAN_ACTIVE 1
#endif
#endif

#ifdef QMSV_TSAN_ACTIVE
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace qmtsan {

// What one thread did before Release(key) happens before what another does after Acquire(key).
inline void Release([[maybe_unused]] const void* key) {
#ifdef QMSV_TSAN_ACTIVE
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void Acquire([[maybe_unused]] const void* key) {
#ifdef QMSV_TSAN_ACTIVE
  __tsan_acquire(const_cast<void*>(key));
#endif
}

#ifdef QMSV_TSAN_ACTIVE
// Qt moves the functor into a slot object on the posting thread, calls it on the receiving one
// and destroys it on whichever drops the last reference (the poster, after a blocking call).
// Each copy releases itself once built, the call acquires it and releases what it did, and the
// destructor acquires that before the captures and the slot object go.
template <class F>
class Posted {
 public:
  explicit Posted(F f) : f_(std::move(f)) { Release(this); }
  Posted(Posted&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
      : f_(std::move(other.f_)) {
    Release(this);
  }
  Posted(const Posted&) = delete;
  Posted& operator=(const Posted&) = delete;
  Posted& operator=(Posted&&) = delete;
  ~Posted() { Acquire(this); }

  void operator()() {
    Acquire(this);
    f_();
    Release(this);
  }

 private:
  F f_;
};

// Wraps a functor for QMetaObject::invokeMethod to another thread.
template <class F>
Posted<std::decay_t<F>> Post(F&& f) {
  return Posted<std::decay_t<F>>(std::forward<F>(f));
}
#else
template <class F>
std::decay_t<F> Post(F&& f) {
  return std::forward<F>(f);
}
#endif

}  // namespace qmtsan

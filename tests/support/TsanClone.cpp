// Linked into the test programs of a ThreadSanitizer build only.
//
// QProcess starts its children the way vfork does: clone(CLONE_VM | CLONE_VFORK), the child running in the
// parent's memory until it execs. ThreadSanitizer's clone interceptor takes every clone for a fork and runs
// its after-fork code in the child, which, in shared memory, is the parent thread's own state: that thread
// is left ignoring its own locks, and every structure it shares under a lock with another thread is
// reported as raced from then on (the network tests' peers, socat and ser2net, showed it on the component's
// write queue). Here such a clone is made a plain one, as ThreadSanitizer itself does with vfork: the child
// gets a copy of the memory and ThreadSanitizer's fork handling is right. The parent still waits for the
// exec (CLONE_VFORK), and QProcess learns of a failed exec through its pipe as before.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  auto* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  auto* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  using TClone = int (*)(int (*)(void*), void*, int, void*, ...);
  // The next clone after the program's own is ThreadSanitizer's interceptor.
  static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
  if ((flags & CLONE_VM) != 0 && (flags & CLONE_VFORK) != 0) {
    flags &= ~CLONE_VM;
  }
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

// A barrier shared by forked processes, for tests in which several nodes
// act at the same moment.
#pragma once

#include <pthread.h>
#include <sys/mman.h>

namespace kv {

struct SharedBarrier {
  explicit SharedBarrier(unsigned count) {
    void* at = ::mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    barrier = static_cast<pthread_barrier_t*>(at);
    pthread_barrierattr_t attr;
    pthread_barrierattr_init(&attr);
    pthread_barrierattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_barrier_init(barrier, &attr, count);
    pthread_barrierattr_destroy(&attr);
  }
  ~SharedBarrier() {
    pthread_barrier_destroy(barrier);
    ::munmap(barrier, sizeof(pthread_barrier_t));
  }
  SharedBarrier(const SharedBarrier&) = delete;
  SharedBarrier& operator=(const SharedBarrier&) = delete;
  void Wait() { pthread_barrier_wait(barrier); }
  pthread_barrier_t* barrier;
};

}  // namespace kv

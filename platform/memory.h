// Movable memory blocks addressed by handle: the one way the program keeps dynamic data
// (record buffers, lists, tables). A block is zero-filled when allocated and when it grows,
// keeps its handle across reallocation, and is reached only between a lock and its unlock.
// Debug builds catch a handle used after it was freed and locks that are not balanced.
#pragma once

#include <cstddef>
#include <cstdint>

using MemHandle = uint32_t; // 0 is never a valid handle

MemHandle MemAlloc(uint32_t bytes);
// Grows or shrinks the block keeping its handle; new bytes are zero. false when memory runs
// out, the block then stays as it was.
bool MemRealloc(MemHandle h, uint32_t bytes);
void* MemLock(MemHandle h);
void MemUnlock(MemHandle h);
uint32_t MemSize(MemHandle h);
void MemFree(MemHandle h);
bool MemIsValid(MemHandle h);
uint32_t MemLockCount(MemHandle h);
uint32_t MemLiveBlocks(); // blocks allocated and not yet freed

// Tests: make the n-th allocation or reallocation from now on fail (0 switches it off).
void MemFailAfter(uint32_t n);

// Holds a block locked for one scope.
template <typename T = uint8_t> class MemLocked {
public:
  explicit MemLocked(MemHandle h) : h_(h), p_(h ? static_cast<T*>(MemLock(h)) : nullptr) {}
  ~MemLocked() {
    if (p_) MemUnlock(h_);
  }
  MemLocked(const MemLocked&) = delete;
  MemLocked& operator=(const MemLocked&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator[](size_t i) const { return p_[i]; }
  explicit operator bool() const { return p_ != nullptr; }

private:
  MemHandle h_;
  T* p_;
};

// Owns a block for one scope and frees it at the end unless released.
class MemOwned {
public:
  MemOwned() = default;
  explicit MemOwned(MemHandle h) : h_(h) {}
  ~MemOwned() {
    if (h_) MemFree(h_);
  }
  MemOwned(MemOwned&& o) noexcept : h_(o.release()) {}
  MemOwned& operator=(MemOwned&& o) noexcept {
    if (this != &o) {
      reset(o.release());
    }
    return *this;
  }
  MemHandle get() const { return h_; }
  MemHandle release() {
    MemHandle h = h_;
    h_ = 0;
    return h;
  }
  void reset(MemHandle h = 0) {
    if (h_) MemFree(h_);
    h_ = h;
  }
  explicit operator bool() const { return h_ != 0; }

private:
  MemHandle h_ = 0;
};

// Heap allocation for the whole system: zero-filled blocks, nullptr when memory runs out.
// Every allocation of program logic goes through here, so that tests can make it fail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Allocation hooks for tests. A limit above 0 makes every request of more bytes than the
// limit fail ("largest free block"); fail_nth N makes the N-th request from now fail;
// fail_from_nth N makes it and every request after it fail (memory gone for good).
void mem_set_largest_block(long bytes);  // 0 or less: no limit
void mem_fail_nth(long n);               // 0: no failure planned
void mem_fail_from_nth(long n);          // 0: no failure planned
void mem_reset_hooks();
// The number of requests asked so far, failed ones included, so that a sweep can fail each
// request of a run in turn.
long mem_requests();
// Asks the hooks whether a request of this many bytes may be served.
bool mem_allow(std::size_t bytes);

// A zero-filled record, or nullptr when memory runs out.
template <class T>
std::unique_ptr<T> alloc_record() {
    if (!mem_allow(sizeof(T))) return nullptr;
    return std::unique_ptr<T>(new (std::nothrow) T{});
}

// A zero-filled array of n elements, or nullptr when memory runs out or n is 0.
template <class T>
std::unique_ptr<T[]> alloc_array(std::size_t n) {
    if (n == 0 || n > SIZE_MAX / sizeof(T) || !mem_allow(n * sizeof(T))) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

// A zero-filled block of n characters, or nullptr. A block of 0 characters is nullptr.
std::unique_ptr<char[]> alloc_text(std::size_t n);


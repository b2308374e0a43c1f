// Heap allocation for the whole system: zero-filled blocks, nullptr when memory runs out.
#include "base/memory.h"

namespace {
long largest_block = 0;
long fail_countdown = 0;
long fail_from_countdown = 0;
long requests = 0;
}  // namespace

void mem_set_largest_block(long bytes) { largest_block = bytes; }
void mem_fail_nth(long n) { fail_countdown = n; }
void mem_fail_from_nth(long n) { fail_from_countdown = n; }
// The request count is kept, so one run's count is the difference of two readings.
void mem_reset_hooks() {
    largest_block = 0;
    fail_countdown = 0;
    fail_from_countdown = 0;
}

long mem_requests() { return requests; }

bool mem_allow(std::size_t bytes) {
    ++requests;
    // Reaching 0 disarms it: set to 2, it lets one request pass, fails the next and then stays
    // out.
    if (fail_countdown > 0 && --fail_countdown == 0) return false;
    // The countdown rests at 1, so later requests fail too until it is set anew.
    if (fail_from_countdown == 1) return false;
    if (fail_from_countdown > 1) --fail_from_countdown;
    if (largest_block > 0 && bytes > static_cast<std::size_t>(largest_block)) return false;
    return true;
}

std::unique_ptr<char[]> alloc_text(std::size_t n) {
    // A size of 0 returns before mem_allow, so it is not counted and uses up no countdown.
    if (n == 0 || !mem_allow(n)) return nullptr;
    return std::unique_ptr<char[]>(new (std::nothrow) char[n]());
}


// The keys a console has decoded and the system has not taken yet, oldest first: the queue
// that the terminal and Windows consoles fill from their input and key_test and key_read
// take from.
#pragma once
#include "console/keys.h"

constexpr int KEY_QUEUE_SIZE = 64;

// A ring of KEY_QUEUE_SIZE keys: count keys from keys[first] on, wrapping. Zero-filled, it
// is empty.
struct KeyQueue {
    KeyCode keys[KEY_QUEUE_SIZE];
    int first;
    int count;
};

inline bool key_queue_empty(const KeyQueue* queue) { return queue->count == 0; }
inline bool key_queue_full(const KeyQueue* queue) { return queue->count >= KEY_QUEUE_SIZE; }
inline void key_queue_clear(KeyQueue* queue) { queue->first = queue->count = 0; }
// Adds the key after the others. A full queue drops it, and key 0, which is no key, is
// dropped too.
void key_queue_push(KeyQueue* queue, KeyCode key);
// The oldest key, left in the queue; 0 when the queue is empty.
KeyCode key_queue_front(const KeyQueue* queue);
// Takes the oldest key out; 0 when the queue is empty.
KeyCode key_queue_take(KeyQueue* queue);

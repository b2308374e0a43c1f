// The keys a console has decoded and the system has not taken yet.
#include "console/key_queue.h"

void key_queue_push(KeyQueue* queue, KeyCode key) {
    if (key == 0 || key_queue_full(queue)) return;
    queue->keys[(queue->first + queue->count) % KEY_QUEUE_SIZE] = key;
    ++queue->count;
}

KeyCode key_queue_front(const KeyQueue* queue) { return key_queue_empty(queue) ? 0 : queue->keys[queue->first]; }

KeyCode key_queue_take(KeyQueue* queue) {
    if (key_queue_empty(queue)) return 0;
    KeyCode key = queue->keys[queue->first];
    queue->first = (queue->first + 1) % KEY_QUEUE_SIZE;
    --queue->count;
    return key;
}

#include "console/key_queue.h"

#include <gtest/gtest.h>

// The keys come out in the order they went in across the ring's end, a full queue drops
// what comes, and key 0 never enters: a queued 0 would read as "no key" to key_test and as
// a key to key_read.
TEST(KeyQueue, KeepsOrderAcrossTheEndAndDropsWhatDoesNotFit) {
    KeyQueue queue = {};
    EXPECT_TRUE(key_queue_empty(&queue));
    EXPECT_EQ(key_queue_front(&queue), 0u);
    EXPECT_EQ(key_queue_take(&queue), 0u);
    KeyCode next_in = 1, next_out = 1;
    // Five rounds of 40 in and 40 out go round the ring three times.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 40; ++i) key_queue_push(&queue, next_in++);
        key_queue_push(&queue, 0);
        EXPECT_EQ(queue.count, 40);
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(key_queue_front(&queue), next_out);
            EXPECT_EQ(key_queue_take(&queue), next_out++);
        }
        EXPECT_TRUE(key_queue_empty(&queue));
    }
    for (int i = 0; i < KEY_QUEUE_SIZE + 3; ++i) key_queue_push(&queue, KEY_F1 + KeyCode(i));
    EXPECT_TRUE(key_queue_full(&queue));
    EXPECT_EQ(key_queue_take(&queue), KEY_F1);
    key_queue_push(&queue, KEY_ESC);  // room for one again: it goes last
    for (int i = 1; i < KEY_QUEUE_SIZE; ++i) EXPECT_EQ(key_queue_take(&queue), KEY_F1 + KeyCode(i));
    EXPECT_EQ(key_queue_take(&queue), KEY_ESC);
    key_queue_push(&queue, KEY_TAB);
    key_queue_clear(&queue);
    EXPECT_TRUE(key_queue_empty(&queue));
}

// For tests: messages handed to a list instead of being shown in windows.
#pragma once
#include <string>
#include <vector>

#include "program/observers.h"
#include "video/message.h"

inline std::vector<std::string>& collected_messages() {
    static std::vector<std::string> messages;
    return messages;
}

inline void collect_message(const char* text) { collected_messages().emplace_back(text); }

// Hands every message to the list while it lives, instead of a window.
struct MessageSink {
    MessageSink() { collected_messages().clear(); }
    ObserverGuard guard{&Observers::message_sink, collect_message};
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;
    const std::vector<std::string>& messages() const { return collected_messages(); }
};

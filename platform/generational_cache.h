// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// A cache in two generations, keyed by strings: a hit in the older
// generation moves the entry into the current one; when the current one is
// full (kMaxEntries entries, or entries weighing maxWeight together) it
// becomes the older one and the previous older one is dropped. Entries used
// pass after pass stay; entries asked for once age out within two turns.
//
// Values live in map nodes, so a value's address holds from its insertion
// until a turnover drops it (moving an entry between generations keeps its
// node). Who turns generations over is the owner's choice: with
// TurnOver::OnAdd the cache does it before adding an entry to a full
// current generation (text.cpp's laid-out strings); with TurnOver::OnRequest
// only TurnIfFull does, at a moment the owner knows no address handed out
// is still in use (graphics.cpp's shape spans, between passes).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

enum class TurnOver { OnAdd, OnRequest };

// Weigh(key, value) gives an entry's weight against maxWeight.
template <typename Value, typename Weigh>
class GenerationalCache {
public:
    GenerationalCache(TurnOver turn, size_t maxEntries, size_t maxWeight)
        : turn_(turn), maxEntries_(maxEntries), maxWeight_(maxWeight) {}

    // The cached value, or nullptr.
    const Value* Find(const std::string& key) {
        auto it = current_.find(key);
        if (it != current_.end()) return &it->second;
        auto old = older_.find(key);
        if (old == older_.end()) return nullptr;
        auto node = older_.extract(old);
        Added(node.key(), node.mapped());
        return &current_.insert(std::move(node)).position->second;
    }
    const Value& Insert(const std::string& key, Value value) {
        Added(key, value);
        return current_.emplace(key, std::move(value)).first->second;
    }
    // Turns over a full current generation; true when entries were dropped
    // (addresses handed out before may now dangle).
    bool TurnIfFull() {
        if (current_.size() < maxEntries_ && currentWeight_ < maxWeight_) return false;
        const bool dropping = !older_.empty();
        older_ = std::move(current_);
        current_ = Map();
        currentWeight_ = 0;
        return dropping;
    }
    void Clear() {
        current_.clear();
        older_.clear();
        currentWeight_ = 0;
    }

private:
    using Map = std::unordered_map<std::string, Value>;
    void Added(const std::string& key, const Value& value) {
        if (turn_ == TurnOver::OnAdd) TurnIfFull();
        currentWeight_ += Weigh()(key, value);
    }
    TurnOver turn_;
    size_t maxEntries_;
    size_t maxWeight_;
    Map current_;
    Map older_;
    size_t currentWeight_ = 0;
};

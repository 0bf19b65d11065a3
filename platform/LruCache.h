#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tw {

// Least-recently-used map from a byte-string key. The oldest entries go when there are too
// many or their summed cost (texture pixels) would pass the budget.
template <typename Value>
class LruCache {
public:
    LruCache(std::size_t capacity, std::size_t budget)
        : capacity_(std::max<std::size_t>(capacity, 1)), budget_(budget) {}

    Value* find(std::string_view key) {
        const auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    Value& insert(std::string_view key, Value value, std::size_t cost = 1) {
        if (const auto it = index_.find(key); it != index_.end()) {
            cost_ -= it->second->cost;
            entries_.erase(it->second);
            index_.erase(it);
        }
        while (!entries_.empty() && (entries_.size() >= capacity_ || cost_ + cost > budget_)) {
            cost_ -= entries_.back().cost;
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        entries_.push_front(Entry{std::string(key), std::move(value), cost});
        cost_ += cost;
        // The view points into the list node, which never moves.
        index_.emplace(entries_.front().key, entries_.begin());
        return entries_.front().value;
    }

    void clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    std::size_t capacity_;
    std::size_t budget_;
    std::size_t cost_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
};

}  // namespace tw

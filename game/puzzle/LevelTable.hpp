#pragma once
// A per-level table (level key -> value) that enumerates its entries in the order their keys
// were first added, which is the order the packed save strings are written in.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ferlow {

class LevelTable {
public:
    using Entry = std::pair<std::string, int>;

    bool contains(std::string_view key) const { return index_.find(std::string(key)) != index_.end(); }
    // The value stored under key, or nullptr.
    const int* find(std::string_view key) const {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // Replaces the value of a known key in place; a new key goes to the end.
    void set(std::string key, int value) {
        auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added)
            entries_.emplace_back(std::move(key), value);
        else
            entries_[it->second].second = value;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const LevelTable& a, const LevelTable& b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace ferlow

#pragma once
// How many players hold each score, kept beside the database so that a device far down a large
// ranking learns its place at once: the database counts the players above a score by walking
// every one of them (tens of milliseconds at the bottom of a million), these counts answer in a
// few steps whatever the ranking's size. Not thread-safe: the store guards it.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ferlow::rankings {

class ScoreCounts {
public:
    // Scores from 0 up to `highest` have room at once; a higher one makes room for itself.
    explicit ScoreCounts(int64_t highest = 0) { grow(highest); }

    void add(int64_t score, int64_t players) {
        score = std::max<int64_t>(score, 0);
        if (score >= static_cast<int64_t>(counts_.size()))
            grow(std::max(score, 2 * static_cast<int64_t>(counts_.size())));
        counts_[score] += players;
        total_ += players;
        for (size_t i = static_cast<size_t>(score) + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += players;
    }

    // Players with a higher score than `score`.
    int64_t above(int64_t score) const {
        if (score < 0) return total_;
        int64_t atOrBelow = 0;
        for (size_t i = std::min(static_cast<size_t>(score) + 1, tree_.size() - 1); i > 0; i -= i & (~i + 1))
            atOrBelow += tree_[i];
        return total_ - atOrBelow;
    }

private:
    // A Fenwick tree over the scores: tree_[i] (from 1) holds the players of the scores from
    // i - lowbit(i) to i - 1.
    void grow(int64_t highest) {
        counts_.resize(static_cast<size_t>(highest) + 1, 0);
        tree_.assign(counts_.size() + 1, 0);
        for (size_t i = 1; i < tree_.size(); ++i) {
            tree_[i] += counts_[i - 1];
            if (size_t parent = i + (i & (~i + 1)); parent < tree_.size()) tree_[parent] += tree_[i];
        }
    }

    std::vector<int64_t> counts_, tree_;
    int64_t total_ = 0;
};

}  // namespace ferlow::rankings

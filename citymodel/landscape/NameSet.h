#pragma once
// A set of scene names that keeps the order in which names were added.

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace Metrofab {

class NameSet {
public:
    bool Add(const std::string& name) {
        if (!index_.insert(name).second) return false;
        order_.push_back(name);
        return true;
    }
    bool Remove(const std::string& name) {
        if (!index_.erase(name)) return false;
        order_.erase(std::find(order_.begin(), order_.end(), name));
        return true;
    }
    bool Contains(const std::string& name) const { return index_.count(name) != 0; }
    void Clear() {
        index_.clear();
        order_.clear();
    }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    const std::vector<std::string>& Items() const { return order_; }
    // The names of this set that other does not hold, in this set's order.
    NameSet Except(const NameSet& other) const {
        NameSet out;
        for (auto& n : order_)
            if (!other.Contains(n)) out.Add(n);
        return out;
    }

private:
    std::vector<std::string> order_;
    std::unordered_set<std::string> index_;
};

}  // namespace Metrofab

#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

// A result delivered by an outside service (the advertising service's load
// results): a set of key-value pairs. Reading a key that is missing, or that
// holds another kind of value, gives an empty text, false or 0.
class ServiceEvent {
public:
    using Value = std::variant<std::string, bool, double>;

    ServiceEvent& set(const std::string& key, Value v) {
        values_[key] = std::move(v);
        return *this;
    }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    std::string text(const std::string& key) const { return get<std::string>(key, {}); }
    bool flag(const std::string& key) const { return get<bool>(key, false); }
    double number(const std::string& key) const { return get<double>(key, 0.0); }

    const std::map<std::string, Value>& values() const { return values_; }

private:
    template <class T>
    T get(const std::string& key, T fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return fallback;
    }
    std::map<std::string, Value> values_;
};

}  // namespace engine

#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace rc {

// A scene object's name: read as a std::string, written only whole (by assignment), and every write counted,
// so that an index of objects by name (the road graph's nodes) can tell when it must file its objects again.
// There is no write in place (`name += "x"`, `name[0] = 'x'`), so no write can miss the count. A name given
// at construction is not a write: the object is new, and whoever files it reads its name then.
class ObjectName {
public:
    ObjectName() = default;
    explicit ObjectName(std::string value) : value_(std::move(value)) {}
    ObjectName(const ObjectName&) = default;
    ObjectName& operator=(const ObjectName& other) { return *this = other.value_; }
    ObjectName& operator=(std::string value);
    ObjectName& operator=(std::string_view value) { return *this = std::string(value); }
    ObjectName& operator=(const char* value) { return *this = std::string(value); }

    // How many names were written since the process started; it only grows.
    static uint64_t writes() { return writes_; }

    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const std::string& value() const { return value_; }
    const std::string* operator->() const { return &value_; }

    bool empty() const { return value_.empty(); }
    std::size_t size() const { return value_.size(); }
    std::size_t length() const { return value_.size(); }
    const char* c_str() const { return value_.c_str(); }
    const char* data() const { return value_.data(); }
    auto begin() const { return value_.begin(); }
    auto end() const { return value_.end(); }
    char operator[](std::size_t i) const { return value_[i]; }
    std::size_t find(std::string_view s, std::size_t from = 0) const { return value_.find(s, from); }
    std::size_t find(char c, std::size_t from = 0) const { return value_.find(c, from); }
    std::size_t rfind(std::string_view s, std::size_t from = std::string::npos) const {
        return value_.rfind(s, from);
    }
    std::size_t rfind(char c, std::size_t from = std::string::npos) const { return value_.rfind(c, from); }
    std::string substr(std::size_t from = 0, std::size_t count = std::string::npos) const {
        return value_.substr(from, count);
    }
    bool starts_with(std::string_view s) const { return value_.starts_with(s); }
    bool ends_with(std::string_view s) const { return value_.ends_with(s); }
    int compare(std::string_view s) const { return value_.compare(s); }

    friend std::string operator+(const ObjectName& a, std::string_view b) {
        return a.value_ + std::string(b);
    }
    friend std::string operator+(const ObjectName& a, const char* b) { return a.value_ + b; }
    friend std::string operator+(const ObjectName& a, const std::string& b) { return a.value_ + b; }
    friend std::string operator+(const ObjectName& a, char b) { return a.value_ + b; }
    friend std::string operator+(const ObjectName& a, const ObjectName& b) { return a.value_ + b.value_; }
    friend std::string operator+(const char* a, const ObjectName& b) { return a + b.value_; }
    friend std::string operator+(const std::string& a, const ObjectName& b) { return a + b.value_; }
    friend std::string operator+(std::string&& a, const ObjectName& b) { return std::move(a) + b.value_; }
    friend std::string operator+(char a, const ObjectName& b) { return a + b.value_; }
    friend bool operator==(const ObjectName& a, std::string_view b) { return a.value_ == b; }
    friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.value_ == b.value_; }
    friend std::strong_ordering operator<=>(const ObjectName& a, std::string_view b) {
        return a.value_.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const ObjectName& a, const ObjectName& b) {
        return a.value_.compare(b.value_) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& out, const ObjectName& name) { return out << name.value_; }

private:
    std::string value_;
    static inline uint64_t writes_ = 0;
};

}  // namespace rc

#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/SettingText.h"

namespace rc {

class Component;

// One public setting of a component class: its name and how to read, write and re-wire it by name.
class Setting {
public:
    explicit Setting(std::string name) : name_(std::move(name)) {}
    virtual ~Setting() = default;
    const std::string& Name() const { return name_; }

    virtual std::string Get(const Component& c) const = 0;
    // False (value unchanged) when the text does not parse or the field cannot be set from text.
    virtual bool Set(Component& c, std::string_view text) const = 0;
    virtual bool CanParse(std::string_view text) const = 0;
    // The text a value set from `text` shows as (what Get would return), or nullopt when `text` does not
    // parse. Setting that text again gives the same value.
    virtual std::optional<std::string> Reformat(std::string_view text) const = 0;
    // What text the setting takes ("a finite number", "one of ..."), for a message that refuses a value;
    // empty when there is nothing to say beyond the type.
    virtual std::string Expected() const = 0;
    // True for a field that prints masked (a credential): its text does not read back to its value.
    virtual bool Masked() const = 0;
    // False for fields that only scene code wires (references).
    virtual bool Writable() const = 0;
    // Re-points references after a copy: `map` gives the copy of an object of the copied hierarchy, or the
    // object itself when it lies outside.
    virtual void Remap(Component&, const std::function<Object*(Object*)>&) const {}

private:
    std::string name_;
};

template <class T>
struct RefRemap {
    static void Apply(T&, const std::function<Object*(Object*)>&) {}
};
template <class T>
struct RefRemap<Ref<T>> {
    static void Apply(Ref<T>& r, const std::function<Object*(Object*)>& map) {
        if (T* t = r.Get()) r = static_cast<T*>(map(t));
    }
};
template <class T>
struct RefRemap<std::vector<T>> {
    static void Apply(std::vector<T>& v, const std::function<Object*(Object*)>& map) {
        for (T& x : v) RefRemap<T>::Apply(x, map);
    }
};

// The values an integer setting may take, when it is narrower than its type.
template <class F>
struct SettingBounds {
    F min, max;
};

template <class C, class F>
class MemberSetting final : public Setting {
public:
    MemberSetting(std::string name, F C::*member, std::optional<SettingBounds<F>> bounds = std::nullopt)
        : Setting(std::move(name)), member_(member), bounds_(bounds) {}

    std::string Get(const Component& c) const override {
        if constexpr (TextReadable<F>)
            return SettingText<F>::Format(static_cast<const C&>(c).*member_);
        else
            return "?";
    }
    bool Set(Component& c, std::string_view text) const override {
        if constexpr (TextWritable<F>) {
            F value = static_cast<C&>(c).*member_;
            if (!Parse(text, value)) return false;
            static_cast<C&>(c).*member_ = std::move(value);
            return true;
        } else {
            return false;
        }
    }
    bool CanParse(std::string_view text) const override {
        if constexpr (TextWritable<F> && std::is_default_constructible_v<F>) {
            F value{};
            return Parse(text, value);
        } else {
            return false;
        }
    }
    std::optional<std::string> Reformat(std::string_view text) const override {
        if constexpr (TextWritable<F> && TextReadable<F> && std::is_default_constructible_v<F>) {
            F value{};
            if (!Parse(text, value)) return std::nullopt;
            return SettingText<F>::Format(value);
        } else {
            return std::nullopt;
        }
    }
    std::string Expected() const override {
        if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
            if (bounds_)
                return "a whole number from " + std::to_string(bounds_->min) + " to " +
                       std::to_string(bounds_->max);
        }
        if constexpr (requires { SettingText<F>::Expected(); })
            return SettingText<F>::Expected();
        else
            return {};
    }
    bool Masked() const override {
        if constexpr (requires { SettingText<F>::kMasked; })
            return SettingText<F>::kMasked;
        else
            return false;
    }
    bool Writable() const override { return TextWritable<F>; }
    void Remap(Component& c, const std::function<Object*(Object*)>& map) const override {
        RefRemap<F>::Apply(static_cast<C&>(c).*member_, map);
    }

private:
    bool Parse(std::string_view text, F& value) const requires TextWritable<F> {
        F parsed = value;
        if (!SettingText<F>::Parse(text, parsed)) return false;
        if constexpr (std::is_arithmetic_v<F>)
            if (bounds_ && (parsed < bounds_->min || parsed > bounds_->max)) return false;
        value = std::move(parsed);
        return true;
    }

    F C::*member_;
    std::optional<SettingBounds<F>> bounds_;
};

// A public operation without arguments that scene data calls by name (animation events, bound buttons).
struct NamedOperation {
    std::string name;
    std::function<void(Component&)> call;
};

// A read-only value of a component that reports show and scripts read by name, beside its settings (a
// transform's world rotation, whether a particle system plays): computed when asked, never set.
struct NamedProperty {
    std::string name;
    std::function<std::string(const Component&)> get;
};

// What a component class hands the registry: `static void Settings(SettingList<MyComponent>& s)` lists its
// public settings once, `s.Add("speed", &MyComponent::speed)`, and the operations that scene data may call by
// name, `s.Operation("OpenDoors", &MyComponent::OpenDoors)`, and the read-only properties that reports show,
// `s.Property("isPlaying", &MyComponent::isPlaying)` (a const member function, or a function of a const C&,
// whose result prints as a setting of its type would).
template <class C>
class SettingList {
public:
    SettingList(std::vector<std::unique_ptr<Setting>>& out, std::vector<NamedOperation>& operations,
                std::vector<NamedProperty>& properties)
        : out_(out), operations_(operations), properties_(properties) {}
    template <class F, class Base>
    requires std::is_base_of_v<Base, C> SettingList& Add(std::string name, F Base::*member) {
        out_.push_back(std::make_unique<MemberSetting<C, F>>(std::move(name), static_cast<F C::*>(member)));
        return *this;
    }
    // An integer setting that takes only values from `min` to `max` (a counter that must not overflow).
    template <std::integral F, class Base>
    requires std::is_base_of_v<Base, C> SettingList& Add(std::string name, F Base::*member, F min, F max) {
        out_.push_back(std::make_unique<MemberSetting<C, F>>(std::move(name), static_cast<F C::*>(member),
                                                             SettingBounds<F>{min, max}));
        return *this;
    }

    template <class Base>
    requires std::is_base_of_v<Base, C> SettingList& Operation(std::string name, void (Base::*operation)()) {
        operations_.push_back(
            {std::move(name), [operation](Component& c) { (static_cast<C&>(c).*operation)(); }});
        return *this;
    }

    template <class Getter>
    requires std::invocable<const Getter&, const C&> &&
        TextReadable<std::remove_cvref_t<std::invoke_result_t<const Getter&, const C&>>>
            SettingList& Property(std::string name, Getter getter) {
        using F = std::remove_cvref_t<std::invoke_result_t<const Getter&, const C&>>;
        properties_.push_back({std::move(name), [getter](const Component& c) {
                                   return SettingText<F>::Format(
                                       std::invoke(getter, static_cast<const C&>(c)));
                               }});
        return *this;
    }

private:
    std::vector<std::unique_ptr<Setting>>& out_;
    std::vector<NamedOperation>& operations_;
    std::vector<NamedProperty>& properties_;
};

}  // namespace rc

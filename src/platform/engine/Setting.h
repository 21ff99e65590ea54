#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/SettingText.h"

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

template <class C, class F>
class MemberSetting final : public Setting {
public:
    MemberSetting(std::string name, F C::*member) : Setting(std::move(name)), member_(member) {}

    std::string Get(const Component& c) const override {
        if constexpr (TextReadable<F>)
            return SettingText<F>::Format(static_cast<const C&>(c).*member_);
        else
            return "?";
    }
    bool Set(Component& c, std::string_view text) const override {
        if constexpr (TextWritable<F>) {
            F value = static_cast<C&>(c).*member_;
            if (!SettingText<F>::Parse(text, value)) return false;
            static_cast<C&>(c).*member_ = std::move(value);
            return true;
        } else {
            return false;
        }
    }
    bool CanParse(std::string_view text) const override {
        if constexpr (TextWritable<F> && std::is_default_constructible_v<F>) {
            F value{};
            return SettingText<F>::Parse(text, value);
        } else {
            return false;
        }
    }
    bool Writable() const override { return TextWritable<F>; }
    void Remap(Component& c, const std::function<Object*(Object*)>& map) const override {
        RefRemap<F>::Apply(static_cast<C&>(c).*member_, map);
    }

private:
    F C::*member_;
};

// A public operation without arguments that scene data calls by name (animation events, bound buttons).
struct NamedOperation {
    std::string name;
    std::function<void(Component&)> call;
};

// What a component class hands the registry: `static void Settings(SettingList<MyComponent>& s)` lists its
// public settings once, `s.Add("speed", &MyComponent::speed)`, and the operations that scene data may call by
// name, `s.Operation("OpenDoors", &MyComponent::OpenDoors)`.
template <class C>
class SettingList {
public:
    SettingList(std::vector<std::unique_ptr<Setting>>& out, std::vector<NamedOperation>& operations)
        : out_(out), operations_(operations) {}
    template <class F, class Base>
    requires std::is_base_of_v<Base, C> SettingList& Add(std::string name, F Base::*member) {
        out_.push_back(std::make_unique<MemberSetting<C, F>>(std::move(name), static_cast<F C::*>(member)));
        return *this;
    }

    template <class Base>
        requires std::is_base_of_v<Base, C>
    SettingList& Operation(std::string name, void (Base::*operation)()) {
        operations_.push_back({std::move(name), [operation](Component& c) { (static_cast<C&>(c).*operation)(); }});
        return *this;
    }

private:
    std::vector<std::unique_ptr<Setting>>& out_;
    std::vector<NamedOperation>& operations_;
};

}  // namespace rc

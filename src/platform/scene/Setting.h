#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/SettingText.h"
#include "platform/scene/ReportedField.h"

namespace rc {

class Component;
class SceneObject;

// Finds the one object a script's path names, for a reference; null with the reason in `error` otherwise.
using ObjectLookup = std::function<SceneObject*(std::string_view path, std::string& error)>;
// The first component of `object` that `matches` takes; null when none does. Defined in SceneObject.cpp.
Component* FirstComponentWhere(const SceneObject& object, const std::function<bool(Component&)>& matches);

// How a value of type T is named by a script: a reference names an object by its path (its component of
// the class, for a component), "none" for no object where the type allows it.
template <class T>
struct ReferenceText {
    static constexpr bool kIsReference = false;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ReferenceText<T*> {
    static constexpr bool kIsReference = true;
    static constexpr bool kNullable = true;
    static bool Resolve(std::string_view text, const ObjectLookup& find, T*& out, std::string& error) {
        if (text == "none" || text == "None") return out = nullptr, true;
        SceneObject* object = find(text, error);
        if (!object) return false;
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
            out = object;
        } else {
            Component* c = FirstComponentWhere(*object, [](Component& x) { return dynamic_cast<T*>(&x); });
            if (!c) {
                error = "the object \"" + std::string(text) + "\" has no component of the class this takes";
                return false;
            }
            out = dynamic_cast<T*>(c);
        }
        return true;
    }
};
template <class T>
struct ReferenceText<Ref<T>> : ReferenceText<T*> {
    static bool Resolve(std::string_view text, const ObjectLookup& find, Ref<T>& out, std::string& error) {
        T* target = nullptr;
        if (!ReferenceText<T*>::Resolve(text, find, target, error)) return false;
        out = target;
        return true;
    }
};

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
    // True for a reference, which a script points by object path (SetReference) rather than by text.
    virtual bool IsReference() const { return false; }
    // Points a reference at the object `text` names ("none" clears it); false with the reason otherwise.
    virtual bool SetReference(Component&, std::string_view, const ObjectLookup&, std::string& error) const {
        error = "\"" + Name() + "\" is not a reference";
        return false;
    }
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

// A setting held in a member of type M: the value itself (F), or a field that reports its writes holding one.
template <class C, class F, class M = F>
class MemberSetting final : public Setting {
public:
    MemberSetting(std::string name, M C::*member, std::optional<SettingBounds<F>> bounds = std::nullopt)
        : Setting(std::move(name)), member_(member), bounds_(bounds) {}

    std::string Get(const Component& c) const override {
        if constexpr (TextReadable<F>)
            return SettingText<F>::Format(static_cast<const F&>(static_cast<const C&>(c).*member_));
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
    bool IsReference() const override { return ReferenceText<F>::kIsReference; }
    bool SetReference(Component& c, std::string_view text, const ObjectLookup& find,
                      std::string& error) const override {
        if constexpr (ReferenceText<F>::kIsReference) {
            F value{};
            if (!ReferenceText<F>::Resolve(text, find, value, error)) return false;
            static_cast<C&>(c).*member_ = value;
            return true;
        } else {
            return Setting::SetReference(c, text, find, error);
        }
    }
    void Remap(Component& c, const std::function<Object*(Object*)>& map) const override {
        if constexpr (std::is_same_v<M, F>) RefRemap<F>::Apply(static_cast<C&>(c).*member_, map);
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

    M C::*member_;
    std::optional<SettingBounds<F>> bounds_;
};

// One argument of an operation: its name and what text it takes.
struct OperationArgument {
    std::string name;
    std::string expected;
};

// A public operation of a component class. Scene data (animation events, bound buttons) calls those without
// arguments by name through `call`; a script calls any of them through `invoke`, with one word for each
// argument.
struct NamedOperation {
    std::string name;
    std::function<void(Component&)> call;  // set only for an operation without arguments
    std::vector<OperationArgument> arguments;
    // Checks the words without a scene (references are looked up only when called); false with the reason.
    std::function<bool(const std::vector<std::string>& words, std::string& error)> check;
    // Reads the words into the arguments and calls; `result` gets the text of a returned value (empty for
    // none). False with the reason, the operation not called, when a word is not a value of its argument.
    std::function<bool(Component&, const std::vector<std::string>& words, const ObjectLookup& find,
                       std::string& result, std::string& error)>
        invoke;
};

// How a script's word becomes an argument of type A (A without const and reference).
template <class A>
struct OperationArgumentText {
    static std::string Expected() {
        if constexpr (ReferenceText<A>::kIsReference)
            return "an object path, or none";
        else if constexpr (std::is_same_v<A, bool>)
            return "true or false";
        else if constexpr (std::is_same_v<A, std::string>)
            return "a text (in double quotes when it holds spaces)";
        else if constexpr (requires { SettingText<A>::Expected(); })
            return SettingText<A>::Expected();
        else
            return "a value";
    }
    static constexpr bool kChecksWithoutScene = !ReferenceText<A>::kIsReference;
    static bool Read(std::string_view word, const ObjectLookup* find, A& out, std::string& error) {
        if constexpr (ReferenceText<A>::kIsReference) {
            if (!find) return true;
            return ReferenceText<A>::Resolve(word, *find, out, error);
        } else {
            static_assert(TextWritable<A>, "an operation argument needs a SettingText that parses it");
            return SettingText<A>::Parse(word, out);
        }
    }
};
// A reference argument (GraphNode&) is a non-null pointer underneath.
template <class P>
struct OperationParameter {
    using Stored = std::remove_cvref_t<P>;
    static constexpr bool kNeedsObject = false;
    static Stored& Pass(Stored& v) { return v; }
};
template <class P>
requires(std::is_lvalue_reference_v<P>&&
             std::is_base_of_v<Object, std::remove_cvref_t<P>>) struct OperationParameter<P> {
    using Stored = std::remove_cvref_t<P>*;
    static constexpr bool kNeedsObject = true;
    static std::remove_reference_t<P>& Pass(Stored& v) { return *v; }
};

// A read-only value of a component that reports show and scripts read by name, beside its settings (a
// transform's world rotation, whether a particle system plays): computed when asked, never set.
struct NamedProperty {
    std::string name;
    std::function<std::string(const Component&)> get;
};

// What a component class hands the registry: `static void Settings(SettingList<MyComponent>& s)` lists its
// public settings once, `s.Add("speed", &MyComponent::speed)`; the operations that scene data and scripts
// may call by name, `s.Operation("OpenDoors", &MyComponent::OpenDoors)`, with the arguments' names for one
// that takes some; and the read-only properties that reports show and scripts read,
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
    template <class F, class Owner, class Base>
    requires std::is_base_of_v<Base, C> SettingList& Add(std::string name,
                                                         ReportedField<F, Owner> Base::*member) {
        using M = ReportedField<F, Owner>;
        out_.push_back(
            std::make_unique<MemberSetting<C, F, M>>(std::move(name), static_cast<M C::*>(member)));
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
        return Typed<>(std::move(name), {},
                       [operation](Component& c) { return (static_cast<C&>(c).*operation)(); });
    }
    // An operation with arguments, named for messages: s.Operation("AddCurrency", &Shop::AddCurrency,
    // {"value"}). A script calls it with one word an argument, read as --set reads a value; an argument that
    // is an object or component (a pointer or a reference) takes an object path. A returned value is shown.
    template <class Base, class R, class... A>
    requires(std::is_base_of_v<Base, C> &&
             sizeof...(A) > 0) SettingList& Operation(std::string name, R (Base::*operation)(A...),
                                                      std::array<const char*, sizeof...(A)> names) {
        return Typed<A...>(std::move(name), names, [operation](Component& c, A... a) -> R {
            return (static_cast<C&>(c).*operation)(std::forward<A>(a)...);
        });
    }
    template <class Base, class R, class... A>
    requires std::is_base_of_v<Base, C> SettingList& Operation(std::string name,
                                                               R (Base::*operation)(A...) const,
                                                               std::array<const char*, sizeof...(A)> names) {
        return Typed<A...>(std::move(name), names, [operation](Component& c, A... a) -> R {
            return (static_cast<const C&>(c).*operation)(std::forward<A>(a)...);
        });
    }
    // A class-wide operation (a static function) called through any of the class's components.
    template <class R, class... A>
    SettingList& Operation(std::string name, R (*operation)(A...),
                           std::array<const char*, sizeof...(A)> names) {
        return Typed<A...>(std::move(name), names,
                           [operation](Component&, A... a) -> R { return operation(std::forward<A>(a)...); });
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
    template <class... A, class F>
    SettingList& Typed(std::string name, std::array<const char*, sizeof...(A)> names, F body) {
        NamedOperation op;
        op.name = std::move(name);
        std::vector<OperationArgument> args;
        (args.push_back(
             {"", OperationParameter<A>::kNeedsObject
                      ? std::string("an object path")
                      : OperationArgumentText<typename OperationParameter<A>::Stored>::Expected()}),
         ...);
        for (std::size_t i = 0; i < args.size(); ++i) args[i].name = names[i];
        op.arguments = args;
        if constexpr (sizeof...(A) == 0) op.call = [body](Component& c) { body(c); };
        const std::string opName = op.name;
        auto read = [args, opName](const std::vector<std::string>& words, const ObjectLookup* find,
                                   auto& values, std::string& error) {
            if (words.size() != args.size()) {
                error = opName + " takes " + std::to_string(args.size()) + " argument" +
                        (args.size() == 1 ? "" : "s");
                if (!args.empty()) {
                    error += " (";
                    for (std::size_t i = 0; i < args.size(); ++i) error += (i ? ", " : "") + args[i].name;
                    error += ")";
                }
                error += ", not " + std::to_string(words.size());
                return false;
            }
            std::size_t i = 0;
            bool ok = true;
            auto one = [&](auto& value) {
                using V = std::remove_cvref_t<decltype(value)>;
                if (!ok) return;
                std::string why;
                if (!OperationArgumentText<V>::Read(words[i], find, value, why)) {
                    error = "argument " + std::to_string(i + 1) + " of " + opName + " (" + args[i].name +
                            "): \"" + setting_text::Escaped(words[i]) + "\" is not " + args[i].expected;
                    if (!why.empty()) error += ": " + why;
                    ok = false;
                }
                ++i;
            };
            std::apply([&](auto&... v) { (one(v), ...); }, values);
            return ok;
        };
        op.check = [read](const std::vector<std::string>& words, std::string& error) {
            std::tuple<typename OperationParameter<A>::Stored...> values{};
            return read(words, nullptr, values, error);
        };
        op.invoke = [read, body, opName](Component& c, const std::vector<std::string>& words,
                                         const ObjectLookup& find, std::string& result, std::string& error) {
            std::tuple<typename OperationParameter<A>::Stored...> values{};
            if (!read(words, &find, values, error)) return false;
            bool ok = true;
            auto nonNull = [&](auto& v, std::size_t index) {
                if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(v)>>)
                    if (ok && !v) {
                        error = "argument " + std::to_string(index + 1) + " of " + opName +
                                " needs an object, not none";
                        ok = false;
                    }
            };
            CheckRequired<A...>(values, nonNull);
            if (!ok) return false;
            using R = decltype(std::apply(
                [&](auto&... v) { return body(c, OperationParameter<A>::Pass(v)...); }, values));
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... v) { body(c, OperationParameter<A>::Pass(v)...); }, values);
                result.clear();
            } else {
                R r = std::apply([&](auto&... v) { return body(c, OperationParameter<A>::Pass(v)...); },
                                 values);
                if constexpr (TextReadable<std::remove_cvref_t<R>>)
                    result = SettingText<std::remove_cvref_t<R>>::Format(r);
                else
                    result = "(a value)";
            }
            return true;
        };
        operations_.push_back(std::move(op));
        return *this;
    }
    // Calls `check(value, index)` for each argument that is a reference parameter (it must name an object).
    template <class... A, class Tuple, class F>
    static void CheckRequired(Tuple& values, F& check) {
        CheckRequiredAt<0, A...>(values, check);
    }
    template <std::size_t I, class A0 = void, class... Rest, class Tuple, class F>
    static void CheckRequiredAt(Tuple& values, F& check) {
        if constexpr (!std::is_void_v<A0>) {
            if constexpr (OperationParameter<A0>::kNeedsObject) check(std::get<I>(values), I);
            CheckRequiredAt<I + 1, Rest...>(values, check);
        }
    }

private:
    std::vector<std::unique_ptr<Setting>>& out_;
    std::vector<NamedOperation>& operations_;
    std::vector<NamedProperty>& properties_;
};

}  // namespace rc

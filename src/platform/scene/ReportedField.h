#pragma once

namespace rc {

// A public value of a component whose every write tells its owner (`owner.FieldWritten()`), so that those
// that follow the component (the physics sync) can skip what was not written. It reads as the value; it is
// written whole, through assignment: a write in place (`field.x = 1`, `field += d`) does not compile, so no
// write can bypass the report. Members are read through `->` (`transform.localPosition->y`), and a pointer's
// target too (`collider.mesh->name`).
template <class T, class Owner>
class ReportedField {
public:
    using value_type = T;

    ReportedField(Owner& owner, T value) : value_(value), owner_(&owner) {}
    // The owner's copy names its own owner: ReportedField(copyOwner, other.field).
    ReportedField(Owner& owner, const ReportedField& other) : value_(other.value_), owner_(&owner) {}
    ReportedField(const ReportedField&) = delete;
    ReportedField& operator=(const ReportedField& other) { return *this = other.value_; }
    ReportedField& operator=(const T& value) {
        value_ = value;
        owner_->FieldWritten();
        return *this;
    }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    // The value's members; for a pointer, what it points to.
    auto operator->() const {
        if constexpr (requires { value_.operator->(); })
            return value_.operator->();
        else
            return &value_;
    }

private:
    T value_;
    Owner* owner_;
};

}  // namespace rc

#pragma once

#include "platform/scene/Component.h"

namespace rc {

// What the graph reads from the component that edits it: cells pass its flatten amount to the inner roads
// they build. The city designer implements it, so the package does not depend on the designer's class.
class GraphDesigner : public Component {
public:
    virtual int FlattenAmount() const = 0;

protected:
    GraphDesigner() = default;
    GraphDesigner(const GraphDesigner&) = default;
};

}  // namespace rc

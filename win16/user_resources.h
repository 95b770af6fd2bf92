// Where USER, the dialog manager and LoadIcon look resources up: the program's
// loaded .res by default. Tests hand in their own templates and strings here, so
// that the layer's tests do not depend on a compiled resource script.
#pragma once

#include <string>

#include "win16/resources.h"

namespace win16 {

class ResourceLookup {
public:
    virtual ~ResourceLookup() = default;
    virtual const std::string* String(WORD id) = 0;
    virtual const DialogTemplate* Dialog(const ResourceName& name) = 0;
    virtual const MenuTemplate* Menu(const ResourceName& name) = 0;
    virtual const IconImage* Icon(const ResourceName& name) = 0;
};

// `lookup` is not owned; nullptr returns to the loaded resources.
void SetResourceLookup(ResourceLookup* lookup);
ResourceLookup& Resources();

}  // namespace win16

#pragma once

#include <QAnyStringView>

namespace platform {

// Gives a freshly made widget (or any object) its name, for building forms in one expression.
template <typename W> W *named(W *object, QAnyStringView name)
{
    object->setObjectName(name);
    return object;
}

} // namespace platform

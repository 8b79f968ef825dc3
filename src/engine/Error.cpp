/*
 * Copies the message into the base class before moving it into m_message.
 */
#include "engine/Error.h"

namespace engine {

Error::Error(Category category, QString message)
    : std::runtime_error(message.toStdString()), m_category(category), m_message(std::move(message))
{
}

} // namespace engine

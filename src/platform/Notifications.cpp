/*
 * Defines the default destructor of the notification interface outside its class.
 */
#include "platform/Notifications.h"

namespace platform {

Notifications::~Notifications() = default;

} // namespace platform

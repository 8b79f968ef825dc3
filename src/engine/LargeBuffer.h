#pragma once

#include <QtGlobal>

namespace engine {

// Asks the system to back a large buffer that is about to be filled (the image of a table
// file) with huge pages where it can: filling 70 MB of fresh memory page by page costs one
// page fault per 4 KB, with huge pages one per 2 MB. Only advice: nothing changes when the
// system declines or has no such pages. Never fails.
void adviseLargeBuffer(char *data, qsizetype size);

} // namespace engine

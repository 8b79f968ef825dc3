#pragma once

#include "platform/FileOperation.h"

namespace platform {

// The real file copy: a progress dialog with a cancel button over copyFileSet(). The dialog
// appears when the copy takes longer than a moment. prompts must outlive this object.
class QtFileOperation final : public FileOperation {
public:
    explicit QtFileOperation(Prompts &prompts) : m_prompts(prompts) {}
    int copyFiles(const FileCopyRequest &request) override;

private:
    Prompts &m_prompts;
};

} // namespace platform

#pragma once

#include "platform/QtHelpViewer.h"

#include <QTemporaryDir>

#include <memory>

// The real help viewer over the help compiled in this build, with its collection in a
// temporary folder of its own.
struct HelpFixture {
    QTemporaryDir collectionFolder;
    std::unique_ptr<platform::QtHelpViewer> viewer =
        std::make_unique<platform::QtHelpViewer>(QStringLiteral(TERMELLO_HELP_QCH), collectionFolder.path());
};

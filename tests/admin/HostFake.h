#pragma once

#include "admin/AddressTableHost.h"
#include "engine/Table.h"
#include "platform/FakeFileOperation.h"
#include "platform/FakePrompts.h"
#include "platform/FakeSpecialFolders.h"
#include "state/AppState.h"
#include "tools/KXAdressenLayout.h"

#include <QStringList>

#include <stdexcept>

// The main window's side of the administration dialogs for tests: fakes for the platform and a
// log of the routines called. The table is "open" until closeAddressData; reconnecting opens
// the table of state.gDBPath for real (and fails the way the window would when it cannot).
struct HostFake {
    AppState state;
    platform::FakePrompts prompts;
    platform::FakeFileOperation fileOperation{prompts};
    platform::FakeSpecialFolders folders;
    QStringList calls;
    bool open = true;
    bool exclusiveAllowed = true;
    int reconnectFailures = 0; // the next reconnections that fail

    admin::AddressTableHost host()
    {
        admin::AddressTableHost h;
        h.prompts = &prompts;
        h.fileOperation = &fileOperation;
        h.specialFolders = &folders;
        h.closeAddressData = [this] {
            calls << QStringLiteral("close");
            open = false;
        };
        h.addressDataOpen = [this] { return open; };
        h.reconnectAddressData = [this] {
            calls << QStringLiteral("reconnect ") + state.gDBPath;
            if (reconnectFailures > 0) {
                --reconnectFailures;
                throw std::runtime_error("cannot open");
            }
            (void)engine::Table::open(tools::kxAdressenPath(state.gDBPath));
            open = true;
        };
        h.canOpenExclusive = [this] {
            calls << QStringLiteral("exclusive");
            return exclusiveAllowed;
        };
        h.createAddressTable = [this](const QString &folder) {
            calls << QStringLiteral("create ") + folder;
            engine::Table::create(tools::kxAdressenPath(folder), tools::kxAdressenFields(),
                                  tools::kxAdressenKeyFieldCount);
        };
        h.upgradeAddressTable = [this] { calls << QStringLiteral("upgrade"); };
        h.flushAddressChanges = [this] { calls << QStringLiteral("flush"); };
        h.dropSortIndex = [this] { calls << QStringLiteral("drop sort index"); };
        h.applySortOrder = [this] { calls << QStringLiteral("apply sort order"); };
        h.updateCaption = [this] { calls << QStringLiteral("caption"); };
        return h;
    }

    // The texts of the message boxes shown so far.
    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const platform::Message &m : prompts.messages())
            out << m.text;
        return out;
    }
};

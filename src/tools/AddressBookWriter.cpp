#include "tools/AddressBookWriter.h"

#include "engine/Table.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

#include <vector>

namespace tools {

QString writeAddressBook(const QString &folder, int count, quint32 seed)
{
    const QString path = kxAdressenPath(folder);
    engine::Table::create(path, kxAdressenFields(), kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path, engine::OpenMode::Exclusive);
    AddressBookGenerator generator(seed);
    // Written in batches: one durable write per batch instead of one per address, and never
    // more than a batch of generated records in memory.
    constexpr int kBatch = 2000;
    std::vector<engine::Record> batch;
    for (int done = 0; done < count; done += int(batch.size())) {
        batch.clear();
        for (int i = done; i < count && int(batch.size()) < kBatch; ++i)
            batch.push_back(generator.next());
        (void)table->insertMany(batch);
    }
    table->flush();
    return path;
}

} // namespace tools

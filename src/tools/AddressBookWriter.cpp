#include "tools/AddressBookWriter.h"

#include "engine/Table.h"
#include "tools/AddressBookGenerator.h"
#include "tools/KXAdressenLayout.h"

namespace tools {

QString writeAddressBook(const QString &folder, int count, quint32 seed)
{
    const QString path = kxAdressenPath(folder);
    engine::Table::create(path, kxAdressenFields(), kxAdressenKeyFieldCount);
    auto table = engine::Table::open(path, engine::OpenMode::Exclusive);
    AddressBookGenerator generator(seed);
    for (int i = 0; i < count; ++i)
        table->insert(generator.next());
    table->flush();
    return path;
}

} // namespace tools

// The word table file as read at start-up, then looked up in every language it names.
#include "KestilLib/string_table.h"
#include "tests/fuzz/fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestil;

// Passes each input through a real file, because the table loads by path, and does lookups only
// when the load succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("StringTable.json"));
    {
        // This scope closes the file, flushing buffered bytes, before the table reads it.
        QFile file(path);
        // The folder outlives each run, so truncating stops a longer earlier input leaving its
        // tail.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    StringTable table;
    if (table.loadStringTable(path))
        for (const auto& [code, name] : StringTable::languages()) {
            table.setLang(code);
            (void)table.get(QStringLiteral("login"));
            (void)table.get(QStringLiteral("DEG"));
        }
    return 0;
}

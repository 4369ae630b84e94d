// A ".qrc" file's text, and the whole import of a Downloads folder holding it.
#include "KestilLib/qrc_file_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kestil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto record = QrcFileReader::parse(text, &error);
    if (record && !record->is_object())
        __builtin_trap();

    // The folder scan, once in a while: it costs a file write.
    static int round = 0;
    if (++round % 64 != 1)
        return 0;
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("scan.qrc")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text);
        file.close();
        QrcFileReader reader(folder.path());
        auto task = reader.getList();
        fuzz::drainEvents();
    }
    return 0;
}

// A ".qrc" file's text, and the whole import of a Downloads folder holding it.
#include "KestilLib/qrc_file_reader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/run_task.h"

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
    static QTemporaryDir bigFolder;
    QFile file(folder.filePath(QStringLiteral("scan.qrc")));
    QFile big(bigFolder.filePath(QStringLiteral("big.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !big.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(text);
    file.close();
    // The same text grown past the size cap with line breaks, which the reader would skip: a
    // file over the cap is never read, whatever it holds.
    QByteArray grown = text;
    grown.append(
        QByteArray(qMax<qsizetype>(0, QrcFileReader::kMaxFileSize + 1 - text.size()), '\n'));
    big.write(grown);
    big.close();
    QrcFileReader reader(folder.path());
    auto task = reader.getList();
    QrcFileReader bigReader(bigFolder.path());
    const auto bigList = test::runTask(bigReader.getList());
    if (!bigList || !bigList->empty())
        __builtin_trap();
    fuzz::drainEvents();
    return 0;
}

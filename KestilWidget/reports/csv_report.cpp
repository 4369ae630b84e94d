/*
 * Turns rows of text into CSV bytes and saves them under a checked name. Text and JSON values are
 * first made into cells by textCell and valueCell; bytes then quotes and joins them, and adds no
 * apostrophe itself. saveReport checks the name and the folder, asks the user, and only then hands
 * the data to writeFile.
 */
#include "KestilWidget/reports/csv_report.h"

#include "KestilLib/kestil_log.h"
#include "KestilLib/qrc_file_reader.h"
#include "KestilWidget/charts/chart_property.h"
#include "KestilWidget/shell/conf_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace kestil::csv {

namespace {

// Example: the cell 5" pipe, old holds a quote and a comma, so it becomes "5"" pipe, old". Inner
// quotes are doubled before the outer pair is added, or the outer pair would be doubled too.
QString quoted(const QString& cell)
{
    static const QRegularExpression special(QStringLiteral("[,\"\\r\\n]"));
    if (!cell.contains(special))
        return cell;
    QString inner = cell;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QByteArray bytes(const QList<QStringList>& lines)
{
    QStringList rows;
    for (const QStringList& line : lines) {
        QStringList cells;
        for (const QString& cell : line)
            cells << quoted(cell);
        rows << cells.join(QLatin1Char(','));
    }
    return (QChar(0xFEFF) + rows.join(QStringLiteral("\r\n"))).toUtf8();
}

// The text "-5" becomes "'-5", while a JSON number -5 never passes here and stays a number. The
// empty test must come first, as front() needs a character.
QString textCell(const QString& text)
{
    static const QString leading = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && leading.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

QString valueCell(const Json& value)
{
    if (value.is_string())
        return textCell(QString::fromStdString(value.get<std::string>()));
    // Unsigned is tested first because it also counts as an integer, and a value above the signed
    // 64-bit maximum would not survive the signed read.
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number())
        return chart_text::shortest(value.get<double>());
    return {};
}

bool isReportFileName(const QString& name)
{
    // The part before ".csv" takes no dot or slash, so "../a.csv" is refused and the name cannot
    // lead out of the folder.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]+\\.csv$"));
    return allowed.match(name).hasMatch();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // A short write counts as a failure. Leaving without commit() drops the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

// The name and data are taken by value, since the coroutine still needs them after the dialogs
// have suspended it.
QCoro::Task<bool> saveReport(const QObject* opener, QString fileName, QByteArray data)
{
    if (!isReportFileName(fileName)) {
        qCWarning(lcUi).noquote() << "ERR: not a report file name:" << fileName;
        co_return false;
    }
    // Checked before asking: the dialog would offer a path that cannot take the file. Nothing
    // is made in its place; the page keeps its rows for another try.
    const QString folder = QrcFileReader::defaultFolder();
    const QFileInfo place(folder);
    if (folder.isEmpty() || !place.isDir()) {
        qCWarning(lcUi).noquote() << "ERR: no Downloads folder:" << folder;
        co_await ConfDialog::error(opener, QStringLiteral("no_downloads"));
        co_return false;
    }
    // A folder that is there but refuses files is a failure, not a missing folder.
    if (!place.isWritable()) {
        qCWarning(lcUi).noquote() << "ERR: the Downloads folder takes no files:" << folder;
        co_await ConfDialog::error(opener, QStringLiteral("failed"));
        co_return false;
    }
    const QString path = QDir(folder).filePath(fileName);
    const ConfDialog::Result answer =
        co_await ConfDialog::save(opener, QDir::toNativeSeparators(path));
    // A dialog that ends without an answer counts as a no.
    if (!answer.value_or(false))
        co_return false;
    if (writeFile(path, data))
        co_return true;
    qCWarning(lcUi).noquote() << "ERR: report not written:" << path;
    co_await ConfDialog::error(opener, QStringLiteral("failed"));
    co_return false;
}

} // namespace kestil::csv

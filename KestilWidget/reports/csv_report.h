#pragma once
// The CSV files of the reports: one writer and one saver into the Downloads folder.

#include "KestilLib/kestil_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QStringList>

namespace kestil::csv {

// U+FEFF, then the lines: cells joined by ",", lines by CR LF, no line end after the last; a
// cell holding ",", a double quote, CR or LF is quoted with its quotes doubled. UTF-8.
QByteArray bytes(const QList<QStringList>& lines);

// A text from the controller as a cell: one that a spreadsheet would take for a formula (it
// begins with =, +, -, @, a tab or CR) gets a leading apostrophe.
QString textCell(const QString& text);

// A value of the export rows as a cell: a text as textCell, an integer without a point, a real
// in its shortest text with at least one decimal; anything else the empty cell.
QString valueCell(const Json& value);

// Whether a report file name is one the saver writes: letters, digits and "-" before ".csv".
bool isReportFileName(const QString& name);

// Writes `data` to `path` in full or not at all: a temporary file in the same folder, renamed
// over the name once complete. False when any step fails; the old file is then untouched.
bool writeFile(const QString& path, const QByteArray& data);

// The save button's step for every report: asks ConfDialog.save with the file's native path in
// the Downloads folder (kestilConfig().downloadsFolder, else the platform's), writes only on
// "save", and shows ConfDialog.error("failed") when the write fails. Without a Downloads
// folder it asks nothing and shows ConfDialog.error("no_downloads"); a folder that takes no
// files shows "failed", also before asking. True when the file was written. The dialogs go with
// `opener` (the page that saves).
QCoro::Task<bool> saveReport(const QObject* opener, QString fileName, QByteArray data);

} // namespace kestil::csv

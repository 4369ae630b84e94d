#pragma once
// Logging categories of the core. The prints are one line each, without levels.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

#define KLOG_LINK() qCInfo(lcLink).noquote()

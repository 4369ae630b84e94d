#pragma once
// Logging categories, one per area, declared once for the whole app. The prints are one line
// each, without levels.
#include <QLoggingCategory>

namespace kestil {

Q_DECLARE_LOGGING_CATEGORY(lcLink)     // "kestil.link": links, discovery, frames, imports
Q_DECLARE_LOGGING_CATEGORY(lcCore)     // "kestil.core": global access, controller objects
Q_DECLARE_LOGGING_CATEGORY(lcWords)    // "kestil.words": the word table
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // "kestil.settings": local settings, secure store
Q_DECLARE_LOGGING_CATEGORY(lcProvider) // "kestil.provider": state providers
Q_DECLARE_LOGGING_CATEGORY(lcDates)    // "kestil.dates": date formats
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // "kestil.ui": pages, navigation, icons
Q_DECLARE_LOGGING_CATEGORY(lcApp)      // "kestil.app": start-up of the application

} // namespace kestil

#define KLOG_LINK() qCInfo(::kestil::lcLink).noquote()
